// The seven bosses, part by part as content/bosses lays them out (each part's second cell is its rage or
// swung look, its HIT rows the two hit flashes), the stun stars and mark drawn over them, and their bestiary
// portraits put together from the same parts. Faces and crowns are hand-drawn (bosses.grid); bodies and limbs
// are shaped by kind and coloured from bosses.json.
#include <algorithm>
#include <cmath>
#include <memory>

#include "qvcontent/CharacterCanvas.h"
#include "qvcontent/Json.h"
#include "qvcontent/ContentStep.h"

namespace qv::tools {

namespace {

using nlohmann::json;
constexpr float Pi = 3.14159265f;

// One entry of a boss's nested Parts tree, flattened: CollectParts adds up the offsets, so a part
// no longer needs its parent to be placed.
struct BossPartLook {
    std::string Name;
    int Width = 0, Height = 0;
    Vector2 Center, At;  // At: where Center lies, from the body's centre
    int Priority = 0;
    // Body is set for the top-level entries of Parts and for no nested one. Right means At.X is
    // above 0, so a part exactly on the centre line counts as left and is not mirrored.
    bool Body = false, Right = false;
};

// Joins two sources: Name, Id and Parts come from the boss's own content file, the kinds and
// colours from its entry in bosses.json, found by Name.
struct BossLook {
    std::string Name;
    int Id = 0;
    std::string BodyKind, LimbKind;
    Color Main, Shade, Light, Accent;
    std::vector<BossPartLook> Parts;
};

// Takes exactly six hex digits without a leading sign: "ff8000" gives 255, 128, 0. Anything but a
// string becomes an empty one and fails the length test, so a missing colour throws with `where`
// naming the field. The digits are checked first because stoul would accept signs, blanks or a
// half-valid pair.
Color Hex(const json& v, const std::string& where) {
    const std::string s = v.is_string() ? v.get<std::string>() : std::string();
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::runtime_error(where + " is not an rrggbb colour");
    auto byte = [&](size_t at) { return int(std::stoul(s.substr(at, 2), nullptr, 16)); };
    return {byte(0), byte(2), byte(4)};
}

// A missing or malformed pair quietly gives the default vector instead of an error, so Center and
// At are optional in the content files.
Vector2 PairOf(const json& p, const char* key) {
    if (!p.contains(key)) return {};
    const json& v = p[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return {};
    return {v[0].get<float>(), v[1].get<float>()};
}

// Walks the tree depth first and adds each part before its children; Portrait relies on that order
// for parts of equal priority.
void CollectParts(const json& part, Vector2 parent, bool body, std::vector<BossPartLook>& out, const std::string& where) {
    BossPartLook p;
    p.Name = part.value("Name", std::string());
    // A missing Size becomes a null value, which fails the array test below and so gets the same
    // error as a malformed one.
    const json& size = part.contains("Size") ? part["Size"] : json();
    if (p.Name.empty() || !size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
        !size[1].is_number_integer())
        throw std::runtime_error(where + ": a part without a name or a [width, height]");
    p.Width = size[0].get<int>();
    p.Height = size[1].get<int>();
    if (p.Width < 1 || p.Height < 1 || p.Width > 512 || p.Height > 512)
        throw std::runtime_error(where + ": part \"" + p.Name + "\" is not 1 to 512 pixels a side");
    p.Center = PairOf(part, "Center");
    // Offsets are relative to the parent: a child at (5, -3) under a part at (10, 0) ends up at
    // (15, -3) from the body's centre.
    p.At = parent + PairOf(part, "At");
    p.Priority = part.value("Priority", 0);
    p.Body = body;
    p.Right = p.At.X > 0;
    out.push_back(p);
    if (part.contains("Parts") && part["Parts"].is_array())
        for (const json& child : part["Parts"]) CollectParts(child, p.At, false, out, where);
}

// Goes by the boss files: each needs an entry in bosses.json or the load throws, while an entry
// there without a boss file is ignored.
std::vector<BossLook> LoadLooks(const std::filesystem::path& contentRoot) {
    const std::filesystem::path lookFile = contentRoot / "art/characters/bosses.json";
    const json looks = LoadJson(lookFile);
    std::vector<BossLook> bosses;
    for (const auto& path : ListSourceFiles(contentRoot / "bosses", ".json")) {
        const json b = LoadJson(path);
        BossLook look;
        look.Name = b.value("Name", std::string());
        look.Id = b.value("Id", -1);
        // A missing Id reads as -1 and is refused here too.
        if (look.Id < 0 || look.Id > 63) throw std::runtime_error(path.string() + ": Id is not 0 to 63");
        // This has to come before the lookup below: indexing a const json object with a key it
        // lacks is undefined behaviour.
        if (!looks.contains(look.Name) || !looks[look.Name].is_object())
            throw std::runtime_error(lookFile.string() + ": has no look for boss \"" + look.Name + "\"");
        const json& l = looks[look.Name];
        const std::string where = lookFile.string() + ": " + look.Name;
        look.BodyKind = l.value("Body", std::string());
        look.LimbKind = l.value("Limb", std::string());
        look.Main = Hex(l.value("Main", json()), where + ".Main");
        look.Shade = Hex(l.value("Shade", json()), where + ".Shade");
        look.Light = Hex(l.value("Light", json()), where + ".Light");
        look.Accent = Hex(l.value("Accent", json()), where + ".Accent");
        if (b.contains("Parts") && b["Parts"].is_array())
            for (const json& root : b["Parts"]) CollectParts(root, {}, true, look.Parts, path.string());
        bosses.push_back(std::move(look));
    }
    return bosses;
}

// Paints one boss. Part and Portrait both build their figures through PartFigure, so the bestiary
// shows the same shapes as the fight. Body and Limb leave their base colour in _main for Shade to
// compare with, so two paint calls on one painter must not overlap.
class BossPainter {
public:
    BossPainter(const std::filesystem::path& contentRoot, BossLook look, std::shared_ptr<const SpriteGridFile> grids)
        : _look(std::move(look)), _grids(std::move(grids)) {
        // These lists must match the branches in Body and Limb. The last branch of each is a plain
        // else, so a kind added here without its own branch would be drawn as a sack or as coins.
        static const std::vector<std::string> bodies{"furnace", "blob", "bell", "thorns", "crystal", "robe", "sack"};
        static const std::vector<std::string> limbs{"piston", "tentacle", "bell", "head", "wing", "scale", "coins"};
        const std::string where = (contentRoot / "art/characters/bosses.json").string() + ": " + _look.Name;
        if (std::find(bodies.begin(), bodies.end(), _look.BodyKind) == bodies.end())
            throw std::runtime_error(where + ": unknown body \"" + _look.BodyKind + "\"");
        if (std::find(limbs.begin(), limbs.end(), _look.LimbKind) == limbs.end())
            throw std::runtime_error(where + ": unknown limb \"" + _look.LimbKind + "\"");
        // The lookup PartFigure makes for the body, made here already when the painter is built.
        _grids->Grid(_look.Name + " face");
    }

    const BossLook& Look() const { return _look; }

    // "body", "arms left HIT2", ...: the part, its cell (the frame) and which flash.
    void Part(Image& image, const PlaceholderSprite& s) const {
        // The name must be the part's own, alone or followed by a HIT ending. The test of the rest
        // matters when one part's name begins another's: "arm" also starts "arm left", but the
        // rest " left" is refused and the search goes on.
        for (const BossPartLook& p : _look.Parts) {
            if (!s.Name.starts_with(p.Name)) continue;
            const std::string rest = s.Name.substr(p.Name.size());
            if (!rest.empty() && rest != " HIT1" && rest != " HIT2") continue;
            // The ending's last digit is the flash number, so " HIT2" gives 2, and 0 means no
            // flash.
            const int flash = rest.empty() ? 0 : rest.back() - '0';
            Image figure = PartFigure(p, std::max(s.Frame, 0));
            Placement where = Place({0, 0}, {float(s.Bounds.X), float(s.Bounds.Y)});
            // The figure is already outlined by now, so the flash recolours the finished picture,
            // whichever way it was drawn.
            if (flash > 0) where.Recolour = [flash](Color c) { return HitFlash(c, flash); };
            Stamp(image, figure, s.Bounds, where);
            return;
        }
    }

    // The whole boss at rest, fitted into the bestiary's frame.
    void Portrait(Image& image, const PlaceholderSprite& s) const {
        // The scratch picture has the body's centre at (120, 100); whatever reaches beyond its
        // edges is lost to the portrait.
        constexpr int W = 240, H = 200;
        const Vector2 origin(W / 2, H / 2);
        Image whole(W, H);
        std::vector<const BossPartLook*> order;
        for (const BossPartLook& p : _look.Parts) order.push_back(&p);
        // Lower priorities are painted first and so lie underneath. The sort must be stable so
        // that parts of equal priority keep their order from CollectParts, parents under children.
        std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->Priority < b->Priority; });
        // Puts the part's Center pixel on its place in the whole: with Center (8, 2) and At (20,
        // -10), pixel (8, 2) lands on (140, 90).
        for (const BossPartLook* p : order)
            Stamp(whole, PartFigure(*p, 0), {0, 0, W, H}, Place(p->Center, origin + p->At));
        // The box around the drawn pixels, right and bottom exclusive. It starts inside out, so if
        // nothing was drawn right stays 0 and the return below comes before any division by a zero
        // width.
        int left = W, top = H, right = 0, bottom = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (whole.At(x, y).A > 0)
                    left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y),
                    bottom = std::max(bottom, y + 1);
        if (right <= left) return;
        const Rectangle& b = s.Bounds;
        // Shrinks but never enlarges, keeping a pixel free on each side: a boss 100 wide in a
        // frame 42 wide gets 40 / 100 = 0.4, unless the height asks for less.
        const float fit = std::min({1.0f, float(b.Width - 2) / float(right - left), float(b.Height - 2) / float(bottom - top)});
        Stamp(image, whole, b,
              Place({float(left + right) / 2, float(top + bottom) / 2},
                    {float(b.X) + float(b.Width) / 2, float(b.Y) + float(b.Height) / 2}, 0, fit));
    }

private:
    // Picks one of three sources: a body is a shape with the hand-drawn face on it, a part with a
    // grid named "<boss> <part>" uses that, and the rest are limbs shaped by kind. A grid part
    // ignores the cell and the side, so it looks the same in both cells and is never mirrored.
    Image PartFigure(const BossPartLook& p, int cell) const {
        Image figure(p.Width, p.Height);
        const std::string gridName = _look.Name + " " + p.Name;
        if (p.Body) {
            Body(figure, cell);
            const SpriteGrid& face = _grids->Grid(_look.Name + " face");
            GridLook rage;
            // The rage cell reuses the same face grid with two of its letters swapped, so no
            // second face has to be drawn.
            if (cell == 1) rage.Swap = {{'y', 'r'}, {'Y', 'R'}};
            // Centred across, with a third of the face above the line at three tenths of the
            // body's height: a body 40 high and a face 12 high give row 12 - 4 = 8.
            _grids->Draw(figure, face, {(p.Width - face.Width) / 2, p.Height * 3 / 10 - face.Height / 3},
                         {0, 0, p.Width, p.Height}, rage);
        } else if (_grids->Has(gridName)) {
            const SpriteGrid& g = _grids->Grid(gridName);
            _grids->Draw(figure, g, {(p.Width - g.Width) / 2, p.Height - g.Height}, {0, 0, p.Width, p.Height});
        } else {
            Limb(figure, cell);
            if (p.Right) Mirror(figure);
        }
        // Comes last so that the outline follows the complete figure, face and mirroring included.
        OutlineFigure(figure);
        return figure;
    }

    // Reads from a copy, because swapping in place would overwrite the left half before the right
    // half had read it.
    static void Mirror(Image& figure) {
        const Image before = figure;
        for (int y = 0; y < figure.Height(); ++y)
            for (int x = 0; x < figure.Width(); ++x) figure.Set(x, y, before.At(figure.Width() - 1 - x, y));
    }

    // Light from the top left: a lit rim where a drawn pixel has nothing above or to its left, shade where it
    // has nothing below or to its right.
    void Shade(Image& figure) const {
        const Image before = figure;
        auto drawn = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < before.Width() && y < before.Height() && before.At(x, y).A > 0;
        };
        for (int y = 0; y < figure.Height(); ++y)
            for (int x = 0; x < figure.Width(); ++x) {
                // Just pixels still in the base colour are touched. That is why Body and Limb lay
                // down the mass in _main, call Shade, and then add details in other colours that
                // should stay flat.
                if (!drawn(x, y) || before.At(x, y) != _main) continue;
                // Shade is two pixels deep and the light one, and shade wins where both apply. In
                // a row covering columns 0 to 9, away from the lower edge, 8 and 9 turn dark and 0
                // light. Outside the image counts as empty, so a figure touching the border is
                // rimmed there as well.
                if (!drawn(x + 1, y) || !drawn(x, y + 1) || !drawn(x + 2, y) || !drawn(x, y + 2)) figure.Set(x, y, _look.Shade);
                else if (!drawn(x - 1, y) || !drawn(x, y - 1)) figure.Set(x, y, _look.Light);
            }
    }

    void Body(Image& f, int cell) const {
        // Must be set before anything is drawn, since Shade recognises the mass by this exact
        // colour. Cell 1, the rage look, leans toward red.
        _main = cell == 1 ? Mix(_look.Main, Color(220, 60, 40), 0.25f) : _look.Main;
        const int w = f.Width(), h = f.Height();
        const float cx = float(w) / 2, cy = float(h) / 2;
        const std::string& k = _look.BodyKind;
        if (k == "furnace") {
            // Two overlapping boxes, one wider and one taller, leave the four corner pixels clear.
            f.Fill({2, 2, w - 4, h - 4}, _main);
            f.Fill({3, 1, w - 6, h - 2}, _main);
            Shade(f);
            f.Fill({5, h - 10, w - 10, 5}, cell == 1 ? Color(255, 230, 120) : _look.Accent);
            for (int x = 7; x < w - 7; x += 3) f.Fill({x, h - 10, 1, 5}, _look.Shade);
            for (Point r : {Point(4, 4), Point(w - 5, 4), Point(4, h - 5), Point(w - 5, h - 5)}) f.Set(r.X, r.Y, _look.Light);
        } else if (k == "blob") {
            FillEllipse(f, {cx, cy + 1}, {cx - 1, cy - 2}, _main);
            Shade(f);
            for (int i = 0; i < 5; ++i) FillEllipse(f, {6.0f + float(i) * float(w - 12) / 4, float(h) - 6 - float(i % 2) * 3}, {1.2f, 1.2f}, _look.Accent);
        } else if (k == "bell") {
            for (int y = 2; y < h - 1; ++y) {
                const float t = float(y - 2) / float(h - 4);
                // The power above 1 holds the flare back until near the rim: at a width of 60 the
                // half width goes from 12 at the top to 28 at the bottom.
                const int half = int(float(w) * (0.2f + 0.28f * std::pow(t, 1.8f)));
                f.Fill({int(cx) - half, y, 2 * half, 1}, _main);
            }
            f.Fill({int(cx) - 3, 1, 6, 2}, _main);
            Shade(f);
            f.Fill({2, h - 6, w - 4, 2}, _look.Accent);
        } else if (k == "thorns") {
            // The spikes reach r + 4, so taking 5 off keeps their tips a pixel inside the shorter
            // half side.
            const float r = std::min(cx, cy) - 5;
            for (int i = 0; i < 12; ++i) {
                // Twelve spikes stand 30 degrees apart; the rage cell turns them by 0.26 radians,
                // about half a step, so they show in the gaps of the resting look.
                const float a = 2 * Pi * float(i) / 12 + (cell == 1 ? 0.26f : 0);
                DrawLine(f, {int(cx), int(cy)}, {int(cx + std::cos(a) * (r + 4)), int(cy + std::sin(a) * (r + 4))}, _look.Accent, 2);
            }
            // Painted after the spikes, which start at the centre, so that just their tips stick
            // out.
            FillEllipse(f, {cx, cy}, {r, r}, _main);
            Shade(f);
        } else if (k == "crystal") {
            // A diamond: the distances from the centre, as shares of the half width and half
            // height, may add up to 1. The two halves are coloured directly and Shade is not
            // called, so the rage tint shows on the right half alone.
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x)
                    if (std::abs(float(x) + 0.5f - cx) / (cx - 1) + std::abs(float(y) + 0.5f - cy) / (cy - 1) <= 1)
                        f.Set(x, y, float(x) < cx ? _look.Light : _main);
            DrawLine(f, {int(cx), 2}, {int(cx), h - 3}, _look.Shade);
            FillEllipse(f, {cx, cy + 4}, {3, 3}, _look.Accent);
        } else if (k == "robe") {
            for (int y = 2; y < h - 1; ++y) {
                const float t = float(y) / float(h);
                const int half = int(float(w) * (0.25f + 0.23f * t));
                f.Fill({int(cx) - half, y, 2 * half, 1}, _main);
            }
            // The hood goes on before Shade so that it is rimmed as one mass with the robe; the
            // dark opening follows after and stays flat.
            FillEllipse(f, {cx, float(h) * 0.28f}, {float(w) * 0.3f, float(h) * 0.2f}, _main);
            Shade(f);
            FillEllipse(f, {cx, float(h) * 0.3f}, {float(w) * 0.22f, float(h) * 0.13f}, Color(20, 16, 30));
            // The folds lean outward, away from the middle; the accent strip painted next covers
            // the top of the central one.
            for (int x = int(cx) - 8; x <= int(cx) + 8; x += 4) DrawLine(f, {x, h * 6 / 10}, {x + (x < cx ? -2 : 2), h - 3}, _look.Shade);
            f.Fill({int(cx) - 1, h / 2, 2, h / 2 - 2}, _look.Accent);
        } else {  // sack
            FillEllipse(f, {cx, float(h) * 0.6f}, {cx - 2, float(h) * 0.38f}, _main);
            f.Fill({int(cx) - 6, 3, 12, h / 4}, _main);
            Shade(f);
            f.Fill({int(cx) - 7, h / 4, 14, 2}, _look.Accent);
            for (int i = 0; i < 4; ++i) FillEllipse(f, {8.0f + float(i) * float(w - 16) / 3, float(h) - 9 - float(i % 2) * 4}, {2, 2}, _look.Accent);
        }
    }

    // Drawn for the left side, hanging from its pivot near the top; the right one is its mirror.
    void Limb(Image& f, int cell) const {
        // Limbs keep the plain main colour in both cells. The second cell is told apart by pose or
        // by a detail: a glow, a curl, an open mouth, a lean.
        _main = _look.Main;
        const int w = f.Width(), h = f.Height();
        const int cx = w / 2;
        const std::string& k = _look.LimbKind;
        if (k == "piston") {
            DrawLine(f, {cx - 1, 1}, {cx - 1, h - 10}, _look.Shade, 3);
            f.Fill({2, h - 10, w - 4, 8}, _main);
            Shade(f);
            f.Fill({4, h - 4, w - 8, 1}, cell == 1 ? Color(255, 220, 120) : _look.Accent);
        } else if (k == "tentacle") {
            // Flipping the sign mirrors the curve, so the second cell bends the other way. The
            // sine runs to 1.5 pi: out to one side at a third of the length, and over to the other
            // at the tip.
            const float curl = cell == 1 ? -1 : 1;
            for (int i = 0; i <= 20; ++i) {
                const float t = float(i) / 20;
                FillEllipse(f, {float(cx) + std::sin(t * Pi * 1.5f) * 3 * curl, 3 + t * float(h - 7)}, {3.5f - 2 * t, 3.5f - 2 * t}, _main);
            }
            Shade(f);
            // The dots follow the same curve at t = i / 5, one pixel right of its middle; a change
            // to the curve above has to be made here too.
            for (int i = 1; i < 5; ++i) f.Set(cx + int(std::sin(float(i) / 5 * Pi * 1.5f) * 3 * curl) + 1, 3 + i * (h - 7) / 5, _look.Accent);
        } else if (k == "bell") {
            DrawLine(f, {cx, 1}, {cx, 9}, _look.Shade);
            for (int y = 9; y < h - 3; ++y) {
                // Widens in whole pixels from 2: for a cell 16 by 24 the half width is 2 at row 9
                // and 2 + 11 * 5 / 12 = 6 at row 20.
                const int half = 2 + (y - 9) * (cx - 3) / std::max(1, h - 12);
                f.Fill({cx - half, y, 2 * half, 1}, _main);
            }
            Shade(f);
            FillEllipse(f, {float(cx) + (cell == 1 ? 3.0f : 0.0f), float(h) - 3}, {1.5f, 1.5f}, _look.Accent);
        } else if (k == "head") {
            DrawLine(f, {cx - 1, 1}, {cx - 1, h - 12}, _main, 3);
            FillEllipse(f, {float(cx), float(h) - 8}, {float(cx) - 1.5f, 6}, _main);
            Shade(f);
            f.Set(cx - 3, h - 10, Color(255, 240, 112));
            f.Set(cx + 2, h - 10, Color(255, 240, 112));
            FillEllipse(f, {float(cx), float(h) - 5}, {cell == 1 ? 2.5f : 1.5f, cell == 1 ? 2.0f : 0.8f}, Color(60, 16, 30));
            for (int x = 2; x < w - 2; x += 3) f.Set(x, h - 15, _look.Accent);
        } else if (k == "wing") {
            const int spread = cell == 1 ? 0 : 3;
            for (int y = 1; y < h - 1; ++y) {
                const float t = float(y) / float(h);
                // The left edge runs out to column 1 + spread, so the swung cell reaches three
                // pixels further. The right edge bulges by t(1 - t) and returns to the middle at
                // the tip; the width of at least 1 keeps the top row visible, where both edges
                // meet.
                const int a = int(float(cx) - t * float(cx - 1 - spread)), b = int(float(cx) + t * float(w - cx - 2) * (1 - t) * 2);
                f.Fill({std::min(a, b), y, std::max(1, std::abs(b - a)), 1}, _main);
            }
            Shade(f);
            DrawLine(f, {cx, 2}, {1 + spread, h - 3}, _look.Light);
            DrawLine(f, {cx, 4}, {cx - 2, h / 2}, _look.Accent);
        } else if (k == "scale") {
            DrawLine(f, {cx, 1}, {cx, h - 8}, _look.Accent);
            DrawLine(f, {cx, h - 9}, {2, h - 6}, _look.Accent);
            DrawLine(f, {cx, h - 9}, {w - 3, h - 6}, _look.Accent);
            // Four rows, each a pixel shorter at both ends: from w - 4 wide down to w - 10.
            for (int y = h - 6; y < h - 2; ++y) f.Fill({2 + (y - h + 6), y, w - 4 - 2 * (y - h + 6), 1}, _main);
            Shade(f);
            if (cell == 1) FillEllipse(f, {float(cx), float(h) - 7}, {2, 1.5f}, _look.Light);
        } else {  // coins
            const int n = 4;
            for (int i = 0; i < n; ++i) {
                // In the second cell the stack leans: from the bottom up the coins shift by -2.5,
                // 0, 2.5 and 5 pixels. They are painted bottom first, so each overlaps the one
                // below it.
                const float x = float(cx) + (cell == 1 ? float(i - 1) * 2.5f : 0);
                FillEllipse(f, {x, float(h) - 4 - float(i) * 3}, {float(cx) - 3, 2.5f}, i % 2 ? _look.Accent : Mix(_look.Accent, Color(255, 255, 200), 0.3f));
            }
            DrawLine(f, {cx, 1}, {cx, h - 4 - 3 * n}, _look.Shade);
        }
    }

    BossLook _look;
    std::shared_ptr<const SpriteGridFile> _grids;
    // Mutable because painting is const; it holds a value just from the start of Body or Limb to
    // the end of that call.
    mutable Color _main;
};

// Stars circling the stunned boss's head, the far ones dimmer.
void PaintStun(Image& image, const PlaceholderSprite& s) {
    const Rectangle& b = s.Bounds;
    Image figure(b.Width, b.Height);
    const float cx = float(b.Width) / 2, cy = float(b.Height) / 2;
    for (int k = 0; k < 3; ++k) {
        // The stars stand a third of a turn apart and go round once in 11 frames, so frame 11
        // would look like frame 0.
        const float a = 2 * Pi * (float(std::max(s.Frame, 0)) / 11 + float(k) / 3);
        // The radii stay 5 and 6 pixels short of the edges, leaving room for the arms, which reach
        // 2 pixels, and the outline.
        const Point at(int(cx + std::cos(a) * (cx - 5)), int(cy + std::sin(a) * (cy - 6)));
        // Rows grow downward, so a negative sine is the upper half of the ring, which stands for
        // the far side.
        const Color c = std::sin(a) < 0 ? Color(200, 170, 60) : Color(255, 240, 120);
        figure.Fill({at.X - 2, at.Y, 5, 1}, c);
        figure.Fill({at.X, at.Y - 2, 1, 5}, c);
        figure.Fill({at.X - 1, at.Y - 1, 3, 3}, c);
        if (std::sin(a) >= 0) figure.Set(at.X, at.Y, Color(255, 255, 255));
    }
    OutlineFigure(figure);
    Stamp(image, figure, b, Place({0, 0}, {float(b.X), float(b.Y)}));
}

// The brand on a marked boss: a ring closes in over the first five frames, then turns with its notches
// while the centre pulses.
void PaintMark(Image& image, const PlaceholderSprite& s) {
    const Rectangle& b = s.Bounds;
    const int f = std::max(s.Frame, 0);
    Image figure(b.Width, b.Height);
    // Taken from the width and used for both axes, so the mark is centred just in a square cell.
    const float c = float(b.Width) / 2;
    // The radius shrinks through 7, 6.4, 5.8, 5.2 and 4.6, then stays at 4.5.
    const float r = f < 5 ? 7.0f - float(f) * 0.6f : 4.5f;
    const Color red(235, 50, 60), pale(255, 190, 190);
    for (int i = 0; i < 32; ++i) {
        const float a = 2 * Pi * float(i) / 32;
        figure.Set(int(c + std::cos(a) * r), int(c + std::sin(a) * r), red);
    }
    // Eight frames make a quarter turn, and the four notches are a quarter apart, so the turning
    // repeats every 8 frames: frame 13 looks like frame 5.
    const float turn = f < 5 ? 0 : float(f - 5) * Pi / 16;
    for (int i = 0; i < 4; ++i) {
        const float a = turn + Pi / 2 * float(i);
        DrawLine(figure, {int(c + std::cos(a) * (r + 0.5f)), int(c + std::sin(a) * (r + 0.5f))},
                 {int(c + std::cos(a) * (r - 2)), int(c + std::sin(a) * (r - 2))}, pale);
    }
    if (f >= 2) figure.Fill({int(c) - 1, int(c) - 1, 2, 2}, (f % 2) ? pale : red);
    OutlineFigure(figure);
    Stamp(image, figure, b, Place({0, 0}, {float(b.X), float(b.Y)}));
}

}  // namespace

// Registers painters by sheet and sprite name; nothing is painted until the book calls them. The
// early return comes before the grid and look files are loaded, so content without bosses needs
// neither.
void AddBossPictures(ArtBook& book, const std::filesystem::path& contentRoot) {
    if (!std::filesystem::exists(contentRoot / "bosses")) return;  // a content folder without bosses
    auto grids = std::make_shared<const SpriteGridFile>(SpriteGridFile::Load(contentRoot / "art/characters/bosses.grid"));
    for (BossLook& look : LoadLooks(contentRoot)) {
        // Each closure below holds a share of this painter, which keeps it alive after this
        // function returns. The look has been moved into it, so from here on it is read through
        // Look().
        auto painter = std::make_shared<const BossPainter>(contentRoot, std::move(look), grids);
        const std::string sheet = "Bosses/boss_" + std::to_string(painter->Look().Id) + ":";
        // One painter serves all of the boss's parts; Part finds out from the sprite's own name
        // which part and which flash is wanted.
        for (const BossPartLook& p : painter->Look().Parts)
            book.Add(sheet + p.Name, [painter](Image& image, const PlaceholderSprite& s) { painter->Part(image, s); });
        book.AddExact(sheet + "STUN", PaintStun);
        book.AddExact(sheet + "MARK", PaintMark);
        book.AddExact("common_14:" + painter->Look().Name,
                      [painter](Image& image, const PlaceholderSprite& s) { painter->Portrait(image, s); });
    }
}

}  // namespace qv::tools

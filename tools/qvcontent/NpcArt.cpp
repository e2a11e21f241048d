// The people met between fights: the merchants, the hub's keeper (awake and asleep), the helper that
// teaches the way in, the merchant's lantern drone and the bubble that says one may talk. Hand-drawn in
// content/art/characters/npcs.grid; idle frames breathe and blink. The conversation box shows each speaker's
// face: the head and shoulders of that same figure drawn twice as large, turned to face the words.
#include <array>
#include <cmath>
#include <memory>

#include "qvcontent/CharacterCanvas.h"

namespace qv::tools {

namespace {

constexpr float Pi = 3.14159265f;
constexpr int Side = 48;
constexpr int Floor = Side;  // the row under an NPC's feet: the frame's bottom edge, where the rooms stand them
constexpr int PortraitClearRows = 2;

// Rows above `waist` move down by one: breathing out.
void Breathe(Image& figure, int waist) {
    for (int y = waist; y > 0; --y)
        for (int x = 0; x < figure.Width(); ++x) figure.Set(x, y, figure.At(x, y - 1));
    for (int x = 0; x < figure.Width(); ++x) figure.Set(x, 0, Color(0, 0, 0, 0));
}

class NpcPainter {
public:
    explicit NpcPainter(const std::filesystem::path& contentRoot)
        : _grids(SpriteGridFile::Load(contentRoot / "art/characters/npcs.grid")),
          _player(SpriteGridFile::Load(contentRoot / "art/characters/player.grid")) {
        for (const char* name : {"merchant", "keeper", "helper", "lantern", "bubble"}) _grids.Grid(name);
        _player.Grid("drone");
    }

    // A speaker's face in the conversation box: `head` (a point of the grid as written) lands at `at` in the
    // portrait, and the figure is cut off by the plate's edge.
    void Portrait(Image& image, const PlaceholderSprite& s, const char* grid, std::map<char, char> cloth, Point head,
                  Point at, bool asleep) const {
        const SpriteGrid& g = _grids.Grid(grid);
        Image figure(g.Width + 2, g.Height + 2);
        GridLook look;
        look.Swap = std::move(cloth);
        if (asleep) look.Swap['e'] = 'S';
        _grids.Draw(figure, g, {1, 1}, {0, 0, figure.Width(), figure.Height()}, look);
        // Grid rows sit at the bottom of their rectangle: find where row 0 went.
        const Point origin(1 + (g.Width - g.RowsWidth()) / 2, 1 + g.Height - int(g.Rows.size()));
        if (asleep) {  // the sleeper's bubble, grown at the nose
            const Vector2 nose(float(origin.X + head.X) - 6.5f, float(origin.Y + head.Y) + 0.5f);
            FillEllipse(figure, nose, {2.0f, 2.0f}, _grids.ColourOf('m'));
            figure.Set(int(nose.X) - 1, int(nose.Y) - 1, _grids.ColourOf('w'));
        }
        OutlineFigure(figure);
        const Rectangle inside = Plate(image, s.Bounds);
        Placement where = qv::tools::Place({float(origin.X + head.X) + 0.5f, float(origin.Y + head.Y) + 0.5f},
                                           {float(s.Bounds.X + at.X), float(s.Bounds.Y + at.Y)}, 0, 2);
        where.FlipX = true;
        Stamp(image, figure, inside, where);
    }

    // The player's drone speaks in its own box: its shell three times as large, its eye on the words.
    void DronePortrait(Image& image, const PlaceholderSprite& s) const {
        Image figure(12, 11);
        _player.Draw(figure, _player.Grid("drone"), {1, 1}, {0, 0, 12, 11});
        figure.Fill({7, 4, 2, 2}, _player.ColourOf('x'));
        figure.Set(7, 4, Color(255, 255, 255));
        OutlineFigure(figure);
        const Rectangle inside = Plate(image, s.Bounds);
        Stamp(image, figure, inside,
              qv::tools::Place({6, 5.5f}, {float(s.Bounds.X) + float(s.Bounds.Width) / 2,
                                             float(s.Bounds.Y) + float(s.Bounds.Height) / 2}, 0, 3));
    }

    // Six idle frames: a breath in the middle, a blink near the end.
    void Standing(Image& image, const PlaceholderSprite& s, const char* grid, std::map<char, char> cloth) const {
        const int f = std::max(s.Frame, 0);
        GridLook look;
        look.Swap = std::move(cloth);
        if (f == 4) look.Swap['e'] = 'S';
        Image figure = Figure(grid, look, 0);
        if (f >= 2 && f <= 4) Breathe(figure, Waist(grid));
        Place(image, s, figure);
    }

    // Asleep on the staff: eyes shut, a slow deep breath, and a bubble rising and growing as it goes.
    void Sleeping(Image& image, const PlaceholderSprite& s) const {
        const int f = std::max(s.Frame, 0);
        GridLook look;
        look.Swap['e'] = 'S';
        Image figure = Figure("keeper", look, 0);
        const int depth = f < 8 ? f / 3 : (15 - f) / 3;
        for (int k = 0; k < std::min(depth, 2); ++k) Breathe(figure, Waist("keeper"));
        const float rise = float(f) / 15;
        const Vector2 at(12 - rise * 6, 16 - rise * 12);
        FillEllipse(figure, at, {1.0f + rise * 2, 1.0f + rise * 2}, _grids.ColourOf('w'));
        if (rise > 0.3f) figure.Set(int(at.X) - 1, int(at.Y) - 1, _grids.ColourOf('W'));
        Place(image, s, figure);
    }

    // Hovers, its antenna light blinking.
    void Helper(Image& image, const PlaceholderSprite& s) const {
        const int f = std::max(s.Frame, 0);
        GridLook look;
        if (f % 3 == 2) look.Swap['x'] = 'y';
        Image figure = Figure("helper", look, -int(std::lround(std::sin(2 * Pi * float(f) / 6) * 1.5f)) - 2);
        Place(image, s, figure);
    }

    // The lantern bobs and its light flickers.
    void Lantern(Image& image, const PlaceholderSprite& s) const {
        const int f = std::max(s.Frame, 0);
        Image figure(16, 32);
        GridLook look;
        if (f % 4 == 3) look.Swap['y'] = 't';
        const int bob = int(std::lround(std::sin(2 * Pi * float(f) / 8) * 2));
        _grids.Draw(figure, _grids.Grid("lantern"), {2, 8 + bob}, {0, 0, 16, 32}, look);
        OutlineFigure(figure);
        Stamp(image, figure, s.Bounds, qv::tools::Place({0, 0}, {float(s.Bounds.X), float(s.Bounds.Y)}));
    }

    // A speech bubble whose dots come one by one, then the last one hops.
    void Talk(Image& image, const PlaceholderSprite& s) const {
        const int f = std::max(s.Frame, 0);
        Image figure(16, 16);
        _grids.Draw(figure, _grids.Grid("bubble"), {1, 2}, {0, 0, 16, 16});
        const int dots = std::min(f + 1, 3);
        for (int d = 0; d < dots; ++d) figure.Fill({4 + 3 * d, (f == 4 && d == 2) ? 6 : 7, 2, 2}, _grids.ColourOf('e'));
        OutlineFigure(figure);
        Stamp(image, figure, s.Bounds, qv::tools::Place({0, 0}, {float(s.Bounds.X), float(s.Bounds.Y)}));
    }

private:
    // A small dusky plate with rounded corners behind a face, lifting it off the box's dark ground; returns
    // the inside, where the face is drawn. Its top rows stay clear: the speaker's name stands just above the
    // portrait, and its descenders (g, p, y, д) would touch the plate's rim and sink into it.
    static Rectangle Plate(Image& image, const Rectangle& piece) {
        const Rectangle r(piece.X, piece.Y + PortraitClearRows, piece.Width, piece.Height - PortraitClearRows);
        const Color rim(176, 112, 52), top(78, 60, 108), bottom(44, 34, 68);
        for (int y = 0; y < r.Height; ++y)
            image.Fill({r.X, r.Y + y, r.Width, 1}, Mix(top, bottom, float(y) / float(std::max(r.Height - 1, 1))));
        image.Outline(r, rim);
        for (auto [cx, cy] : {std::pair{r.X, r.Y}, {r.Right() - 1, r.Y}, {r.X, r.Bottom() - 1}, {r.Right() - 1, r.Bottom() - 1}}) {
            image.Set(cx, cy, Color(0, 0, 0, 0));
            image.Set(cx + (cx == r.X ? 1 : -1), cy + (cy == r.Y ? 1 : -1), rim);
        }
        return {r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2};
    }

    Image Figure(const char* grid, const GridLook& look, int dy) const {
        const SpriteGrid& g = _grids.Grid(grid);
        Image figure(Side, Side);
        _grids.Draw(figure, g, {(Side - g.Width) / 2, Floor - g.Height + dy}, {0, 0, Side, Side}, look);
        OutlineFigure(figure);
        return figure;
    }

    int Waist(const char* grid) const {
        const SpriteGrid& g = _grids.Grid(grid);
        return Floor - int(g.Rows.size()) / 2;
    }

    static void Place(Image& image, const PlaceholderSprite& s, const Image& figure) {
        Stamp(image, figure, s.Bounds, qv::tools::Place({0, 0}, {float(s.Bounds.X), float(s.Bounds.Y)}));
    }

    SpriteGridFile _grids;
    SpriteGridFile _player;
};

}  // namespace

void AddNpcArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    auto p = std::make_shared<NpcPainter>(contentRoot);
    const std::string sheet = "Doors/door_0:";
    const std::map<char, char> firstCloth, secondCloth{{'o', 'b'}, {'O', 'B'}},
        thirdCloth{{'o', 'u'}, {'O', 'U'}, {'t', 'W'}};
    auto merchant = [p](std::map<char, char> cloth) {
        return [p, cloth](Image& image, const PlaceholderSprite& s) { p->Standing(image, s, "merchant", cloth); };
    };
    book.AddExact(sheet + "MERCHANT", merchant(firstCloth));
    book.AddExact(sheet + "MERCHANT 2", merchant(secondCloth));
    book.AddExact(sheet + "MERCHANT 3", merchant(thirdCloth));
    book.AddExact(sheet + "HUB NPC", [p](Image& image, const PlaceholderSprite& s) { p->Standing(image, s, "keeper", {}); });
    book.AddExact(sheet + "HUB NPC SLEEPING", [p](Image& image, const PlaceholderSprite& s) { p->Sleeping(image, s); });
    book.AddExact(sheet + "HELP NPC", [p](Image& image, const PlaceholderSprite& s) { p->Helper(image, s); });
    book.AddExact(sheet + "DRONE", [p](Image& image, const PlaceholderSprite& s) { p->Lantern(image, s); });
    book.AddExact(sheet + "TALK", [p](Image& image, const PlaceholderSprite& s) { p->Talk(image, s); });

    // The speakers' faces, by the names the conversation box's table gives them.
    auto face = [p](const char* grid, std::map<char, char> cloth, Point head, Point at, bool asleep = false) {
        return [=](Image& image, const PlaceholderSprite& s) { p->Portrait(image, s, grid, cloth, head, at, asleep); };
    };
    const Point merchantHead(7, 10), merchantAt(21, 21), keeperHead(7, 9), keeperAt(22, 21);
    book.AddExact("common_3:MERCH", face("merchant", firstCloth, merchantHead, merchantAt));
    book.AddExact("common_3:MERCH2", face("merchant", secondCloth, merchantHead, merchantAt));
    book.AddExact("common_3:MERCH3", face("merchant", thirdCloth, merchantHead, merchantAt));
    book.AddExact("common_3:KEEPER", face("keeper", {}, keeperHead, keeperAt));
    book.AddExact("common_3:ZZZ", face("keeper", {}, keeperHead, keeperAt, true));
    book.AddExact("common_3:HELP", face("helper", {}, {9, 9}, {24, 21}));
    book.AddExact("common_3:DRONE", [p](Image& image, const PlaceholderSprite& s) { p->DronePortrait(image, s); });
}


}  // namespace qv::tools

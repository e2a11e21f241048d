// The tilesets' pictures: room tiles, the fixtures that stand in rooms (chest, terminal, stela), the hub's
// scenery, the special tiles and the hub's portal and skill stone, each world in its own colours.
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "qvcontent/Json.h"
#include "qvcontent/PlaceArt.h"

namespace qv::tools {

namespace {

constexpr int Tile = 16, TilesetCount = 8, HubTileset = 1;
constexpr int RoomTileKinds =
    6;  // wall, breakable wall, platform, soft platform, and the platforms in a tile's lower half
constexpr Color Ink(20, 14, 30);

std::string TilesetAsset(int t) { return "Tilesets/tileset_" + std::to_string(t); }

}  // namespace

namespace {

// ---- Fixtures -----------------------------------------------------------------------------------------

// A chest on the ground, 32 wide; `lift` raises the lid, `glow` rings it with the world's light.
void PaintChest(Pen& pen, const PlacePalette& p, int lift, int glow, int glint) {
    const int x = (pen.Width() - 32) / 2, bottom = pen.Height() - 1;
    const Color wood = Mix(p.Stone, Color(150, 96, 50), 150), band = Color(220, 190, 90);
    pen.Box(x + 2, bottom - 14, 28, 14, wood);
    pen.Box(x + 2, bottom - 14, 28, 1, Shade(wood, 130));
    pen.Box(x + 7, bottom - 14, 2, 14, band);
    pen.Box(x + 23, bottom - 14, 2, 14, band);
    const int lidTop = bottom - 22 - lift;
    pen.Box(x + 1, lidTop, 30, 8, Shade(wood, 115));
    pen.Box(x + 3, lidTop - 1, 26, 1, Shade(wood, 115));
    pen.Box(x + 7, lidTop - 1, 2, 9, band);
    pen.Box(x + 23, lidTop - 1, 2, 9, band);
    if (lift > 0)
        pen.Box(x + 3, bottom - 15, 26, 2, p.Accent);  // light from inside
    else
        pen.Box(x + 14, lidTop + 5, 4, 5, band);  // the lock
    if (glint >= 0) pen.Dot(x + 3 + glint * 4, lidTop + 1, Color(255, 255, 240));
    pen.Outline(glow > 0 ? p.Accent : Ink);
    // Sparks round a chest that is waking or ready, more of them as it glows brighter.
    for (int k = 0; k < std::min(glow, 4) * 2; ++k) {
        const int sx = x + ((k * 13 + glow * 5) % 36) - 2, sy = bottom - 4 - ((k * 7 + glow * 3) % 26);
        if (!pen.Painted(sx, sy)) pen.Dot(sx, sy, k % 2 ? Color(255, 255, 255) : p.Accent);
    }
}

void PaintComputer(Pen& pen, const PlacePalette& p, int frame, bool broken) {
    const Color body = Mix(p.Stone, Color(90, 96, 110), 160);
    pen.Box(6, 4, 36, 22, body);
    pen.Box(6, 4, 36, 1, Shade(body, 140));
    pen.Box(18, 26, 12, 3, Shade(body, 80));
    pen.Box(12, 29, 24, 3, Shade(body, 70));
    const Color screen = broken ? Color(24, 22, 30) : Shade(p.Accent, 45);
    pen.Box(9, 7, 30, 16, screen);
    if (broken) {
        pen.Line(12, 8, 22, 20, Shade(p.Light, 80));
        pen.Line(22, 20, 34, 12, Shade(p.Light, 80));
        pen.Dot(30, 9, Color(255, 120, 80));
    } else {
        for (int row = 0; row < 4; ++row) pen.Box(11, 9 + 3 * row, 6 + (row * 7 + frame * 3) % 20, 1, p.Accent);
        pen.Box(9, 7 + (frame * 3) % 16, 30, 1, Shade(p.Accent, 140));
    }
    pen.Outline(Ink);
}

// A standing slab with a rune whose light breathes, cut in its world's manner: a plain slab, a mossy stone sunk
// in the mire, a pointed tower window, a rough stone bound in roots, a shard of glass, a slab broken off.
void PaintStela(Pen& pen, const PlacePalette& p, int tileset, int frame, int frames) {
    constexpr int Left = 12, Right = 36, Bottom = 46;
    // The slab's top edge at each column, by world.
    auto top = [tileset](int x) {
        const int fromMiddle = std::abs(2 * x + 1 - (Left + Right));  // in half pixels
        switch (tileset) {
            case 2: return 8 + fromMiddle * fromMiddle / 80;         // a rounded stone
            case 3: return 2 + fromMiddle / 2;                       // a pointed arch
            case 5: return 10 + (x * 7) % 5;                         // a rough stump of stone
            case 6: return std::max(0, fromMiddle - 6);              // a shard's point
            case 7: return x < 20 ? 6 : 6 + (x - 20) * 3 / 4 + x % 3; // broken off aslant
            default: return x >= 14 && x < 34 ? 3 : 6;
        }
    };
    for (int x = Left; x < Right; ++x) {
        const int t = top(x);
        pen.Box(x, t, 1, Bottom - t, p.Stone);
        pen.Dot(x, t, p.Light);
    }
    pen.Box(Left, top(Left), 2, Bottom - top(Left), p.Light);
    pen.Box(Right - 2, top(Right - 1), 2, Bottom - top(Right - 1), p.Dark);
    pen.Box(8, 44, 32, 4, p.Dark);
    switch (tileset) {
        case 2:  // moss hanging over its shoulders, mud heaped at its foot
            for (int x = Left; x < Right; x += 3) pen.Box(x, top(x), 2, 2 + (x * 7) % 5, Shade(p.Accent, 70));
            pen.Box(6, 42, 36, 3, Shade(p.Stone, 70));
            break;
        case 3:  // a ring of tracery under the arch, buttresses with pinnacles at its sides
            pen.Ring(2 * 24, 2 * 11, 10, 10, 2, Shade(p.Stone, 70));
            for (int side : {6, 37}) {
                pen.Box(side, 22, 5, 22, Shade(p.Stone, 85));
                pen.Box(side, 22, 5, 1, p.Light);
                pen.Box(side + 2, 14, 1, 8, p.Light);
                pen.Box(side + 1, 18, 3, 4, Shade(p.Stone, 85));
            }
            break;
        case 5:  // roots wound round it and spreading at its foot, a sprout on its head, thorns
            for (int k = 0; k < 8; ++k) {
                pen.Box(Left - 1 - k, 38 + k * 3 / 4, 2, 2, Shade(p.Stone, 80));
                pen.Box(Right - 1 + k, 36 + k, 2, 2, Shade(p.Stone, 80));
            }
            pen.Box(27, 0, 2, 12, Shade(p.Stone, 80));
            pen.Disc(2 * 24, 2 * 2, 6, 4, Mix(p.Light, Color(110, 200, 90), 150));
            pen.Disc(2 * 32, 2 * 3, 6, 4, Mix(p.Light, Color(110, 200, 90), 150));
            for (int k = 0; k < 24; ++k) {
                pen.Dot(Left + k, 36 - k / 2, p.Dark);
                pen.Dot(Left + k, 37 - k / 2, Shade(p.Stone, 130));
                pen.Dot(Right - 1 - k, 42 - k / 3, p.Dark);
                if (k % 6 == 2) pen.Dot(Left + k, 35 - k / 2, p.Accent);
            }
            break;
        case 6:  // light running down the glass
            for (int y = 8; y < 42; ++y) pen.Dot(16 + y / 8, y, Shade(p.Light, 150));
            break;
        case 7:  // cracks, and the piece that fell off lying at its foot
            pen.Line(30, 12, 26, 22, p.Dark);
            pen.Line(26, 22, 29, 30, p.Dark);
            pen.Box(37, 40, 6, 4, p.Stone);
            pen.Box(37, 40, 6, 1, p.Light);
            break;
        default: break;
    }
    const int wave = frames > 1 ? std::abs(frames / 2 - frame) * 256 / std::max(frames / 2, 1) : 0;
    const Color rune = Mix(p.Accent, Shade(p.Stone, 80), wave * 3 / 4);
    const int drop = tileset == 2 || tileset == 5 || tileset == 6 ? 4 : 0;  // clear of a low or pointed top
    pen.Line(23, 12 + drop, 17, 20 + drop, rune);  // an eye-shaped glyph over three strokes
    pen.Line(24, 12 + drop, 30, 20 + drop, rune);
    pen.Line(17, 21 + drop, 23, 28 + drop, rune);
    pen.Line(30, 21 + drop, 24, 28 + drop, rune);
    pen.Box(23, 19 + drop, 2, 3, rune);
    for (int stroke = 0; stroke < 3; ++stroke) pen.Box(18 + stroke * 4, 32 + drop + (stroke % 2) * 2, 3, 1, rune);
    pen.Outline(Ink);
}

// ---- The hub's scenery ----------------------------------------------------------------------------------

// The water's surface (the game stretches its first column below it): a bright crest that rolls along.
void PaintHubWater(Pen& pen, const PlacePalette& water, int step) {
    for (int x = 0; x < pen.Width(); ++x) {
        const int phase = (x + step * 3) % 24;
        const int crest = phase < 12 ? phase / 4 : (23 - phase) / 4;
        pen.Box(x, 3 + crest, 1, pen.Height() - 3 - crest, Shade(water.Stone, 80));
        pen.Dot(x, 3 + crest, water.Light);
        if ((x + step * 5) % 17 == 0) pen.Dot(x, 5 + crest, water.Accent);
    }
    pen.Box(0, 6, 1, pen.Height() - 6, Shade(water.Stone, 80));  // the body's colour, stretched by the game
}

void PaintHubPart(Pen& pen, const PlacePalette& p, const PlacePalette& water, int frame) {
    if (frame >= 3) return PaintHubWater(pen, water, frame - 3);
    if (frame == 2) {
        // The side pillar, drawn at both edges of the canvas (mirrored on the right): the game lays it 20 pixels
        // over the play field, so that strip stays clear but for roots trailing off the pillar's face.
        constexpr int OverField = 20;
        const int solid = pen.Width() - OverField;
        pen.Box(0, 0, solid, pen.Height(), Shade(p.Stone, 70));
        for (int y = 0; y < pen.Height(); y += 8) pen.Box(0, y, solid, 1, p.Dark);
        pen.Box(solid - 2, 0, 2, pen.Height(), p.Light);
        for (int root = 0; root < 4; ++root)
            for (int y = 0; y < pen.Height(); ++y) pen.Dot(8 + root * 16 + ((y / 6 + root) % 3) - 1, y, Shade(p.Light, 80));
        for (int tendril = 0; tendril < 3; ++tendril) {
            const int top = 30 + tendril * 64, length = 12 + tendril * 5;
            for (int k = 0; k < length; ++k) pen.Dot(solid + k / 2, top + k + (k / 4) % 2, Shade(p.Light, 80));
        }
        return;
    }
    // The wings: the floor's stone running out of the field on either side.
    pen.Box(0, 0, pen.Width(), pen.Height(), p.Stone);
    pen.Box(0, 0, pen.Width(), 1, p.Light);
    pen.Box(0, pen.Height() - 1, pen.Width(), 1, p.Dark);
}

// ---- The hub's portal and skill stone -----------------------------------------------------------------

// The way out: a ring of light standing over the middle of the hub, on a plank in the main room.
void PaintHubPortal(Pen& pen, const PlacePalette& portal, int centreY, bool plank, const PlacePalette& hub) {
    const int cx2 = 2 * 39 + 1, cy2 = 2 * centreY + 1;
    pen.Disc(cx2, cy2, 30, 38, Shade(portal.Dark, 120));
    pen.Disc(cx2, cy2, 22, 30, Shade(portal.Stone, 110));
    pen.Disc(cx2, cy2, 12, 18, Mix(portal.Light, portal.Accent, 128));
    pen.Ring(cx2, cy2, 34, 42, 5, portal.Accent);
    pen.Ring(cx2, cy2, 30, 38, 2, portal.Light);
    for (int k = 0; k < 6; ++k) pen.Dot(39 + (k % 3 - 1) * 5, centreY - 8 + k * 3, Color(255, 255, 255));
    if (plank) {
        pen.Box(8, 56, 64, 1, hub.Light);
        pen.Box(8, 57, 64, 2, hub.Stone);
        pen.Box(8, 59, 64, 1, hub.Dark);
    }
    pen.Outline(Ink);
}

// The skill stone: a carved block on its pedestal, its glyph lit so the player finds the tree.
void PaintSkillStone(Pen& pen, const PlacePalette& hub) {
    const Color rock = Mix(hub.Stone, Color(150, 150, 160), 120);
    pen.Box(8, 40, 32, 24, hub.Stone);  // the pedestal
    pen.Box(8, 40, 32, 2, hub.Light);
    pen.Box(8, 50, 32, 1, hub.Dark);
    pen.Box(14, 44, 20, 4, hub.Dark);
    pen.Disc(48, 50, 28, 34, rock);  // the stone
    pen.Box(12, 30, 24, 10, rock);
    pen.Disc(44, 40, 14, 20, Shade(rock, 125));
    const Color glyph = hub.Accent;
    pen.Box(23, 14, 2, 20, glyph);
    pen.Line(17, 20, 23, 14, glyph);
    pen.Line(30, 20, 24, 14, glyph);
    pen.Box(18, 26, 12, 2, glyph);
    pen.Disc(48, 48, 4, 4, Color(255, 255, 255));
    pen.Outline(Ink);
}

// The keeper's step: a low stone block in the tile row over the hub's floor (the block's lower half), so the
// keeper, drawn eight pixels above the floor line, stands on its top at x 254 to 293 of the room.
void PaintKeeperStep(Pen& pen, const PlacePalette& hub) {
    constexpr int left = 14, width = 40, top = 8;
    pen.Box(left, top, width, 1, hub.Light);
    pen.Box(left, top + 1, width, 6, hub.Stone);
    pen.Box(left, top + 7, width, 1, hub.Dark);
    for (int joint : {13, 27}) pen.Box(left + joint, top + 1, 1, 6, hub.Dark);
    pen.Outline(Ink);
}

// ---- Special tiles --------------------------------------------------------------------------------------

struct SpecialKind {
    std::string Name;  // the file's name: bell, trap, flippable-trap, ...
    int Width = 1, Height = 1, Frames = 1, TilesPerRow = 0, StartTile = 0;
    int Idle = 0, Charge = 0, Blink = 0, Firing = 0;  // a turret's phases, as frame counts
};

int Whole(const nlohmann::json& props, const char* key, const std::string& file) {
    if (!props.contains(key)) return 0;
    const nlohmann::json& v = props[key];
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 4096)
        throw std::runtime_error(file + ": " + key + " is not a whole number from 0 to 4096");
    return v.get<int>();
}

std::vector<SpecialKind> LoadSpecialKinds(const std::filesystem::path& contentRoot) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(contentRoot / "specialtiles")) return {};
    for (const auto& entry : std::filesystem::directory_iterator(contentRoot / "specialtiles"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<SpecialKind> kinds;
    for (const auto& path : files) {
        const nlohmann::json source = LoadJson(path);
        const std::string file = path.string();
        if (!source.contains("Properties") || !source["Properties"].is_object())
            throw std::runtime_error(file + ": no \"Properties\"");
        const nlohmann::json& p = source["Properties"];
        SpecialKind k;
        k.Name = path.stem().string();
        k.Width = std::max(Whole(p, "ObjectWidth", file), 1);
        k.Height = std::max(Whole(p, "ObjectHeight", file), 1);
        k.TilesPerRow = Whole(p, "TilesPerRow", file);
        k.Idle = Whole(p, "WeaponIdleFrames", file);
        k.Charge = Whole(p, "WeaponChargeFrames", file);
        k.Blink = Whole(p, "WeaponChargeBlinkingFrames", file);
        k.Firing = Whole(p, "WeaponFiringFrames", file);
        const int weapon = k.Idle + k.Charge + k.Blink + k.Firing + Whole(p, "WeaponCooldownFrames", file);
        k.Frames = std::max({Whole(p, "FrameCount", file) + Whole(p, "TouchFrameCount", file), weapon, 1});
        const nlohmann::json& objects = source.contains("Objects") ? source["Objects"] : nlohmann::json::array();
        if (!objects.is_array() || objects.empty() || !objects[0].is_object())
            throw std::runtime_error(file + ": a kind needs an object, whose \"StartTile\" its pictures start at");
        k.StartTile = Whole(objects[0], "StartTile", file);
        for (const nlohmann::json& o : objects)
            if (Whole(o, "StartTile", file) != k.StartTile)
                throw std::runtime_error(file +
                                         ": every object of a kind starts at the same tile, where its pictures are");
        kinds.push_back(std::move(k));
    }
    return kinds;
}

std::string ArtName(const std::string& kind) {
    std::string out = "SPECIAL ";
    for (char c : kind) out += c == '-' ? ' ' : char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The frame in the object's rows; `alternate` is the second image below (hit, or a flipped trap switched off).
void PaintBell(Pen& pen, const PlacePalette& p, int frame, bool alternate) {
    const int swing = frame == 0 ? 0 : std::array<int, 6>{3, 2, -2, -3, 1, -1}[size_t((frame - 1) % 6)];
    const Color metal = alternate ? Color(255, 255, 255) : Color(214, 170, 72);
    pen.Box(7, 0, 2, 8, p.Dark);  // the chain
    pen.Disc(16 + swing, 2 * 15, 12, 10, metal);
    pen.Box(3 + swing / 2, 15, 10, 11, metal);
    pen.Box(1 + swing / 2, 24, 14, 3, Shade(metal, 80));
    pen.Box(5 + swing / 2, 16, 2, 8, Shade(metal, 130));
    pen.Disc(16 + swing * 2, 2 * 28, 4, 4, p.Dark);  // the clapper
    if (frame > 0 && frame < 4) pen.Dot(swing > 0 ? 14 : 1, 18, p.Accent);
    pen.Outline(Ink);
}

// Spikes that rise from the floor: hidden, peeking, out (hurting), going back.
void PaintTrap(Pen& pen, const PlacePalette& p, int frame, bool alternate) {
    constexpr std::array<int, 8> height{1, 3, 6, 12, 13, 12, 6, 3};
    const int h = height[size_t(frame % 8)];
    pen.Box(0, 13, 16, 3, p.Dark);
    pen.Box(0, 13, 16, 1, p.Stone);
    const Color blade = alternate ? Color(255, 255, 255) : Color(210, 214, 226);
    for (int s = 0; s < 3; ++s) {
        const int cx = 3 + s * 5;
        for (int row = 0; row < h; ++row) {
            const int half = (row * 2) / std::max(h, 1);
            pen.Box(cx - half, 13 - h + row, 1 + 2 * half, 1, row == 0 ? Color(255, 255, 255) : blade);
        }
    }
    pen.Outline(Ink);
}

// A vent in the floor that breathes gas; switched off it lies dark and still.
void PaintVent(Pen& pen, const PlacePalette& p, int frame, bool off) {
    pen.Box(0, 10, 32, 6, Shade(p.Stone, 80));
    pen.Box(0, 10, 32, 1, p.Light);
    const Color gas = Color(140, 230, 90);
    for (int slot = 0; slot < 4; ++slot) pen.Box(3 + slot * 7, 12, 5, 2, off ? Ink : Shade(gas, 70 + 10 * frame));
    if (!off)
        for (int puff = 0; puff < 3; ++puff)
            pen.Disc(2 * (6 + puff * 10 + frame), 2 * (8 - frame - puff % 2), 5, 4, Shade(gas, 110));
    pen.Outline(Ink);
}

// A gun on the ceiling or a lens in the wall; its light follows the firing cycle.
void PaintWeaponTile(Pen& pen, const PlacePalette& p, const SpecialKind& k, int frame, bool alternate, bool laser) {
    const int charge = k.Idle, blink = charge + k.Charge, firing = blink + k.Blink, cooldown = firing + k.Firing;
    Color light = Shade(p.Accent, frame % 2 == 0 ? 40 : 52);  // idling, it glimmers
    if (frame >= charge && frame < blink)
        light = Mix(Shade(p.Accent, 40), p.Accent, 256 * (frame - charge + 1) / std::max(k.Charge, 1));
    else if (frame >= blink && frame < firing)
        light = (frame - blink) % 2 == 0 ? Color(255, 255, 255) : p.Accent;
    else if (frame >= firing && frame < cooldown)
        light = (frame - firing) % 2 == 0 ? Color(255, 255, 255) : Shade(p.Accent, 150);
    else if (frame >= cooldown)
        light = Mix(p.Accent, Shade(p.Accent, 40), 256 * (frame - cooldown + 1) / std::max(k.Frames - cooldown, 1));
    const Color metal = alternate ? Color(255, 255, 255) : Color(120, 124, 140);
    if (laser) {  // on the west wall, firing east
        pen.Box(0, 2, 6, 12, metal);
        pen.Box(6, 4, 6, 8, Shade(metal, 80));
        pen.Disc(2 * 12, 16, 6, 8, light);
        pen.Box(0, 2, 6, 1, Shade(metal, 140));
    } else {  // hung from the ceiling, firing down
        pen.Box(2, 0, 12, 6, metal);
        pen.Box(4, 6, 8, 5, Shade(metal, 80));
        pen.Box(6, 11, 4, 3, Shade(metal, 60));
        pen.Disc(16, 2 * 8 + 1, 6, 5, light);
        pen.Box(2, 0, 12, 1, Shade(metal, 140));
    }
    pen.Outline(Ink);
}

// A cracked block that gives way to a secret; the alternate image is its hit flash.
void PaintDestructible(Pen& pen, const PlacePalette& p, bool alternate) {
    const Color stone = alternate ? Color(255, 255, 255) : Shade(p.Stone, 110);
    pen.Box(0, 0, 32, 32, stone);
    pen.Frame(0, 0, 32, 32, p.Dark);
    pen.Box(1, 1, 30, 1, p.Light);
    pen.Line(4, 6, 14, 14, p.Dark);
    pen.Line(14, 14, 12, 24, p.Dark);
    pen.Line(14, 14, 26, 10, p.Dark);
    pen.Line(26, 10, 28, 22, p.Dark);
    pen.Line(12, 24, 20, 28, p.Dark);
    pen.Dot(15, 15, p.Accent);
    pen.Dot(27, 21, p.Accent);
}

void PaintSpecial(Pen& pen, const PlacePalette& p, const SpecialKind& k, int frame, bool alternate) {
    if (k.Name == "bell")
        PaintBell(pen, p, frame, alternate);
    else if (k.Name == "trap")
        PaintTrap(pen, p, frame, alternate);
    else if (k.Name == "flippable-trap")
        PaintVent(pen, p, frame, alternate);
    else if (k.Name == "destructible")
        PaintDestructible(pen, p, alternate);
    else
        PaintWeaponTile(pen, p, k, frame, alternate, k.Name == "laser");
}

// ---- Adding the pieces ----------------------------------------------------------------------------------

void CheckFree(const AtlasSheet& sheet, const Rectangle& r, const std::string& what) {
    if (r.X < 0 || r.Y < 0 || r.Right() > sheet.Width || r.Bottom() > sheet.Height)
        throw std::runtime_error(what + " lies outside " + sheet.Assets.front());
    for (const Rectangle& taken : sheet.AllRectangles())
        if (taken.Intersects(r))
            throw std::runtime_error(what + " overlaps the picture at (" + std::to_string(taken.X) + ", " +
                                     std::to_string(taken.Y) + ", " + std::to_string(taken.Width) + ", " +
                                     std::to_string(taken.Height) + ") on " + sheet.Assets.front());
}

AtlasSheet* SheetOf(std::vector<AtlasSheet>& sheets, const std::string& asset) {
    for (AtlasSheet& sheet : sheets)
        if (std::find(sheet.Assets.begin(), sheet.Assets.end(), asset) != sheet.Assets.end()) return &sheet;
    return nullptr;
}

// The game draws tile n of an object's frame f at tile StartTile + f × width (+ rows below, and the
// alternate image one object's height further down), counting tiles along the sheet's rows.
void AddSpecialTiles(AtlasSheet& sheet, const SpecialKind& k) {
    const int perRow = sheet.Width / Tile;
    if (k.TilesPerRow != perRow)
        throw std::runtime_error("special tile " + k.Name + ": TilesPerRow is " + std::to_string(k.TilesPerRow) +
                                 " but " + sheet.Assets.front() + " has " + std::to_string(perRow) + " tiles a row");
    const int column = k.StartTile % perRow, row = k.StartTile / perRow;
    if (column + k.Frames * k.Width > perRow)
        throw std::runtime_error("special tile " + k.Name + ": its frames run past the end of the tileset's row");
    for (int alternate = 0; alternate < 2; ++alternate)
        for (int f = 0; f < k.Frames; ++f) {
            const Rectangle r(Tile * (column + f * k.Width), Tile * (row + alternate * k.Height), Tile * k.Width,
                              Tile * k.Height);
            const std::string name = ArtName(k.Name) + (alternate ? " ALT" : "");
            CheckFree(sheet, r, name);
            sheet.Sprites.push_back({name, r, f});
        }
}

// A room's field is filled first with the texel two from the right on the third row, tinted.
void AddBackgroundTexels(std::vector<AtlasSheet>& sheets) {
    for (AtlasSheet& sheet : sheets)
        if (!sheet.Assets.empty() && sheet.Assets.front().starts_with("Backgrounds/")) {
            const Rectangle texel(sheet.Width - 2, 2, 1, 1);
            CheckFree(sheet, texel, "the background's fill texel");
            sheet.WhitePixels.push_back(texel);
        }
}

// The hub's roots room plays its background as an animation of 41 pictures from picture 6, more than the
// worlds' shared sheet holds: the hub gets a sheet of its own, 48 pictures six to a row.
void AddHubBackground(std::vector<AtlasSheet>& sheets) {
    const std::string hub = "Backgrounds/background_" + std::to_string(HubTileset);
    AtlasSheet* shared = SheetOf(sheets, hub);
    if (!shared) return;
    std::erase(shared->Assets, hub);
    AtlasSheet own;
    own.Assets = {hub};
    own.Width = 2048;
    own.Height = 2048;
    constexpr int PictureWidth = 336, PictureHeight = 240, Columns = 6, Rows = 8;
    for (int p = 0; p < Columns * Rows; ++p)
        own.Sprites.push_back(
            {"BACKGROUND",
             {PictureWidth * (p % Columns), PictureHeight * (p / Columns), PictureWidth, PictureHeight},
             p});
    sheets.push_back(std::move(own));
}

// The worlds shared one sheet of pictures; each gets a copy of it, to be painted with its own scenery.
void SplitWorldBackgrounds(std::vector<AtlasSheet>& sheets) {
    std::vector<AtlasSheet> own;
    for (AtlasSheet& sheet : sheets) {
        if (sheet.Assets.size() < 2 || !sheet.Assets.front().starts_with("Backgrounds/")) continue;
        for (size_t a = 1; a < sheet.Assets.size(); ++a) {
            AtlasSheet copy = sheet;
            copy.Assets = {sheet.Assets[a]};
            own.push_back(std::move(copy));
        }
        sheet.Assets.resize(1);
    }
    for (AtlasSheet& sheet : own) sheets.push_back(std::move(sheet));
}

}  // namespace

void AddPlaceSheets(std::vector<AtlasSheet>& sheets, const std::filesystem::path& contentRoot) {
    AddHubBackground(sheets);
    SplitWorldBackgrounds(sheets);
    AddBackgroundTexels(sheets);
    if (!HasPlaceSources(contentRoot)) return;
    const std::vector<SpecialKind> kinds = LoadSpecialKinds(contentRoot);
    const PlacePalettes palettes = LoadPlacePalettes(contentRoot);
    for (int t = 0; t < TilesetCount; ++t) {
        AtlasSheet* sheet = SheetOf(sheets, TilesetAsset(t));
        if (!sheet) continue;
        for (const SpecialKind& k : kinds) AddSpecialTiles(*sheet, k);
        // The plain room tiles, in this world's own stone.
        for (AtlasPicture& picture : sheet->Pictures)
            if (picture.Bounds.Y == 0 && picture.Bounds.X % Tile == 0 && picture.Bounds.X < 4 * Tile &&
                picture.Bounds.Width == Tile && picture.Bounds.Height == Tile) {
                const PlacePalette palette = palettes.Tilesets[size_t(t)];
                const int kind = picture.Bounds.X / Tile;
                picture.Paint = [palette, t, kind](Image& image, const Rectangle& r) {
                    PaintRoomTile(image, r, palette, t, kind);
                };
            }
        for (int kind = 4; kind < RoomTileKinds; ++kind) {
            const Rectangle r(kind * Tile, 0, Tile, Tile);
            CheckFree(*sheet, r, "room tile " + std::to_string(kind));
            const PlacePalette palette = palettes.Tilesets[size_t(t)];
            sheet->Pictures.push_back(
                {r, [palette, t, kind](Image& image, const Rectangle& at) { PaintRoomTile(image, at, palette, t, kind); }});
        }
        if (t != HubTileset) continue;
        for (const HubTileBlock& block : HubTileBlocks) {
            const Rectangle r(Tile * block.Column, Tile * block.Row, Tile * block.Columns, Tile * block.Rows);
            CheckFree(*sheet, r, block.Name);
            sheet->Sprites.push_back({block.Name, r, -1});
        }
    }
}

void AddTilesetArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    if (!HasPlaceSources(contentRoot)) return;
    const PlacePalettes palettes = LoadPlacePalettes(contentRoot);
    const std::vector<SpecialKind> kinds = LoadSpecialKinds(contentRoot);
    for (int t = 0; t < TilesetCount; ++t) {
        const PlacePalette p = palettes.Tilesets[size_t(t)];
        const std::string at = TilesetAsset(t) + ":";
        book.Add(at + "CHEST", [p](Image& i, const PlaceholderSprite& s) {
            Pen pen(i, s.Bounds);
            PaintChest(pen, p, 0, 0, s.Frame);  // idle: a glint runs along the lid
        });
        book.Add(at + "CHEST OPENING", [p](Image& i, const PlaceholderSprite& s) {
            Pen pen(i, s.Bounds);
            PaintChest(pen, p, 0, 1 + std::max(s.Frame, 0), -1);  // waking: its light grows
        });
        book.Add(at + "CHEST READY", [p](Image& i, const PlaceholderSprite& s) {
            Pen pen(i, s.Bounds);
            PaintChest(pen, p, 0, 2 + (std::max(s.Frame, 0) % 4 < 2 ? 1 : 0), -1);  // ready: it pulses
        });
        book.Add(at + "CHEST LID", [p](Image& i, const PlaceholderSprite& s) {
            Pen pen(i, s.Bounds);
            constexpr std::array<int, 6> lift{1, 3, 5, 7, 8, 9};
            PaintChest(pen, p, lift[size_t(std::clamp(s.Frame, 0, 5))], 2, -1);  // the lid rises
        });
        book.Add(at + "CHEST OPEN", [p](Image& i, const PlaceholderSprite& s) {
            Pen pen(i, s.Bounds);
            PaintChest(pen, p, 9, 0, -1);
        });
        book.Add(at + "COMPUTER", [p](Image& i, const PlaceholderSprite& s) {
            Pen pen(i, s.Bounds);
            PaintComputer(pen, p, std::max(s.Frame, 0), false);
        });
        book.Add(at + "COMPUTER BROKEN", [p](Image& i, const PlaceholderSprite& s) {
            Pen pen(i, s.Bounds);
            PaintComputer(pen, p, 0, true);
        });
        book.Add(at + "STELA", [p, t](Image& i, const PlaceholderSprite& s) {
            Pen pen(i, s.Bounds);
            PaintStela(pen, p, t, std::max(s.Frame, 0), 10);
        });
        for (const SpecialKind& k : kinds)
            for (bool alternate : {false, true})
                book.Add(at + ArtName(k.Name) + (alternate ? " ALT" : ""),
                         [p, k, alternate](Image& i, const PlaceholderSprite& s) {
                             Pen pen(i, s.Bounds);
                             PaintSpecial(pen, p, k, std::max(s.Frame, 0), alternate);
                         });
    }
    const PlacePalette hub = palettes.Tilesets[HubTileset], water = palettes.Water, portal = palettes.Portal;
    const std::string at = TilesetAsset(HubTileset) + ":";
    book.Add(at + "HUB PART", [hub, water](Image& i, const PlaceholderSprite& s) {
        Pen pen(i, s.Bounds);
        PaintHubPart(pen, hub, water, s.Frame);
    });
    // The portal's centre is where the player is drawn into it: 116 in the main room, 108 under the water
    // (the blocks' tops are row 5 of the room, 80 pixels down).
    book.Add(at + "HUB PORTAL", [portal, hub](Image& i, const PlaceholderSprite& s) {
        Pen pen(i, s.Bounds);
        PaintHubPortal(pen, portal, 116 - 80, true, hub);
    });
    book.Add(at + "HUB ROOTS PORTAL", [palettes, hub](Image& i, const PlaceholderSprite& s) {
        Pen pen(i, s.Bounds);
        PaintHubPortal(pen, palettes.PostGamePortal, 108 - 80, false, hub);
    });
    book.Add(at + "SKILL STONE", [hub](Image& i, const PlaceholderSprite& s) {
        Pen pen(i, s.Bounds);
        PaintSkillStone(pen, hub);
    });
    book.Add(at + "KEEPER STEP", [hub](Image& i, const PlaceholderSprite& s) {
        Pen pen(i, s.Bounds);
        PaintKeeperStep(pen, hub);
    });
}

}  // namespace qv::tools

// The interface's art on common 0, 2 and 3: nothing of it left a labelled box, each picture inside its bounds and
// a shape rather than a filled box, animations that move, pieces the game stretches under text alike in every
// column, and an options panel that leaves its rows clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gfx/InterfaceAtlas.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/InterfacePaint.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

namespace qv::tools {
namespace {

// Pictures on these sheets that other families paint (the player, effects, NPCs' portraits).
const std::set<std::string> OthersNames{
    "SPAWNER", "SPAWNER CHARGE", "WARNING", "TARGET", "HIT", "HIT WIDE", "BLOOD 0", "BLOOD 1", "BLOOD 2", "BLOOD 3",
    "BLOOD 4", "GAME OVER", "NEXT LEVEL", "BEAM OUT", "BEAM OUT V", "BEAM IN", "BEAM IN V", "TELEPORT", "DRONE",
    "HERO", "MERCH", "ZZZ", "KEEPER", "HELP", "MERCH2", "MERCH3",
};
const std::set<std::string> PlayerPoses{"STAND", "JUMP", "FALL", "RUN", "CLIMB UP", "CLIMB DOWN", "CLING", "AIR JUMP",
                                        "PUSH", "CROUCH", "LAND", "SMASH UP", "SMASH DOWN", "SLASH", "AIR SLASH",
                                        "RUN SLASH", "SWIM"};

bool Ours(const PlaceholderSprite& s) {
    if (OthersNames.contains(s.Name)) return false;
    for (const char* pose : {"", " HIT", " LIT"})
        for (const std::string& p : PlayerPoses)
            if (s.Name == p + pose) return false;
    return true;
}

constexpr std::array<const char*, 3> Sheets{"common_0", "common_2", "common_3"};

struct Painted {
    std::vector<AtlasSheet> Sheets;
    ArtBook Art;
    std::map<std::string, Image> Pictures;  // each of our sheets with only our sprites painted
};

// Our sprites alone on each sheet, painted by the book (the sheet's other pictures left out).
const Painted& Paint() {
    static const Painted painted = [] {
        Painted p{GameAtlasSheets(QV_SOURCE_DIR "/content"), LoadArtBook(QV_SOURCE_DIR "/content"), {}};
        for (const AtlasSheet& sheet : p.Sheets)
            for (const char* asset : Sheets)
                if (sheet.Assets.front() == asset) {
                    AtlasSheet ours;
                    ours.Assets = sheet.Assets;
                    ours.Width = sheet.Width;
                    ours.Height = sheet.Height;
                    for (const PlaceholderSprite& s : sheet.Sprites)
                        if (Ours(s)) ours.Sprites.push_back(s);
                    p.Pictures.emplace(asset, PaintAtlasSheet(ours, p.Art));
                }
        return p;
    }();
    return painted;
}

const AtlasSheet& SheetOf(const std::string& asset) {
    for (const AtlasSheet& s : Paint().Sheets)
        if (s.Assets.front() == asset) return s;
    throw std::runtime_error("no sheet " + asset);
}

const PlaceholderSprite& Find(const std::string& asset, const std::string& name, int frame) {
    for (const PlaceholderSprite& s : SheetOf(asset).Sprites)
        if (s.Name == name && s.Frame == frame) return s;
    throw std::runtime_error("no " + name + " frame " + std::to_string(frame) + " on " + asset);
}

struct Look {
    int Clear = 0, Opaque = 0;
    std::set<uint32_t> Colors;
};

Look LookAt(const Image& image, const Rectangle& r) {
    Look look;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const Color c = image.At(x, y);
            if (c.A == 0) ++look.Clear;
            else ++look.Opaque, look.Colors.insert(c.PackedRGBA());
        }
    return look;
}

bool SamePixels(const Image& image, const Rectangle& a, const Rectangle& b) {
    for (int y = 0; y < std::min(a.Height, b.Height); ++y)
        for (int x = 0; x < std::min(a.Width, b.Width); ++x)
            if (image.At(a.X + x, a.Y + y) != image.At(b.X + x, b.Y + y)) return false;
    return true;
}

}  // namespace

TEST(InterfaceArt, NothingOfTheInterfaceIsLeftABox) {
    const Painted& p = Paint();
    for (const std::string& line : MissingArt(p.Sheets, p.Art)) {
        const size_t colon = line.find(": ");
        const std::string asset = line.substr(0, colon), name = line.substr(colon + 2);
        if (std::find(Sheets.begin(), Sheets.end(), asset) == Sheets.end()) continue;
        EXPECT_FALSE(Ours({name, {}, -1})) << line;
    }
}

// Each of our pictures paints something, and nothing outside the rectangles of the sheet's pictures.
TEST(InterfaceArt, PicturesStayInsideTheirBoundsAndAreNotEmpty) {
    for (const char* asset : Sheets) {
        const Image& image = Paint().Pictures.at(asset);
        const AtlasSheet& sheet = SheetOf(asset);
        std::vector<Rectangle> ours;
        for (const PlaceholderSprite& s : sheet.Sprites)
            if (Ours(s)) ours.push_back(s.Bounds);
        for (const PlaceholderSprite& s : sheet.Sprites) {
            if (!Ours(s)) continue;
            EXPECT_GT(LookAt(image, s.Bounds).Opaque, 0) << asset << ": " << s.Name << " " << s.Frame;
        }
        int strays = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (image.At(x, y).A != 0 &&
                    std::none_of(ours.begin(), ours.end(), [&](const Rectangle& r) { return r.Contains(x, y); }) &&
                    strays++ == 0)
                    ADD_FAILURE() << asset << ": a pixel at " << x << "," << y << " lies outside every picture";
        EXPECT_EQ(strays, 0) << asset;
    }
}

// Pieces the game draws from common 2 by their place alone are painted there, white for the tint: the pause
// menu's separator (unpainted, it left an empty row between the entries).
TEST(InterfaceArt, PiecesDrawnByPlaceArePainted) {
    const Image& image = Paint().Pictures.at("common_2");
    for (const Rectangle& piece : {WorldManager::_pauseSeparator}) {
        const Look look = LookAt(image, piece);
        EXPECT_GE(look.Opaque, piece.Width) << piece.X << "," << piece.Y;
        EXPECT_EQ(look.Colors, std::set<uint32_t>{Color(255, 255, 255).PackedRGBA()});
    }
}

// Icons are shapes with clear pixels round them; coloured ones hold more than a couple of colours. Pieces the
// game tints are white shapes: clear pixels, one colour.
TEST(InterfaceArt, IconsAreShapesNotBoxes) {
    struct Case {
        const char* Asset;
        const char* Name;
        int Frame;
        bool Coloured;
    } cases[] = {
        {"common_3", "PLUS1HP", 0, true},       {"common_3", "SHIELD1", 0, true},
        {"common_3", "BASIC SHOTGUN", 0, true},  {"common_3", "DOUBLE HEAVY LASER", 0, true},
        {"common_3", "PIZZA GUN", 0, true},      {"common_3", "BLEEDING MOD", 0, true},
        {"common_3", "HEALTH BLAST", 0, true},   {"common_3", "UPGRADE 3", 0, true},
        {"common_0", "HEART FILL", 0, true},     {"common_0", "COIN", 0, true},
        {"common_0", "AMMO", 0, true},           {"common_0", "SPECIAL", 0, true},
        {"common_2", "QUILLVANE", -1, true},     {"common_2", "EMBLEM", -1, true},
        {"common_2", "A", -1, false},            {"common_2", "SELECT", -1, false},
        {"common_2", "PANEL L", -1, false},      {"common_2", "CELL M", -1, false},
    };
    for (const Case& c : cases) {
        const PlaceholderSprite& s = Find(c.Asset, c.Name, c.Frame);
        const Look look = LookAt(Paint().Pictures.at(c.Asset), s.Bounds);
        EXPECT_GT(look.Clear, 0) << c.Name;
        EXPECT_GT(look.Opaque, 0) << c.Name;
        if (c.Coloured) EXPECT_GT(look.Colors.size(), 2u) << c.Name;
        else EXPECT_EQ(look.Colors, std::set<uint32_t>{Color(255, 255, 255).PackedRGBA()}) << c.Name;
    }
}

TEST(InterfaceArt, AnimationFramesMove) {
    struct Case {
        const char* Asset;
        const char* Name;
        int First, Second;
    } cases[] = {
        {"common_0", "COIN", 0, 2},     {"common_0", "AMMO", 0, 5},   {"common_0", "SPARKLE", 0, 1},
        {"common_0", "BAR", 0, 3},      {"common_0", "COIN IN", 0, 2}, {"common_2", "LASER", 0, 2},
        {"common_2", "LINE", 0, 5},     {"common_2", "SPACE", 0, 4},  {"common_3", "PLUS1HP", 0, 2},
        {"common_3", "MINIGUN HIT", 0, 1}, {"common_3", "HEALTH IN", 0, 1}, {"common_3", "GLITCH", 0, 1},
    };
    for (const Case& c : cases) {
        const Rectangle a = Find(c.Asset, c.Name, c.First).Bounds, b = Find(c.Asset, c.Name, c.Second).Bounds;
        EXPECT_FALSE(SamePixels(Paint().Pictures.at(c.Asset), a, b)) << c.Name << " " << c.First << "/" << c.Second;
    }
}

// The game stretches these pieces under text: a column unlike its neighbours would widen into a band that hides
// letters (a key cap's dark edges once ate the "S" and "e" of "Space").
TEST(InterfaceArt, StretchedPiecesAreAlikeInEveryColumn) {
    const InterfaceAtlas atlas;
    const Image& menus = Paint().Pictures.at("common_2");
    for (const Rectangle& piece : {atlas.KeyboardGenericPrompt()[1], atlas.HighlightRectangles()[1],
                                   atlas.FrameRectangles()[1]})
        for (int y = piece.Y; y < piece.Bottom(); ++y)
            for (int x = piece.X + 1; x < piece.Right(); ++x)
                ASSERT_EQ(menus.At(x, y), menus.At(piece.X, y)) << piece.X << "," << piece.Y << " row " << y - piece.Y;
}

// The options panel's sides are drawn over its rows: inside their rims they must stay clear.
TEST(InterfaceArt, TheOptionsPanelLeavesItsRowsClear) {
    const InterfaceAtlas atlas;
    const Image& menus = Paint().Pictures.at("common_2");
    for (const Rectangle& side : {atlas.FrameRectangles()[0], atlas.FrameRectangles()[2]}) {
        const Rectangle rows(side.X + 8, side.Y + 10, side.Width - 16, side.Height - 20);
        EXPECT_EQ(LookAt(menus, rows).Opaque, 0) << side.X;
    }
}

}  // namespace qv::tools

namespace qv::tools {

// Each tooltip symbol stands for something else (the box's corner as it opens, magazine, reload, bullets per
// reload, speed, the rarities): two of one size painted alike say nothing, and the HUD's "bullets per reload"
// once read as a zero after its count. The speed bar is tinted by the game, so it is one white shape.
TEST(InterfaceArt, TooltipSymbolsAreEachTheirOwnPicture) {
    const InterfaceAtlas atlas;
    const auto& tips = atlas.DropTooltipIcon();
    const Image& drops = Paint().Pictures.at("common_3");
    for (size_t a = 0; a < tips.size(); ++a)
        for (size_t b = a + 1; b < tips.size(); ++b)
            if (tips[a].Width == tips[b].Width && tips[a].Height == tips[b].Height) {
                EXPECT_FALSE(SamePixels(drops, tips[a], tips[b])) << "symbols " << a << " and " << b;
            }
    const Look bar = LookAt(drops, tips[7]);
    EXPECT_GT(bar.Clear, 0);
    EXPECT_EQ(bar.Colors, std::set<uint32_t>{Color(255, 255, 255).PackedRGBA()});
    // The mark after the reload count is not in the count's colour, so it never reads as one more digit.
    const Color count = atlas.DropTooltipColors()[1];
    EXPECT_FALSE(LookAt(drops, tips[5]).Colors.contains(count.PackedRGBA()));
}

}  // namespace qv::tools

namespace qv::tools {

// The world's picture behind a killer or a bestiary entry is set with its right edge against the killer's name
// plate: a view reaching the edges of its rectangle touches that plate, so each keeps a clear margin all round.
TEST(InterfaceArt, WorldPicturesKeepAClearMargin) {
    constexpr int Margin = 4;
    const InterfaceAtlas atlas;
    const Image& menus = Paint().Pictures.at("common_2");
    for (const Rectangle& r : atlas.TilesetBackgrounds()) {
        const Rectangle inner(r.X + Margin, r.Y + Margin, r.Width - 2 * Margin, r.Height - 2 * Margin);
        int stray = 0;
        for (int y = r.Y; y < r.Bottom(); ++y)
            for (int x = r.X; x < r.Right(); ++x)
                if (!inner.Contains(x, y) && menus.At(x, y).A != 0) ++stray;
        EXPECT_EQ(stray, 0) << "the picture at " << r.X << "," << r.Y << " reaches its edge";
        EXPECT_GT(LookAt(menus, inner).Opaque, inner.Width * inner.Height / 2) << r.X << "," << r.Y;
    }
}

}  // namespace qv::tools

namespace qv::tools {

// The price tag's and the counters' currency icons: money, skill points and a price in health must never be
// mistaken for one another, and each is a whole picture (a coin turned edge-on read as a one-pixel sliver).
TEST(InterfaceArt, CurrencyIconsAreEachTheirOwnPicture) {
    const InterfaceAtlas atlas;
    const auto& icons = atlas.MoneyIcon();
    const Image& hud = Paint().Pictures.at("common_0");
    struct Icon {
        const char* name;
        size_t entry;
    } shown[] = {{"money", 0}, {"skill points", 1}, {"life price", 5}};
    for (const Icon& icon : shown) {
        const Rectangle& r = icons[icon.entry];
        EXPECT_GE(LookAt(hud, r).Opaque, r.Width * r.Height / 3) << icon.name << " is no whole picture";
        for (const Icon& other : shown) {
            if (other.entry > icon.entry) {
                EXPECT_FALSE(SamePixels(hud, r, icons[other.entry])) << icon.name << " looks like " << other.name;
            }
        }
    }
}

// The health numbers stand over the top edge of the bar's frame. Drawn as the HUD draws them (frame at (4, 3),
// digits from (11, 0)), no pixel of the frame may show among the digits, or a bar whose fill no longer reaches
// under them reads "-03-/-07-".
TEST(InterfaceArt, NothingOfTheHealthFrameShowsAmongTheNumbers) {
    using U = UIManager;
    const Image hud = PaintAtlasSheet(SheetOf("common_0"), Paint().Art);  // the frame is a picture of the sheet's
    const int glyphs[] = {0, 3, 10, 0, 7};
    for (size_t o = 0; o < U::_lifeBarOverlay.size(); ++o) {
        const Rectangle frame = U::_lifeBarOverlay[o];
        int pen = 11, struck = 0;
        for (int g : glyphs) {
            const Rectangle glyph = U::_lifeBarFont[size_t(g)], shadow = U::_lifeBarFontShadow[size_t(g)];
            for (int y = 0; y < glyph.Height; ++y)
                for (int x = 0; x < glyph.Width; ++x) {
                    const int fx = pen + x - 4, fy = y - 3;
                    if (fx < 0 || fy < 0 || fx >= frame.Width || fy >= frame.Height) continue;
                    const bool covered = hud.At(glyph.X + x, glyph.Y + y).A != 0 || hud.At(shadow.X + x, shadow.Y + y).A != 0;
                    if (!covered && hud.At(frame.X + fx, frame.Y + fy).A != 0) ++struck;
                }
            pen += glyph.Width + (g == 10 ? 1 : 0);
        }
        EXPECT_EQ(struck, 0) << "frame " << o;
    }
}

}  // namespace qv::tools

namespace qv::tools {

// The pointer is drawn centred on the mouse (where shots go), so its picture must centre on that point; it is
// pixel art in the interface's own colours, not one flat colour with a rim.
TEST(InterfaceArt, ThePointerIsAReticleInTheInterfaceColours) {
    using U = UIManager;
    const Image& image = Paint().Pictures.at("common_0");
    const Rectangle r = U::_mouseRectangle;
    int left = r.Width, top = r.Height, right = -1, bottom = -1;
    for (int y = 0; y < r.Height; ++y)
        for (int x = 0; x < r.Width; ++x)
            if (image.At(r.X + x, r.Y + y).A != 0)
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    ASSERT_GE(right, 0) << "the pointer is painted";
    EXPECT_EQ((left + right) / 2, U::_mouseCenter.X) << "the picture centres on the aim";
    EXPECT_EQ((top + bottom) / 2, U::_mouseCenter.Y) << "the picture centres on the aim";
    EXPECT_NE(image.At(r.X + U::_mouseCenter.X, r.Y + U::_mouseCenter.Y).A, 0) << "a dot marks the aim itself";

    const interface_art::SymbolBook book = interface_art::LoadSymbols(QV_SOURCE_DIR "/content");
    std::set<uint32_t> known{interface_art::Ink.PackedRGBA()};
    for (const auto& [name, p] : book.Palettes)
        for (Color c : {p.Main, p.Light, p.Shade}) known.insert(c.PackedRGBA());
    const Look look = LookAt(image, r);
    EXPECT_GE(look.Colors.size(), 3u) << "shaded, not one colour with a rim";
    for (uint32_t c : look.Colors) EXPECT_TRUE(known.contains(c)) << std::hex << c << " is none of the interface's colours";
}

}  // namespace qv::tools

namespace qv::tools {

// A picture shared with another item can only look like one of them, so every item's frames are its own, and
// its resting picture differs from every other item's but those of its own kind at another strength. The weapon
// mods and the mod slot once all rested as one green chip.
struct ItemCase {
    const char* Name;
    const char* Kind;  // items of one kind at two or three strengths may look alike
    int IdleFrames = 6;
};
constexpr std::array<ItemCase, 52> ItemCases{{
    {"PLUS1HP", "heal"}, {"PLUS2HP", "heal"}, {"PLUS3HP", "heal"}, {"MAX1HP", "max hp"}, {"MAX2HP", "max hp"},
    {"SHIELD1", "shield"}, {"SHIELD2", "shield"}, {"PLUS1HPFULLAMMO", "heal and ammo"},
    {"PLUSAPMAXAMMO", "max ammo"}, {"PLUSBPMAXAMMO", "max ammo"}, {"PLUSAPMAXAMMO1MAXHP", "max ammo and hp"},
    {"PLUSBPMAXAMMO2MAXHP", "max ammo and hp"}, {"PLUSASUPERSLASH", "super slash"},
    {"PLUSBSUPERSLASH", "super slash"}, {"MINUSAPRELOAD", "reload"}, {"MINUSBPRELOAD", "reload"},
    {"MINUSAPSUPERRELOAD", "super reload"}, {"MINUSBPSUPERRELOAD", "super reload"}, {"FULLRELOAD", "full reload"},
    {"COMBOPLUS", "combo"}, {"PLUSAPSWORDDAMAGE", "sword"}, {"PLUSBPSWORDDAMAGE", "sword"},
    {"PLUSAPDRONEDAMAGE", "drone"}, {"PLUSBPDRONEDAMAGE", "drone"}, {"PLUSAPSTUNDAMAGE", "stun"},
    {"PLUSBPSTUNDAMAGE", "stun"}, {"REVEALFULLMAP", "map"}, {"REVEALBOSSPOSITION", "boss"},
    {"REVEALRANDOM", "random"}, {"SUPERINSTANTRELOAD", "instant reload"}, {"SHIELDCOMBO1", "shield combo"},
    {"SHIELDCOMBO2", "shield combo"}, {"CUCUMBER", "cucumber"}, {"KEY", "key"}, {"COMPUTERLOG", "log"},
    {"COMPUTER", "computer"}, {"PLUSBPMAXAMMOBPRELOAD", "a"}, {"PLUSBPDRONEDAMAGEBPRELOAD", "b"},
    {"PLUSBPDRONEDAMAGEBPSWORDDAMAGE", "c"}, {"PLUSBPSTUNDAMAGEBPSWORDDAMAGE", "d"},
    {"MINUSBPSUPERRELOADBPRELOAD", "e"}, {"MINUSBPSUPERRELOADBPSTUNDAMAGE", "f"}, {"MAXHP2SHIELD1", "g"},
    {"BLEEDING MOD", "bleeding", 4}, {"PHASING MOD", "phasing", 4}, {"BANISHING MOD", "banishing", 4},
    {"STUNNING MOD", "stunning", 4}, {"PIERCING MOD", "piercing", 4}, {"BOUNCING MOD", "bouncing", 4},
    {"TRANQUILIZING MOD", "tranquilizing", 4}, {"UNSETTLING MOD", "unsettling", 4}, {"ADD MOD SLOT", "slot", 4},
}};

bool IsFrameOf(const PlaceholderSprite& s, std::string_view item) {
    if (!s.Name.starts_with(item)) return false;
    const std::string_view rest = std::string_view(s.Name).substr(item.size());
    return rest.empty() || rest == " IN" || rest == " HIT" || rest == " TOUCH" || rest == " BROKE";
}

TEST(InterfaceArt, EveryItemHasFramesAndARestingPictureOfItsOwn) {
    const AtlasSheet& sheet = SheetOf("common_3");
    const Image& image = Paint().Pictures.at("common_3");
    std::map<std::string, const PlaceholderSprite*> resting;
    for (const ItemCase& item : ItemCases) {
        int frames = 0;
        for (const PlaceholderSprite& s : sheet.Sprites) {
            if (!IsFrameOf(s, item.Name)) continue;
            ++frames;
            if (s.Name == item.Name && s.Frame == 0) resting[item.Name] = &s;
            for (const PlaceholderSprite& o : sheet.Sprites)
                if (!IsFrameOf(o, item.Name) && o.Bounds.Intersects(s.Bounds))
                    ADD_FAILURE() << s.Name << " " << s.Frame << " lies on " << o.Name << " " << o.Frame;
        }
        EXPECT_GE(frames, item.IdleFrames + 2 + 3)
            << item.Name << ": its idle, hit and no-money frames are on the sheet";
    }
    for (const ItemCase& a : ItemCases)
        for (const ItemCase& b : ItemCases) {
            if (std::string_view(a.Name) >= b.Name || std::string_view(a.Kind) == b.Kind) continue;
            if (!resting.contains(a.Name) || !resting.contains(b.Name)) continue;
            EXPECT_FALSE(SamePixels(image, resting[a.Name]->Bounds, resting[b.Name]->Bounds))
                << a.Name << " and " << b.Name << " look alike at rest";
        }
}

// The weapon's slot for a mod wears the mark the mod's drop wore: every colour of the slot is one of its drop's,
// and no two slots share their colours (a slot once carried a made-up mark of its own in the chip's green).
TEST(InterfaceArt, AModsSlotWearsItsDropsMark) {
    struct Case {
        const char* Slot;
        const char* Item;
    };
    constexpr std::array<Case, 8> cases{{
        {"BLEED", "BLEEDING MOD"}, {"PHASE", "PHASING MOD"}, {"BANISH", "BANISHING MOD"},
        {"STUN", "STUNNING MOD"}, {"PIERCE", "PIERCING MOD"}, {"BOUNCE", "BOUNCING MOD"},
        {"TRANQ", "TRANQUILIZING MOD"}, {"UNSETTLE", "UNSETTLING MOD"},
    }};
    const Image& image = Paint().Pictures.at("common_3");
    std::map<std::set<uint32_t>, const char*> seen;
    for (const Case& c : cases) {
        const Look slot = LookAt(image, Find("common_3", c.Slot, 0).Bounds);
        const Look drop = LookAt(image, Find("common_3", c.Item, 0).Bounds);
        for (uint32_t color : slot.Colors)
            EXPECT_TRUE(drop.Colors.contains(color)) << c.Slot << ": " << std::hex << color << " is not on " << c.Item;
        const auto [at, fresh] = seen.emplace(slot.Colors, c.Slot);
        EXPECT_TRUE(fresh) << c.Slot << " is coloured as " << at->second;
    }
}

// What a cucumber shows is green, as a cucumber is.
TEST(InterfaceArt, TheCucumberIsGreen) {
    const Image& image = Paint().Pictures.at("common_3");
    const PlaceholderSprite& s = Find("common_3", "CUCUMBER", 0);
    int green = 0, other = 0;
    for (int y = s.Bounds.Y; y < s.Bounds.Bottom(); ++y)
        for (int x = s.Bounds.X; x < s.Bounds.Right(); ++x) {
            const Color c = image.At(x, y);
            if (c.A == 0 || c == interface_art::Ink || c == interface_art::White) continue;
            (c.G > c.R + 30 && c.G > c.B + 30 ? green : other)++;
        }
    EXPECT_GT(green, 4 * other) << green << " green pixels, " << other << " others";
}

}  // namespace qv::tools

namespace qv::tools {

// A bullet comes to a point and keeps its width down to a flat base; a dome over a flared rim reads as a bell.
TEST(InterfaceArt, TheBulletIsPointedAndStraightSided) {
    const interface_art::SymbolBook book = interface_art::LoadSymbols(QV_SOURCE_DIR "/content");
    const interface_art::Symbol& bullet = book.Get("bullet");
    std::vector<int> widths;
    for (const std::string& row : bullet.Rows) {
        const size_t first = row.find_first_not_of('.'), last = row.find_last_not_of('.');
        widths.push_back(first == std::string::npos ? 0 : int(last - first + 1));
    }
    ASSERT_GE(widths.size(), 4u);
    const int widest = *std::max_element(widths.begin(), widths.end());
    EXPECT_LE(2 * widths.front(), widest) << "the tip is narrow";
    EXPECT_LE(widths.back(), widths[widths.size() / 2]) << "the base does not flare out past the body";
    EXPECT_GE(bullet.Height(), 3 * bullet.Width() / 2) << "a cartridge stands taller than it is wide";
}

}  // namespace qv::tools

namespace qv::tools {

// The select and cancel mouse glyphs stand for opposite buttons: the button that acts carries the ink, on its own
// side, so the two read as different pictures at prompt size rather than one mouse with a small notch moved.
TEST(InterfaceArt, MouseGlyphsShowTheirButtonOnItsOwnSide) {
    struct Case {
        const char* Name;
        bool ActsLeft;
    };
    const Image& menus = Paint().Pictures.at("common_2");
    for (const Case c : {Case{"SELECT", true}, Case{"CANCEL", false}}) {
        const Rectangle r = Find("common_2", c.Name, -1).Bounds;
        const int half = r.Width / 2;
        const Look left = LookAt(menus, {r.X, r.Y, half, r.Height / 2});
        const Look right = LookAt(menus, {r.Right() - half, r.Y, half, r.Height / 2});
        const Look& acting = c.ActsLeft ? left : right;
        const Look& idle = c.ActsLeft ? right : left;
        EXPECT_GE(acting.Opaque, idle.Opaque + 8) << c.Name;
    }
}

}  // namespace qv::tools

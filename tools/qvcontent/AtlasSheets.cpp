/*
 * Turns the rectangles that the game's own drawing tables hold into descriptions of texture
 * sheets, and paints those descriptions into images. Sheet functions collect named rectangles
 * through a SheetBuilder or fill an AtlasSheet directly, then add what is drawn by special rules:
 * lamps, texts, slides, pictures and white pixels. BuildAtlasSheets calls them and sizes the
 * results, which has to wait until a sheet has its last rectangle because the size comes from
 * their extent. PaintAtlasSheet draws a sheet in fixed layers, using an ArtBook painter where one
 * claims a sprite's name and a placeholder box where none does. The names given here are therefore
 * the keys by which art is found, and renaming one detaches its painter.
 */
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/LabelArt.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <string_view>

#include "app/AchievementHelper.h"
#include "drops/MoneyManager.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/TextureManager.h"
#include "gfx/WorldAtlas.h"
#include "player/PlayerFrames.h"
#include "projectiles/BulletSprites.h"
#include "qvcontent/BossBarArt.h"
#include "qvcontent/MapArt.h"
#include "qvcontent/PixelFont.h"
#include "qvcontent/StoryArt.h"
#include "screens/CreditsManager.h"
#include "screens/IntroManager.h"
#include "screens/OutroManager.h"
#include "screens/SettingsManager.h"
#include "screens/TitleScreenManager.h"
#include "ui/SkillTreeAtlas.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

namespace qv::tools {

namespace {

constexpr Color White(255, 255, 255);
constexpr Color Dark(31, 24, 51);       // the game's clear colour: a closed wipe shows it
constexpr Color SignHead(44, 232, 245);  // the prompt colour, so the turning head stands out
constexpr Color LampRed(201, 48, 56), LampGreen(60, 200, 90);

// Texture numbers the game loads and what they hold here.
constexpr int TilesetCount = 8, BossCount = 7;
// EnemySheet turns these into asset names (common_4, common_5 and so on) and EnemyArtTextures
// hands out the same list, so a number added here reaches both.
constexpr std::array<int, 7> EnemyCommons{4, 5, 7, 8, 9, 10, 12};  // enemies' own textures, from catalog numbers
// Size treats these sides as minimums and goes past them when a rectangle reaches further. The
// backgrounds alone use FullSide as an exact width.
constexpr int FullSide = 2048;   // the big interface sheets
constexpr int LaterSide = 512;   // sheets whose pictures come with later tables

// Collects one sheet; a rectangle already on it keeps its first label (tables share frames).
class SheetBuilder {
public:
    // Gives all frames one name and numbers them by their place in the list. A frame dropped as a
    // duplicate leaves a gap and does not renumber the rest: if the second of three is already on
    // the sheet, the others are stored as frames 0 and 2.
    void Frames(const std::string& name, const FrameList& frames) {
        for (size_t i = 0; i < frames.size(); ++i) Add(name, frames[i], int(i));
    }
    void Still(const std::string& name, const Rectangle& r) { Add(name, r, -1); }
    // Both arrays share N, so a list of names that does not match the length of its table fails to
    // compile.
    template <size_t N>
    void Named(const std::array<const char*, N>& names, const std::array<Rectangle, N>& rects) {
        for (size_t i = 0; i < N; ++i) Still(names[i], rects[i]);
    }
    // Callers move the sheet out when collecting is done. Whatever goes through the builder after
    // that lands in the moved-from sheet and is lost to the caller's copy.
    AtlasSheet& Sheet() { return _sheet; }

private:
    // The key is position and size together, so only an exact repeat is dropped and rectangles
    // that merely overlap are both kept. As the first label wins, the order of calls decides which
    // painter a shared frame gets.
    void Add(const std::string& name, const Rectangle& r, int frame) {
        if (_seen.insert({r.X, r.Y, r.Width, r.Height}).second) _sheet.Sprites.push_back({name, r, frame});
    }
    AtlasSheet _sheet;
    std::set<std::array<int, 4>> _seen;
};

// The pending amounts' small glyphs by index: digits, plus, minus.
constexpr std::array<const char*, 12> SignedGlyphs{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-"};

std::string Numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

FrameList ToFrames(const Rectangle* first, size_t count) { return FrameList(first, first + count); }
template <size_t N>
FrameList ToFrames(const std::array<Rectangle, N>& rects) {
    return ToFrames(rects.data(), N);
}

// Built at first use and kept until the program ends, so the references to frame lists that the
// sheet functions hold stay valid.
const WorldAtlas& World() {
    static const WorldAtlas atlas;
    return atlas;
}
const InterfaceAtlas& Interface() {
    static const InterfaceAtlas atlas;
    return atlas;
}

// ---- Door texture -------------------------------------------------------------------------------------

constexpr std::array<const char*, 4> DoorSides{"W", "E", "N", "S"};
// Runs parallel to DoorSides: index 0 is West and "W", index 3 South and "S". Reordering one alone
// would file each door under another side's name.
constexpr std::array<DoorType, 4> DoorTypes{DoorType::West, DoorType::East, DoorType::North, DoorType::South};

// A light along the door's far edge: red for locked frames, green for ones that open when touched.
Rectangle LampOn(const Rectangle& r) {
    // A rectangle wider than it is high gets an upright bar, any other a level one, set two pixels
    // in and three thick. A door frame of 48 by 16 at (0, 0) gives the bar {2, 2, 3, 12}.
    return r.Width > r.Height ? Rectangle(r.X + 2, r.Y + 2, 3, r.Height - 4)
                              : Rectangle(r.X + 2, r.Y + 2, r.Width - 4, 3);
}

// The red and the green closing animations go under the one name CLOSING, so the same painter
// draws both and only the lamps tell them apart. OPENING is added first, so a frame it shares with
// a later animation keeps that name.
void AddDoors(SheetBuilder& b) {
    const WorldAtlas& w = World();
    for (size_t o = 0; o < DoorTypes.size(); ++o) {
        std::string side = DoorSides[o];
        auto frames = [&](DoorState s) -> const FrameList& { return w.GetDoorRectangles(DoorTypes[o], s); };
        b.Frames(side + " OPENING", frames(DoorState::Opening));
        b.Frames(side + " CLOSING", frames(DoorState::ClosingBlinkingRed));
        b.Frames(side + " CLOSING", frames(DoorState::ClosingBlinkingGreen));
        b.Frames(side + " OPEN", frames(DoorState::Opened));
        const FrameList& red = frames(DoorState::ClosingBlinkingRed);
        const FrameList& green = frames(DoorState::ClosingBlinkingGreen);
        // The light blinks through the three frames of its colour: dimmed, nearly out, lit. The last is also the
        // still picture of a door that stays shut, so it keeps the light.
        const auto lamp = [&](const FrameList& frames, Color lit) {
            // Frames 0 to 5 carry no light. From frame 6 the shares 55, 25 and 100 percent repeat:
            // the red channel of 201 becomes 110, then 50, then 201. Lamps bypass the builder's
            // duplicate check, so a rectangle listed twice is filled twice and the later colour
            // stays.
            for (size_t i = 6; i < frames.size(); ++i) {
                const int step = int((i - 6) % 3);
                const int share = std::array<int, 3>{55, 25, 100}[size_t(step)];
                const Color c(lit.R * share / 100, lit.G * share / 100, lit.B * share / 100);
                b.Sheet().Lamps.push_back({LampOn(frames[i]), c});
            }
        };
        lamp(red, LampRed);
        lamp(green, LampGreen);
    }
    b.Frames("ARROW NS", w.GetDoorArrowRectangles(DoorType::North));
    b.Frames("ARROW WE", w.GetDoorArrowRectangles(DoorType::West));
}

constexpr std::array<const char*, 3> BossDoorSides{"BOSS NS", "BOSS W", "BOSS E"};
// Runs parallel to BossDoorSides. North and south have one set of pictures between them, which is
// looked up through North.
constexpr std::array<DoorType, 3> BossDoorTypes{DoorType::North, DoorType::West, DoorType::East};
constexpr std::array<const char*, 6> BossDoorParts{"BG", "TOP", "LEFT", "RIGHT", "LEAF", "RUNE"};
// Indexed by BossDoorLockState, so the order must follow that enum. The first state has no word,
// and the joined name then ends in a space, as in "BOSS NS BG ": a painter added by prefix still
// matches it, but an exact name would have to include the space.
constexpr std::array<const char*, 11> BossDoorStates{
    "", "HIT", "LOCKED", "LOCK HIT", "UNLOCKING", "UNLOCKED", "OPEN HIT", "OPENING", "OPEN", "1 LOCK", "2 LOCKS",
};

// A null list means that this side has no such part in that state, and nothing is added. Part and
// state index the name tables directly, so a new enum value before Count needs its name in the
// same place.
void AddBossDoors(SheetBuilder& b) {
    for (size_t o = 0; o < BossDoorTypes.size(); ++o)
        for (int part = 0; part < int(BossDoorPart::Count); ++part)
            for (int state = 0; state < int(BossDoorLockState::Count); ++state)
                if (const FrameList* f = World().GetBossDoorRectangle(BossDoorTypes[o], BossDoorPart(part),
                                                                       BossDoorLockState(state)))
                    b.Frames(std::string(BossDoorSides[o]) + " " + BossDoorParts[size_t(part)] + " " +
                                 BossDoorStates[size_t(state)],
                             *f);
}

constexpr std::array<const char*, 5> NPCNames{"MERCHANT", "HUB NPC", "HELP NPC", "MERCHANT 2", "MERCHANT 3"};
constexpr std::array<const char*, 3> NPCParts{"", " DRONE", " SLEEPING"};
constexpr std::array<const char*, 5> TowerStates{"IDLE", "ACTIVATING", "ACTIVE", "DEACTIVATING", "SPENT"};
// A post-game run draws the portal from 432 pixels further down.
constexpr int PostGamePortalShift = 432;

// The drone of every NPC is added under the plain name DRONE, so one painter serves them all,
// while the other parts carry the NPC's name in front. NPCs or parts without frames come back as
// null and are skipped.
void AddRoomFixtures(SheetBuilder& b) {
    const WorldAtlas& w = World();
    for (int npc = 0; npc < int(NPCType::Count); ++npc)
        for (int part = 0; part < int(NPCPartType::Count); ++part)
            if (const FrameList* f = w.GetNPCFrames(NPCType(npc), NPCPartType(part)))
                b.Frames(part == int(NPCPartType::Drone) ? std::string("DRONE")
                                                         : std::string(NPCNames[size_t(npc)]) + NPCParts[size_t(part)],
                         *f);
    b.Frames("TALK", w.NPCCanTalkRectangles());
    for (size_t s = 0; s < TowerStates.size(); ++s) {
        b.Frames(std::string("ALTAR ") + TowerStates[s], w.UpgradeTowerFrames()[s]);
        b.Frames(std::string("MINI ALTAR ") + TowerStates[s], w.MiniUpgradeTowerFrames()[s]);
        b.Frames(std::string("BLOOD ") + TowerStates[s], w.UpgradeBloodFrames()[s]);
    }
    b.Still("SINK", w.SinkRectangle());
    b.Frames("METER", w.SinkMeterRectangles());
    b.Frames("WATER", w.SinkWaterRectangles());
    for (auto state : {BossPortalState::Appearing, BossPortalState::Idle}) {
        std::string name = state == BossPortalState::Appearing ? "PORTAL APPEARING" : "PORTAL";
        const FrameList& frames = w.BossPortalFrames()[size_t(state)];
        b.Frames(name, frames);
        // The shifted copies are rectangles of their own, so the sheet holds both portals: a frame
        // at Y 100 is added again at Y 532. Their names start with POST GAME, so a painter
        // claiming the prefix PORTAL does not reach them.
        FrameList postGame = frames;
        for (Rectangle& r : postGame) r.Y += PostGamePortalShift;
        b.Frames("POST GAME " + name, postGame);
    }
}

// Builds one picture for door_0 to door_7, so all tilesets share the same doors. The first asset,
// Doors/door_0, is the one that qualified painter names have to use.
AtlasSheet DoorSheet() {
    SheetBuilder b;
    AddDoors(b);
    AddBossDoors(b);
    AddRoomFixtures(b);
    AtlasSheet sheet = std::move(b.Sheet());
    sheet.WhitePixels = {{162, 194, 1, 1}};
    for (int n = 0; n < TilesetCount; ++n) sheet.Assets.push_back(Numbered("Doors/door_", n));
    return sheet;
}

// ---- Tileset textures ---------------------------------------------------------------------------------

constexpr std::array<const char*, 5> ChestStates{"CHEST", "CHEST OPENING", "CHEST READY", "CHEST LID", "CHEST OPEN"};
constexpr int HubTileset = 1;

// The four tile images a room source without its own tile rows is drawn with (the content build derives them
// from the collision grid): wall, breakable wall, platform and soft platform, the first four 16-pixel tiles of the
// sheet, each tileset in its own stone colour so worlds can be told apart.
void AddRoomTiles(AtlasSheet& sheet, int tileset) {
    static constexpr std::array<Color, TilesetCount> Stone{{{92, 74, 120, 255}, {70, 120, 92, 255},
                                                          {120, 88, 64, 255}, {64, 96, 128, 255},
                                                          {96, 96, 110, 255}, {128, 70, 70, 255},
                                                          {80, 110, 110, 255}, {110, 90, 130, 255}}};
    // The brightest channel in the table is 130, so adding 50 stays below 255. Tileset 0 with (92,
    // 74, 120) gets the light colour (142, 124, 170) and the dark one (46, 37, 60).
    const Color stone = Stone[size_t(tileset)];
    const Color light(stone.R + 50, stone.G + 50, stone.B + 50);
    const Color dark(stone.R / 2, stone.G / 2, stone.B / 2);
    // The painters are stored in the sheet and run long after this function has returned, so they
    // capture the colours by value.
    auto wall = [=](bool cracked) {
        return [=](Image& image, const Rectangle& r) {
            image.Fill(r, stone);
            image.Fill({r.X, r.Y, r.Width, 2}, light);
            image.Outline(r, dark);
            if (!cracked) return;
            // Two diagonals, from (3, 3) to (12, 12) and from (12, 3) to (3, 12), cross in the
            // middle of the tile. The 15 assumes a tile 16 pixels wide.
            for (int k = 3; k < 13; ++k) {
                image.Set(r.X + k, r.Y + k, dark);
                image.Set(r.X + 15 - k, r.Y + k, dark);
            }
        };
    };
    // Paints only the top four rows and leaves the rest of the tile clear. The soft kind also
    // skips every second group of four columns, so 0 to 3 and 8 to 11 are painted and 4 to 7 and
    // 12 to 15 stay open. Columns 0 and 8 are dark.
    auto platform = [=](bool soft) {
        return [=](Image& image, const Rectangle& r) {
            for (int x = 0; x < r.Width; ++x)
                if (!soft || (x / 4) % 2 == 0) image.Fill({r.X + x, r.Y, 1, 4}, x % 8 == 0 ? dark : light);
        };
    };
    sheet.Pictures.push_back({{0, 0, 16, 16}, wall(false)});
    sheet.Pictures.push_back({{16, 0, 16, 16}, wall(true)});
    sheet.Pictures.push_back({{32, 0, 16, 16}, platform(false)});
    sheet.Pictures.push_back({{48, 0, 16, 16}, platform(true)});
}

AtlasSheet TilesetSheet(int tileset) {
    const WorldAtlas& w = World();
    auto t = size_t(tileset);
    SheetBuilder b;
    // Some tilesets may have no computer; the list is then empty and indexing it would be out of
    // range. Otherwise entry 0 is the working computer and entry 1 the broken one.
    if (!w.RoomComputerRectangles()[t].empty()) {
        b.Frames("COMPUTER", w.RoomComputerRectangles()[t][0]);
        b.Frames("COMPUTER BROKEN", w.RoomComputerRectangles()[t][1]);
    }
    b.Frames("STELA", w.RoomStelaRectangles()[t]);
    for (size_t s = 0; s < ChestStates.size(); ++s) b.Frames(ChestStates[s], w.RoomChestRectangles()[t][s]);
    // The hub's water rows cross the stela's row: the water, which the hub always draws, goes on top.
    if (tileset == HubTileset) b.Frames("HUB PART", w.HubPartsFrames());
    AtlasSheet sheet = std::move(b.Sheet());
    // The tiles go into Pictures, which are painted after the sprites, so they end up on top of
    // anything else in the first 64 by 16 pixels.
    AddRoomTiles(sheet, tileset);
    sheet.Assets = {Numbered("Tilesets/tileset_", tileset)};
    return sheet;
}

// ---- Common textures ----------------------------------------------------------------------------------

constexpr std::array<const char*, 7> BonusNames{"BLAST", "RELOAD", "SWORD", "FURY", "STUN", "HP", "SHIELD"};

void AddDigits(SheetBuilder& b, const FrameList& digits) {
    // The name is the place in the list, so the list has to start at the glyph 0 and run upwards.
    for (size_t d = 0; d < digits.size(); ++d) b.Still(std::to_string(d), digits[d]);
}

// The wipe, the game-over and next-level animations (whose values the screen wipe owns).
void AddScreenWipe(SheetBuilder& b) {
    // The strips run leftwards from the right edge of a 2048-pixel sheet, at X 2032, 2016, 2000
    // and 1984. Their index later sets how much of each is solid, so they must be added in this
    // order.
    for (int k = 0; k < 4; ++k) b.Sheet().WipeStrips.push_back({2032 - 16 * k, 0, 16, 270});
    FrameList gameOver, nextLevel;
    // Sixteen frames of 128 pixels fill a 2048-pixel row exactly, and the twenty-one frames of 96
    // below take 2016.
    for (int i = 0; i < 16; ++i) gameOver.emplace_back(128 * i, 848, 128, 176);
    for (int i = 0; i < 21; ++i) nextLevel.emplace_back(96 * i, 1808, 96, 112);
    b.Frames("GAME OVER", gameOver);
    b.Frames("NEXT LEVEL", nextLevel);
}

// The room-to-room wipe, whose sideways edge and fill are the screen wipe's strips, and its door beams (by
// half: out, in; by door: across for west and east, up and down for north and south) and teleport bolt.
void AddRoomWipe(SheetBuilder& b) {
    b.Sheet().RoomWipeEdges.push_back({0, 1088, 336, 64});
    const std::array<std::pair<const char*, int>, 4> beams{
        {{"BEAM OUT", 416}, {"BEAM OUT V", 464}, {"BEAM IN", 512}, {"BEAM IN V", 560}}};
    // Each row holds six 48-pixel frames from X 1696 up to 1984. BEAM OUT is also a prefix of BEAM
    // OUT V, so the upright beam needs a painter of its own to look different from the level one.
    for (const auto& [name, y] : beams) {
        FrameList frames;
        for (int f = 0; f < 6; ++f) frames.emplace_back(1696 + 48 * f, y, 48, 48);
        b.Frames(name, frames);
    }
    FrameList bolt;
    for (int j = 0; j < 9; ++j) bolt.emplace_back(400 + 64 * j, 1568, 64, 240);
    b.Frames("TELEPORT", bolt);
}

// The player's body in each animation, with its hit pose and lit-sword pose below each row, and the drone.
void AddPlayer(SheetBuilder& b) {
    // One name for each entry of BodyAnimations, in its order. A repeated name such as SLASH puts
    // two animations under the same painter, with frame numbers starting again at 0 for each, so
    // the painter can tell them apart only by their bounds.
    constexpr std::array<const char*, PlayerStateCount> names{
        "STAND", "JUMP", "FALL", "", "RUN", "CLIMB UP", "CLIMB DOWN", "CLING", "AIR JUMP", "PUSH", "CROUCH",
        "LAND", "SMASH UP", "SMASH DOWN", "SLASH", "SLASH", "AIR SLASH", "AIR SLASH", "RUN SLASH", "RUN SLASH",
        "SWIM"};
    constexpr std::array<const char*, 3> poses{"", " HIT", " LIT"};
    for (size_t a = 0; a < names.size(); ++a) {
        const auto frames = player_frames::BodyAnimations[a].All();
        for (int pose = 0; pose < 3; ++pose) {
            FrameList shifted;
            // The pose moves the rectangle down by whole body heights, so pose 2 of a frame at Y 0
            // lies at twice BodySize. Frame numbers are the same in all three poses; the suffix of
            // the name is what tells them apart.
            for (Rectangle r : frames) shifted.push_back({r.X, r.Y + player_frames::BodySize * pose, r.Width, r.Height});
            b.Frames(std::string(names[a]) + poses[size_t(pose)], shifted);
        }
    }
    const auto drone = player_frames::Drone.All();
    b.Frames("DRONE", FrameList(drone.begin(), drone.end()));
    // Over the drone: its reload, then its empty click; the player and drone spinning into an altar.
    const auto feedback = player_frames::DroneFeedback.All();
    // The first twelve frames are the reload and the rest the empty click. They are split into two
    // calls so that each animation counts its frames from 0.
    b.Frames("DRONE RELOAD", FrameList(feedback.begin(), feedback.begin() + 12));
    b.Frames("DRONE EMPTY", FrameList(feedback.begin() + 12, feedback.end()));
    const auto spin = player_frames::UpgradeSpinning.All();
    b.Frames("PLAYER SPIN", FrameList(spin.begin(), spin.end()));
    const auto droneSpin = player_frames::UpgradeDroneSpinning.All();
    b.Frames("DRONE SPIN", FrameList(droneSpin.begin(), droneSpin.end()));
    // The sword's arcs, drawn turned to the attack about their rotation centre.
    for (const SwordArc& arc : SwordArcs()) {
        // Names and frames both come from SwordArcs, so an arc added to that table gets its place
        // on this sheet without a change here.
        const auto frames = arc.Model->SourceRectangles();
        b.Frames(arc.Name, FrameList(frames.begin(), frames.end()));
    }
}

// The run HUD's pieces: health bar, ammunition, weapon column, money digits, combo meter, reload gauge, cursor and
// the coded stela's columns.
void AddHud(SheetBuilder& b) {
    using U = UIManager;
    b.Named(std::array<const char*, 3>{"LIFE", "LIFE WARN", "LIFE HIT"}, U::_lifeBarOverlay);
    // The bar's frame is drawn over its fill: its inside stays clear, or the fill would never show. The numbers
    // stand over its top edge, 7 pixels in: the edge stops short of them, or wherever the fill beneath them is
    // gone it would run through the digits.
    constexpr int NumbersInFrame = 11 - 4;
    // Four digits, the slash and one more pixel: with digits 5 wide and a slash 4 wide this would
    // be 25.
    constexpr int numbers = 4 * U::_lifeBarFont[0].Width + U::_lifeBarFont[10].Width + 1;  // "00/00"
    for (const Rectangle& overlay : U::_lifeBarOverlay)
        b.Sheet().Pictures.push_back({overlay, [](Image& image, const Rectangle& r) {
                                          // The order of the three steps matters. The inside is
                                          // cleared first, the outline is drawn one pixel in from
                                          // the edge, and then the gap for the numbers is cut
                                          // through the top two rows, where the outline has just
                                          // been drawn. The gap starts 6 pixels in and is 2 wider
                                          // than the numbers, which leaves a pixel free on either
                                          // side.
                                          image.Fill({r.X + 2, r.Y + 2, r.Width - 4, r.Height - 4}, Color(0, 0, 0, 0));
                                          image.Outline({r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2}, White);
                                          image.Fill({r.X + NumbersInFrame - 1, r.Y, numbers + 2, 2}, Color(0, 0, 0, 0));
                                      }});
    b.Frames("HEART", ToFrames(U::_lifeBarHeart[0]));
    b.Frames("HEART FILL", ToFrames(U::_lifeBarHeart[1]));
    constexpr std::array<const char*, 11> lifeGlyphs{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "/"};
    b.Named(lifeGlyphs, U::_lifeBarFont);
    // The shadow glyphs carry the same names as the plain ones, so one painter draws both and can
    // tell them apart only by their bounds.
    b.Named(lifeGlyphs, U::_lifeBarFontShadow);
    b.Named(std::array<const char*, 2>{"SHIELD", "S"}, U::_shieldIcons);
    for (const auto& frame : U::_hpLossAnimation) b.Named(std::array<const char*, 2>{"CHUNK", "EDGE"}, frame);
    for (int row = 0; row < int(U::_ammoHeight.size()); ++row) {
        FrameList slots;
        for (int f = 0; f < U::AmmoFrames; ++f) slots.push_back(U::AmmoSlot(row, f));
        b.Frames("AMMO", slots);
    }
    b.Named(std::array<const char*, 2>{"WEAPON", "READY"}, U::_weaponIconBackground);
    for (int row = 0; row < U::BonusMoneyRows; ++row)
        for (int k = 0; k < 12; ++k) b.Still(SignedGlyphs[size_t(k)], U::BonusMoneyGlyph(row, k));
    constexpr std::array<const char*, 12> multiplier{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "X"};
    for (int row = 0; row < U::MultiplicatorRows; ++row)
        for (int k = 0; k < 12; ++k) b.Still(multiplier[size_t(k)], U::MultiplicatorGlyph(row, k));
    for (const auto& row : U::_cashInAnimation) b.Frames("CASH", ToFrames(row));
    b.Still("X2", U::_doubleComboRectangle);
    b.Still("CURSOR", U::_mouseRectangle);
    b.Frames("SPARKLE", {U::SparkleRectangle(1), U::SparkleRectangle(2), U::SparkleRectangle(3)});
    // The first set has four entries and the second three, each made of a bottom, a middle and a
    // top: 4 × 3 + 3 × 3 = 21 rectangles, all under the name F.
    for (int set = 0; set < 2; ++set)
        for (int entry = 0; entry < (set == 0 ? 4 : 3); ++entry)
            for (auto part : {U::FuryPart::Bottom, U::FuryPart::Middle, U::FuryPart::Top})
                b.Still("F", U::Fury(set, entry, part));
    b.Frames("BUMP", ToFrames(U::_furyBump));
    b.Frames("COVER", ToFrames(U::_furyCover));
    b.Frames("CODE", ToFrames(U::_stelaCodedRectangles));
}

// The upgrade choice pop-up's icons (by upgrade bit), arrows and cursed aura, and the post-game score's star.
void AddUpgradeChoices(SheetBuilder& b) {
    using U = UIManager;
    // The three pictures of an upgrade are its frames 0 to 2. A painter added for the prefix
    // "UPGRADE 1" also matches "UPGRADE 10" and up, unless the longer name has a painter of its
    // own or the short one was added as an exact name.
    for (int bit = 0; bit < U::UpgradeBits; ++bit)
        b.Frames(Numbered("UPGRADE ", bit), {U::UpgradeRectangle(bit, 0), U::UpgradeRectangle(bit, 1), U::UpgradeRectangle(bit, 2)});
    b.Named(std::array<const char*, 2>{"<", ">"}, U::_upgradeArrows);
    FrameList aura;
    for (int k = 0; k < U::CursedUpgradeFrames; ++k) aura.push_back(U::CursedUpgradeAnimationRectangle(k));
    b.Frames("AURA", aura);
    b.Still("STAR", {1799, 121, 7, 6});
}

// Gathers the pieces from the world, interface, player and HUD tables. Where two tables share a
// rectangle, the earlier call here names it, so moving a call can change which painter a picture
// gets. The asset name and the size are set by BuildAtlasSheets.
AtlasSheet InterfaceSheet() {
    const WorldAtlas& w = World();
    const InterfaceAtlas& a = Interface();
    SheetBuilder b;
    b.Frames("SPAWNER", w.GetSpawnerRectangles(false));
    b.Frames("SPAWNER CHARGE", w.GetSpawnerRectangles(true));
    b.Frames("WARNING", w.WarningFrames());
    b.Frames("WARNING", w.BossWarningFrames());
    b.Frames("TARGET", w.TargetFrames());
    b.Frames("HIT", w.HitParticleFrames()[0]);
    b.Frames("HIT WIDE", w.HitParticleFrames()[1]);
    // Rows 1 to 3 are complete sets of digits, while rows 0 and 4 give one glyph each: the leading
    // zero and the X.
    b.Still("LEADING 0", a.MoneyFont()[0][0]);
    for (size_t row = 1; row <= 3; ++row) AddDigits(b, a.MoneyFont()[row]);
    b.Frames("COIN IN", ToFrames(a.MoneyAppear()[0]));
    b.Frames("COIN IN", ToFrames(a.MoneyAppear()[1]));
    b.Still("X", a.MoneyFont()[4][0]);
    // The currency icons: the coin and its refusal flash, the skill point (entries 1 and 6 are one picture) and
    // the life price with its flash. Money, skill points and health each have a picture of their own.
    const auto& currency = a.MoneyIcon();
    // The plain icon becomes frame 0 and the flash frames 1 to 3. Entry 6 is left out because it
    // is the same picture as entry 1, which goes in under its own name below.
    b.Frames("COIN", {currency[0], currency[2], currency[3], currency[4]});
    b.Still("SKILL POINT", currency[1]);
    b.Frames("LIFE PRICE", {currency[5], currency[7], currency[8], currency[9]});
    // The pick-ups that fly to the player: the empty coin, three coins and the skill point.
    for (int type = 0; type <= MoneyManager::MaxMoneyValue; ++type) {
        // The loop's bound is inclusive: MaxMoneyValue is itself a type with frames.
        const auto frames = MoneyManager::GetFrame(type);
        b.Frames(Numbered("BLOOD ", type), FrameList(frames.begin(), frames.end()));
    }
    b.Frames("BAR", a.SpecialBarRectangles()[0][0]);
    // State 0 is plain BAR and the others are BAR 1 to BAR 3. The prefix BAR matches all of these
    // and BAR MID too, so a painter for BAR alone draws every one that has no longer match.
    for (size_t s = 1; s < 4; ++s) b.Frames(Numbered("BAR ", int(s)), a.SpecialBarRectangles()[0][s]);
    for (size_t s = 0; s < 4; ++s) b.Frames("BAR MID", a.SpecialBarRectangles()[1][s]);
    b.Frames("SPECIAL", ToFrames(a.SpecialIconRectangle()));
    b.Frames("SPECIAL MID", ToFrames(a.SpecialMiddleIconRectangle()));
    for (const auto& row : a.BonusFeedbackIcons()) b.Named(BonusNames, row);
    for (const auto& row : a.BonusFeedbackFont()) {
        AddDigits(b, ToFrames(row.data(), 10));
        b.Still("P", row[10]);
        b.Still("/", row[11]);
    }
    AddScreenWipe(b);
    AddRoomWipe(b);
    AddPlayer(b);
    b.Named(std::array<const char*, 7>{"SWORD", "DRONE", "SMASH", "AMMO", "RELOAD", "SLASHES", "COOL"},
            UIManager::_bonusIcons);
    AddHud(b);
    AtlasSheet sheet = std::move(b.Sheet());
    for (AtlasPicture& map : MapPictures()) sheet.Pictures.push_back(std::move(map));
    sheet.WhitePixels = {{1957, 100, 1, 1}};
    return sheet;
}

AtlasSheet LoadingSheet() {
    AtlasSheet sheet;
    // The position in this list becomes the frame number in PaintTurningSign, so the five signs
    // have to be added in the order in which they turn.
    for (int i = 0; i < 5; ++i) sheet.TurningSigns.push_back({18 * i, 0, 18, 16});
    return sheet;
}

constexpr std::array<const char*, 17> PadButtons{
    "A", "B", "X", "Y", "RB", "LB", "RT", "LT", "RS", "LS", "U", "D", "L", "R", "START", "BACK", "?",
};
constexpr std::array<const char*, 3> MouseActions{"SELECT", "CANCEL", "OPTION"};
constexpr std::array<const char*, 14> LabelTexts{
    "NEW GAME", "CONTINUE", "SETTINGS", "CREDITS", "EXIT", "RESUME", "RESTART", "RETURN TO HUB", "MAP",
    "SKILL TREE", "ALTAR", "COMPUTER", "ROOTS", "SAVE AND EXIT",
};
// Indexed by tileset, not by world number. The hub (1) and the tutorial (4) sit between the
// worlds, so tileset 2 is WORLD 2 but tileset 5 is WORLD 4.
constexpr std::array<const char*, 8> WorldNames{
    "WORLD 1", "HUB", "WORLD 2", "WORLD 3", "TUTORIAL", "WORLD 4", "WORLD 5", "WORLD 6",
};
constexpr std::array<const char*, 8> LevelNumberTexts{"1", "", "2", "3", "T", "4", "5", "6"};

// The screen wipe's level title card: names by language and tileset (x by tileset; y, width, height per
// cell), the number glyph and the ornament by tileset, and six ornament frames beside the number.
constexpr std::array<int, 8> LevelTitleX{320, 0, 544, 752, 176, 944, 1136, 1312};
// Holds no X, because a tileset's column is the same in every language and comes from LevelTitleX.
struct TitleCell {
    int Y, Width, Height;
};
// The outer index is the language and the inner one the tileset. Heights and rows differ from cell
// to cell, so a place cannot be worked out from its neighbours.
constexpr std::array<std::array<TitleCell, 8>, 12> LevelTitleCells{{
    {{{1376, 177, 12}, {1376, 134, 12}, {1376, 139, 12}, {1376, 116, 12},
      {1376, 96, 12}, {1376, 135, 12}, {1376, 110, 12}, {1376, 84, 12}}},
    {{{1405, 198, 15}, {1408, 122, 12}, {1408, 153, 12}, {1408, 126, 12},
      {1408, 75, 12}, {1405, 146, 15}, {1408, 119, 12}, {1405, 97, 15}}},
    {{{1440, 164, 12}, {1440, 160, 12}, {1440, 171, 12}, {1440, 185, 12},
      {1440, 65, 12}, {1440, 126, 12}, {1440, 136, 12}, {1440, 103, 12}}},
    {{{1472, 182, 12}, {1472, 155, 12}, {1472, 148, 12}, {1472, 170, 12},
      {1472, 120, 12}, {1469, 155, 15}, {1472, 105, 12}, {1472, 75, 12}}},
    {{{1501, 174, 15}, {1501, 166, 15}, {1501, 167, 17}, {1502, 127, 14},
      {1504, 121, 12}, {1504, 177, 12}, {1504, 119, 12}, {1501, 93, 15}}},
    {{{1536, 141, 12}, {1536, 126, 13}, {1533, 186, 15}, {1536, 119, 12},
      {1536, 100, 12}, {1536, 107, 12}, {1533, 97, 15}, {1536, 71, 12}}},
    {{{1568, 154, 12}, {1565, 155, 15}, {1565, 156, 15}, {1565, 158, 17},
      {1568, 120, 12}, {1565, 151, 15}, {1568, 111, 12}, {1565, 52, 15}}},
    {{{1594, 77, 18}, {1594, 59, 18}, {1594, 77, 18}, {1594, 77, 18},
      {1594, 75, 18}, {1594, 57, 18}, {1594, 56, 18}, {1594, 76, 18}}},
    {{{1626, 109, 18}, {1626, 75, 18}, {1626, 79, 18}, {1626, 38, 18},
      {1626, 94, 18}, {1626, 38, 18}, {1626, 56, 18}, {1626, 40, 18}}},
    {{{1658, 74, 18}, {1658, 55, 18}, {1658, 92, 18}, {1658, 108, 18},
      {1658, 72, 18}, {1658, 96, 18}, {1658, 58, 18}, {1658, 102, 18}}},
    {{{1693, 140, 17}, {1696, 143, 12}, {1696, 136, 12}, {1696, 97, 14},
      {1696, 70, 12}, {1693, 97, 17}, {1693, 101, 15}, {1696, 101, 12}}},
    {{{1722, 77, 18}, {1722, 62, 18}, {1722, 77, 18}, {1722, 80, 18},
      {1722, 78, 18}, {1722, 59, 18}, {1722, 58, 19}, {1722, 82, 18}}},
}};
// For each tileset the number's glyph comes first and the ornament second. The hub has no number:
// its empty rectangle is what AddLevelTitles tests before adding a text.
constexpr std::array<std::array<Rectangle, 2>, 8> LevelNumbers{{
    {{{643, 220, 5, 8}, {625, 221, 7, 6}}}, {{{0, 0, 0, 0}, {625, 231, 7, 6}}},
    {{{649, 240, 9, 8}, {625, 241, 7, 6}}}, {{{659, 250, 13, 8}, {625, 251, 7, 6}}},
    {{{633, 260, 9, 8}, {625, 261, 7, 6}}}, {{{674, 270, 12, 8}, {625, 271, 7, 6}}},
    {{{688, 280, 8, 8}, {625, 281, 7, 6}}}, {{{698, 290, 12, 8}, {625, 291, 7, 6}}},
}};

}  // namespace

// Gives an empty rectangle when the language or the tileset is outside the tables, so callers may
// ask for any pair. Language 0 with tileset 2 gives {544, 1376, 139, 12}.
Rectangle LevelTitlePlace(size_t language, size_t tileset) {
    if (language >= LevelTitleCells.size() || tileset >= LevelTitleX.size()) return {};
    const TitleCell& c = LevelTitleCells[language][tileset];
    return {LevelTitleX[tileset], c.Y, c.Width, c.Height};
}

namespace {

// Each of the 12 × 8 title cells gets its tileset's plain world name here, whatever the language.
// Texts go straight onto the sheet and are not checked for duplicates.
void AddLevelTitles(SheetBuilder& b) {
    for (size_t lang = 0; lang < LevelTitleCells.size(); ++lang)
        for (size_t t = 0; t < LevelTitleX.size(); ++t) {
            const TitleCell& c = LevelTitleCells[lang][t];
            b.Sheet().Texts.push_back({WorldNames[t], {LevelTitleX[t], c.Y, c.Width, c.Height}});
        }
    for (int t = 0; t < TilesetCount; ++t) {
        const auto& numbers = LevelNumbers[size_t(t)];
        if (!numbers[0].IsEmpty()) b.Sheet().Texts.push_back({LevelNumberTexts[size_t(t)], numbers[0]});
        b.Still("ORNAMENT", numbers[1]);
        FrameList line;
        // Frames are 46 wide in steps of 48, which leaves two clear pixels between them. The row
        // moves down by 10 for each tileset, so tileset 2 has its line at Y 245.
        for (int j = 0; j < 6; ++j) line.emplace_back(722 + 48 * j, 225 + 10 * t, 46, 3);
        b.Frames("LINE", line);
    }
}

// The title screen's scene: backdrops and logos as boxes, its animations as numbered frames.
void AddTitleScreen(SheetBuilder& b) {
    using T = TitleScreenManager;
    b.Named(std::array<const char*, 7>{"PRESS A KEY", "QUILLVANE", "QUILLVANE CN", "QUILLVANE CHT", "QUILLVANE KR",
                                       "QUILLVANE JP", "EMBLEM"},
            T::_engagementRectangles);
    b.Named(std::array<const char*, 4>{"SKY", "HILLS", "RIDGE", "GROUND"}, T::_mainMenuRectangles);
    b.Frames("SPACE", ToFrames(T::_spaceRectangles));
    b.Still("LOGO", T::_quillvaneRectangle);
    b.Frames("LASER", ToFrames(T::_laserRectangles));
    b.Frames("HERO", ToFrames(T::_vaskiaRectangles));
    // The interface sheet has a DRONE as well. The art lookup tries the name qualified by the
    // sheet, common_2:DRONE, before the plain one, which lets the two have different painters.
    b.Frames("DRONE", ToFrames(T::_droneRectangles));
    b.Frames("ROCK", ToFrames(T::_rockRectangles));
    b.Frames("LINK", ToFrames(T::_menuRectangles[0]));
    b.Frames("LINK ON", ToFrames(T::_menuRectangles[1]));
}

AtlasSheet MenuSheet() {
    const InterfaceAtlas& a = Interface();
    SheetBuilder b;
    // The three pad styles use the same button names and none of them gets a frame number, so a
    // painter sees only the bounds to tell them apart. Row 3 of the prompts is the mouse's and has
    // its own three names.
    for (size_t style = 0; style < 3; ++style)
        for (size_t k = 0; k < PadButtons.size(); ++k) b.Still(PadButtons[k], a.ButtonPrompts()[style][k]);
    for (size_t k = 0; k < MouseActions.size(); ++k) b.Still(MouseActions[k], a.ButtonPrompts()[3][k]);
    b.Named(std::array<const char*, 3>{"KEY L", "KEY", "KEY R"}, a.KeyboardGenericPrompt());
    b.Named(std::array<const char*, 3>{"BAR L", "BAR", "BAR R"}, a.HighlightRectangles());
    b.Named(std::array<const char*, 7>{"PANEL L", "PANEL", "PANEL R", "CELL S", "CELL M", "CELL L", "LOCKED"},
            a.FrameRectangles());
    b.Named(std::array<const char*, 4>{"L", "R", "U", "D"}, a.ArrowRectangles());
    b.Frames("STAT", ToFrames(a.StatIcons()));
    b.Named(std::array<const char*, 6>{"BULLET", "BULLET ON", "LIST", "PAGE", "LOG", "NO LOG"}, UIManager::_logsIcon);
    b.Still("DIVIDER", UIManager::_logSeparator);
    b.Named(WorldNames, a.TilesetBackgrounds());
    b.Named(std::array<const char*, 3>{"AIM", "AIM EDGE", "AIM EDGE"}, a.SpecialAimRectangles());
    AddLevelTitles(b);
    b.Still("CREDITS SEPARATOR", CreditsManager::SeparatorSource);
    b.Still("PAUSE SEPARATOR", WorldManager::_pauseSeparator);
    // The table holds the right-hand picture first, so index 1 is the left one.
    b.Still("CORE TEAM LEFT", CreditsManager::TeamPictureSources[1]);
    b.Still("CORE TEAM RIGHT", CreditsManager::TeamPictureSources[0]);
    AddTitleScreen(b);
    b.Still("OPTIONS", SettingsManager::_iconRectangle);
    b.Named(std::array<const char*, 2>{"FULL", "EMPTY"}, SettingsManager::_gaugeRectangles);
    constexpr std::array<std::array<const char*, 2>, 4> tabGlyphs{
        {{"R1", "L1"}, {"RB", "LB"}, {"R", "L"}, {"TAB", ""}}};
    // A width of 0 marks a style that has no prompt on that side, and without the test an empty
    // rectangle would go onto the sheet.
    for (size_t style = 0; style < tabGlyphs.size(); ++style)
        for (size_t k = 0; k < 2; ++k)
            if (SettingsManager::_tabPromptRectangles[style][k].Width > 0)
                b.Still(tabGlyphs[style][k], SettingsManager::_tabPromptRectangles[style][k]);
    AtlasSheet sheet = std::move(b.Sheet());
    // Every row repeats the same labels in the same order, so a row must not be longer than
    // LabelTexts.
    for (const auto& row : a.StaticText())
        for (size_t k = 0; k < row.size(); ++k) sheet.Texts.push_back({LabelTexts[k], row[k]});
    sheet.WhitePixels = {{1122, 69, 1, 1}};
    return sheet;
}

// In the order of the first 52 entries of DropFrames; the weapons follow. Some names are prefixes
// of others, such as PLUS1HP of PLUS1HPFULLAMMO and COMPUTER of COMPUTERLOG, so the longer ones
// need painters of their own to get a different picture.
constexpr std::array<const char*, 52> ItemNames{
    "PLUS1HP", "PLUS2HP", "PLUS3HP", "MAX1HP", "MAX2HP", "SHIELD1", "SHIELD2", "PLUS1HPFULLAMMO",
    "PLUSAPMAXAMMO", "PLUSBPMAXAMMO", "PLUSAPMAXAMMO1MAXHP", "PLUSBPMAXAMMO2MAXHP", "PLUSASUPERSLASH",
    "PLUSBSUPERSLASH", "MINUSAPRELOAD", "MINUSBPRELOAD", "MINUSAPSUPERRELOAD", "MINUSBPSUPERRELOAD", "FULLRELOAD",
    "COMBOPLUS", "PLUSAPSWORDDAMAGE", "PLUSBPSWORDDAMAGE", "PLUSAPDRONEDAMAGE", "PLUSBPDRONEDAMAGE",
    "PLUSAPSTUNDAMAGE", "PLUSBPSTUNDAMAGE", "REVEALFULLMAP", "REVEALBOSSPOSITION", "REVEALRANDOM",
    "SUPERINSTANTRELOAD", "SHIELDCOMBO1", "SHIELDCOMBO2", "CUCUMBER", "KEY", "COMPUTERLOG", "COMPUTER",
    "PLUSBPMAXAMMOBPRELOAD", "PLUSBPDRONEDAMAGEBPRELOAD", "PLUSBPDRONEDAMAGEBPSWORDDAMAGE",
    "PLUSBPSTUNDAMAGEBPSWORDDAMAGE", "MINUSBPSUPERRELOADBPRELOAD", "MINUSBPSUPERRELOADBPSTUNDAMAGE",
    "MAXHP2SHIELD1", "BLEEDING MOD", "PHASING MOD", "BANISHING MOD", "STUNNING MOD", "PIERCING MOD",
    "BOUNCING MOD", "TRANQUILIZING MOD", "UNSETTLING MOD", "ADD MOD SLOT",
};
constexpr std::array<const char*, 21> WeaponNames{
    "BASIC SHOTGUN", "STRAIGHT SHOTGUN", "DOUBLE SHOTGUN", "SURGE SHOTGUN", "MACHINE GUN", "MINIGUN",
    "TRIPLE MACHINE GUN", "DOUBLE MINIGUN", "PULSE LASER", "HEAVY LASER", "RAPID LASER", "DOUBLE HEAVY LASER",
    "ROCKET LAUNCHER", "MINI NUKE", "MULTI LAUNCHER", "DOUBLE HEAVY ROCKET", "BASIC REVOLVER", "MASTER REVOLVER",
    "DOUBLE GUN", "ASSAULT RIFLE", "PIZZA GUN",
};
constexpr std::array<const char*, 13> BackgroundKinds{
    "HEALTH", "BLAST", "SLASH", "HEALTH BLAST", "UTILITY", "SMASH", "BLAST BLAST", "BLAST SLASH", "SMASH SLASH",
    "SLASH SLASH", "HEALTH UTILITY", "MOD", "WEAPON",
};
// Suffixes in the order of the drop's states, giving KEY IN, KEY, KEY HIT, KEY TOUCH and KEY
// BROKE. A painter for the prefix KEY is handed all five and has to read the suffix if they are to
// differ.
constexpr std::array<const char*, 5> DropStates{" IN", "", " HIT", " TOUCH", " BROKE"};
constexpr std::array<const char*, 10> ModNames{
    "LOCKED", "FREE", "BLEED", "PHASE", "BANISH", "STUN", "PIERCE", "BOUNCE", "TRANQ", "UNSETTLE",
};

void AddDrops(SheetBuilder& b) {
    const InterfaceAtlas& a = Interface();
    for (size_t kind = 0; kind < a.DropBackgroundFrames().size(); ++kind)
        for (size_t s = 0; s < DropStates.size(); ++s)
            b.Frames(std::string(BackgroundKinds[kind]) + DropStates[s], a.DropBackgroundFrames()[kind][s]);
    for (size_t i = 0; i < a.DropFrames().size(); ++i) {
        // Items and weapons share one index: 51 is the last item, 52 the BASIC SHOTGUN and 56 the
        // MACHINE GUN. The two tables hold 73 names together, so DropFrames must not grow past
        // that without new names here.
        std::string name = i < ItemNames.size() ? ItemNames[i] : WeaponNames[i - ItemNames.size()];
        for (size_t s = 0; s < DropStates.size(); ++s) b.Frames(name + DropStates[s], *a.DropFrames()[i][s]);
    }
    const auto& glitch = a.WeaponBackgroundFrames();
    b.Frames("WEAPON BG", glitch[0]);
    b.Frames("GLITCH", glitch[1]);
    b.Frames("WEAPON BG TOUCH", glitch[2]);
    b.Frames("TIP", ToFrames(a.DropTooltipIcon()));
    b.Still("RECYCLE", a.DropRecycleIcon());
    for (size_t m = 0; m < a.WeaponModFrames().size(); ++m) b.Frames(ModNames[m], ToFrames(a.WeaponModFrames()[m]));
    b.Frames("MOD BORDER", ToFrames(a.WeaponModBorders()));
}

// The roots panel's pieces on common 3. Rims, cursors, icon frames, the achievement cells' frames and the
// switch-on flash are drawn over other pictures, so they are painted as outlines (see AddHubPanelFrames).
void AddHubPanels(SheetBuilder& b) {
    using U = UIManager;
    b.Named(std::array<const char*, 10>{"TOP", "BOTTOM", "LINE4", "LINE4 LIT", "LINE5", "LINE5 LIT", "STEM",
                                        "STEM ON", "TRUNK", "ROOTS"},
            U::_skillTreeRectangles);
    // Only entries 0 and 7 of this table become sprites. Entries 1 to 6 and 8 to 11 are added by
    // AddHubPanelFrames.
    b.Still("NODE", U::_skillFrameRectangles[0]);
    b.Still("TRUNK NODE", U::_skillFrameRectangles[7]);
    FrameList cant, icons, big;
    for (int f = 0; f < U::SkillCantFrameCount; ++f) cant.push_back(U::SkillCantFrame(f));
    b.Frames("NO", cant);
    constexpr std::array<const char*, 11> roots{"W6", "DIFF", "GOLD", "FOE", "ROOMS", "MAXHP", "HEAL", "DMG",
                                                "WAVE", "TRAP", "FLOOR"};
    constexpr std::array<const char*, 3> looks{"", " ON", " !"};
    for (int e = 0; e < 11; ++e) {
        // A small icon has three looks and a big one only two, under the same names (W6, W6 ON, W6
        // !), so the painter has to take the size from the bounds.
        for (int v = 0; v < 3; ++v) b.Still(std::string(roots[size_t(e)]) + looks[size_t(v)], U::RootIconRectangle(e, v));
        for (int v = 0; v < 2; ++v) b.Still(std::string(roots[size_t(e)]) + looks[size_t(v)], U::RootBigIconRectangle(e, v));
    }
    b.Named(std::array<const char*, 5>{"*", "*", "*", "STAR", "STAR"}, U::_rootStarRectangles);
}

void AddHubPanelFrames(AtlasSheet& sheet) {
    using U = UIManager;
    // Draws rings one inside the other, each a pixel further in, so the thickness grows inwards
    // and never leaves the rectangle. The middle is not touched.
    auto outline = [](Color c, int thickness) {
        return [c, thickness](Image& image, const Rectangle& r) {
            for (int k = 0; k < thickness; ++k) image.Outline({r.X + k, r.Y + k, r.Width - 2 * k, r.Height - 2 * k}, c);
        };
    };
    constexpr Color Rim(200, 180, 150), Cursor(255, 255, 255), Flash(255, 240, 160);
    sheet.Pictures.push_back({U::_skillFrameRectangles[1], outline(Rim, 1)});
    sheet.Pictures.push_back({U::_skillFrameRectangles[2], outline(Rim, 2)});
    // The cursor gets thinner along the table: entry 3 is 4 pixels thick, entry 6 only 1.
    for (int f = 3; f <= 6; ++f) sheet.Pictures.push_back({U::_skillFrameRectangles[size_t(f)], outline(Cursor, 7 - f)});
    // Entries 8 to 11 come out 1, 2, 3 and again 1 pixel thick.
    for (int f = 8; f <= 11; ++f) sheet.Pictures.push_back({U::_skillFrameRectangles[size_t(f)], outline(Cursor, 1 + (f - 8) % 3)});
    for (const Rectangle& r : U::_skillBigFrameRectangles) sheet.Pictures.push_back({r, outline(Cursor, 2)});
    for (const Rectangle& r : U::_achievementsBoder) sheet.Pictures.push_back({r, outline(Cursor, 2)});
    for (int f = 0; f < U::SkillAcquisitionFrameCount; ++f) {
        const Rectangle r = U::SkillAquisitionFrame(f);
        // The flash closes in twice as fast from above and below as from the sides. In frame 3 the
        // inset is 12: the outline starts 6 pixels from the left and 12 from the top, and is 12
        // narrower and 24 lower than its box. The height stops at 2 so that late frames of a low
        // box still show a line.
        const int inset = 4 * f;
        sheet.Pictures.push_back({r, [=](Image& image, const Rectangle& box) {
                                      image.Outline({box.X + inset / 2, box.Y + inset, box.Width - inset,
                                                     std::max(box.Height - 2 * inset, 2)}, Flash);
                                  }});
    }
}

// Collects the drops with the skill tree counter, the upgrade choices, the hub panels and the
// achievements on one sheet. BuildAtlasSheets adds the conversation box and the boss bar to it
// before it is sized.
AtlasSheet DropSheet() {
    const InterfaceAtlas& a = Interface();
    SheetBuilder b;
    AddDrops(b);
    // Row 0 is row 1's 0 itself: the tree pads its counter with plain zeros.
    for (size_t row = 1; row <= 3; ++row) AddDigits(b, a.MoneyFontSkillTree()[row]);
    b.Still("X", a.MoneyFontSkillTree()[4][0]);
    // The counter's own symbol, pending amount and cash-in sparkles, drawn as the HUD draws its own.
    using A = SkillTreeAtlas;
    b.Still("SKILL POINT", A::_skillMoneyIcon);
    for (int row = 0; row < A::SkillBonusMoneyRows; ++row)
        for (int k = 0; k < 12; ++k) b.Still(SignedGlyphs[size_t(k)], A::SkillBonusMoneyGlyph(row, k));
    for (int row = 0; row < 2; ++row) {
        FrameList sparkles;
        for (int k = 0; k < A::CashInSparkleFrames; ++k) sparkles.push_back(A::SkillCashInSparkle(row, k));
        b.Frames("CASH", sparkles);
    }
    b.Frames("UP", ToFrames(a.UpgradeMiniRectangles()));
    AddUpgradeChoices(b);
    AddHubPanels(b);
    FrameList got, missing;
    for (const auto& pair : a.AchievementsIcon()) {
        // Both lists grow together, so an achievement has the same frame number under ACH and ACH
        // OFF, and that number is its index in the table. The prefix ACH matches both names.
        got.push_back(pair[0]);
        missing.push_back(pair[1]);
    }
    b.Frames("ACH", got);
    b.Frames("ACH OFF", missing);
    // The achievement toast's frame pieces. Its left end stays clear: the icon is drawn beneath it and a
    // filled box would hide it.
    const auto& toast = AchievementHelper::_toastRectangle;
    b.Still("T", toast[1]);
    b.Still("TOAST", toast[2]);
    b.Still("T", toast[3]);
    AtlasSheet sheet = std::move(b.Sheet());
    sheet.WhitePixels = {{387, 20, 1, 1}, UIManager::_skillWhitePixel};
    AddHubPanelFrames(sheet);
    return sheet;
}

AtlasSheet GlowSheet() {
    const WorldAtlas& w = World();
    SheetBuilder b;
    constexpr std::array<const char*, 5> sizes{"GLOW S", "GLOW M", "GLOW L", "", "GLOW BOSS"};
    // A size without a glow has a null entry and is skipped.
    for (size_t s = 0; s < sizes.size(); ++s)
        if (const FrameList* glow = w.EnemyGlowRectangles()[s]) b.Frames(sizes[s], *glow);
    b.Frames("TRANQ L", w.EnemyTranquilizedRectangles()[0]);
    b.Frames("TRANQ R", w.EnemyTranquilizedRectangles()[1]);
    // Sheet returns a reference to the builder's member, so a plain return would copy the whole
    // sheet.
    return std::move(b.Sheet());
}

AtlasSheet EnemySheet() {
    SheetBuilder b;
    b.Frames("STUN", World().StunEffectFrames());
    b.Frames("MARK", World().MarkFrames());
    // The bullets' band lives on one of these textures; the others carry it unused.
    for (const BulletSprite& s : BulletSprites) {
        // A count of 0 means a still picture: one rectangle is still built, then stored without a
        // frame number. A count of 1 is an animation with the single frame 0. Further frames lie
        // to the right of the first, so a first frame at X 32 that is 16 wide is followed by 48
        // and 64.
        FrameList frames;
        for (int f = 0; f < std::max(s.FrameCount, 1); ++f)
            frames.emplace_back(s.FirstFrame.X + f * s.FirstFrame.Width, s.FirstFrame.Y, s.FirstFrame.Width,
                                s.FirstFrame.Height);
        if (s.FrameCount > 0) b.Frames(std::string(s.Name), frames);
        else b.Still(std::string(s.Name), frames[0]);
    }
    AtlasSheet sheet = std::move(b.Sheet());
    for (int n : EnemyCommons) sheet.Assets.push_back(Numbered("common_", n));
    return sheet;
}

// STUN and MARK are names on the enemies' sheet too. A painter meant for the bosses alone has to
// be qualified by this sheet's first asset, Bosses/boss_0.
AtlasSheet BossSheet() {
    SheetBuilder b;
    b.Frames("STUN", World().BossStunEffectFrames());
    b.Frames("MARK", World().BossMarkFrames());
    AtlasSheet sheet = std::move(b.Sheet());
    for (int n = 0; n < BossCount; ++n) sheet.Assets.push_back(Numbered("Bosses/boss_", n));
    return sheet;
}

AtlasSheet WhitePixelOnly(int common, Rectangle pixel) {
    AtlasSheet sheet;
    sheet.Assets = {Numbered("common_", common)};
    sheet.WhitePixels = {pixel};
    return sheet;
}

AtlasSheet IntroSheet() {
    // Starts from a sheet with its asset name and white pixel set, and adds the slides to it.
    // Slides are numbered from 1, so scene 0 is OPENING 1.
    AtlasSheet sheet = WhitePixelOnly(IntroManager::TextureId, TextureManager::IntroWhitePixel());
    for (size_t i = 0; i < IntroManager::_scenes.size(); ++i)
        sheet.Slides.push_back({"OPENING " + std::to_string(i + 1), IntroManager::_scenes[i].Scene});
    return sheet;
}

AtlasSheet OutroSheet() {
    AtlasSheet sheet = WhitePixelOnly(OutroManager::TextureId, TextureManager::OutroWhitePixel());
    constexpr std::array<const char*, 3> endings{"A", "B", "C"};
    // The outer index picks the ending's letter and the inner one its slide, so the second scene
    // of the second ending is ENDING B 2. A fourth ending would need a letter of its own above.
    for (size_t e = 0; e < OutroManager::_scenes.size(); ++e)
        for (size_t i = 0; i < OutroManager::_scenes[e].size(); ++i)
            sheet.Slides.push_back({std::string("ENDING ") + endings[e] + " " + std::to_string(i + 1),
                                    OutroManager::_scenes[e][i].Scene});
    return sheet;
}

Point Extent(const AtlasSheet& sheet) {
    // Starting at 1 by 1 keeps a sheet without rectangles, such as the bestiary's, from having no
    // extent at all.
    Point extent(1, 1);
    for (const Rectangle& r : sheet.AllRectangles())
        extent = {std::max(extent.X, r.Right()), std::max(extent.Y, r.Bottom())};
    return extent;
}

// Has to run after the last rectangle is added: one that comes later can lie outside the width and
// height set here.
void Size(AtlasSheet& sheet, int minimum) {
    Point e = Extent(sheet);
    sheet.Width = SheetSide(e.X, minimum);
    sheet.Height = SheetSide(e.Y, minimum);
}

// ---- Painting -----------------------------------------------------------------------------------------

void PaintWipeStrip(Image& image, const Rectangle& strip, int k) {
    // The solid part is 16, 11, 6 and 1 pixels wide for strips 0 to 3. The limit of 1 would first
    // take effect at a fifth strip.
    int closed = std::max(16 - 5 * k, 1);
    image.Fill({strip.X, strip.Y, closed, strip.Height}, Dark);
}

// Band k from the top keeps 16 − 5k solid rows at its bottom: the screen wipe's strips, turned on their side.
void PaintRoomWipeEdge(Image& image, const Rectangle& edge) {
    // Band 0 fills rows 0 to 15, band 1 rows 21 to 31, band 2 rows 42 to 47 and band 3 only row
    // 63, which is why the edge has to be 64 high.
    for (int k = 0; k < 4; ++k) {
        const int solid = std::max(16 - 5 * k, 1);
        const int bandBottom = edge.Y + 16 * (k + 1);
        image.Fill({edge.X, bandBottom - solid, edge.Width, solid}, Dark);
    }
}

void PaintTurningSign(Image& image, const Rectangle& r, int frame) {
    image.Fill({r.X + r.Width / 2 - 1, r.Y + 5, 2, r.Height - 5}, White);  // stem up from the turning point
    // The head moves 3 pixels to the right with each frame, from 1 to 13. In the last of the five
    // frames it ends at 17, just inside the sign's width of 18.
    image.Fill({r.X + 1 + 3 * frame, r.Y + 1, 4, 4}, SignHead);
}

// Two dots a pixel where it fits, centred; when even one dot per pixel is too wide, the text is cut short.
void PaintText(Image& image, const AtlasText& t) {
    const Rectangle r = t.PaintedBounds();
    // Texts with a font file leave here: a pixel size above 0 asks for that exact size on the
    // given baseline, and without one PaintFontText gets only the rectangle to go by. The rest of
    // the function is for the built-in pixel font.
    if (!t.FontFile.empty()) {
        if (t.PixelSize > 0) PaintMenuLabel(image, r, t.Text, t.FontFile, t.PixelSize, t.Baseline);
        else PaintFontText(image, r, t.Text, t.FontFile);
        return;
    }
    // The scale only ever goes from 2 to 1. If the text is still too wide then, characters are
    // dropped from its end until it fits or nothing is left. Centring comes afterwards, so it uses
    // the shortened text.
    int scale = 2;
    auto fits = [&](int s) {
        return PixelFont::TextWidth(t.Text, s) <= r.Width && PixelFont::TextHeight(1, s) <= r.Height;
    };
    while (scale > 1 && !fits(scale)) --scale;
    std::string text = t.Text;
    while (!text.empty() && PixelFont::TextWidth(text, scale) > r.Width) text.pop_back();
    int x = r.X + (r.Width - PixelFont::TextWidth(text, scale)) / 2;
    int y = r.Y + (r.Height - PixelFont::TextHeight(1, scale)) / 2;
    PixelFont::DrawText(image, x, y, text, White, scale, r);
}

}  // namespace

// Extent measures a sheet with this list, so a new kind of content on AtlasSheet has to be added
// here too, or the sheet may be sized too small to hold it.
std::vector<Rectangle> AtlasSheet::AllRectangles() const {
    std::vector<Rectangle> all;
    for (const auto& s : Sprites) all.push_back(s.Bounds);
    for (const auto& [r, c] : Lamps) all.push_back(r);
    all.insert(all.end(), WipeStrips.begin(), WipeStrips.end());
    all.insert(all.end(), RoomWipeEdges.begin(), RoomWipeEdges.end());
    all.insert(all.end(), TurningSigns.begin(), TurningSigns.end());
    for (const auto& t : Texts) all.push_back(t.Bounds);
    for (const auto& p : Pictures) all.push_back(p.Bounds);
    for (const auto& s : Slides) all.push_back(s.Bounds);
    all.insert(all.end(), WhitePixels.begin(), WhitePixels.end());
    return all;
}

// Rounds up to a multiple of 64 and then applies the minimum: 530 becomes 576, and 100 with a
// minimum of 512 becomes 512. An extent already on a multiple is kept, so 576 stays 576.
int SheetSide(int extent, int minimum) { return std::max(minimum, (extent + 63) / 64 * 64); }

// Builds the doors, the tilesets, the backgrounds and then the common, enemy, boss and story
// sheets. Each is finished and sized before it is moved into the list, and must not be touched
// through its local name after that.
std::vector<AtlasSheet> BuildAtlasSheets() {
    std::vector<AtlasSheet> sheets;
    AtlasSheet doors = DoorSheet();
    Size(doors, LaterSide);
    sheets.push_back(std::move(doors));

    // One size for every tileset, so that tiles per row is the same in every world.
    std::vector<AtlasSheet> tilesets;
    // The first loop builds and measures all the tilesets, the second gives each the largest width
    // and height found. Sizing them one by one would let a taller or wider sheet differ from the
    // rest.
    Point tileExtent(1, 1);
    for (int t = 0; t < TilesetCount; ++t) {
        tilesets.push_back(TilesetSheet(t));
        Point e = Extent(tilesets.back());
        tileExtent = {std::max(tileExtent.X, e.X), std::max(tileExtent.Y, e.Y)};
    }
    for (AtlasSheet& s : tilesets) {
        s.Width = SheetSide(tileExtent.X, LaterSide);
        s.Height = SheetSide(tileExtent.Y, LaterSide);
        sheets.push_back(std::move(s));
    }

    // Pictures of 336×240 in a grid: six to a row, each a numbered box so that a room shows which one it has.
    AtlasSheet backgrounds;
    for (int n = 0; n < TilesetCount; ++n) backgrounds.Assets.push_back(Numbered("Backgrounds/background_", n));
    // The size is set directly here because the grid is cut to fit it, not the other way round.
    // 2048 by 1024 holds six columns and four whole rows, so 24 pictures; the 64 rows left at the
    // bottom stay without one.
    backgrounds.Width = FullSide;
    backgrounds.Height = FullSide / 2;
    constexpr int PictureWidth = 336, PictureHeight = 240;
    FrameList pictures;
    for (int y = 0; y + PictureHeight <= backgrounds.Height; y += PictureHeight)
        for (int x = 0; x + PictureWidth <= backgrounds.Width; x += PictureWidth)
            pictures.emplace_back(x, y, PictureWidth, PictureHeight);
    backgrounds.Sprites = AnimationFrames("BACKGROUND", pictures);
    // The tutorial's own carries its overlays below the pictures.
    AtlasSheet tutorial = TutorialBackgroundSheet(backgrounds);
    // The tutorial's sheet is made from the shared one while that still lists all its assets. Its
    // name is then taken off the shared list, or two sheets would claim the same texture and the
    // one written last would win.
    std::erase(backgrounds.Assets, tutorial.Assets.front());
    sheets.push_back(std::move(backgrounds));
    sheets.push_back(std::move(tutorial));

    AtlasSheet ui = InterfaceSheet(), loading = LoadingSheet(), menus = MenuSheet(), drops = DropSheet();
    ui.Assets = {"common_0"};
    loading.Assets = {"common_1"};
    menus.Assets = {"common_2"};
    drops.Assets = {"common_3"};
    // These two add to the drop sheet, so they come before it is sized.
    AddConversationBox(drops);
    AddBossBar(drops);
    Size(ui, FullSide);
    Size(loading, 64);
    Size(menus, FullSide);
    Size(drops, FullSide);
    AtlasSheet glows = GlowSheet();
    glows.Assets = {"common_6"};
    Size(glows, LaterSide);
    AtlasSheet enemies = EnemySheet(), bosses = BossSheet();
    Size(enemies, LaterSide);
    Size(bosses, LaterSide);
    AtlasSheet intro = IntroSheet(), outro = OutroSheet();
    AtlasSheet bestiary;  // portraits come with the bestiary's tables
    bestiary.Assets = {"common_14"};
    for (AtlasSheet* s : {&intro, &outro, &bestiary}) Size(*s, LaterSide);
    // The list holds pointers because the elements of an initializer list are constant, so sheets
    // placed in it directly would be copied and could not be moved out. The order here is the
    // order of the result.
    for (AtlasSheet* s : {&ui, &loading, &menus, &drops, &glows, &enemies, &bosses, &intro, &outro, &bestiary})
        sheets.push_back(std::move(*s));
    return sheets;
}

// An empty book claims no name, so every sprite comes out as a placeholder box. Slides, lamps,
// texts and pictures are painted as usual.
Image PaintAtlasSheet(const AtlasSheet& sheet) { return PaintAtlasSheet(sheet, ArtBook()); }

// Paints in layers, later ones covering earlier ones: boxes, art, slides, lamps, wipes, signs,
// texts, pictures and at last the white pixels. Lamps thus lie over the door art, and pictures can
// clear or outline what a sprite's painter drew. Art is looked up under the first asset only, so
// qualified names for a shared sheet must use that one.
Image PaintAtlasSheet(const AtlasSheet& sheet, const ArtBook& art) {
    const std::string asset = sheet.Assets.empty() ? std::string() : sheet.Assets.front();
    std::vector<PlaceholderSprite> boxes;
    // Only sprites that no painter claims become boxes. A painter may leave parts of its rectangle
    // untouched, and a box beneath would show through there.
    for (const PlaceholderSprite& s : sheet.Sprites)
        if (!art.Find(asset, s.Name)) boxes.push_back(s);
    Image image = PaintPlaceholderSheet(sheet.Width, sheet.Height, boxes);
    for (const PlaceholderSprite& s : sheet.Sprites)
        if (const SpritePainter* paint = art.Find(asset, s.Name)) (*paint)(image, s);
    for (const SlidePicture& slide : sheet.Slides) PaintSlide(image, slide);
    for (const auto& [r, c] : sheet.Lamps) image.Fill(r, c);
    for (size_t k = 0; k < sheet.WipeStrips.size(); ++k) PaintWipeStrip(image, sheet.WipeStrips[k], int(k));
    for (const Rectangle& r : sheet.RoomWipeEdges) PaintRoomWipeEdge(image, r);
    for (size_t i = 0; i < sheet.TurningSigns.size(); ++i) PaintTurningSign(image, sheet.TurningSigns[i], int(i));
    for (const auto& t : sheet.Texts) PaintText(image, t);
    for (const auto& p : sheet.Pictures) p.Paint(image, p.Bounds);
    // Painted last, so that no other layer can cover or tint them.
    for (const Rectangle& r : sheet.WhitePixels) image.Fill(r, White);
    return image;
}

// Checks the sprites only, since the other kinds of content are not looked up in the art book. A
// name is reported once for each sheet however many frames it has, in the order the sheets list
// them, for example "Doors/door_0: W OPENING".
std::vector<std::string> MissingArt(const std::vector<AtlasSheet>& sheets, const ArtBook& art) {
    std::vector<std::string> missing;
    std::set<std::string> seen;
    for (const AtlasSheet& sheet : sheets)
        for (const PlaceholderSprite& s : sheet.Sprites) {
            const std::string asset = sheet.Assets.empty() ? std::string() : sheet.Assets.front();
            std::string line = asset + ": " + s.Name;
            if (!art.Find(asset, s.Name) && seen.insert(line).second) missing.push_back(line);
        }
    return missing;
}

// Lists all the missing pictures in one exception, so they can be dealt with together and not one
// run at a time. Returns quietly when there are none.
void RequireArt(const std::vector<AtlasSheet>& sheets, const ArtBook& art) {
    const std::vector<std::string> missing = MissingArt(sheets, art);
    if (missing.empty()) return;
    std::string message = std::to_string(missing.size()) + " picture(s) the game draws have no art:";
    for (const std::string& line : missing) message += "\n  " + line;
    throw std::runtime_error(message);
}

// The span points at a constant array, so callers may keep it.
std::span<const int> EnemyArtTextures() { return EnemyCommons; }

std::span<const SwordArc> SwordArcs() {
    namespace f = player_frames;
    // Static, because the span returned below refers to it and has to outlive the call. The last
    // value is −1 for the arcs that strike up, 1 for those that strike down and 0 for the others.
    // The names double as sprite names in AddPlayer, so changing one changes the painter it needs.
    static const std::array<SwordArc, 10> arcs{{
        {"ARC SLASH 1", &f::BaseSlashFirst, 0},
        {"ARC SLASH 2", &f::BaseSlashSecond, 0},
        {"ARC DASH", &f::DashSlash, 0},
        {"ARC POUND", &f::PoundSlash, 0},
        {"ARC SMASH UP", &f::SmashUpSlash, -1},
        {"ARC SMASH DOWN", &f::SmashDownSlash, 1},
        {"ARC BIG SMASH UP", &f::BigSmashUpSlash, -1},
        {"ARC BIG SMASH DOWN", &f::BigSmashDownSlash, 1},
        {"ARC SMASH DASH UP", &f::SmashDashUpSlash, -1},
        {"ARC SMASH DASH DOWN", &f::SmashDashDownSlash, 1},
    }};
    return arcs;
}

}  // namespace qv::tools

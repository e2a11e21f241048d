/*
 * Cuts the game's texture sheets into source rectangles for doors, boss doors, characters, room
 * fixtures and enemy effects. The constant tables describe the strips, the constructor's builders
 * expand them once into frame lists, mostly through FrameStrip, and the getters then just index
 * the results. Where a picture may be missing, the table holds pointers to lists stored by Keep,
 * and null means there is none; elsewhere a missing picture is an empty list. The constant tables
 * are indexed by enum value or tileset number, so their order must follow those numbers.
 */
#include "gfx/WorldAtlas.h"

#include <stdexcept>

namespace qv {

namespace {

// Door frame numbers by DoorState; the same numbers serve every orientation. The closing states run the
// six closing frames, then blink twice through the three frames of their colour.
struct DoorStateFrames {
    // Only the first Count entries of Numbers are used; the rest are zero padding that would
    // otherwise read as frame 0.
    int Count;
    std::array<int, 12> Numbers;
};
// ClosedRed and ClosedGreen hold the last frame of their colour's blink, 21 and 18.
constexpr std::array<DoorStateFrames, 7> DoorFrameNumbers{{
    {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},                    // Opening
    {12, {10, 11, 12, 13, 14, 15, 19, 20, 21, 19, 20, 21}},  // ClosingBlinkingRed
    {12, {10, 11, 12, 13, 14, 15, 16, 17, 18, 16, 17, 18}},  // ClosingBlinkingGreen
    {1, {22}},                                               // Opened
    {1, {21}},                                               // ClosedRed
    {1, {18}},                                               // ClosedGreen
    {6, {16, 17, 18, 16, 17, 18}},                           // ClosedBlinkingGreen
}};

// Boss-door frame ranges (first to last, inclusive) of one part's row; states not listed have no picture.
struct BossDoorRange {
    BossDoorLockState State;
    // Positions in the row: frame k starts at x = k times the part's frame width.
    int First, Last;
};
// Shared by the Top, Left and Right parts. Ranges may overlap: UnlockedHit and Opening both begin
// at frame 22. The Open state is absent, so these parts have no picture once the door is open.
constexpr std::array<BossDoorRange, 8> LockFrameRanges{{
    {BossDoorLockState::NoLock, 0, 0},
    {BossDoorLockState::NoLockHit, 1, 2},
    {BossDoorLockState::Locked, 3, 3},
    {BossDoorLockState::LockedHit, 4, 12},
    {BossDoorLockState::Unlocking, 13, 20},
    {BossDoorLockState::Unlocked, 21, 21},
    {BossDoorLockState::UnlockedHit, 22, 23},
    {BossDoorLockState::Opening, 22, 26},
}};
// Open holds the last frame of Opening. The two overlays are not door movement; they just sit
// behind it in the same row, at 22 and 23.
constexpr std::array<BossDoorRange, 6> LeafFrameRanges{{
    {BossDoorLockState::Locked, 0, 0},
    {BossDoorLockState::LockedHit, 1, 2},
    {BossDoorLockState::Opening, 1, 21},
    {BossDoorLockState::Open, 21, 21},
    {BossDoorLockState::SingleLockOverlay, 22, 22},
    {BossDoorLockState::TwoLocksOverlay, 23, 23},
}};

// One boss-door orientation: orientation 0 serves north and south (lying), 1 west, 2 east.
struct BossDoorLayout {
    Rectangle Background;
    // Tops of rows that start at x = 0; only the rune strip needs a full start point.
    int TopY, LeftY, RightY;
    Point LockSize;  // Left and Right; Top is always 48×48
    Point LeafSize;
    int LeafY;
    Point RuneSize;
    Point RuneStart;
};
// The rows of one orientation are stacked without gaps. In the first, Top starts at 208 and is 48
// high, so Left starts at 256, Right at 320 and the leaf at 384. Changing a size means moving the
// rows below it.
constexpr std::array<BossDoorLayout, 3> BossDoorLayouts{{
    {{432, 0, 176, 80}, 208, 256, 320, {48, 64}, {80, 32}, 384, {16, 32}, {784, 0}},
    {{608, 0, 80, 176}, 416, 464, 512, {64, 48}, {32, 80}, 560, {32, 16}, {784, 32}},
    {{704, 0, 80, 176}, 640, 688, 736, {64, 48}, {32, 80}, 784, {32, 16}, {784, 48}},
}};
constexpr int BossDoorRuneFrames = 15;

// A strip of a character table: n frames of w×h from (x, y); n = 0 marks "no picture".
struct StripSpec {
    int N, W, H, X, Y;
};
constexpr std::array<std::array<StripSpec, 3>, 5> NPCStrips{{
    // NPC, Drone, Sleeping
    {{{6, 48, 48, 1232, 1024}, {8, 16, 32, 1808, 1088}, {}}},  // Merchant
    {{{6, 48, 48, 1552, 160}, {}, {16, 48, 48, 784, 160}}},    // Hub
    {{{6, 48, 48, 1520, 1072}, {}, {}}},                       // Help
    {{{6, 48, 48, 1520, 1024}, {8, 16, 32, 1808, 1088}, {}}},  // Merchant2
    {{{6, 48, 48, 1232, 1072}, {8, 16, 32, 1808, 1088}, {}}},  // Merchant3
}};

// Listed one by one because the spacing is uneven (1808, 1825, 1841) and y varies, so FrameStrip
// could not produce them.
constexpr std::array<Rectangle, 5> NPCCanTalk{{
    {1808, 1072, 16, 16}, {1825, 1071, 16, 16}, {1841, 1071, 16, 16}, {1856, 1073, 16, 16}, {1872, 1073, 16, 16},
}};

// By UpgradeTowerState: altar (64×96), small altar (64×24), blood (size per state; n = 0 is empty).
constexpr std::array<StripSpec, 5> TowerStrips{{
    {10, 64, 96, 0, 880}, {8, 64, 96, 640, 880}, {1, 64, 96, 1088, 880}, {5, 64, 96, 1152, 880}, {1, 64, 96, 1408, 880},
}};
// Frame counts match TowerStrips state by state, so one frame index fits both altars. In both
// tables the single-frame states reuse the last frame of the strip before: 1168 + 7 × 64 = 1616.
constexpr std::array<StripSpec, 5> MiniTowerStrips{{
    {10, 64, 24, 528, 1000}, {8, 64, 24, 1168, 1000}, {1, 64, 24, 1616, 1000}, {5, 64, 24, 1680, 1000},
    {1, 64, 24, 1936, 1000},
}};
constexpr std::array<StripSpec, 5> BloodStrips{{
    {11, 48, 48, 0, 976}, {15, 80, 96, 784, 64}, {}, {11, 112, 128, 0, 1024}, {},
}};

// By ChestState, frames 48×32; tileset 3 has its chests higher up.
constexpr std::array<StripSpec, 5> ChestStrips{{
    {7, 48, 32, 0, 928}, {3, 48, 32, 336, 928}, {7, 48, 32, 0, 960}, {6, 48, 32, 0, 992}, {1, 48, 32, 288, 992},
}};
// Subtracted from y, so tileset 3's first chest row is at 928 - 336 = 592.
constexpr int ChestTilesetShifted = 3, ChestShift = 336;
constexpr int HubTileset = 1, TutorialTileset = 4;

// Tints of a room's background, as 7 (fill, picture) pairs; tilesets 2, 3 and 4 have the bluer set.
constexpr std::array<Color, 14> WarmBackgroundColors{{
    {31, 24, 51}, {52, 26, 62}, {201, 48, 56}, {255, 173, 59}, {52, 26, 62}, {201, 48, 56}, {31, 24, 51},
    {31, 24, 51}, {52, 26, 62}, {84, 37, 56}, {31, 24, 51}, {84, 37, 56}, {31, 24, 51}, {151, 56, 56},
}};
// Differs from the warm set in the first pair and the last three; the second to fourth pairs are
// the same.
constexpr std::array<Color, 14> CoolBackgroundColors{{
    {31, 24, 51}, {37, 36, 66}, {201, 48, 56}, {255, 173, 59}, {52, 26, 62}, {201, 48, 56}, {31, 24, 51},
    {31, 24, 51}, {37, 36, 66}, {35, 54, 99}, {31, 24, 51}, {35, 54, 99}, {31, 24, 51}, {38, 79, 110},
}};
constexpr std::array<bool, 8> CoolBackgroundTilesets{false, false, true, true, true, false, false, false};

// By EnemySize (Small, Medium, Large, Count, Boss): five glow frames; Count has none.
constexpr std::array<StripSpec, 5> GlowStrips{{
    {5, 32, 32, 1040, 256}, {5, 48, 48, 800, 256}, {5, 64, 64, 480, 256}, {}, {5, 96, 96, 0, 256},
}};
// Half the frame size in GlowStrips, so the two tables must change together.
constexpr std::array<Vector2, 5> GlowCenters{{{16, 16}, {24, 24}, {32, 32}, {0, 0}, {48, 48}}};

FrameList StripOf(const StripSpec& s) { return FrameStrip(s.N, s.W, s.H, s.X, s.Y); }

// West 0, east 1, north 2, south 3; None or a set of sides falls back to the west door.
int DoorOrientation(DoorType type) {
    switch (type) {
        case DoorType::East: return 1;
        case DoorType::North: return 2;
        case DoorType::South: return 3;
        default: return 0;
    }
}

// North, south and everything else 0, west 1, east 2.
int BossDoorOrientation(DoorType type) {
    switch (type) {
        case DoorType::West: return 1;
        case DoorType::East: return 2;
        default: return 0;
    }
}

}  // namespace

// Lays n frames side by side to the right without wrapping, so the strip must fit on one sheet
// row: (6, 15, 28, 176, 1968) gives x = 176, 191, up to 251. Zero gives an empty list; n must not
// be negative, since the cast for reserve would turn it into a huge size.
FrameList FrameStrip(int n, int w, int h, int x, int y) {
    FrameList frames;
    frames.reserve(size_t(n));
    for (int k = 0; k < n; ++k) frames.emplace_back(x + k * w, y, w, h);
    return frames;
}

// The builders fill separate tables, so their order does not matter, but each must run once:
// several append to their lists, and a second run would double them.
WorldAtlas::WorldAtlas() {
    BuildDoors();
    BuildBossDoors();
    BuildNPCs();
    BuildRoomFixtures();
    BuildRoomProps();
    BuildEnemyEffects();
}

// The returned address goes straight into the lookup tables, so the store's elements must stay put
// while later ones are added.
const FrameList* WorldAtlas::Keep(FrameList frames) { return &_jaggedStore.emplace_back(std::move(frames)); }

// FrameList of one orientation are numbered in reading order through rows 432 pixels wide; upright doors
// fit on one row, lying ones take nine frames a row.
void WorldAtlas::BuildDoors() {
    for (int o = 0; o < DoorOrientationCount; ++o) {
        // Matches DoorOrientation: 0 and 1 are west and east, 2 and 3 north and south.
        bool upright = o < 2;
        int w = upright ? 16 : 48, h = upright ? 48 : 16;
        for (int s = 0; s < int(DoorState::Count); ++s) {
            const DoorStateFrames& numbers = DoorFrameNumbers[size_t(s)];
            FrameList& frames = _doorsRectangles[size_t(o)][size_t(s)];
            for (int i = 0; i < numbers.Count; ++i) {
                int k = numbers.Numbers[size_t(i)];
                // Every orientation fills a band 48 pixels high, hence 48 * o: upright doors take
                // one row of 48, lying ones three rows of 16 for frames 0 to 22. Lying frame 22
                // has k * w = 1056, which gives x offset 192 and row 2, 32 pixels down in its
                // band.
                frames.emplace_back(_doorsBeginX + (k * w) % _doorsSpaceWidth,
                                    _doorsBeginY + 48 * o + h * (k * w / _doorsSpaceWidth), w, h);
            }
        }
    }
    _doorArrowRectangles[0] = FrameStrip(DoorArrawFrames, 16, 16, 0, 192);   // north and south
    _doorArrowRectangles[1] = FrameStrip(DoorArrawFrames, 16, 16, 80, 192);  // west and east
}

void WorldAtlas::BuildBossDoors() {
    for (int o = 0; o < BossDoorOrientationCount; ++o) BuildBossDoorOrientation(o);
}

void WorldAtlas::BuildBossDoorOrientation(int orientation) {
    const BossDoorLayout& l = BossDoorLayouts[size_t(orientation)];
    BossDoorParts& parts = _bossDoorRectangles[size_t(orientation)];
    // Turns each range into a kept list filed under its state. For the first layout's Left part,
    // LockedHit (4 to 12) gives nine frames from x = 192 to 576 at y = 256.
    auto row = [&](BossDoorPart part, Point size, int y, const auto& ranges) {
        for (const BossDoorRange& r : ranges) {
            FrameList frames;
            for (int k = r.First; k <= r.Last; ++k) frames.emplace_back(k * size.X, y, size.X, size.Y);
            parts[size_t(part)][size_t(r.State)] = Keep(std::move(frames));
        }
    };
    // Background and runes do not change with the lock, so they are filed under NoLock alone;
    // callers must ask for them with that state.
    auto noLock = size_t(BossDoorLockState::NoLock);
    parts[size_t(BossDoorPart::Background)][noLock] = Keep({l.Background});
    row(BossDoorPart::Top, {48, 48}, l.TopY, LockFrameRanges);
    row(BossDoorPart::Left, l.LockSize, l.LeftY, LockFrameRanges);
    row(BossDoorPart::Right, l.LockSize, l.RightY, LockFrameRanges);
    row(BossDoorPart::Door, l.LeafSize, l.LeafY, LeafFrameRanges);
    parts[size_t(BossDoorPart::Runes)][noLock] =
        Keep(FrameStrip(BossDoorRuneFrames, l.RuneSize.X, l.RuneSize.Y, l.RuneStart.X, l.RuneStart.Y));
}

void WorldAtlas::BuildNPCs() {
    // Strips with N = 0 are skipped rather than kept as empty lists, so that a missing part is a
    // null pointer.
    for (size_t npc = 0; npc < NPCStrips.size(); ++npc)
        for (size_t part = 0; part < NPCStrips[npc].size(); ++part)
            if (NPCStrips[npc][part].N > 0) _npcRectangles[npc][part] = Keep(StripOf(NPCStrips[npc][part]));
    _npcCanTalkRectangles.assign(NPCCanTalk.begin(), NPCCanTalk.end());
}

void WorldAtlas::BuildRoomFixtures() {
    for (size_t s = 0; s < TowerStrips.size(); ++s) {
        _upgradeTowerFrames[s] = StripOf(TowerStrips[s]);
        _miniUpgradeTowerFrames[s] = StripOf(MiniTowerStrips[s]);
        // Two of the five states have no blood; they get an empty list here, not null, so check
        // the size before indexing.
        _upgradeBloodFrames[s] = StripOf(BloodStrips[s]);
    }
    _sinkRectangle = {0, 1952, 176, 96};
    _sinkMeterRectangles = FrameStrip(6, 15, 28, 176, 1968);
    // Forty frames fill rows of 18, 18 and 4. Frame 20 is column 2 of row 1: x = 224, y = 1888.
    constexpr int waterFrames = 40, waterPerRow = 18;
    for (int k = 0; k < waterFrames; ++k)
        _sinkWaterRectangles.emplace_back(112 * (k % waterPerRow), 1856 + 32 * (k / waterPerRow), 112, 32);
    _bossPortalFrames[size_t(BossPortalState::Appearing)] = FrameStrip(19, 96, 128, 0, 1152);
    _bossPortalFrames[size_t(BossPortalState::Idle)] = FrameStrip(13, 96, 128, 0, 1280);
    // Indices 0 to 2 are single parts. The loop then appends 20 pairs, so pair j is at 3 + 2j
    // (left half) and 4 + 2j (right half), 43 entries in all.
    _hubPartsFrames = {{0, 70, 32, 29}, {368, 78, 21, 7}, {480, 0, 92, 224}};
    for (int j = 0; j < 20; ++j) {
        _hubPartsFrames.emplace_back(0, 232 + 32 * j, 368, 24);
        _hubPartsFrames.emplace_back(368, 232 + 32 * j, 368, 24);
    }
}

void WorldAtlas::BuildRoomProps() {
    for (int t = 0; t < TilesetCount; ++t) {
        auto i = size_t(t);
        // An entry is two lists: a six-frame strip, then a single picture. The tutorial tileset is
        // given neither, nor a stela, so its entries stay empty.
        if (t == HubTileset)
            _roomComputerRectangles[i] = {FrameStrip(6, 48, 32, 640, 112), FrameList{Rectangle(640, 80, 48, 32)}};
        else if (t != TutorialTileset)
            _roomComputerRectangles[i] = {FrameStrip(6, 48, 32, 0, 864), FrameList{Rectangle(0, 896, 48, 32)}};
        if (t != TutorialTileset) _roomStelaRectangles[i] = FrameStrip(10, 48, 48, 0, 816);
        int shift = t == ChestTilesetShifted ? ChestShift : 0;
        // Appended in table order, which makes the list index the ChestState.
        for (const StripSpec& s : ChestStrips)
            _roomChestRectangles[i].push_back(FrameStrip(s.N, s.W, s.H, s.X, s.Y - shift));
        _roomBackgroundColors[i] = CoolBackgroundTilesets[i] ? CoolBackgroundColors : WarmBackgroundColors;
    }
}

void WorldAtlas::BuildEnemyEffects() {
    _spawnerChargeFrames = FrameStrip(SpawnerChargeFramesCount, 32, 32, 720, 224);
    _spawnerFrames = FrameStrip(SpawnerFramesCount, 32, 32, 848, 224);
    _spawnerRotationCenter = {16, 16};
    // The stun, mark and warning effects each have a boss twin with its own frame count. Stun and
    // warning use the same sheet position for both; marks have separate rows.
    _stunEffectFrames = FrameStrip(StunEffectFrameCount, 48, 32, 1520, 2016);
    _stunEffectRotationCenter = {24, 16};
    _bossStunEffectFrames = FrameStrip(BossStunEffectFrameCount, 48, 32, 1520, 2016);
    _bossStunEffectRotationCenter = {24, 16};
    _markFrames = FrameStrip(MarkFrameCount, 16, 16, 1312, 2032);
    _markRotationCenter = {8, 8};
    _bossMarkFrames = FrameStrip(BossMarkFrameCount, 16, 16, 1312, 2016);
    _bossMarkRotationCenter = {8, 8};
    _warningFrames = FrameStrip(WarningFrameCount, 16, 16, 880, 208);
    // Three pixels below the middle of the 16×16 frame, unlike the other centres here, which are
    // at half the size.
    _warningRotationCenter = {8, 11};
    _bossWarningFrames = FrameStrip(BossWarningFrameCount, 16, 16, 880, 208);
    _bossWarningRotationCenter = {8, 11};
    _targetFrames = FrameStrip(TargetFrameCount, 48, 48, 0, 752);
    _targetRotationCenter = {24, 24};
    _enemyTranquilizedRectangles = {FrameStrip(8, 16, 32, 0, 352), FrameStrip(8, 16, 32, 128, 352)};
    _enemyTranquilizedCenter = {8, 16};
    // The second strip's frames are 135 high instead of 144, yet both share the centre (72, 72),
    // so y = 72 lies slightly below the second's middle.
    _hitParticleFrames = {FrameStrip(HitParticleFrameCount, 144, 144, 880, 1360),
                          FrameStrip(HitParticleFrameCount, 144, 135, 0, 1913)};
    _hitParticleRotationCenter = {72, 72};
    for (size_t s = 0; s < GlowStrips.size(); ++s)
        if (GlowStrips[s].N > 0) _enemyGlowRectangles[s] = Keep(StripOf(GlowStrips[s]));
    _enemyGlowCenters = GlowCenters;
}

const FrameList& WorldAtlas::GetDoorRectangles(DoorType type, DoorState state) const {
    // The orientation is always 0 to 3 and needs no check; the state comes from the caller, and
    // at() throws std::out_of_range if it is beyond the table.
    return _doorsRectangles[size_t(DoorOrientation(type))].at(size_t(state));
}

int32_t WorldAtlas::GetDoorRectanglesCount(DoorState state) const {
    // Any orientation would do, since all are built from the same frame numbers;
    // ClosingBlinkingRed gives 12.
    return int32_t(_doorsRectangles[0].at(size_t(state)).size());
}

const FrameList& WorldAtlas::GetDoorArrowRectangles(DoorType type) const {
    bool side = type == DoorType::West || type == DoorType::East;
    return _doorArrowRectangles[side ? 1 : 0];
}

const FrameList* WorldAtlas::GetBossDoorRectangle(DoorType type, BossDoorPart part, BossDoorLockState state) const {
    // May be null, for instance for the Top part in the Open state; a part or state beyond the
    // table throws instead.
    return _bossDoorRectangles[size_t(BossDoorOrientation(type))].at(size_t(part)).at(size_t(state));
}

// Callers ask with NPCType::None and with parts a character lacks; both simply have no frames.
const FrameList* WorldAtlas::GetNPCFrames(NPCType npc, NPCPartType part) const {
    auto n = size_t(int(npc)), p = size_t(int(part));  // a negative value wraps past the end
    // The character test must come first, because the part test indexes the table with n.
    if (n >= _npcRectangles.size() || p >= _npcRectangles[n].size()) return nullptr;
    return _npcRectangles[n][p];
}

}  // namespace qv

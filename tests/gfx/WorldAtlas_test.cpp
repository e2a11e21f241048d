/*
 * Pins down the source rectangles, centres and colours that the atlas hands out for doors, boss
 * doors, characters, room props and effects. One atlas is built and shared read-only by the tests.
 * Tables of cases go through ExpectFrames, which compares a strip's length and its two end frames,
 * and single frames are checked by index where a strip wraps or repeats. When there is nothing to
 * draw, a lookup may answer with a null pointer, an empty list or std::out_of_range, and the tests
 * hold these three apart.
 */
#include "gfx/WorldAtlas.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "state/NeighbourTypes.h"

namespace qv {
namespace {

// Built at the first call and kept until the program ends. It is const, so the tests can run in
// any order without affecting one another, and the pointers in the case tables stay valid.
const WorldAtlas& Atlas() {
    static const WorldAtlas atlas;
    return atlas;
}

// A frame list told by its length and its first and last frames.
struct FramesCase {
    const char* Name;
    // A pointer, because some lookups return null for an absent picture; lists that come as a
    // reference are passed by their address.
    const FrameList* List;
    size_t Count;
    // The frames between these two are not compared, so a strip that wraps needs a check by index
    // of its own.
    Rectangle First, Last;
};

// A failed assertion ends only this function, so the caller's loop goes on to the next case, and
// the trace names the one that failed.
void ExpectFrames(const FramesCase& c) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(c.List, nullptr);
    // Has to come before front and back, which are undefined on an empty list; the cases here all
    // expect at least one frame.
    ASSERT_EQ(c.List->size(), c.Count);
    EXPECT_EQ(c.List->front(), c.First);
    EXPECT_EQ(c.List->back(), c.Last);
}

TEST(WorldAtlasDoors, FramesFollowStateNumbersAndWrapLyingDoorsEveryNineFrames) {
    const WorldAtlas& a = Atlas();
    // Standing doors, 16 by 48, lie in a single row, so frame n starts at X = 16 * n: opened is
    // frame 22, at 352. Lying doors, 48 by 16, have nine frames to a row: south's frame 22 is in
    // row 22 / 9 = 2, column 4, which gives X = 4 * 48 = 192 and Y = 144 + 2 * 16 = 176.
    const FramesCase cases[] = {
        {"north opening wraps its tenth frame", &a.GetDoorRectangles(DoorType::North, DoorState::Opening), 10,
         {0, 96, 48, 16}, {0, 112, 48, 16}},
        {"no side takes the west door", &a.GetDoorRectangles(DoorType::None, DoorState::Opened), 1,
         {352, 0, 16, 48}, {352, 0, 16, 48}},
        {"a set of sides takes the west door", &a.GetDoorRectangles(DoorType(3), DoorState::ClosedRed), 1,
         {336, 0, 16, 48}, {336, 0, 16, 48}},
        {"east closing red ends on the red blink", &a.GetDoorRectangles(DoorType::East, DoorState::ClosingBlinkingRed),
         12, {160, 48, 16, 48}, {336, 48, 16, 48}},
        {"south closed green is frame 18, third row", &a.GetDoorRectangles(DoorType::South, DoorState::ClosedGreen), 1,
         {0, 176, 48, 16}, {0, 176, 48, 16}},
        {"south opened is frame 22", &a.GetDoorRectangles(DoorType::South, DoorState::Opened), 1, {192, 176, 48, 16},
         {192, 176, 48, 16}},
        {"west blinking green repeats 16-18", &a.GetDoorRectangles(DoorType::West, DoorState::ClosedBlinkingGreen), 6,
         {256, 0, 16, 48}, {288, 0, 16, 48}},
    };
    for (const auto& c : cases) ExpectFrames(c);
    // The ninth frame is the last of its row, at 8 * 48 = 384; the tenth starts the next row at X
    // 0.
    EXPECT_EQ(a.GetDoorRectangles(DoorType::North, DoorState::Opening)[8], Rectangle(384, 96, 48, 16));
    const FrameList& green = a.GetDoorRectangles(DoorType::East, DoorState::ClosingBlinkingGreen);
    EXPECT_EQ(green[6], Rectangle(256, 48, 16, 48));  // frame 16 follows the six closing frames
    // The blink is frames 16-18 shown twice, so index 9 is frame 16 again, and the list comes to 6
    // + 2 * 3 = 12 frames.
    EXPECT_EQ(green[9], green[6]);
}

TEST(WorldAtlasDoors, CountsAndFailures) {
    // The count depends on the state alone, so no side is passed. It has to agree with the length
    // of the list for that state, such as 10 for opening.
    const std::pair<DoorState, int> counts[] = {
        {DoorState::Opening, 10}, {DoorState::ClosingBlinkingRed, 12}, {DoorState::ClosingBlinkingGreen, 12},
        {DoorState::Opened, 1},   {DoorState::ClosedRed, 1},           {DoorState::ClosedGreen, 1},
        {DoorState::ClosedBlinkingGreen, 6},
    };
    for (auto [state, count] : counts) EXPECT_EQ(Atlas().GetDoorRectanglesCount(state), count) << int(state);
    // None of these values has frames, and both lookups throw for them rather than answer with an
    // empty list or 0.
    for (DoorState bad : {DoorState::Count, DoorState::None, DoorState(-1)}) {
        EXPECT_THROW(Atlas().GetDoorRectangles(DoorType::West, bad), std::out_of_range);
        EXPECT_THROW(Atlas().GetDoorRectanglesCount(bad), std::out_of_range);
    }
}

TEST(WorldAtlasDoors, ArrowsPointAlongTheDoor) {
    // DoorType::None goes with the lying doors here, although GetDoorRectangles gives it the west
    // door; the two defaults are not the same.
    const std::pair<DoorType, Rectangle> cases[] = {
        {DoorType::West, {80, 192, 16, 16}}, {DoorType::East, {80, 192, 16, 16}},
        {DoorType::North, {0, 192, 16, 16}}, {DoorType::South, {0, 192, 16, 16}},
        {DoorType::None, {0, 192, 16, 16}},
    };
    for (auto [type, first] : cases) {
        const FrameList& arrows = Atlas().GetDoorArrowRectangles(type);
        ASSERT_EQ(arrows.size(), size_t(WorldAtlas::DoorArrawFrames));
        EXPECT_EQ(arrows[0], first) << int(type);
        // The frames are 16 wide and side by side, so the fifth starts 4 * 16 = 64 after the
        // first.
        EXPECT_EQ(arrows[4].X, first.X + 64);
    }
}

TEST(WorldAtlasBossDoors, PartsByOrientationAndState) {
    const WorldAtlas& a = Atlas();
    using P = BossDoorPart;
    using S = BossDoorLockState;
    // Each strip runs along one row in steps of its frame width: the east leaf's 21 frames end at
    // 32 + 20 * 32 = 672. Standing and lying doors have separate pictures, and their backgrounds
    // swap width and height. A door without a side takes the lying picture, unlike the plain
    // doors, where it takes the west one.
    const FramesCase cases[] = {
        {"east leaf opening", a.GetBossDoorRectangle(DoorType::East, P::Door, S::Opening), 21, {32, 784, 32, 80},
         {672, 784, 32, 80}},
        {"north background", a.GetBossDoorRectangle(DoorType::North, P::Background, S::NoLock), 1,
         {432, 0, 176, 80}, {432, 0, 176, 80}},
        {"west background", a.GetBossDoorRectangle(DoorType::West, P::Background, S::NoLock), 1, {608, 0, 80, 176},
         {608, 0, 80, 176}},
        {"west left lock hit", a.GetBossDoorRectangle(DoorType::West, P::Left, S::LockedHit), 9, {256, 464, 64, 48},
         {768, 464, 64, 48}},
        {"no side takes the lying top lock", a.GetBossDoorRectangle(DoorType::None, P::Top, S::Opening), 5,
         {1056, 208, 48, 48}, {1248, 208, 48, 48}},
        {"south right lock unlocked", a.GetBossDoorRectangle(DoorType::South, P::Right, S::Unlocked), 1,
         {1008, 320, 48, 64}, {1008, 320, 48, 64}},
        {"west runes", a.GetBossDoorRectangle(DoorType::West, P::Runes, S::NoLock), 15, {784, 32, 32, 16},
         {1232, 32, 32, 16}},
        {"north leaf with two locks", a.GetBossDoorRectangle(DoorType::North, P::Door, S::TwoLocksOverlay), 1,
         {1840, 384, 80, 32}, {1840, 384, 80, 32}},
    };
    for (const auto& c : cases) ExpectFrames(c);
}

TEST(WorldAtlasBossDoors, StatesWithoutPictureAreAbsentAndBadIndicesFail) {
    using P = BossDoorPart;
    using S = BossDoorLockState;
    // In these rows the side, part and state are valid one by one but have no picture together.
    // The answer is null, so a caller has to test the pointer before using the list.
    const std::tuple<DoorType, P, S> absent[] = {
        {DoorType::South, P::Background, S::Locked}, {DoorType::East, P::Top, S::Open},
        {DoorType::West, P::Left, S::SingleLockOverlay}, {DoorType::North, P::Door, S::NoLock},
        {DoorType::North, P::Door, S::Unlocking}, {DoorType::East, P::Runes, S::Locked},
    };
    for (auto [type, part, state] : absent)
        EXPECT_EQ(Atlas().GetBossDoorRectangle(type, part, state), nullptr) << int(part) << "/" << int(state);
    // The end markers lie past the table, which counts as an error and not as an absent picture.
    EXPECT_THROW(Atlas().GetBossDoorRectangle(DoorType::North, P::Count, S::NoLock), std::out_of_range);
    EXPECT_THROW(Atlas().GetBossDoorRectangle(DoorType::North, P::Top, S::Count), std::out_of_range);
}

TEST(WorldAtlasCharacters, PresentAbsentAndOutOfTable) {
    // Numbers outside the enums answer null here, where the door lookups throw. The rows try both
    // ends: -1 and -2 below the range, the end markers just past it, and 1 << 30 far beyond, where
    // an unchecked index would read outside the table.
    const struct {
        NPCType Npc;
        NPCPartType Part;
        size_t Count;  // 0: absent
        Rectangle First;
    } cases[] = {
        {NPCType::Hub, NPCPartType::Sleeping, 16, {784, 160, 48, 48}},
        {NPCType::Hub, NPCPartType::NPC, 6, {1552, 160, 48, 48}},
        {NPCType::Merchant3, NPCPartType::Drone, 8, {1808, 1088, 16, 32}},
        {NPCType::Merchant2, NPCPartType::NPC, 6, {1520, 1024, 48, 48}},
        {NPCType::Merchant, NPCPartType::Sleeping, 0, {}},
        {NPCType::Help, NPCPartType::Drone, 0, {}},
        {NPCType::None, NPCPartType::NPC, 0, {}},
        {NPCType::Count, NPCPartType::NPC, 0, {}},
        {NPCType(-1), NPCPartType::NPC, 0, {}},
        {NPCType(1 << 30), NPCPartType::NPC, 0, {}},
        {NPCType::Hub, NPCPartType::Count, 0, {}},
        {NPCType::Hub, NPCPartType(-2), 0, {}},
    };
    for (const auto& c : cases) {
        const FrameList* frames = Atlas().GetNPCFrames(c.Npc, c.Part);
        // The rows carry no name, so the two numbers tell which one failed.
        SCOPED_TRACE(testing::Message() << int(c.Npc) << "/" << int(c.Part));
        if (c.Count == 0) {
            EXPECT_EQ(frames, nullptr);
            // The checks below would read through the null pointer.
            continue;
        }
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames->size(), c.Count);
        EXPECT_EQ(frames->front(), c.First);
    }
    // Neither 1825 nor 1071 is a multiple of 16, so this position does not follow from a grid of
    // 16 by 16 frames.
    EXPECT_EQ(Atlas().NPCCanTalkRectangles()[1], Rectangle(1825, 1071, 16, 16));
}

TEST(WorldAtlasRoomProps, TutorialHasEmptyNotAbsentComputerAndStela) {
    const WorldAtlas& a = Atlas();
    for (int t = 0; t < WorldAtlas::TilesetCount; ++t) {
        SCOPED_TRACE(t);
        // Tileset 4 keeps its slot in each array, so the others stay at their own index, but its
        // stela and computer lists are empty. Code that takes the first computer list or the front
        // stela frame has to check the size first.
        bool tutorial = t == 4;
        EXPECT_EQ(a.RoomStelaRectangles()[size_t(t)].empty(), tutorial);
        EXPECT_EQ(a.RoomComputerRectangles()[size_t(t)].size(), tutorial ? 0u : 2u);
        // Chests are there for each tileset, the tutorial's included, with one list per state.
        EXPECT_EQ(a.RoomChestRectangles()[size_t(t)].size(), size_t(ChestState::Count));
    }
    // The two computer lists differ in length: six frames in the first, a single one in the
    // second.
    const auto& hub = a.RoomComputerRectangles()[1];
    ASSERT_EQ(hub[0].size(), 6u);
    EXPECT_EQ(hub[0][0], Rectangle(640, 112, 48, 32));
    EXPECT_EQ(hub[1], FrameList{Rectangle(640, 80, 48, 32)});
    EXPECT_EQ(a.RoomComputerRectangles()[7][1], FrameList{Rectangle(0, 896, 48, 32)});
    EXPECT_EQ(a.RoomStelaRectangles()[0].back(), Rectangle(432, 816, 48, 48));
}

TEST(WorldAtlasRoomProps, ChestsOfTilesetThreeSitHigher) {
    const auto& chests = Atlas().RoomChestRectangles();
    // The states share three rows of 48 by 32 frames, starting at Y 928, or at 592 for tileset 3.
    // The first row has 7 idle frames, then activating from X = 7 * 48 = 336. The second has
    // activated. The third has 6 opening frames, then opened at X = 6 * 48 = 288. So opening in
    // tileset 3 is at Y = 592 + 2 * 32 = 656.
    const struct {
        int Tileset;
        ChestState State;
        size_t Count;
        Rectangle First;
    } cases[] = {
        {0, ChestState::Idle, 7, {0, 928, 48, 32}},     {0, ChestState::Activating, 3, {336, 928, 48, 32}},
        {5, ChestState::Opened, 1, {288, 992, 48, 32}}, {3, ChestState::Idle, 7, {0, 592, 48, 32}},
        {3, ChestState::Activated, 7, {0, 624, 48, 32}}, {3, ChestState::Opening, 6, {0, 656, 48, 32}},
        {4, ChestState::Opening, 6, {0, 992, 48, 32}},
    };
    for (const auto& c : cases) {
        const FrameList& f = chests[size_t(c.Tileset)][size_t(c.State)];
        // Fatal, because front on an empty list would be undefined.
        ASSERT_EQ(f.size(), c.Count) << c.Tileset << "/" << int(c.State);
        EXPECT_EQ(f.front(), c.First) << c.Tileset << "/" << int(c.State);
    }
}

TEST(WorldAtlasRoomProps, FixturesSpotRows) {
    const WorldAtlas& a = Atlas();
    // Sink water has 18 frames to a row: the last, index 39, is in row 2, column 39 - 36 = 3, so X
    // = 3 * 112 = 336 and Y = 1856 + 2 * 32 = 1920. The hub parts differ in size, so their places
    // cannot be worked out by a fixed step as in the other strips.
    const FramesCase cases[] = {
        {"altar deactivating", &a.UpgradeTowerFrames()[size_t(UpgradeTowerState::Deactivating)], 5,
         {1152, 880, 64, 96}, {1408, 880, 64, 96}},
        {"small altar idle", &a.MiniUpgradeTowerFrames()[size_t(UpgradeTowerState::Idle)], 10, {528, 1000, 64, 24},
         {1104, 1000, 64, 24}},
        {"blood activating", &a.UpgradeBloodFrames()[size_t(UpgradeTowerState::Activating)], 15, {784, 64, 80, 96},
         {1904, 64, 80, 96}},
        {"sink water wraps at 18", &a.SinkWaterRectangles(), 40, {0, 1856, 112, 32}, {336, 1920, 112, 32}},
        {"sink meter", &a.SinkMeterRectangles(), 6, {176, 1968, 15, 28}, {251, 1968, 15, 28}},
        {"portal appearing", &a.BossPortalFrames()[size_t(BossPortalState::Appearing)], 19, {0, 1152, 96, 128},
         {1728, 1152, 96, 128}},
        {"hub parts", &a.HubPartsFrames(), 43, {0, 70, 32, 29}, {368, 840, 368, 24}},
    };
    for (const auto& c : cases) ExpectFrames(c);
    // This state, like the portal's PreAppearing below, has a slot but no frames. The list is
    // empty rather than null, so a frame index into it is never valid.
    EXPECT_TRUE(a.UpgradeBloodFrames()[size_t(UpgradeTowerState::Activated)].empty());
    EXPECT_TRUE(a.BossPortalFrames()[size_t(BossPortalState::PreAppearing)].empty());
    EXPECT_EQ(a.SinkWaterRectangles()[18], Rectangle(0, 1888, 112, 32));
    // Parts 3 and 4 are the same size and side by side, the second starting at X = 0 + 368. Hub
    // parts are found by index, so their order matters as much as their rectangles.
    EXPECT_EQ(a.HubPartsFrames()[3], Rectangle(0, 232, 368, 24));
    EXPECT_EQ(a.HubPartsFrames()[4], Rectangle(368, 232, 368, 24));
    EXPECT_EQ(a.SinkRectangle(), Rectangle(0, 1952, 176, 96));
}

TEST(WorldAtlasRoomProps, BackgroundTintsByTileset) {
    // Indexed by tileset first, then by the tint's number within that tileset.
    const auto& colors = Atlas().RoomBackgroundColors();
    const struct {
        int Tileset, Index;
        Color Expected;
    } cases[] = {
        {0, 1, {52, 26, 62}}, {7, 13, {151, 56, 56}}, {2, 1, {37, 36, 66}}, {3, 13, {38, 79, 110}},
        {4, 9, {35, 54, 99}}, {5, 9, {84, 37, 56}},  {1, 3, {255, 173, 59}},
    };
    for (const auto& c : cases) EXPECT_EQ(colors[size_t(c.Tileset)][size_t(c.Index)], c.Expected) << c.Tileset;
    // Goes over the whole table, so tints not named in the cases above have to be opaque as well.
    for (const auto& row : colors)
        for (Color c : row) EXPECT_EQ(c.A, 255);
}

TEST(WorldAtlasEffects, GlowOfCountIsAbsentWithZeroCentre) {
    const auto& glows = Atlas().EnemyGlowRectangles();
    const auto& centres = Atlas().EnemyGlowCenters();
    // The arrays have a slot for EnemySize::Count too, so indexing with it is valid but gives
    // null; the glow has to be tested before it is drawn.
    EXPECT_EQ(glows[size_t(EnemySize::Count)], nullptr);
    EXPECT_EQ(centres[size_t(EnemySize::Count)], Vector2(0, 0));
    // Each centre is half the frame's size, such as 96 / 2 = 48 for the boss, so a glow with a new
    // frame size needs a new centre with it.
    const struct {
        EnemySize Size;
        Rectangle First;
        Vector2 Centre;
    } cases[] = {
        {EnemySize::Small, {1040, 256, 32, 32}, {16, 16}},
        {EnemySize::Medium, {800, 256, 48, 48}, {24, 24}},
        {EnemySize::Large, {480, 256, 64, 64}, {32, 32}},
        {EnemySize::Boss, {0, 256, 96, 96}, {48, 48}},
    };
    for (const auto& c : cases) {
        const FrameList* glow = glows[size_t(c.Size)];
        ASSERT_NE(glow, nullptr) << int(c.Size);
        EXPECT_EQ(glow->size(), 5u);
        EXPECT_EQ(glow->front(), c.First);
        EXPECT_EQ(centres[size_t(c.Size)], c.Centre);
    }
}

TEST(WorldAtlasEffects, StripsAndCentres) {
    const WorldAtlas& a = Atlas();
    // The two spawner strips share a row: charging ends at X 816 and the other begins one 32 pixel
    // step later, at 848. A frame added to the first would therefore run into the second.
    const FramesCase cases[] = {
        {"spawner charging", &a.GetSpawnerRectangles(true), 4, {720, 224, 32, 32}, {816, 224, 32, 32}},
        {"spawner", &a.GetSpawnerRectangles(false), 13, {848, 224, 32, 32}, {1232, 224, 32, 32}},
        {"stun", &a.StunEffectFrames(), 11, {1520, 2016, 48, 32}, {2000, 2016, 48, 32}},
        {"mark", &a.MarkFrames(), 13, {1312, 2032, 16, 16}, {1504, 2032, 16, 16}},
        {"boss mark", &a.BossMarkFrames(), 13, {1312, 2016, 16, 16}, {1504, 2016, 16, 16}},
        {"warning", &a.BossWarningFrames(), 7, {880, 208, 16, 16}, {976, 208, 16, 16}},
        {"target", &a.TargetFrames(), 6, {0, 752, 48, 48}, {240, 752, 48, 48}},
        {"hit particle 1", &a.HitParticleFrames()[1], 7, {0, 1913, 144, 135}, {864, 1913, 144, 135}},
        {"tranquilized right", &a.EnemyTranquilizedRectangles()[1], 8, {128, 352, 16, 32}, {240, 352, 16, 32}},
    };
    for (const auto& c : cases) ExpectFrames(c);
    // The warning's frames are 16 by 16, so Y 11 is 3 pixels below the middle; this centre cannot
    // be replaced by half the frame size.
    EXPECT_EQ(a.WarningRotationCenter(), Vector2(8, 11));
    EXPECT_EQ(a.StunEffectRotationCenter(), Vector2(24, 16));
    // The frames are 144 by 135: 72 is half the width, while half the height would be 67.5.
    EXPECT_EQ(a.HitParticleRotationCenter(), Vector2(72, 72));
    EXPECT_EQ(a.EnemyTranquilizedCenter(), Vector2(8, 16));
}

}  // namespace
}  // namespace qv

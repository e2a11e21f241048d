/*
 * Checks how StoreRunState turns the level being played into a RunState snapshot that can be
 * resumed. The fake rooms and level implement the snapshot interfaces with plain fields,
 * LevelWorld hands the level to the state, and CaptureRig links the two. A test describes its
 * rooms, points World.Level at them, stores the run and reads the grids and run values from
 * GetRunState. The last test carries a snapshot through a save file and back into a run.
 */
#include <gtest/gtest.h>

#include <map>

#include "SaveFixtures.h"
#include "StateFakes.h"

using namespace qv;
using namespace qv::test;

namespace {

// The defaults describe a cleared normal room without drops, computer or stela, so a test sets
// only what it is about. A coordinate of -1 means the room has no such object.
struct FakeRoom : ISnapshotRoom {
    int32_t RoomId = 0;
    RoomType Kind = RoomType::Normal;
    ShopType Shop = ShopType::Normal;
    bool Cleared = true, UpgradeIdle = true, ActivableChest = true, WorkingComputer = true;
    int32_t CompX = -1, CompY = -1, StelX = -1, StelY = -1;
    // Two kinds of absence: no vector means the room has no drop slots at all, an empty element
    // means a slot with nothing in it.
    std::optional<std::vector<std::optional<SnapshotDrop>>> Slots;

    int32_t Id() const override { return RoomId; }
    RoomType Type() const override { return Kind; }
    ShopType GetShopType() const override { return Shop; }
    RoomDifficulty Difficulty() const override { return RoomDifficulty::Easier; }
    bool IsRoomCleared() const override { return Cleared; }
    bool IsUpgradeIdle() const override { return UpgradeIdle; }
    bool HasActivableChest() const override { return ActivableChest; }
    int32_t ComputerX() const override { return CompX; }
    int32_t ComputerY() const override { return CompY; }
    bool HasComputer() const override { return WorkingComputer; }
    int32_t StelaX() const override { return StelX; }
    int32_t StelaY() const override { return StelY; }
    std::optional<size_t> DropSlots() const override {
        return Slots ? std::optional<size_t>(Slots->size()) : std::nullopt;
    }
    // Valid only when DropSlots returned a count and the slot is below it; nothing is checked
    // here.
    std::optional<SnapshotDrop> Drop(size_t slot) const override { return (*Slots)[slot]; }
};

// A level of W x 1 rooms, the player in the first one.
struct FakeLevel : ISnapshotLevel {
    std::vector<std::optional<FakeRoom>> Rooms;
    int Width() const override { return int(Rooms.size()); }
    int Height() const override { return 1; }
    // The pointer leads into Rooms, so the vector must not change while a capture reads it. A cell
    // without a room gives null.
    const ISnapshotRoom* Room(int x, int) const override { return Rooms[size_t(x)] ? &*Rooms[size_t(x)] : nullptr; }
    MapRoomState MapState(int x, int) const override { return x == 0 ? MapRoomState::Visited : MapRoomState::Hidden; }
    Vector2 LastPlayerPosition() const override { return {40, 200}; }
    int CurrentRoomX() const override { return 0; }
    int CurrentRoomY() const override { return 0; }
};

struct LevelWorld : FakeWorld {
    // Not owned: the test's level must outlive each StoreRunState call. Null stands for no level
    // being loaded.
    const ISnapshotLevel* Level = nullptr;
    const ISnapshotLevel* SnapshotLevel() const override { return Level; }
};

SnapshotDrop Offer(int32_t type) {
    SnapshotDrop d;
    d.Type = type;
    d.Position = {100, 150};
    d.CurrentShopRotation = 1;
    d.PriceModifier = 1;
    d.WeaponMod1 = PlayerWeaponMod::Bleeding;
    // The rotation is built around the item's own type, so the shop test can tell whose rotation
    // was captured: item 61 must come back with 61, 3, 4.
    d.ShopRotation = std::vector<int32_t>{type, 3, 4};
    return d;
}

struct CaptureRig {
    // Declared before Rig so that it is destroyed after it, as the state holds a pointer to this
    // world.
    LevelWorld World;
    StateRig Rig;
    CaptureRig() {
        // SetLinks takes the whole set of links, so the rig's own fakes are passed again and only
        // the world is replaced.
        Rig.State->SetLinks(GameStateLinks{&World, &Rig.Interface, &Rig.Sound, &Rig.Preferences, &Rig.Achievements,
                                           &Rig.Catalogs, &Rig.Rules, &Rig.Random, [] { return std::filesystem::path(); }});
        Rig.GoToTileset(2);
    }
};

}  // namespace

// Which rooms come back done (and so keep their drops), by kind.
TEST(RunCapture, RoomsCountAsDoneByTheirKind) {
    // Fights count as done once cleared, shops and secret rooms even when not cleared, altars when
    // no longer idle and challenges when the chest is no longer waiting. Spawn, pre-boss and sink
    // rooms are not done although they are cleared.
    struct Case { const char* What; RoomType Kind; bool Cleared, UpgradeIdle, ActivableChest, Done; };
    const Case cases[] = {
        {"cleared fight", RoomType::Normal, true, true, true, true},
        {"fight still on", RoomType::Boss, false, true, true, false},
        {"spawn", RoomType::Spawn, true, true, true, false},
        {"pre-boss", RoomType::PreBoss, true, true, true, false},
        {"shop", RoomType::Shop, false, true, true, true},
        {"secret", RoomType::Secret, false, true, true, true},
        {"altar untouched", RoomType::Upgrade, true, true, true, false},
        {"altar used", RoomType::Upgrade, false, false, true, true},
        {"chest waiting", RoomType::Challenge, true, true, true, false},
        {"chest opened", RoomType::Challenge, false, true, false, true},
        {"sink", RoomType::Sink, true, true, true, false},
    };
    for (const Case& c : cases) {
        CaptureRig rig;
        FakeRoom room;
        room.Kind = c.Kind;
        room.Cleared = c.Cleared;
        room.UpgradeIdle = c.UpgradeIdle;
        room.ActivableChest = c.ActivableChest;
        // Every room gets one drop, so the drops grid shows whether it was kept: a room that is
        // not done must have a null entry.
        room.Slots = std::vector<std::optional<SnapshotDrop>>{Offer(7)};
        FakeLevel level;
        level.Rooms = {room};
        rig.World.Level = &level;
        rig.Rig->StoreRunState();
        const RunState& s = rig.Rig->GetRunState();
        EXPECT_EQ(s.RoomClearState->At(0, 0) != 0, c.Done) << c.What;
        EXPECT_EQ(s.Drops->At(0, 0) != nullptr, c.Done) << c.What;
    }
}

TEST(RunCapture, ShopKeepsWhatIsLeftWithItsRotation) {
    CaptureRig rig;
    FakeRoom shop;
    shop.Kind = RoomType::Shop;
    shop.Shop = ShopType::Weapon;
    shop.RoomId = 5;
    SnapshotDrop bought = Offer(60);
    bought.IsAcquired = true;
    // The bought item and the empty slot must both come back as -1, so the remaining one keeps its
    // index 2 and matches the shop's layout.
    shop.Slots = std::vector<std::optional<SnapshotDrop>>{bought, std::nullopt, Offer(61)};
    FakeRoom start;
    start.RoomId = 1;
    start.CompX = 20;
    start.CompY = 10;
    // A computer with a position that no longer works must be captured as destroyed, not as
    // absent.
    start.WorkingComputer = false;
    FakeLevel level;
    level.Rooms = {start, std::nullopt, shop};
    rig.World.Level = &level;
    rig.Rig->StoreRunState();

    const RunState& s = rig.Rig->GetRunState();
    // The level is three cells wide: start, gap, shop. The gap is stored as -1.
    EXPECT_EQ(s.Level->At(1, 0), -1);
    EXPECT_EQ(s.Level->At(2, 0), 5);
    EXPECT_EQ(s.WeaponShopX, 2);
    EXPECT_EQ(s.CursedShopX, -1);
    // ComputerX is the room's place in the level, ComputerPosX the computer's position inside that
    // room.
    EXPECT_EQ(s.ComputerX, 0);
    EXPECT_EQ(s.ComputerPosX, 20);
    EXPECT_TRUE(s.ComputerDestoryed);
    EXPECT_EQ(s.StelaX, -1);
    const DropRunState& drops = *s.Drops->At(2, 0);
    EXPECT_EQ(drops.Items, (std::vector<int32_t>{-1, -1, 61}));
    EXPECT_EQ(drops.PriceModifier[2], 1);
    EXPECT_EQ(drops.CurrentShopRotations[2], 1);
    EXPECT_EQ(*drops.ShopRotations[2], (std::vector<int32_t>{61, 3, 4}));
    // A bought slot loses its rotation along with its item.
    EXPECT_FALSE(drops.ShopRotations[0].has_value());
    EXPECT_EQ(s.PlayerPosition.Y, 200);
    EXPECT_EQ(s.CurrentTileset, 2);
    EXPECT_TRUE(s.IsValid());
    EXPECT_EQ(s.Problem(nullptr), "");
}

TEST(RunCapture, WithoutALevelTheCaptureIsNeverResumable) {
    CaptureRig rig;
    // World.Level is still null here, so no grids can be built and the player has no cell, which
    // makes the snapshot invalid.
    rig.Rig->StoreRunState();
    const RunState& s = rig.Rig->GetRunState();
    EXPECT_EQ(s.PlayerLevelX, -1);
    EXPECT_FALSE(s.HasGrids());
    EXPECT_FALSE(s.IsValid());
    EXPECT_EQ(s.PlayerHP, rig.Rig->PlayerHP()) << "the run values are captured all the same";
}

// Captured, saved on the exit to the title, read at the next start, then resumed into a new run.
TEST(RunCapture, CapturedRunComesBackAfterASaveAndALoad) {
    CaptureRig rig;
    TempSaveFolder folder;
    rig.Rig.SaveFolder = folder.Path;
    // The links are set again for the folder function alone: the one from CaptureRig does not lead
    // to the temporary folder.
    rig.Rig->SetLinks(GameStateLinks{&rig.World, &rig.Rig.Interface, &rig.Rig.Sound, &rig.Rig.Preferences,
                                     &rig.Rig.Achievements, &rig.Rig.Catalogs, &rig.Rig.Rules, &rig.Rig.Random,
                                     [&] { return folder.Path; }});
    // A suspended run is written to the file only under this setting; with Once it would stay in
    // memory and be missing after the load.
    rig.Rig.Preferences.SetReplayIntro(ReplayIntroType::Never);
    rig.Rig->SetHasStartedGame();
    FakeRoom room;
    room.RoomId = 3;
    FakeLevel level;
    level.Rooms = {room};
    rig.World.Level = &level;
    rig.Rig->SetPlayerMoney(250);
    rig.Rig->SetPlayerHP(4);
    rig.Rig->StoreRunState();
    rig.Rig->SaveStates(true, false);

    // Wipes the progress and the run values from memory, so whatever is found below must come from
    // the file.
    rig.Rig->WipeSave();
    rig.Rig->Reset(false);
    rig.Rig->LoadStates();
    ASSERT_TRUE(rig.Rig->HasRunState());
    // Starts from the snapshot instead of afresh: tileset 2, 250 money and 4 HP replace the values
    // of the reset.
    rig.Rig->SetNewGame(false);
    EXPECT_EQ(rig.Rig->Tileset(), 2);
    EXPECT_EQ(rig.Rig->PlayerMoney(), 250);
    EXPECT_EQ(rig.Rig->PlayerHP(), 4);
    // The snapshot is used up once restored, so the same run cannot be resumed twice.
    rig.Rig->SetRunStateRestored();
    EXPECT_FALSE(rig.Rig->HasRunState());
}

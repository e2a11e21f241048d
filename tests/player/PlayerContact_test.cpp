// The player's body against the room: the post-game floor challenge, the special tiles under the player (touch,
// smash-dash damage, harmful tiles) and the drops it stands at, driven through the player's own step.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixtures.h"
#include "PlayerProbe.h"
#include "rooms/RoomEnemySeams.h"
#include "support/FakeEnemySeams.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv::test {
namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr int32_t FloorRow = 25;  // floor top at y 200
constexpr float StandingY = 192;  // the collider's bottom is 8 below the position

// What a room needs to hold a fight: enemies that stay alive, and neighbours that answer quietly.
struct StandingEnemy final : QuietEnemy {
    bool IsAlive() const override { return true; }
    void SetPosition(Vector2) override {}
    void InitGameplay(bool, Room*, bool) override {}
    void LoadAssets() override {}
};
struct StandingEnemies final : IEnemyCatalog {
    std::shared_ptr<IEnemy> CopyEnemy(EnemySize, int32_t, Vector2, bool) const override {
        return std::make_shared<StandingEnemy>();
    }
    std::shared_ptr<IEnemy> CopyBoss(int32_t) const override { return std::make_shared<StandingEnemy>(); }
};
struct QuietPool final : IActiveEnemyPool {
    void AddEnemy(std::shared_ptr<IEnemy>, Room&, bool) override {}
    void AddSpawner(std::shared_ptr<IEnemy>, Vector2) override {}
    void InitRoom(Room&, bool) override {}
    int32_t Count() const override { return 0; }
    bool IsReallyCleared() const override { return false; }
};
struct EmptyBullets final : IBulletPool {
    bool HasMoneyOrEnemy() const override { return false; }
};
struct QuietRoomWorld final : IRoomWorld {
    bool CanUnlockDoor() const override { return true; }
    void StartBattle() override {}
    void RevealSecretRoom(DoorType) override {}
    bool IsGreedBlocking() const override { return false; }
    ShopType CurrentSpecialShop() const override { return ShopType::Normal; }
    void ShowEndMessage(bool) override {}
    void PopUpgradeUI(bool) override {}
    void ActivateUpgrade() override {}
    void ShouldCashIn() override {}
    IRoomUpdatePlayer* Player() override { return nullptr; }
};
struct QuietRoomInterface final : ILiveRoomInterface {
    void LoadSkillTutorial() override {}
};
struct FightingRoomServices {
    StandingEnemies Enemies;
    QuietPool Pool;
    EmptyBullets Bullets;
    QuietRoomWorld World;
    QuietRoomInterface Interface;
    LiveRoomSeams Live{&Enemies, &Pool, &Bullets, &Bullets, &World, &Interface};
};

struct Contact : ::testing::Test {
    PlayerRig Rig;
    FightingRoomServices Fight;
    std::unique_ptr<qv::Room> Level;
    std::unique_ptr<Player> P;

    void SetUp() override { Rig.RoomDoubles.Services.Live = &Fight.Live; }

    // A room of world 2 with a floor; `fighting` puts one live enemy in it, so that it is not cleared.
    void Build(bool fighting, Vector2 at = {100, StandingY}, PlayerState state = PlayerState::OnGround) {
        Rig.State.GoToTileset(2);
        RoomRecord record;
        record.TextureId = 2;
        record.Collisions = FloorGrid(FloorRow);
        if (fighting) record.BaseWaves = {SpawnSequence{EnemySize::Small, 0, {40, 0}, 0, 0}};
        BinaryWriter writer;
        WriteRoomRecord(writer, record);
        const std::vector<uint8_t> bytes = writer.Take();
        BinaryReader reader(bytes, "RoomCatalog");
        qv::Room model(0, 0, ColliderType::Empty, Rig.RoomDoubles.Services);
        model.Load(reader, 1);
        Level = model.Copy(DoorType::None, DoorType::None, DoorType::None);
        ASSERT_EQ(Level->IsRoomCleared(), !fighting);
        P = Rig.Build(at);
        PlayerProbe::Place(*P, at, state);
        PlayerProbe::SetDroneNotSpinning(*P);
    }
    void Step(Vector2 move = {}) {
        P->Update(Frame, Frame, move, move, {}, false, false, false, false, false, false, false, *Level);
    }
    int HP() { return Rig.State->PlayerHP(); }
    void PostGameFloorChallenge(bool on = true) {
        Rig.State->SetIsPostGame(on);
        if (!on) return;
        while (Rig.State->PostGameFloorChallenge() == PostGameOptionType::Disabled)
            Rig.State->SwitchPostGame(RootElementType::FloorChallenge);
        ASSERT_NE(Rig.State->PostGameFloorChallenge(), PostGameOptionType::Disabled);
    }
    // A one-cell special tile object under the player's position, as the room's loader places them.
    std::shared_ptr<SpecialTileProperties> TileUnder(Vector2 at, SpecialTileRecord record) {
        const int32_t column = int32_t(at.X / 16), row = int32_t(at.Y / 16);
        SpecialTileGroup group = ObjectAt(record, column, row);
        PlaceSpecialTiles(std::span(&group, 1), Rig.RoomDoubles.Services, *Level->SpecialTiles());
        return (*Level->SpecialTiles())[size_t(row * 21 + column)]->Properties();
    }
};

TEST_F(Contact, FloorChallengeHurtsOnlyOnTheFloorOfARoomStillToClear) {
    struct Case {
        const char* what;
        bool postGame, fighting, onFloor;
        int hits;  // over one floor time and a bit
    };
    const Case cases[] = {
        {"standing in a fight", true, true, true, 1},
        {"a cleared room never hurts", true, false, true, 0},
        {"in the air the count stays at 0", true, true, false, 0},
        {"without the challenge", false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.fighting, c.onFloor ? Vector2{100, StandingY} : Vector2{100, 60},
              c.onFloor ? PlayerState::OnGround : PlayerState::Falling);
        PostGameFloorChallenge(c.postGame);
        const int before = HP();
        // Falling from y 60 takes longer than a floor time, so the airborne case never lands here.
        const int steps = int(GameSettings::PostGameFloorTime / Frame) + 2;
        for (int i = 0; i < steps; ++i) Step();
        EXPECT_EQ(before - HP() > 0 ? 1 : 0, c.hits);
    }
}

TEST_F(Contact, FloorChallengeRestartsItsCountAfterAHit) {
    Build(true);
    PostGameFloorChallenge();
    const int before = HP();
    int firstHit = -1;
    for (int i = 0; i < 200 && firstHit < 0; ++i) {
        Step();
        if (HP() < before) firstHit = i;
    }
    ASSERT_GE(firstHit, 0);
    EXPECT_NEAR((firstHit + 1) * Frame, GameSettings::PostGameFloorTime, 1.5f * Frame);
    // The next hit needs a whole floor time again: one step short of it, nothing more.
    const int afterFirst = HP();
    for (int i = 0; i < int(GameSettings::PostGameFloorTime / Frame) - 2; ++i) Step();
    EXPECT_EQ(HP(), afterFirst);
}

TEST_F(Contact, StandingStillDoesNotTouchATileMovingOverItDoesEveryStep) {
    SpecialTileRecord bell = PlainRecord();
    bell.ReactToTouch = true;
    bell.AttackSound = SoundEvent::None;
    bell.ChargeSound = SoundEvent::PlayerJump;  // any event: a touch plays it
    bell.TouchParticle = 5;

    Build(false);
    TileUnder(P->Position(), bell);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_TRUE(Rig.RoomDoubles.Particles.Added.empty()) << "standing still";

    Build(false, {100, 120}, PlayerState::Falling);
    TileUnder(P->Position(), bell);
    Step();
    EXPECT_EQ(Rig.RoomDoubles.Particles.Added.size(), 1u) << "falling through it";
}

TEST_F(Contact, HarmfulTileHurtsUnlessTheStepIsBlocked) {
    SpecialTileRecord spikes = PlainRecord();
    spikes.DamageStart = 0;
    spikes.DamageEnd = 0;  // harmful on its only frame
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked" : "free");
        Build(true);
        auto trap = TileUnder(P->Position(), spikes);
        trap->Update(Frame, false, P->Position(), true);  // armed by the room's first update in a fight
        ASSERT_TRUE(trap->IsHarmful());
        if (blocked) PlayerProbe::SetSpecial(*P, 2, 0);
        const int before = HP();
        Step();
        EXPECT_EQ(HP() < before, !blocked);
    }
}

// An object may claim any size: the player meets the room's own cells of it, whatever lies past the room.
TEST_F(Contact, ATrapOfAnySizeHurtsThePlayerOnIt) {
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {22, 1}, {1, 16}, {INT32_MAX, 1}, {1, INT32_MAX},
                                                 {INT32_MAX, INT32_MAX}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        SpecialTileRecord spikes = PlainRecord(width, height);
        spikes.DamageStart = 0;
        spikes.DamageEnd = 0;
        Build(true);
        const int32_t column = int32_t(P->Position().X / 16), row = int32_t(P->Position().Y / 16);
        const SpecialTileGroup group{spikes, {{column, row, 0, 0, 0}}};  // its top-left tile, under the player
        PlaceSpecialTiles(std::span(&group, 1), Rig.RoomDoubles.Services, *Level->SpecialTiles());
        auto trap = (*Level->SpecialTiles())[size_t(row * 21 + column)]->Properties();
        trap->Update(Frame, false, P->Position(), true);
        ASSERT_TRUE(trap->IsHarmful());
        const int before = HP();
        Step();
        EXPECT_LT(HP(), before);
    }
}

// A trap that hurts on every frame (a flippable trap until it is smashed) hits, then holds off while the hit's
// invulnerability runs: time enough to step off it. A player who walks off at once is not hit again; one who stays
// is hit again as soon as the time is out, and not before.
TEST_F(Contact, AHarmfulTileLeavesTheInvulnerabilityTimeToStepOffIt) {
    SpecialTileRecord gas = PlainRecord(2, 1);  // tiles 6 and 7 under the player at x 100: pixels 96 to 127
    gas.DamageStart = 0;
    gas.DamageEnd = 0;
    const int invulnerableSteps = int(std::lround(0.75f / Frame));
    for (bool walksOff : {true, false}) {
        SCOPED_TRACE(walksOff ? "walks off" : "stays");
        Build(true);
        auto trap = TileUnder(P->Position(), gas);
        trap->Update(Frame, false, P->Position(), true);  // armed by the room's first update in a fight
        const int before = HP();
        Step();
        ASSERT_EQ(HP(), before - 1) << "the first step on it hits";
        int again = -1;
        for (int step = 1; step < 2 * invulnerableSteps && again < 0; ++step) {
            Step(walksOff && step < 20 ? Vector2(1, 0) : Vector2());
            if (HP() < before - 1) again = step;
        }
        if (walksOff) {
            EXPECT_EQ(again, -1) << "hit again after walking off";
            EXPECT_GE(P->Position().X, 128.0f) << "the walk did not take the player off the trap";
        } else {
            EXPECT_GE(again, invulnerableSteps) << "hit again while the first hit's invulnerability ran";
            EXPECT_LE(again, invulnerableSteps + 1) << "not hit again once the invulnerability was out";
        }
    }
}

TEST_F(Contact, SmashDashDamagesATileUnderItsAttackNumber) {
    SpecialTileRecord crate = PlainRecord();
    crate.BaseHP = 3;
    Build(false, {97, 120}, PlayerState::Falling);  // a step of the dash keeps it in the same cell
    auto tile = TileUnder(P->Position(), crate);
    const int32_t rest = tile->Frame();
    PlayerProbe::SetSmashDashing(*P, {1, 0}, 0.1f);
    Step();
    EXPECT_NE(tile->Frame(), rest) << "a damaged tile blinks";
    EXPECT_FALSE(tile->IsDestroyed()) << "the smash dash deals no damage; the tile decides what the blow does";
}

}  // namespace
}  // namespace qv::test

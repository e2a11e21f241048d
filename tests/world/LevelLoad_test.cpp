// The level load and room entry over the built content: the map states of a fresh level and of a resumed run,
// the start room when the level has no spawn, a saved run that does not fit dropped for a new run, what the load
// does to the pools and the game state, and a load on its own thread while the game thread keeps stepping.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "drops/Drop.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/TextureManager.h"
#include "platform/FileSystem.h"
#include "platform/RecordingBackend.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/ParticleCatalog.h"
#include "world/CatalogContainer.h"
#include "world/MapGenerator.h"
#include "world/RoomCatalog.h"
#include "world/WorldStateLink.h"
#include "world/WorldStepRig.h"

namespace qv {

namespace {

namespace fs = std::filesystem;
using test::Log;

class Players final : public PlayerFactorySeam {
public:
    explicit Players(Log& log) : _log(log) {}
    std::unique_ptr<PlayerSeam> Create(Vector2 position) override {
        _log.Add("Players.Create", {position.X, position.Y});
        auto player = std::make_unique<test::PlayerDouble>(_log);
        player->At = position;
        return player;
    }
    void LoadAssets(PlayerSeam&) override { _log.Add("Players.LoadAssets"); }

private:
    Log& _log;
};

// The live level as the run snapshot reads it; `Cleared` marks the rooms the run had finished.
class LevelView final : public ISnapshotLevel {
    class RoomView final : public ISnapshotRoom {
    public:
        RoomView(const qv::Room& room, bool cleared) : _room(room), _cleared(cleared) {}
        int32_t Id() const override { return _room.Id(); }
        RoomType Type() const override { return _room.Type(); }
        ShopType GetShopType() const override { return _room.GetShopType(); }
        RoomDifficulty Difficulty() const override { return _room.Difficulty(); }
        bool IsRoomCleared() const override { return _cleared; }
        bool IsUpgradeIdle() const override { return true; }
        bool HasActivableChest() const override { return _room.HasActivableChest(); }
        int32_t ComputerX() const override { return _room.ComputerX(); }
        int32_t ComputerY() const override { return _room.ComputerY(); }
        bool HasComputer() const override { return _room.HasComputer(); }
        int32_t StelaX() const override { return _room.StelaX(); }
        int32_t StelaY() const override { return _room.StelaY(); }
        std::optional<size_t> DropSlots() const override { return std::nullopt; }
        std::optional<SnapshotDrop> Drop(size_t) const override { return std::nullopt; }

    private:
        const qv::Room& _room;
        bool _cleared;
    };

public:
    LevelView(const WorldManager& world, std::set<std::pair<int, int>> cleared, Vector2 position)
        : _world(world), _position(position) {
        const auto& level = *world.Level();
        for (int x = 0; x < level.Width(); ++x)
            for (int y = 0; y < level.Height(); ++y)
                if (const qv::Room* room = level.At(x, y).get())
                    _rooms.emplace(std::pair{x, y}, RoomView(*room, cleared.contains({x, y})));
    }
    int Width() const override { return _world.Level()->Width(); }
    int Height() const override { return _world.Level()->Height(); }
    const ISnapshotRoom* Room(int x, int y) const override {
        auto it = _rooms.find({x, y});
        return it == _rooms.end() ? nullptr : &it->second;
    }
    MapRoomState MapState(int x, int y) const override { return _world.MapState()->At(x, y); }
    Vector2 LastPlayerPosition() const override { return _position; }
    int CurrentRoomX() const override { return _world.CurrentRoomX(); }
    int CurrentRoomY() const override { return _world.CurrentRoomY(); }

private:
    const WorldManager& _world;
    Vector2 _position;
    std::map<std::pair<int, int>, RoomView> _rooms;
};

class SnapshotWorld final : public test::IdleStateWorld {
public:
    const ISnapshotLevel* SnapshotLevel() const override { return Level; }
    const ISnapshotLevel* Level = nullptr;
};

// The game's state, catalogs and generator over the built content, recording doubles for what is not built, and a
// world manager that loads its levels itself.
struct LoadRig {
    GraphicsDevice Device{std::make_unique<RecordingBackend>()};
    fs::path Folder = MakeFolder();
    Randomizer Random{4321};
    Freezer HitStop;
    ScreenShaker Shaker{Random};
    TransitionManager Wipe;
    UserPreferences Preferences{Folder, {}, Language::EN};
    SnapshotWorld Snapshots;
    test::MemoryPreferences StatePreferences;
    test::IdleStateLinks Neighbours;
    GameStates& States = GameStates::Instance();
    RoomCatalog Rooms{QV_CONTENT_DIR};
    MapGenerator Generator{QV_CONTENT_DIR, Random, States, Rooms};

    Log Calls;
    test::Enemies EnemyPool{Calls};
    test::Combo ComboMeter{Calls};
    test::Interface UI{Calls};
    test::BulletManager BulletPools{Calls};
    test::ParticleManager ParticlePools{Calls};
    test::ParticleCatalog Catalog;
    test::MoneyManager Money{Calls};
    test::Distance DistanceField{Calls};
    test::Dialog Conversation{Calls};
    test::Tutorial Script{Calls};
    test::RoomTransition Transition{Calls};
    test::Sound Sounds{Calls};
    test::Interactions Panels{Calls};
    test::Upgrades Offers{Calls};
    test::MapControl Map{Calls};
    test::Battle Fight{Calls};
    test::Music Tunes{Calls};
    test::PauseMenu Pause;
    test::ClosedPanels Closed;
    test::EmptyAltar Altar;
    test::Scene Drawing;
    test::RoomMethods RoomCalls{Calls};
    Players PlayerMaker{Calls};
    std::vector<int32_t> Presences;
    std::vector<Achievement> Unlocked;
    std::unique_ptr<WorldManager> World;

    LoadRig() {
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, &Device);  // the rooms' textures decode for it
        BindGameRunView();
        States.SetLinks(Neighbours.Plug(GameStateLinks{.World = &Snapshots, .Preferences = &StatePreferences,
                                                       .Random = &Random, .SaveFolder = [this] { return Folder; }}));
        // The game state is the program's one: what an earlier test left in it (rooms counted, a stored run) is
        // wiped, as a fresh start of the game has it.
        States.WipeSave();
        States.Reset(false);
        States.SetHasStartedGame();
        StatePreferences.SetReplayIntro(ReplayIntroType::Never);
        States.SetNewGame(false);  // world 1
        ParticleCatalog::Instance().Load();  // first, as at start: the rooms' particle ids are checked against it
        Rooms.Load();
        Generator.Load();
        World = std::make_unique<WorldManager>(Services(), Links());
    }
    ~LoadRig() {
        // The game state is the program's one: it must not keep links to this rig's members once they are gone.
        static test::IdleStateLinks afterwards;
        States.SetLinks(afterwards.Plug());
        TextureManager::Instance().Unload(true);
        std::error_code ec;
        fs::remove_all(Folder, ec);
    }
    static fs::path MakeFolder() {
        auto dir = fs::temp_directory_path() /
                   ("qv-levelload-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        return dir;
    }

    WorldServices Services() {
        WorldServices s;
        s.HitStop = &HitStop;
        s.Shaker = &Shaker;
        s.Wipe = &Wipe;
        s.States = &States;
        s.Preferences = &Preferences;
        s.Random = &Random;
        s.Device = [] { return nullptr; };
        s.Generator = &Generator;
        s.Rooms = &Rooms;
        s.Presence = [this](int32_t p) { Presences.push_back(p); };
        s.Unlock = [this](Achievement a) { Unlocked.push_back(a); };
        return s;
    }
    WorldLinks Links() {
        WorldLinks l;
        l.Enemies = &EnemyPool;
        l.Combo = &ComboMeter;
        l.UI = &UI;
        l.Bullets = &BulletPools;
        l.Particles = &ParticlePools;
        l.ParticleCatalog = &Catalog;
        l.Money = &Money;
        l.Distance = &DistanceField;
        l.Dialog = &Conversation;
        l.Tutorial = &Script;
        l.RoomTransition = &Transition;
        l.Sound = &Sounds;
        l.Interactions = &Panels;
        l.Upgrades = &Offers;
        l.Panels = &Closed;
        l.UpgradeRules = &Altar;
        l.Map = &Map;
        l.Entry = nullptr;  // the world manager's own
        l.Battle = &Fight;
        l.Music = &Tunes;
        l.PauseMenu = &Pause;
        l.Scene = &Drawing;
        l.Players = &PlayerMaker;
        l.Rooms = {&RoomCalls, &RoomCalls, &RoomCalls, &RoomCalls, &RoomCalls, &RoomCalls};
        return l;
    }

    const Room& Current() const { return *World->Room(); }
    MapRoomState MapAt(int x, int y) const { return World->MapState()->At(x, y); }
    bool Called(const std::string& name) const { return Calls.Find(name) != nullptr; }

    // Leaves the current level as the run snapshot on disk would have it, the player at `position`.
    void SuspendRun(std::set<std::pair<int, int>> cleared, Vector2 position) {
        LevelView view(*World, std::move(cleared), position);
        Snapshots.Level = &view;
        States.StoreRunState();
        States.SaveStates(true, false);
        Snapshots.Level = nullptr;
        ASSERT_TRUE(States.HasRunState());
        States.SetNewGame(false);  // the title's New Game puts the run's values back
    }
};

constexpr std::array<std::pair<DoorType, std::array<int, 2>>, 4> Sides{{
    {DoorType::West, {-1, 0}}, {DoorType::East, {1, 0}}, {DoorType::North, {0, -1}}, {DoorType::South, {0, 1}}}};
bool Has(DoorType set, DoorType door) { return (int32_t(set) & int32_t(door)) != 0; }

}  // namespace

// A fresh level: every room hidden but secret rooms (off the map); the start room visited and the rooms behind
// its doors visible; the pools emptied, the rooms counted, the arrival shown, the level published last.
TEST(LevelLoad, AFreshLevelStartsInTheSpawnRoomWithItsNeighboursOnTheMap) {
    LoadRig rig;
    rig.World->InitLevelAndLoadContent();
    ASSERT_TRUE(rig.World->IsInitialised());
    const Room& start = rig.Current();
    EXPECT_EQ(start.Type(), RoomType::Spawn);
    const int cx = rig.World->CurrentRoomX(), cy = rig.World->CurrentRoomY();
    const auto& level = *rig.World->Level();
    int rooms = 0;
    for (int x = 0; x < level.Width(); ++x) {
        for (int y = 0; y < level.Height(); ++y) {
            const Room* room = level.At(x, y).get();
            rooms += room != nullptr;
            MapRoomState expected = !room || room->Type() == RoomType::Secret ? MapRoomState::None : MapRoomState::Hidden;
            if (x == cx && y == cy) expected = MapRoomState::Visited;
            for (const auto& [side, d] : Sides)
                if (room && x == cx + d[0] && y == cy + d[1] && Has(start.GetDoorType(), side) &&
                    expected == MapRoomState::Hidden)
                    expected = MapRoomState::Visible;
            EXPECT_EQ(rig.MapAt(x, y), expected) << "cell " << x << ", " << y;
        }
    }
    EXPECT_EQ(rig.States.CurrentStatsTotalRooms(), rooms);
    for (const char* call : {"ParticleManager.Clean", "BulletManager.Clean", "MoneyManager.Clean", "Players.LoadAssets",
                             "Player.Ground", "RoomTransitionManager.Appear(0)", "DialogManager.Hide",
                             "ActiveEnemyPool.InitRoom(instant)", "PlayerDistanceManager.Reset"})
        EXPECT_TRUE(rig.Called(call)) << call;
    const test::Call* created = rig.Calls.Find("Players.Create");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Times, (std::vector<float>{168, 104}));
    WorldManagerProbe probe{*rig.World};
    EXPECT_EQ(probe.Transition(), GameplayTransitionState::FromPreviousRoom);
    EXPECT_FLOAT_EQ(probe.ActivationDelay(), 0.3f);
    // The store's presence waits for the game thread's first step.
    EXPECT_TRUE(rig.Presences.empty());
    rig.World->Update(1.0f / 60, true);
    EXPECT_EQ(rig.Presences, std::vector<int32_t>{GameSettings::Instance().TilesetRichPresence()[0]});
}

// Leaving a room: a walk carries the player's offset along the door, a teleport a fixed one; the scene is hidden
// toward the door (a teleport at once) and a second request during the change is ignored.
TEST(LevelLoad, LeavingARoomCarriesTheOffsetAlongTheDoor) {
    struct Case {
        DoorType Exit;
        bool Teleport;
        float Distance;  // < 0: measured by the room
        const char* Disappear;
    };
    const Case cases[] = {{DoorType::North, true, 24, "RoomTransitionManager.Disappear(0)"},
                          {DoorType::East, true, 40, "RoomTransitionManager.Disappear(0)"},
                          {DoorType::West, false, -1, "RoomTransitionManager.Disappear(1)"}};
    for (const Case& c : cases) {
        LoadRig rig;
        rig.World->InitLevelAndLoadContent();
        WorldManagerProbe probe{*rig.World};
        // The activation delay runs out, as the step lets it.
        for (int i = 0; i < 30; ++i) rig.World->Update(1.0f / 60, true);
        ASSERT_EQ(probe.Transition(), GameplayTransitionState::None);
        rig.Calls.Calls.clear();
        rig.World->GoToNextRoom(c.Exit, c.Teleport);
        rig.World->GoToNextRoom(DoorType::South, false);  // ignored
        const test::Call* hidden = rig.Calls.Find(c.Disappear);
        ASSERT_NE(hidden, nullptr) << int(c.Exit);
        if (c.Distance >= 0) {
            EXPECT_FLOAT_EQ(hidden->Times[0], c.Distance);
        }
        EXPECT_EQ(rig.Called("Sound.Play(" + std::to_string(int(SoundEvent::PlayerDoor)) + ")"), !c.Teleport);
        EXPECT_EQ(probe.Transition(), GameplayTransitionState::ToNextRoom);
        EXPECT_EQ(rig.Calls.Find("RoomTransitionManager.Disappear(8)"), nullptr);
    }
}

// Without a spawn room the level starts in an ordinary room.
TEST(LevelLoad, ALevelWithoutASpawnRoomStartsInAnOrdinaryRoom) {
    LoadRig rig;
    RoomCatalogRecords groups;
    for (int t = 0; t < TilesetCount; ++t)
        for (const auto& room : rig.Rooms.GetTilesetRooms(t)) {
            groups[size_t(t)].push_back(room->Record());
            if (groups[size_t(t)].back().Type == RoomType::Spawn) groups[size_t(t)].back().Type = RoomType::Normal;
        }
    ASSERT_TRUE(WriteFileAtomic(rig.Folder / "RoomCatalog", WriteRoomCatalog(groups)));
    RoomCatalog rooms(rig.Folder);
    rooms.Load();
    MapGenerator generator(QV_CONTENT_DIR, rig.Random, rig.States, rooms);
    generator.Load();
    WorldServices services = rig.Services();
    services.Generator = &generator;
    services.Rooms = &rooms;
    WorldManager world(services, rig.Links());
    world.InitLevelAndLoadContent();
    ASSERT_NE(world.Room(), nullptr);
    EXPECT_EQ(world.Room()->Type(), RoomType::Normal);
    EXPECT_EQ(world.MapState()->At(world.CurrentRoomX(), world.CurrentRoomY()), MapRoomState::Visited);
}

// A suspended run comes back in its room, at its position, with its map and its finished rooms cleared; the level is
// neither counted nor entered again.
TEST(LevelLoad, AResumedRunComesBackWhereItWasLeft) {
    LoadRig rig;
    rig.World->InitLevelAndLoadContent();
    const auto& level = *rig.World->Level();
    // Leave from another room than the spawn, with one room finished.
    std::pair<int, int> other{-1, -1};
    for (int x = 0; x < level.Width() && other.first < 0; ++x)
        for (int y = 0; y < level.Height(); ++y)
            if (level.At(x, y) && level.At(x, y)->Type() == RoomType::Normal) {
                other = {x, y};
                break;
            }
    ASSERT_GE(other.first, 0);
    std::vector<int32_t> ids;
    for (int x = 0; x < level.Width(); ++x)
        for (int y = 0; y < level.Height(); ++y) ids.push_back(level.At(x, y) ? level.At(x, y)->Id() : -1);
    WorldManagerProbe probe{*rig.World};
    const int totalRooms = rig.States.CurrentStatsTotalRooms();
    WorldManagerProbe{*rig.World}.SetCurrent(other.first, other.second);
    rig.SuspendRun({other}, Vector2(100, 150));
    rig.Calls.Calls.clear();

    rig.World->InitLevelAndLoadContent();
    rig.States.SetRunStateRestored();
    ASSERT_TRUE(rig.World->IsInitialised());
    EXPECT_EQ(rig.World->CurrentRoomX(), other.first);
    EXPECT_EQ(rig.World->CurrentRoomY(), other.second);
    const test::Call* created = rig.Calls.Find("Players.Create");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Times, (std::vector<float>{100, 150}));
    const auto& again = *rig.World->Level();
    std::vector<int32_t> idsAgain;
    for (int x = 0; x < again.Width(); ++x)
        for (int y = 0; y < again.Height(); ++y) idsAgain.push_back(again.At(x, y) ? again.At(x, y)->Id() : -1);
    EXPECT_EQ(idsAgain, ids) << "the saved templates come back";
    EXPECT_TRUE(rig.Current().IsRoomCleared());
    EXPECT_EQ(rig.States.CurrentStatsTotalRooms(), totalRooms) << "a resumed level is not counted again";
    EXPECT_EQ(probe.BeatenMiniBoss(), 0);
}

// The game's own view of the live level: what a room says of itself is what comes back. Before any level there
// is nothing to capture.
TEST(LevelLoad, TheGamesViewOfTheLiveLevelIsWhatAResumedRunRebuilds) {
    LoadRig rig;
    LevelSnapshotView view(*rig.World);
    EXPECT_FALSE(view.Refresh()) << "no level yet";
    rig.World->InitLevelAndLoadContent();
    const auto& level = *rig.World->Level();
    std::vector<std::pair<int, int>> normal;
    for (int x = 0; x < level.Width(); ++x)
        for (int y = 0; y < level.Height(); ++y)
            if (level.At(x, y) && level.At(x, y)->Type() == RoomType::Normal) normal.push_back({x, y});
    ASSERT_FALSE(normal.empty());
    const auto [cx, cy] = normal[0];
    WorldManagerProbe probe{*rig.World};
    probe.RoomAt(cx, cy)->ClearRoom();
    probe.SetCurrent(cx, cy);
    probe.LastPlayerPosition() = Vector2(96, 120);
    std::vector<int32_t> ids;
    for (int x = 0; x < level.Width(); ++x)
        for (int y = 0; y < level.Height(); ++y) ids.push_back(level.At(x, y) ? level.At(x, y)->Id() : -1);

    ASSERT_TRUE(view.Refresh());
    rig.Snapshots.Level = &view;
    rig.States.StoreRunState();
    rig.States.SaveStates(true, false);
    rig.Snapshots.Level = nullptr;
    ASSERT_TRUE(rig.States.HasRunState()) << "a capture of world 1 can be resumed";
    rig.States.SetNewGame(false);
    rig.Calls.Calls.clear();

    rig.World->InitLevelAndLoadContent();
    rig.States.SetRunStateRestored();
    EXPECT_EQ(rig.World->CurrentRoomX(), cx);
    EXPECT_EQ(rig.World->CurrentRoomY(), cy);
    const test::Call* created = rig.Calls.Find("Players.Create");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Times, (std::vector<float>{96, 120}));
    const auto& again = *rig.World->Level();
    std::vector<int32_t> idsAgain;
    for (int x = 0; x < again.Width(); ++x)
        for (int y = 0; y < again.Height(); ++y) idsAgain.push_back(again.At(x, y) ? again.At(x, y)->Id() : -1);
    EXPECT_EQ(idsAgain, ids);
    EXPECT_TRUE(rig.Current().IsRoomCleared()) << "the finished room stays finished";
}

// A suspended run that names a room the catalog does not have is dropped: a new run starts, and it says why.
TEST(LevelLoad, AnInvalidSnapshotIsDroppedForANewRun) {
    LoadRig rig;
    rig.World->InitLevelAndLoadContent();
    rig.SuspendRun({}, Vector2(100, 150));
    // Damage the snapshot the way a stale save would: a catalog without the saved rooms.
    RoomCatalogRecords groups;
    groups[0].push_back(rig.Rooms.Get(0, 0)->Record());
    ASSERT_TRUE(WriteFileAtomic(rig.Folder / "RoomCatalog", WriteRoomCatalog(groups)));
    RoomCatalog rooms(rig.Folder);
    rooms.Load();
    WorldServices services = rig.Services();
    services.Rooms = &rooms;
    WorldManager world(services, rig.Links());
    rig.Calls.Calls.clear();
    ::testing::internal::CaptureStderr();
    world.InitLevelAndLoadContent();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not be resumed"), std::string::npos) << said;
    EXPECT_NE(said.find("unknown room"), std::string::npos) << said;
    EXPECT_FALSE(rig.States.HasRunState());
    ASSERT_TRUE(world.IsInitialised());
    const test::Call* created = rig.Calls.Find("Players.Create");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Times, (std::vector<float>{168, 104})) << "a new run starts at the level's start";
    EXPECT_EQ(world.Room()->Type(), RoomType::Spawn);
}

// The load on its own thread while the game thread keeps stepping, as the game runs it: the step waits for the
// level to be published and then plays it. Run under ThreadSanitizer to see that nothing is shared unguarded.
TEST(LevelLoad, ALoadOnItsTaskHandsTheLevelOverToTheStep) {
    LoadRig rig;
    rig.World->PrepareLoading();
    std::atomic<bool> done{false};
    std::thread task([&] {
        rig.World->InitLevelAndLoadContent();
        done.store(true, std::memory_order_release);
    });
    int steps = 0;
    while (!done.load(std::memory_order_acquire)) {
        rig.World->Update(1.0f / 60, true);
        (void)rig.World->IsInitialised();
        ++steps;
    }
    task.join();
    EXPECT_TRUE(rig.World->IsInitialised());
    rig.World->Update(1.0f / 60, true);
    EXPECT_EQ(rig.Presences.size(), 1u) << "the presence is set once, on the game thread";
    EXPECT_GT(steps, 0);
}

}  // namespace qv

namespace qv {

// The game loop asks whether the run is over every frame, also while a load rewrites the level and the player's
// life: until the level is published the answer is no, so a load cannot end the level it is building.
TEST(LevelLoad, NoRunIsOverWhileALevelLoads) {
    LoadRig rig;
    rig.World->InitLevelAndLoadContent();
    rig.States.SetPlayerHP(0);  // the last level ended in a death
    EXPECT_TRUE(rig.World->IsGameover());
    rig.World->PrepareLoading();
    EXPECT_FALSE(rig.World->IsGameover());
    EXPECT_FALSE(rig.World->ShouldGoToNextLevel());
    EXPECT_FALSE(rig.World->IsPaused());
}

}  // namespace qv

namespace qv {

// A level of each world, loaded over the built content, fills its rooms with that world's own fighters (their
// templates found in the catalog, their weapons in the pattern catalog) and loads their texture with the level.
namespace {

struct WorldLevel {
    int Tileset;
    int EnemyTexture;
};
void PrintTo(const WorldLevel& w, std::ostream* out) { *out << "tileset " << w.Tileset; }

class LevelLoadWorlds : public ::testing::TestWithParam<WorldLevel> {};

}  // namespace

TEST_P(LevelLoadWorlds, ALevelOfEachWorldLoadsWithItsOwnFighters) {
    const WorldLevel world = GetParam();
    GameStates::DebugStartingTileset = world.Tileset;  // a run that starts there, as a test reaches a world
    LoadRig rig;
    GameStates::DebugStartingTileset = 0;
    ASSERT_EQ(rig.States.Tileset(), world.Tileset);
    BulletCatalog::Instance().Load();
    BulletEmitterCatalog::Instance().Load();
    EnemyCatalog::Instance().Load();
    rig.World->InitLevelAndLoadContent();
    ASSERT_TRUE(rig.World->IsInitialised());

    int fighters = 0;
    std::set<std::pair<int, int>> kinds;
    const auto& level = *rig.World->Level();
    for (int x = 0; x < level.Width(); ++x)
        for (int y = 0; y < level.Height(); ++y) {
            const Room* room = level.At(x, y).get();
            if (!room) continue;
            for (const auto* list : {&room->WaveSpawnEnemies(), &room->TimedSpawnEnemies(), &room->ReinforcementEnemies()})
                for (const auto& enemy : *list) {
                    if (!enemy) continue;
                    const auto* fighter = dynamic_cast<const Enemy*>(enemy.get());
                    ASSERT_NE(fighter, nullptr);
                    ++fighters;
                    kinds.insert({int(fighter->Size()), fighter->CatalogID()});
                    EXPECT_EQ(fighter->Record().TextureId, world.EnemyTexture)
                        << "room " << room->Id() << " holds group " << int(fighter->Size()) << " enemy "
                        << fighter->CatalogID() << " of another world";
                }
        }
    EXPECT_GT(fighters, 0) << "the level's rooms hold no fighters";
    EXPECT_GE(kinds.size(), 3u) << "the level's fighters are too few kinds";
    EXPECT_NE(TextureManager::Instance().Get(world.EnemyTexture, TextureType::Common), nullptr)
        << "the fighters' texture was not loaded with the level";
}

INSTANTIATE_TEST_SUITE_P(Worlds, LevelLoadWorlds,
                         ::testing::Values(WorldLevel{0, 4}, WorldLevel{2, 5}, WorldLevel{3, 7}, WorldLevel{5, 8},
                                           WorldLevel{6, 9}, WorldLevel{7, 10}),
                         [](const auto& info) { return "Tileset" + std::to_string(info.param.Tileset); });

}  // namespace qv

namespace qv {

// A shop of a continued run offers what it offered when the run was left, at the same prices, paid in the same
// currency, as a run that was never quit.
TEST(LevelLoad, AShopOfAResumedRunKeepsItsOffersAndPrices) {
    LoadRig rig;
    rig.World->InitLevelAndLoadContent();
    const auto& level = *rig.World->Level();
    int sx = -1, sy = -1;
    for (int x = 0; x < level.Width() && sx < 0; ++x)
        for (int y = 0; y < level.Height(); ++y)
            if (level.At(x, y) && level.At(x, y)->Type() == RoomType::Shop) {
                sx = x, sy = y;
                break;
            }
    ASSERT_GE(sx, 0) << "world 1 has a shop";
    WorldManagerProbe probe{*rig.World};
    probe.RoomAt(sx, sy)->Init(DoorType::None, DoorType::None, false);
    struct Offer {
        int32_t Type, Price;
        DropPriceType Currency;
        bool operator==(const Offer&) const = default;
    };
    auto offers = [&](const Room& shop) {
        std::vector<Offer> seen;
        for (const auto& drop : shop.GetDrops())
            if (const auto* d = dynamic_cast<const Drop*>(drop.get())) seen.push_back({d->Type(), d->Price(), d->PriceType()});
        return seen;
    };
    const std::vector<Offer> before = offers(*probe.RoomAt(sx, sy));
    ASSERT_EQ(before.size(), 3u);

    LevelSnapshotView view(*rig.World);
    ASSERT_TRUE(view.Refresh());
    rig.Snapshots.Level = &view;
    rig.States.StoreRunState();
    rig.States.SaveStates(true, false);
    rig.Snapshots.Level = nullptr;
    rig.States.Reset(false);
    rig.States.LoadStates();  // the game started again reads its save
    ASSERT_TRUE(rig.States.HasRunState());
    rig.States.SetNewGame(false);
    rig.World->InitLevelAndLoadContent();
    rig.States.SetRunStateRestored();

    Room& again = *WorldManagerProbe{*rig.World}.RoomAt(sx, sy);
    again.Init(DoorType::None, DoorType::None, false);
    const std::vector<Offer> after = offers(again);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].Type, before[i].Type) << "offer " << i;
        EXPECT_EQ(after[i].Price, before[i].Price) << "offer " << i;
        EXPECT_EQ(after[i].Currency, before[i].Currency) << "offer " << i;
    }
}

}  // namespace qv

// The gameplay step and the level load of every world (by tileset: 0, 2, 3, 5, 6 and the post-game's 7) with the
// build's Content/, headless over the recording back end with the sound off:
//   - GenerateAndLoadLevel/<tileset>: a new level of the world generated and loaded as the loading task does it
//     (rooms copied, their textures and enemies loaded, the start room entered), a new seed per level;
//   - GameplayStep/<tileset>: one world step (player, enemies, bullets, particles, HUD, room) in the room holding
//     the most fighters among the world's first levels' rooms, its fight running while the player stands still
//     (kept alive).
// Both against a trivial baseline measured in the same run: one copy of a room's collider grid. Goal: the
// step well under 1 ms (a 60 Hz frame also draws), the load well under the wipe's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <unistd.h>

#include "TimeRatio.h"
#include "app/Randomizer.h"
#include "app/StoreHelper.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "bosses/BossCatalog.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/ParticleCatalog.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/PreferenceTypes.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/MapGenerator.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv {

// Puts the level's player into a room of the bench's choosing, as the map's teleport would.
struct WorldManagerProbe {
    static void Enter(WorldManager& world, int x, int y) {
        world._currentRoomX = world._nextRoomX = x;
        world._currentRoomY = world._nextRoomY = y;
        world.InitRoom(DoorType::None);
    }
};

}  // namespace qv

namespace {

using namespace qv;

constexpr float Step = 1.0f / 60.0f;

// The program's start, up to the title: settings, the device the textures go to, the catalogs.
class LoadedGame {
public:
    LoadedGame() {
        char pattern[] = "/tmp/quillvane-bench-home-XXXXXX";
        if (const char* home = mkdtemp(pattern)) setenv("HOME", home, 1);
        std::filesystem::current_path(SystemHelper::FilesLocation());
        StoreHelper::Instance().Init();
        GameSettings::Initialize(SystemHelper::FilesLocation());
        BindGameRunView();
        _device = std::make_unique<GraphicsDevice>(std::make_unique<RecordingBackend>(1280, 720));
        TextureManager& textures = TextureManager::Instance();
        textures.Initialize("Content", _device.get());
        Localization::Instance().Load(UserPreferences::Instance().Language());
        textures.LoadFont();
        textures.LoadPersistantTextures();
        TransitionManager::Instance().Load();
        ParticleCatalog::Instance().Load();
        BulletCatalog::Instance().Load();
        BulletEmitterCatalog::Instance().Load();
        EnemyCatalog::Instance().Load();
        RoomCatalog::Instance().Load();
        MapGenerator::Instance().Load();
        BossCatalog::Instance().Load();
        GameStates::Instance().InitBestiary();
        _device->UploadQueued();
    }

    // A world's level from a fresh run, from this seed on: New Game of a player past the tutorial, started in it.
    void LoadLevel(int tileset, int32_t seed) {
        UserPreferences::Instance().SetReplayIntro(ReplayIntroType::Never);
        GameStates& states = GameStates::Instance();
        states.SetHasStartedGame();
        states.SetIsPostGame(tileset == WorldManager::LastTileset);
        GameStates::DebugStartingTileset = tileset;
        states.SetNewGame(true);
        if (states.Tileset() != tileset) {
            std::fprintf(stderr, "bench: New Game started in tileset %d, not %d\n", states.Tileset(), tileset);
            std::exit(1);
        }
        Randomizer::Instance().Reseed(seed);
        WorldManager& world = WorldManager::Instance();
        world.PrepareLoading();
        world.InitLevelAndLoadContent();
        _device->UploadQueued();
        static_cast<RecordingBackend&>(_device->Backend()).Reset();
    }

    static int Fighters(const Room& room) {
        int n = 0;
        for (const Room::EnemyList* list : {&room.WaveSpawnEnemies(), &room.TimedSpawnEnemies(),
                                            &room.ReinforcementEnemies()})
            for (const auto& enemy : *list) n += enemy != nullptr;
        return n;
    }

    // The seed and cell of the room with the most fighters in play in the four seconds after the player walked in,
    // among the first levels' Normal and MiniBoss rooms (a room's later waves only come once earlier ones die).
    struct Heaviest {
        int32_t Seed = 1;
        int X = -1, Y = -1, InPlay = -1;
    };
    Heaviest FindHeaviestRoom(int tileset, int levels) {
        Heaviest best;
        WorldManager& world = WorldManager::Instance();
        GameStates& states = GameStates::Instance();
        for (int32_t seed = 1; seed <= levels; ++seed) {
            LoadLevel(tileset, seed);
            const auto& level = *world.Level();
            for (int x = 0; x < level.Width(); ++x)
                for (int y = 0; y < level.Height(); ++y) {
                    const Room* room = level.At(x, y).get();
                    if (!room || (room->Type() != RoomType::Normal && room->Type() != RoomType::MiniBoss)) continue;
                    if (Fighters(*room) <= best.InPlay) continue;
                    WorldManagerProbe::Enter(world, x, y);
                    int most = 0;
                    for (int i = 0; i < 240; ++i) {
                        states.SetPlayerHP(states.PlayerMaxHP());
                        world.Update(Step, true);
                        most = std::max(most, ActiveEnemyPool::Instance().Count());
                    }
                    if (most > best.InPlay) best = {seed, x, y, most};
                }
        }
        return best;
    }

private:
    std::unique_ptr<GraphicsDevice> _device;
};

LoadedGame& Game() {
    static LoadedGame game;
    return game;
}

void BaselineColliderCopy(benchmark::State& state) {
    static ColliderGrid grid, copy;
    for (auto _ : state) {
        copy = grid;
        benchmark::DoNotOptimize(&copy);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BaselineColliderCopy);

// The worlds' tilesets in the order a run plays them, the post-game's last.
constexpr int Worlds[] = {0, 2, 3, 5, 6, 7};

void GenerateAndLoadLevel(benchmark::State& state) {
    LoadedGame& game = Game();
    const int tileset = int(state.range(0));
    game.LoadLevel(tileset, 99);  // the world's textures are read once, at its first level
    int32_t seed = 100;
    for (auto _ : state) game.LoadLevel(tileset, seed++);
}
BENCHMARK(GenerateAndLoadLevel)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
    for (int tileset : Worlds) b->Arg(tileset);
});

void GameplayStep(benchmark::State& state) {
    LoadedGame& game = Game();
    const int tileset = int(state.range(0));
    // The search plays every fight of the first levels: once per world, not at every round of the benchmark.
    static std::map<int, LoadedGame::Heaviest> found;
    if (!found.contains(tileset)) found[tileset] = game.FindHeaviestRoom(tileset, 6);
    const LoadedGame::Heaviest heaviest = found[tileset];
    game.LoadLevel(tileset, heaviest.Seed);
    WorldManager& world = WorldManager::Instance();
    GameStates& states = GameStates::Instance();
    // The level's arrival first, then the fight's room, its spawns given two seconds to come in.
    for (int i = 0; i < 120; ++i) world.Update(Step, true);
    WorldManagerProbe::Enter(world, heaviest.X, heaviest.Y);
    for (int i = 0; i < 120; ++i) {
        states.SetPlayerHP(states.PlayerMaxHP());
        world.Update(Step, true);
    }
    int steps = 0;
    int64_t inPlay = 0;
    for (auto _ : state) {
        states.SetPlayerHP(states.PlayerMaxHP());  // the player stands still and must stay in the fight
        world.Update(Step, true);
        inPlay += ActiveEnemyPool::Instance().Count();
        if (++steps % 1800 == 0) {  // every 30 s of play the fight starts over, so that it stays full
            state.PauseTiming();
            WorldManagerProbe::Enter(world, heaviest.X, heaviest.Y);
            for (int i = 0; i < 120; ++i) world.Update(Step, true);
            state.ResumeTiming();
        }
    }
    state.counters["fighters"] = heaviest.InPlay;  // the most in play at once in the search
    state.counters["in_play"] = steps > 0 ? double(inPlay) / steps : 0;  // on average while timed
}
BENCHMARK(GameplayStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Apply([](benchmark::internal::Benchmark* b) {
    for (int tileset : Worlds) b->Arg(tileset);
});

}  // namespace

int main(int argc, char** argv) {
    return qv::bench::RunWithTimeRatios(argc, argv, "BaselineColliderCopy", "us per run", 1e6, 3);
}

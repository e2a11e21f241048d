// The gameplay step and the level load of world 1 with the build's Content/, headless over the recording back
// end with the sound off:
//   - GenerateAndLoadLevel: a new world-1 level generated and loaded as the loading task does it (rooms copied,
//     their textures and enemies loaded, the start room entered), a new seed per level;
//   - GameplayStep: one world step (player, enemies, bullets, particles, HUD, room) in the room holding the most
//     fighters among the first levels' rooms, its fight running while the player stands still (kept alive).
// Both against a trivial baseline measured in the same run: one copy of a room's collider grid. Goal: the
// step well under 1 ms (a 60 Hz frame also draws), the load well under the wipe's time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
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

    // World 1 from a fresh run, from this seed on.
    void LoadLevel(int32_t seed) {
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

    // The seed and cell of the room with the most fighters in play two seconds after the player walked in,
    // among the first levels' Normal and MiniBoss rooms (a room's later waves only come once earlier ones die).
    struct Heaviest {
        int32_t Seed = 1;
        int X = -1, Y = -1, InPlay = -1;
    };
    Heaviest FindHeaviestRoom(int levels) {
        Heaviest best;
        WorldManager& world = WorldManager::Instance();
        GameStates& states = GameStates::Instance();
        for (int32_t seed = 1; seed <= levels; ++seed) {
            LoadLevel(seed);
            const auto& level = *world.Level();
            for (int x = 0; x < level.Width(); ++x)
                for (int y = 0; y < level.Height(); ++y) {
                    const Room* room = level.At(x, y).get();
                    if (!room || (room->Type() != RoomType::Normal && room->Type() != RoomType::MiniBoss)) continue;
                    if (Fighters(*room) <= best.InPlay) continue;
                    WorldManagerProbe::Enter(world, x, y);
                    for (int i = 0; i < 120; ++i) {
                        states.SetPlayerHP(states.PlayerMaxHP());
                        world.Update(Step, true);
                    }
                    if (const int n = ActiveEnemyPool::Instance().Count(); n > best.InPlay) best = {seed, x, y, n};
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

void GenerateAndLoadLevel(benchmark::State& state) {
    LoadedGame& game = Game();
    int32_t seed = 100;
    for (auto _ : state) game.LoadLevel(seed++);
}
BENCHMARK(GenerateAndLoadLevel)->Unit(benchmark::kMillisecond);

void GameplayStep(benchmark::State& state) {
    LoadedGame& game = Game();
    const LoadedGame::Heaviest heaviest = game.FindHeaviestRoom(8);
    game.LoadLevel(heaviest.Seed);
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
    for (auto _ : state) {
        states.SetPlayerHP(states.PlayerMaxHP());  // the player stands still and must stay in the fight
        world.Update(Step, true);
        if (++steps % 1800 == 0) {  // every 30 s of play the fight starts over, so that it stays full
            state.PauseTiming();
            WorldManagerProbe::Enter(world, heaviest.X, heaviest.Y);
            for (int i = 0; i < 120; ++i) world.Update(Step, true);
            state.ResumeTiming();
        }
    }
    state.counters["fighters"] = heaviest.InPlay;
    state.counters["in_play"] = ActiveEnemyPool::Instance().Count();
}
BENCHMARK(GameplayStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return qv::bench::RunWithTimeRatios(argc, argv, "BaselineColliderCopy", "us per run", 1e6, 3);
}

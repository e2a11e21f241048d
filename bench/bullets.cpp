// One step of both bullet rings at full load (2 x 350 bullets) in a walled room, with the hit tests the world step
// runs each step (enemy bullets against the player, player bullets against ten enemies), against a baseline
// measured in the same run: moving 700 points once. Prints microseconds per step and the ratio. Goal: the
// whole gameplay step at full load well under 1 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "TimeRatio.h"
#include "app/Freezer.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "projectiles/BulletManager.h"
#include "rooms/Room.h"
#include "rooms/RoomRecord.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "support/IdleStateLinks.h"
#include "world/WorldSeams.h"

namespace {

using namespace qv;

class NullParticles final : public ParticlePoolSeam {
public:
    void Update(float, Room&) override {}
    void Add(ParticleType, Vector2, float, SpriteEffects, bool, float, int) override {}
    void Add(ParticleType, Vector2, Vector2, bool, float, SpriteEffects, float) override {}
    void Add(ParticleType, const IAttachable&, Vector2, float, SpriteEffects, float) override {}
};
class NullParticleManager final : public ParticleManagerSeam {
public:
    // One object can serve as all four pools because NullParticles keeps no state.
    ParticlePoolSeam& HairPool() override { return _p; }
    ParticlePoolSeam& CommonPool() override { return _p; }
    ParticlePoolSeam& EnvironmentPool() override { return _p; }
    ParticlePoolSeam& WeaponPool() override { return _p; }
    void Clean() override {}

private:
    NullParticles _p;
};
class Shapes final : public BulletParticleShapes {
public:
    int32_t FrameWidth(int32_t) const override { return 16; }
    float PlannedTTL(int32_t) const override { return 0.5f; }
};
class Silence final : public BulletSoundSeam {
public:
    void Play(SoundEvent) override {}
};
class Target final : public BulletPlayerSeam {
public:
    Vector2 Position() const override { return {168, 120}; }
    Vector2 PreviousPosition() const override { return {168, 120}; }
    // Relative to Position: at (168, 120) the box covers x 163 to 173 and y 116 to 128.
    RectangleCollider Collider() const override { return {-5, -4, 10, 12}; }
    bool IsStill() const override { return false; }
    bool Hit(HitSource) override { return true; }
};
class Dummy final : public BulletEnemySeam {
public:
    explicit Dummy(Vector2 at) : _at(at) {}
    bool IsAlive() const override { return true; }
    bool IsVulnerable() const override { return true; }
    bool IsBoss() const override { return false; }
    bool HasBeenSmashedWhileExploding() const override { return false; }
    Vector2 Position() const override { return _at; }
    Vector2 PreviousPosition() const override { return _at; }
    RectangleCollider HitCollider() const override { return {-8, -8, 16, 16}; }
    // An empty span agrees with IsBoss being false.
    std::span<const BulletBossCollider> BossColliders() const override { return {}; }
    float BulletResistance() const override { return 0; }
    EnemyFamily Family() const override { return EnemyFamily::Creature; }
    void HitByBullet(float, float, float, Vector2, bool, bool, float, uint32_t) override {}
    bool HitByLaser(float, float, float, Vector2) override { return true; }

private:
    Vector2 _at;
};
class Pool final : public BulletEnemyPoolSeam {
public:
    std::vector<Dummy> Enemies;
    int32_t Count() const override { return int32_t(Enemies.size()); }
    // Points into the vector, so adding to Enemies can invalidate earlier results; the benchmark
    // adds its ten before the timed loop. The index is not checked and must lie in 0 to Count() -
    // 1.
    BulletEnemySeam* Enemy(int32_t i) override { return &Enemies[size_t(i)]; }
    void AddEnemy(std::shared_ptr<IEnemy>, Room*, bool) override {}
};
class NoCoins final : public BulletMoneySeam {
public:
    void Add(int32_t, Vector2, Vector2) override {}
};
class World final : public BulletWorldSeam {
public:
    // Not owned, and null until the benchmark has built its room.
    Room* TheRoom = nullptr;
    Room* CurrentRoom() override { return TheRoom; }
    BulletPlayerSeam* Player() override { return nullptr; }
    bool RoomsWrap() const override { return false; }
};

void BaselineMovePoints(benchmark::State& state) {
    static std::array<Vector2, 700> points{};
    for (auto _ : state) {
        // 700 points match the two rings of 350. Each moves by one 60 Hz step, 1.5 / 60 = 0.025 in
        // x.
        for (Vector2& p : points) p += Vector2(1.5f, 0.5f) * (1.0f / 60.0f);
        benchmark::DoNotOptimize(points.data());
        // Makes the compiler treat the points as read here, so it cannot drop or merge the writes
        // of successive passes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BaselineMovePoints);

// Bullets that bounce round a walled room for ever; refilled when the 30-second cap ends them.
void BulletStepFullPools(benchmark::State& state) {
    // A fixed seed, so every run of the benchmark starts from the same random sequence.
    Randomizer random(3);
    Freezer hitStop;
    ScreenShaker shaker(random);
    test::IdleStateLinks neighbours;
    GameStates states(neighbours.Plug(GameStateLinks{.Random = &random, .SaveFolder = {}}));
    UserPreferences preferences("", {}, Language::EN);
    Silence sound;
    NullParticleManager particles;
    Shapes shapes;
    BulletCatalog catalog("");
    BulletModel model;
    model.TTL = 0;
    model.Properties.Scale = 1;
    model.Properties.ColliderRadius = 3;
    model.Properties.Velocity = 120;
    model.Properties.Damage = 0;  // measured for the walk and the tests, not for the ends
    // About 1.07 billion: even at one rebound per step, 60 a second, a bullet would need over 200
    // days to use them up.
    model.Properties.Rebounds = 1 << 30;
    model.Properties.WallContactParticle = model.Properties.AirContactParticle = -1;
    model.Properties.TrailParticle = model.Properties.MuzzleFlash = model.Properties.ReboundContactParticle = -1;
    catalog.SetModels({model});
    Pool enemies;
    // Centres run from x = 30 to 282 at y = 60. With 16-wide colliders 28 apart, 12 units stay
    // open between neighbours.
    for (int k = 0; k < 10; ++k) enemies.Enemies.emplace_back(Vector2(30.0f + 28 * float(k), 60));
    NoCoins coins;
    World world;
    // Holds addresses of the locals above, which are destroyed after the manager because they are
    // declared before it.
    BulletServices services{&states, &preferences, &random, &hitStop, &shaker, &sound, &particles, &shapes,
                            &catalog, &enemies, &coins, &world};
    RoomRecord record;
    // A default record is written to memory and read back, so the room goes through its normal
    // Load without a content file.
    BinaryWriter writer;
    WriteRoomRecord(writer, record);
    Room room(0, 0, ColliderType::Empty, RoomServices::Game());
    BinaryReader reader(writer.Bytes(), "Content/RoomCatalog");
    room.Load(reader, 0);
    // The wall ring is written after Load, so nothing loaded can replace it. Cells are row-major,
    // r * width + c; the corners are set by both loops, with the same value.
    for (int c = 0; c < ColliderGridWidth; ++c)
        for (int r : {0, ColliderGridHeight - 1}) room.Collisions()[size_t(r * ColliderGridWidth + c)] = ColliderType::Wall;
    for (int r = 0; r < ColliderGridHeight; ++r)
        for (int c : {0, ColliderGridWidth - 1}) room.Collisions()[size_t(r * ColliderGridWidth + c)] = ColliderType::Wall;
    // The services already hold the address of world, so setting the room now is enough for later
    // CurrentRoom() calls.
    world.TheRoom = &room;
    BulletManager manager(services);
    Target player;
    auto fill = [&](BulletPool& pool) {
        // Starts at the current count, so a full ring costs one comparison and a partly emptied
        // one gets only what it lacks.
        for (int k = pool.Count(); k < BulletPool::_maxBullets; ++k) {
            // Each bullet heads 0.618 of a turn on from the last, which spreads the directions
            // evenly without repeating a short cycle.
            const float a = float(k) * 0.618f * 6.2831853f;
            // Starts lie on a grid of 25 per row: k = 30 gives column 5, row 1, so (90, 42).
            pool.Add(catalog[0], Vector2(40 + float(k % 25) * 10, 30 + float(k / 25) * 12),
                     Vector2(std::cos(a), std::sin(a)), nullptr, false, 0, 0, BulletAutoSmashType::None, false);
        }
    };
    for (auto _ : state) {
        // Refilling is inside the timed loop: the first pass pays for all the Adds, later ones
        // mostly for the count check.
        fill(manager.PlayerPool());
        fill(manager.EnemiesPool());
        manager.PlayerPool().Update(1.0f / 60.0f, &room, nullptr);
        manager.EnemiesPool().Update(1.0f / 60.0f, &room, &player);
        manager.EnemiesPool().CheckHit(player);
        // Ten calls against up to 350 bullets, so as many as 3,500 pairs a step.
        for (Dummy& d : enemies.Enemies) manager.PlayerPool().CheckHit(d);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BulletStepFullPools);

}  // namespace

int main(int argc, char** argv) {
    // The name must match the registered baseline. If a benchmark filter leaves it out, the ratio
    // table is not printed. A step of 0.00005 s shows as 50.00.
    return qv::bench::RunWithTimeRatios(argc, argv, "BaselineMovePoints", "us per step", 1e6, 2);
}

// A bullet manager over recording doubles of its neighbours, the real game state, preferences, hit-stop, shake and
// a seeded random source, a catalog filled in place and an empty room whose grid the tests wall in.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Freezer.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "projectiles/BulletManager.h"
#include "rooms/Room.h"
#include "rooms/RoomRecord.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "support/FakeEnemySeams.h"
#include "support/IdleStateLinks.h"
#include "world/WorldSeams.h"

namespace qv::test {

// Stands in for everything a bullet manager talks to, so a test can fire bullets and then read
// back what they asked for. The doubles keep their answers and their records in plain public
// fields, which a test sets before a step and reads after it. The rig at the end owns them all,
// hands their addresses to a real manager and loads a room. From there a test walls in the grid,
// fires a model into one of the two pools, steps that pool and looks at the logs.
struct ParticleAdd {
    std::string Pool;
    int32_t Id;
    Vector2 Position, Inertia;
    bool Smashed;
    float TTL;
    int ExplosionRange;
};

class RecordingParticles final : public ParticlePoolSeam {
public:
    RecordingParticles(std::string name, std::vector<ParticleAdd>& log) : _name(std::move(name)), _log(log) {}
    void Update(float, Room&) override {}
    // This overload carries no inertia, so the entry gets a zero one; the overload below carries
    // no explosion range and logs 0 for it.
    void Add(ParticleType model, Vector2 position, float, SpriteEffects, bool smashed, float manualTTL,
             int explosionRange) override {
        _log.push_back({_name, int32_t(model), position, {}, smashed, manualTTL, explosionRange});
    }
    void Add(ParticleType model, Vector2 position, Vector2 inertia, bool smashed, float, SpriteEffects,
             float codeTTL) override {
        _log.push_back({_name, int32_t(model), position, inertia, smashed, codeTTL, 0});
    }
    // Particles attached to something leave no entry, so a count taken from the log never includes
    // them.
    void Add(ParticleType, const IAttachable&, Vector2, float, SpriteEffects, float) override {}

private:
    std::string _name;
    std::vector<ParticleAdd>& _log;
};

class RecordingParticleManager final : public ParticleManagerSeam {
public:
    // One log serves the four pools, so its order is the order of the requests across pools, and
    // the last entry is the latest whichever pool took it.
    std::vector<ParticleAdd> Log;
    ParticlePoolSeam& HairPool() override { return _hair; }
    ParticlePoolSeam& CommonPool() override { return _common; }
    ParticlePoolSeam& EnvironmentPool() override { return _environment; }
    ParticlePoolSeam& WeaponPool() override { return _weapon; }
    void Clean() override {}
    // Matches on the id alone; the pool that received the particle makes no difference.
    int Count(int32_t id) const {
        int n = 0;
        for (const ParticleAdd& a : Log) n += a.Id == id;
        return n;
    }

private:
    // Each pool keeps a reference to this object's Log, so the pools are only usable while the
    // manager that holds them lives.
    RecordingParticles _hair{"Hair", Log}, _common{"Common", Log}, _environment{"Environment", Log},
        _weapon{"Weapon", Log};
};

class Shapes final : public BulletParticleShapes {
public:
    std::map<int32_t, int32_t> Widths;
    int32_t FrameWidth(int32_t id) const override {
        auto w = Widths.find(id);
        // An id without an entry is 16 wide, so a test fills in only the widths it cares about.
        return w == Widths.end() ? 16 : w->second;
    }
    float PlannedTTL(int32_t) const override { return 0.5f; }
};

class Sounds final : public BulletSoundSeam {
public:
    std::vector<SoundEvent> Played;
    void Play(SoundEvent evt) override {
        // None is dropped, so an empty Played means that no real sound was asked for.
        if (evt != SoundEvent::None) Played.push_back(evt);
    }
    int Count(SoundEvent evt) const {
        int n = 0;
        for (SoundEvent e : Played) n += e == evt;
        return n;
    }
};

class FakePlayer final : public BulletPlayerSeam {
public:
    // Position and previous position are separate fields: a test that moves the player sets both,
    // or the player appears to have travelled between them during the step.
    Vector2 At{100, 100}, Before{100, 100};
    bool Still = false;
    std::vector<HitSource> Hits;
    Vector2 Position() const override { return At; }
    Vector2 PreviousPosition() const override { return Before; }
    RectangleCollider Collider() const override { return {-5, -4, 10, 12}; }
    bool IsStill() const override { return Still; }
    // Accepts each hit and never turns invulnerable, so the size of Hits is the number of times
    // the bullets tried to hurt the player.
    bool Hit(HitSource source) override {
        Hits.push_back(source);
        return true;
    }
};

struct EnemyHit {
    float Damage;
    Vector2 Direction;
    bool IsExplosion, Smashed;
};

class FakeEnemy final : public BulletEnemySeam {
public:
    Vector2 At{200, 100}, Before{200, 100};
    bool Alive = true, Vulnerable = true, Boss = false;
    float Resistance = 0;
    EnemyFamily Kind = EnemyFamily::Creature;
    std::vector<BulletBossCollider> Colliders;
    std::vector<EnemyHit> Hits;
    int LaserHits = 0;
    // Used as a countdown by HitByBullet: set to 1, a hit of 1 brings it to 0 and clears Alive.
    // The default is too large for ordinary test damage to reach.
    float KillAfterDamage = 1e9f;  // dies once this much damage is taken

    bool IsAlive() const override { return Alive; }
    bool IsVulnerable() const override { return Vulnerable; }
    bool IsBoss() const override { return Boss; }
    bool HasBeenSmashedWhileExploding() const override { return false; }
    Vector2 Position() const override { return At; }
    Vector2 PreviousPosition() const override { return Before; }
    RectangleCollider HitCollider() const override { return {-8, -8, 16, 16}; }
    std::span<const BulletBossCollider> BossColliders() const override { return Colliders; }
    float BulletResistance() const override { return Resistance; }
    EnemyFamily Family() const override { return Kind; }
    // The hit is recorded before the death is decided, so the killing hit is in the list too.
    // Nothing here refuses a hit on a dead enemy; an extra entry shows that the caller went on
    // after the kill.
    void HitByBullet(float damage, float, float, Vector2 direction, bool isExplosion, bool smashed, float,
                     uint32_t) override {
        Hits.push_back({damage, direction, isExplosion, smashed});
        KillAfterDamage -= damage;
        if (KillAfterDamage <= 0) Alive = false;
    }
    // Laser hits are only counted. They take nothing from KillAfterDamage, so a laser cannot kill
    // this enemy.
    bool HitByLaser(float, float, float, Vector2) override {
        ++LaserHits;
        return true;
    }
};

class FakeEnemyPool final : public BulletEnemyPoolSeam {
public:
    // Plain pointers to enemies the test owns; they have to outlive any step or blast that may
    // look them up here.
    std::vector<BulletEnemySeam*> Enemies;
    int Added = 0;
    int32_t Count() const override { return int32_t(Enemies.size()); }
    BulletEnemySeam* Enemy(int32_t i) override { return Enemies[size_t(i)]; }
    // Only the call is counted; the enemy is not kept and does not join Enemies, so later blasts
    // do not find it.
    void AddEnemy(std::shared_ptr<IEnemy>, Room*, bool) override { ++Added; }
};

class Coins final : public BulletMoneySeam {
public:
    std::vector<int32_t> Types;
    // Keeps the coin type and drops where it fell, as the tests add up the value of the coins.
    void Add(int32_t type, Vector2, Vector2) override { Types.push_back(type); }
};

class FakeWorld final : public BulletWorldSeam {
public:
    Room* TheRoom = nullptr;
    // The rig leaves this null. Bullets get the player through the argument of Update or CheckHit,
    // unless a test sets this field as well.
    BulletPlayerSeam* ThePlayer = nullptr;
    bool Wrap = false;
    Room* CurrentRoom() override { return TheRoom; }
    BulletPlayerSeam* Player() override { return ThePlayer; }
    bool RoomsWrap() const override { return Wrap; }
};

// An enemy the room can hold; the emitter hands these out.
class SpawnedEnemy final : public QuietEnemy {
public:
    bool IsAlive() const override { return false; }
    void SetPosition(Vector2) override {}
    void InitGameplay(bool, Room*, bool) override {}
    void LoadAssets() override {}
};

class FakeEmitter final : public BulletEmitterSeam {
public:
    // The number of enemies left to hand out. At 3, three calls of GetSpawnable return an enemy
    // and the fourth returns null; the size asked for is ignored.
    int32_t Spawnable = 0;
    // Tests look for this type and the ID 3 in the player's hits to tell whose bullet it was.
    HitSource GetHitSource() const override { return {HitSourceType::SmallEnemy, 3, nullptr}; }
    bool CanPlayAirContact() override { return true; }
    bool CanPlayInvertion() override { return true; }
    qv::UnsettlingState UnsettlingState() const override { return qv::UnsettlingState::None; }
    int32_t CountSpawn(EnemySize, int32_t) const override { return Spawnable; }
    std::shared_ptr<IEnemy> GetSpawnable(EnemySize, int32_t) override {
        if (Spawnable <= 0) return nullptr;
        --Spawnable;
        return std::make_shared<SpawnedEnemy>();
    }
};

// A model that does nothing on its own: no particles, still, a second of life.
inline BulletModel Plain(float velocity = 0, float ttl = 1) {
    BulletModel m;
    BulletProperties& p = m.Properties;
    // Walks over pointers to members so that each particle field is set to -1 by one assignment. A
    // particle field missing from this list would keep its default and could add entries to the
    // log.
    for (int32_t BulletProperties::*particle :
         {&BulletProperties::WallContactParticle, &BulletProperties::EnemyContactParticle,
          &BulletProperties::AirContactParticle, &BulletProperties::ReboundContactParticle,
          &BulletProperties::ExplosionParticle, &BulletProperties::ExplosionSmokeParticle,
          &BulletProperties::ExplosionSmokeLightParticle, &BulletProperties::TrailParticle,
          &BulletProperties::MuzzleFlash})
        p.*particle = -1;
    p.Scale = 1;
    p.ColliderRadius = 2;
    p.Velocity = velocity;
    p.Damage = 1;
    m.TTL = ttl;
    return m;
}

// Declaration order matters: Shaker and States are built from members above them, and Manager
// comes last so that it is destroyed before the objects its services point to.
struct BulletRig {
    // A fixed seed, so the random draws repeat from run to run.
    Randomizer Random{7};
    Freezer HitStop;
    ScreenShaker Shaker{Random};
    IdleStateLinks Neighbours;
    GameStates States{Neighbours.Plug(GameStateLinks{.Random = &Random, .SaveFolder = {}})};
    UserPreferences Preferences{"", {}, Language::EN};
    Sounds Sound;
    RecordingParticleManager Particles;
    Shapes ParticleShapes;
    BulletCatalog Catalog{""};
    FakeEnemyPool Enemies;
    Coins Money;
    FakeWorld World;
    FakePlayer Player;
    std::unique_ptr<Room> TheRoom;
    BulletServices Services;
    std::unique_ptr<BulletManager> Manager;

    // A model's place in this list is the id that Fire takes and that ClusterBulletId refers to.
    explicit BulletRig(std::vector<BulletModel> models = {Plain()}) {
        Catalog.SetModels(std::move(models));
        // Addresses of members, listed in the field order of BulletServices. They tie the manager
        // to this very rig, so a rig must stay where it was built.
        Services = {&States, &Preferences, &Random, &HitStop, &Shaker, &Sound, &Particles, &ParticleShapes,
                    &Catalog, &Enemies, &Money, &World};
        Manager = std::make_unique<BulletManager>(Services);
        // A default record is written out and read back, so the room is filled by its own Load
        // instead of by hand.
        RoomRecord record;
        BinaryWriter writer;
        WriteRoomRecord(writer, record);
        TheRoom = std::make_unique<Room>(0, 0, ColliderType::Empty, RoomServices::Game());
        BinaryReader reader(writer.Bytes(), "Content/RoomCatalog");
        TheRoom->Load(reader, 0);
        World.TheRoom = TheRoom.get();
    }

    BulletPool& PlayerPool() { return Manager->PlayerPool(); }
    BulletPool& EnemiesPool() { return Manager->EnemiesPool(); }
    const BulletModel& Model(int id) { return Catalog[id]; }
    // Fires model `id` from `at` along `direction` into the pool.
    Bullet* Fire(BulletPool& pool, int id, Vector2 at, Vector2 direction = {1, 0}, int32_t money = 0,
                 BulletEmitterSeam* emitter = nullptr, bool smashed = false) {
        return pool.Add(Model(id), at, direction, emitter, smashed, 0, money, BulletAutoSmashType::None, false);
    }
    // A solid column of wall cells at x pixels (every row).
    void WallAtX(float x) {
        // The division rounds down to a whole cell, so the wall starts at the left edge of the
        // cell that holds x. Keep x inside the room: the index below is not checked, and a column
        // past the last would land in the next row.
        const int column = int(x) / ColliderCellSize;
        for (int row = 0; row < ColliderGridHeight; ++row)
            TheRoom->Collisions()[size_t(row * ColliderGridWidth + column)] = ColliderType::Wall;
    }
    void Step(BulletPool& pool, float dt = 1.0f / 60.0f) {
        // Only the enemies' pool is given the player, which is what lets an enemy laser stop at
        // the player and a bullet follow them. The player's own pool steps with null.
        pool.Update(dt, TheRoom.get(), pool.Type() == BulletPoolType::Enemy ? &Player : nullptr);
    }
};

}  // namespace qv::test

// A live enemy with recording doubles around it: what its hits fed the combo meter, the hit-stop, the fury
// gauge, the coins, the particles and the sounds, and an attack side whose answer to a push-back is scripted.
#pragma once

#include <memory>
#include <vector>

#include "app/Randomizer.h"
#include "enemies/Enemy.h"
#include "platform/BinaryIO.h"
#include "projectiles/Particle.h"
#include "rooms/Room.h"
#include "rooms/RoomFixtures.h"
#include "rooms/RoomRecord.h"

namespace qv::test {

// One AddCombo call as the enemy made it. The calls are kept apart, not summed, so a test can
// check their order as well as their number.
struct ComboFed {
    PlayerAttackType Row;
    bool Bonus;
};

struct CoinMade {
    int32_t Type;
    Vector2 Direction;
};

// Each recorded call goes into a vector or a counter that tests read directly, and nothing is
// passed on to the game. Calls with an empty body, such as Vibrate and Stop, leave no trace, so a
// test cannot assert on them.
class RecordingHitLinks final : public EnemyHitLinks {
public:
    void AddCombo(PlayerAttackType row, bool isBonus) override { Combos.push_back({row, isBonus}); }
    void Freeze(FreezerParam stop, FreezerParam slow, bool forced) override {
        Freezes.push_back({stop, slow});
        // Pushed together with Freezes, so index i in both vectors belongs to the same call; a
        // test that clears one has to clear the other.
        Forced.push_back(forced);
    }
    void AddFury(float fury) override { Fury += fury; }
    int Tileset() const override { return World; }
    void StartBattle() override { ++Battles; }
    void SetItemSpawnPosition(Vector2 position, Vector2) override { LootAt.push_back(position); }
    void DropItems(Vector2) override { ++ItemDrops; }
    void UnlockAchievement(Achievement id) override { Achievements.push_back(id); }
    void AddParticle(int32_t particleId, Vector2 position, float) override {
        Particles.push_back(particleId);
        ParticlesAt.push_back(position);
    }
    void AddCoin(int32_t type, Vector2, Vector2 direction) override { Coins.push_back({type, direction}); }
    void ClearSpawners() override { ++SpawnersCleared; }
    void ShakeDeath() override { ++Shakes; }
    void ShakeExplosion() override { ++Shakes; }
    void Vibrate(float, float) override {}
    EventInstance Play(SoundEvent evt) override {
        Sounds.push_back(evt);
        // The returned instance is a default one that carries no link to the event. Stop and
        // SetPitch therefore ignore the instance they are given, and Pitches alone cannot tell
        // which sound a pitch was meant for.
        return {};
    }
    void Stop(const EventInstance&, bool) override {}
    void SetPitch(const EventInstance&, float pitch) override { Pitches.push_back(pitch); }
    // A charge glow: one slot, reused like a pool's, with a model of GlowFrames frames.
    Particle* AddFollowingParticle(int32_t particleId, const IAttachable& owner, float lifetime) override {
        Glows.push_back(particleId);
        // The slot is reset before reuse so nothing of the former glow survives. A pointer
        // returned earlier still points here and now sees the new glow, while Glows keeps the ids
        // of all requests.
        Glow = Particle{};
        Glow.Model = &GlowModel;
        Glow.Hook = &owner;
        // Spreads the lifetime evenly over the frames: with the four frames of GlowModel, a
        // lifetime of 1 second gives 0.25 seconds per frame. The frame list must not be empty,
        // since its size is the divisor.
        Glow.LocalFrameTime = lifetime / float(GlowModel.Frames[0].size());
        return &Glow;
    }

    std::vector<int32_t> CoinTypes() const {
        std::vector<int32_t> types;
        for (const CoinMade& c : Coins) types.push_back(c.Type);
        return types;
    }
    int Count(SoundEvent evt) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (SoundEvent e : Sounds) n += e == evt;
        return n;
    }
    int CountParticles(int32_t id) const {
        int n = 0;
        for (int32_t p : Particles) n += p == id;
        return n;
    }

    // The answer Tileset() gives; a test sets it before the hit to play in another tileset.
    int World = 1;
    std::vector<ComboFed> Combos;
    std::vector<std::pair<FreezerParam, FreezerParam>> Freezes;
    std::vector<bool> Forced;
    float Fury = 0;
    int Battles = 0, ItemDrops = 0, SpawnersCleared = 0, Shakes = 0;
    std::vector<Vector2> LootAt;
    std::vector<Achievement> Achievements;
    std::vector<int32_t> Particles;
    std::vector<Vector2> ParticlesAt;
    std::vector<CoinMade> Coins;
    std::vector<SoundEvent> Sounds;
    std::vector<float> Pitches;
    std::vector<int32_t> Glows;
    // Built once by a lambda called on the spot: one list of four equal 8 by 8 frames. Glow.Model
    // holds the address of this member, so the links object must stay where it is while a glow is
    // in use.
    ParticleModel GlowModel = [] {
        ParticleModel m;
        m.Frames = {std::vector<Rectangle>(4, Rectangle{0, 0, 8, 8})};
        return m;
    }();
    Particle Glow;
};

// An enemy that never attacks: nothing to push back, break, swap or cancel, and its knock-back never rebounds.
class FakeEnemyBehaviour : public EnemyBehaviour {
public:
    bool DelayAttack(Enemy&, PlayerAttackType, float) override { return false; }
    void CheckSwapWeapon(Enemy&, bool) override {}
    void CancelAttacks(Enemy&) override {}
    bool IsMaintainingFire(const Enemy&) const override { return false; }
    bool WeaponTransfersMoney(const Enemy&) const override { return false; }
    void CheckSmashAnticipationDelay(Enemy&, float, uint32_t) override {}
    void AttackNow(Enemy&, Vector2) override {}
    void ReboundOffWall(Enemy&, const Collision&, Room&) override {}
    void BounceOffEnemies(Enemy&) override {}
    void CheckWarpingInertia(Enemy&) override {}
    void ApplyDelayedDamage(Enemy&) override {}
};

// Stands still; a push-back breaks the attack when told to.
class ScriptedBehaviour final : public FakeEnemyBehaviour {
public:
    void NextMoveAction(Enemy& enemy, int) override {
        // Counts the decision and adds one second to the action timer, without touching the move
        // state.
        ++MoveActions;
        enemy.AddMoveActionTime(1);
    }
    void GetDirectionAndSpeed(Enemy&, int, Vector2, float, Vector2& moveDirection, Vector2& bestCornerDirection,
                              float& moveSpeed) override {
        // The three results are references to the caller's variables, so they have to be written
        // even when there is no motion; zero direction and zero speed make the enemy stand still.
        moveDirection = bestCornerDirection = Vector2::Zero();
        moveSpeed = 0;
    }
    void Move(Enemy&, Vector2 moveDirection, Vector2, float moveSpeed, Room&, float) override {
        // The move is noted but not applied, so the enemy's position does not change through this
        // call.
        LastMoveDirection = moveDirection;
        LastMoveSpeed = moveSpeed;
    }
    void Attack(Enemy&, float, const IEnemyPlayer&, Room&) override {}
    void Teleport(Enemy&, Vector2, Room&) override {}
    void Explode(Enemy&) override {}
    bool DelayAttack(Enemy&, PlayerAttackType attackType, float) override {
        // The attack type is recorded before the scripted answer is given, so a test sees the
        // attempt whether or not Breaks is set.
        Delays.push_back(attackType);
        return Breaks;
    }
    void AttackNow(Enemy&, Vector2 direction) override { AttackedToward.push_back(direction); }

    bool Breaks = false;
    int MoveActions = 0;
    std::vector<PlayerAttackType> Delays;
    std::vector<Vector2> AttackedToward;
    Vector2 LastMoveDirection;
    float LastMoveSpeed = 0;
};

// A 32-pixel enemy with a 16-pixel hit box around its position, 9 life and 7 money.
inline EnemyRecord SmallRecord(int spriteSize = 32) {
    EnemyRecord r;
    auto frames = std::make_shared<EnemyFrames>();
    for (EnemyAnimationState s : {EnemyAnimationState::Idle, EnemyAnimationState::Walking, EnemyAnimationState::Smashed,
                                  EnemyAnimationState::Charging, EnemyAnimationState::Firing}) {
        // The frames lie side by side in the sheet: at the default size of 32 they start at x 0
        // and x 32. States outside this list get no frames here.
        for (int i = 0; i < 2; ++i) frames->Frames[size_t(s)].push_back({i * spriteSize, 0, spriteSize, spriteSize});
        frames->FrameTimes[size_t(s)] = 0.1f;
    }
    r.Animations = frames;
    r.MoveType = AIMoveType::RandomlyMoving;
    // Offsets from the enemy's position: at (150, 120) the box spans x 142 to 158 and y 112 to
    // 128. It does not scale with spriteSize.
    r.HitCollider = RectangleCollider{-8, -8, 16, 16};
    r.MoveCollider = RectangleCollider{-8, -8, 16, 16};
    r.InitialHP = 9;
    r.Money = 7;
    r.FuryEarned = 2;
    r.GetHitSound = SoundEvent::EnemyStun;  // any event: the tests count what a hit plays
    r.DeathSound = SoundEvent::EnemyUnstun;
    r.MinTimeBeforeActivation = r.MaxTimeBeforeActivation = 10;  // stays dormant unless a test wakes it
    return r;
}

class StillPlayer final : public IEnemyPlayer {
public:
    Vector2 Position() const override { return At; }
    bool IsSpecialAttacking() const override { return Special; }
    bool Hit(HitSource) const override { return false; }
    Vector2 At{40, 40};
    bool Special = false;
};

struct EnemyHitRig {
    EnemyHitRig() {
        // An empty normal room is written to bytes and read back, so the level is filled by the
        // room's own Load and not by setting its fields from outside.
        RoomRecord record;
        record.Type = RoomType::Normal;
        record.Collisions.fill(ColliderType::Empty);
        BinaryWriter writer;
        WriteRoomRecord(writer, record);
        std::vector<uint8_t> bytes = writer.Take();
        BinaryReader reader(bytes, "Content/RoomCatalog");
        Level = std::make_unique<Room>(0, 0, ColliderType::Empty, RoomDoubles.Services);
        Level->Load(reader, 1);
    }
    // One frame of the enemy's own step.
    void Step(Enemy& e, float dt = 1.0f / 60) { e.Update(dt, Player, *Level); }

    // Declared before Level, which is built from its services; members are destroyed in reverse
    // order, so the room goes first.
    TestServices RoomDoubles;
    std::unique_ptr<Room> Level;
    StillPlayer Player;
    Randomizer Random{7};
    RecordingHitLinks Links;
    ScriptedBehaviour Behaviour;
    // Holds the addresses of Behaviour, Random and Links, so these are declared above it and the
    // rig must stay in place while its enemies live.
    EnemyServices Services{&Behaviour, &Random, nullptr, nullptr, &Links};

    std::shared_ptr<Enemy> Make(const EnemyRecord& r, Vector2 at = {150, 120}) {
        auto e = Enemy::Copy(r, 0, at, true, Services);
        // Copy alone does not start the enemy's play state; InitGameplay has to follow before the
        // enemy is stepped. No room is passed here, Step hands it over each frame.
        e->InitGameplay(true, nullptr, true);
        return e;
    }
};

}  // namespace qv::test

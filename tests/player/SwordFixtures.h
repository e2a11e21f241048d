// Fighters and a fight for the sword's tests: targets that react to each attack number once, as the real ones
// promise, and record every offer; and a fight that hands them to the player and records the world effects.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "PlayerFixtures.h"
#include "PlayerProbe.h"
#include "player/PlayerTargets.h"

namespace qv::test {

// Stands in for an enemy. The queries return whatever the test last put in the public fields, and
// the slash, pound slash, dash and smash methods all answer through React, so they share one rule
// for repeated attack numbers.
class FakeTarget : public IPlayerTarget {
public:
    // Sight is the one public array without a default initialiser, so it has to be filled here;
    // otherwise a test that never touches it would read indeterminate values.
    explicit FakeTarget(Vector2 at) : At(at) {
        for (bool& s : Sight) s = true;
    }
    bool IsAlive() const override { return Alive; }
    bool IsVulnerable() const override { return Vulnerable; }
    bool IsExploding() const override { return Exploding; }
    bool IsBoss() const override { return Boss; }
    bool CantBeTouched() const override { return Untouchable; }
    TargetFamily Family() const override { return TargetFamily::Creature; }
    Vector2 Position() const override { return At; }
    RectangleCollider HitCollider() const override { return Box; }
    std::span<const TargetCollider> BossColliders() const override { return Spots; }
    bool IsVisibleToPlayer(WrapSight sight) const override { return Sight[size_t(sight)]; }
    float ExtremeTorqueProgress() const override { return 0; }
    float ExtremeTorqueDamage() const override { return 0; }

    bool HitBySlash(Vector2, uint32_t id) override { return React(PlayerAttackType::Slash, id); }
    bool HitByPoundSlash(Vector2, uint32_t id) override { return React(PlayerAttackType::PoundSlash, id); }
    bool HitByDash(Vector2, Vector2, float, float, uint32_t id) override { return React(PlayerAttackType::Dash, id); }
    // SmashAnswer is given only for a number not yet taken by a smash. A repeat gives NoHit
    // whatever the test put in SmashAnswer.
    TargetSmashResult HitBySmash(Vector2, Vector2, uint32_t id, float) override {
        return React(PlayerAttackType::Smash, id) ? SmashAnswer : TargetSmashResult::NoHit;
    }
    // Does not go through React, so a warning does not use up its number: the smash that later
    // arrives with the same id can still land.
    void CheckSmashAnticipationDelay(float delay, uint32_t id) override { Warnings.push_back({delay, id}); }
    HitSource GetHitSource() override { return {}; }
    void PrepareSpecial() override {}
    void HitBySpecial() override {}
    void FinishSpecial(float) override {}

    // Counts different numbers, where Offers counts calls: slash number 5 offered twice gives
    // Taken 1 and Offers 2. Both look up with find, so asking about a kind never offered gives 0
    // and adds no entry.
    int Taken(PlayerAttackType kind) const {
        auto it = Hits.find(kind);
        return it == Hits.end() ? 0 : int(it->second.size());
    }
    int Offers(PlayerAttackType kind) const {
        auto it = Offered.find(kind);
        return it == Offered.end() ? 0 : int(it->second.size());
    }

    Vector2 At;
    RectangleCollider Box{-8, -8, 16, 16};
    bool Alive = true, Vulnerable = true, Exploding = false, Boss = false, Untouchable = false;
    bool Sight[size_t(WrapSight::Count)];
    std::vector<TargetCollider> Spots;
    TargetSmashResult SmashAnswer = TargetSmashResult::NormalHit;
    std::map<PlayerAttackType, std::set<uint32_t>> Hits;          // numbers taken
    std::map<PlayerAttackType, std::vector<uint32_t>> Offered;    // every offer, repeats included
    std::vector<std::pair<float, uint32_t>> Warnings;

private:
    // Writes down the offer before deciding, so refused repeats are recorded too. The set's insert
    // reports true only for a new number. Each kind has its own set, so number 5 as a slash does
    // not block number 5 as a dash.
    bool React(PlayerAttackType kind, uint32_t id) {
        Offered[kind].push_back(id);
        return Hits[kind].insert(id).second;
    }
};

class FakeCombat : public IPlayerCombat {
public:
    std::span<IPlayerTarget* const> Enemies() override { return List; }
    // The check is recorded first, so a size of 1 means this is the first one. Only that one
    // returns FirstBullets; later checks return None until a test clears Smashes.
    PlayerSmashedBullets CheckSmash(Vector2 position, Vector2, float radius, Vector2, bool smashDash) override {
        Smashes.push_back({position, radius, smashDash});
        return Smashes.size() == 1 ? FirstBullets : PlayerSmashedBullets::None;
    }
    void Freeze(PlayerFreeze f) override { Freezes.push_back(f); }
    void Shake(PlayerShake s, Vector2) override { Shakes.push_back(s); }
    void ShakeDoorSeals() override { ++SealShakes; }
    void SetTorque(const EventInstance&, float) override {}

    struct SmashCheck {
        Vector2 Position;
        float Radius;
        bool SmashDash;
    };
    // Plain pointers that own nothing; SwordRig::Targets keeps the fighters alive, and Add fills
    // both lists together.
    std::vector<IPlayerTarget*> List;
    PlayerSmashedBullets FirstBullets = PlayerSmashedBullets::None;
    std::vector<SmashCheck> Smashes;
    std::vector<PlayerFreeze> Freezes;
    std::vector<PlayerShake> Shakes;
    int SealShakes = 0;
};

struct Buttons {
    Vector2 Move{};
    bool Slash = false, Smash = false, Dash = false;
    Vector2 Aim{};    // the gun's aim input
    Vector2 Point{};  // the attack direction without walking; zero: the move input points
};

inline constexpr float Frame = 1.0f / 60.0f;
// 200 over 25 rows makes a row 8 units high. Row, StandingY and the collider's 8 belong together:
// 200 - 8 = 192.
inline constexpr int32_t FloorRow = 25;  // floor top at y 200
inline constexpr float StandingY = 192;  // the collider's bottom is 8 below the position

// A player in a room of the given tileset with a fight of fake targets.
struct SwordRig {
    // Members are destroyed in reverse order, so the player goes before the room, the fight and
    // the rig it was built with. Keep P below those three.
    PlayerRig Rig;
    FakeCombat Combat;
    std::unique_ptr<qv::Room> Level;
    std::unique_ptr<Player> P;

    // The fight must be in the services before the player is constructed from them. ForgetCalls
    // stays last so that it comes after everything the setup does.
    void Build(const ColliderGrid& grid, Vector2 at, PlayerState state = PlayerState::OnGround, int32_t tileset = 0) {
        Rig.State.GoToTileset(tileset);
        Level = Rig.MakeRoom(1, RoomType::Normal, grid);
        PlayerServices services = Rig.Services();
        services.Combat = &Combat;
        P = std::make_unique<Player>(at, services);
        PlayerProbe::Place(*P, at, state);
        PlayerProbe::SetDroneNotSpinning(*P);
        Rig.ForgetCalls();
    }
    void Step(float dt = Frame, Buttons b = {}) {
        // Only a Point of exactly zero falls back to Move; if both are zero the attack direction
        // handed over is zero as well.
        const Vector2 point = b.Point == Vector2::Zero() ? b.Move : b.Point;
        P->Update(dt, dt, b.Move, point, b.Aim, false, false, b.Slash, b.Smash, b.Dash, false, false, *Level);
    }
    void RunFor(float seconds, Buttons b = {}, float dt = Frame) {
        // The small margin absorbs rounding in the summed time: six frames may add up to slightly
        // less than 0.1, and without it a seventh step would run. The buttons stay held for the
        // whole run, and dt must be above zero or the loop does not end.
        for (float t = 0; t < seconds - 1e-5f; t += dt) Step(dt, b);
    }
    // Each target has its own allocation, so the returned reference stays valid when later calls
    // make the vector grow.
    FakeTarget& Add(Vector2 at) {
        Targets.push_back(std::make_unique<FakeTarget>(at));
        Combat.List.push_back(Targets.back().get());
        return *Targets.back();
    }
    // The rotation of the newest arc.
    float NewestArc() const {
        // The newest arc is the last index in use: a start of 2 with 3 arcs gives 4. There must be
        // at least one arc, since an empty pool would give the index before the start.
        const SlashPool& pool = P->Slashes();
        return pool.At(pool.Start() + pool.Count() - 1).Rotation;
    }
    std::vector<std::unique_ptr<FakeTarget>> Targets;
};

}  // namespace qv::test

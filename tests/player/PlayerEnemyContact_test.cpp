// Touching enemies: only a firing contact weapon and a boss's attack parts hurt, a part that moved far in one
// step is swept along its path, and nothing hurts during the special attack.
#include <gtest/gtest.h>

#include "SwordFixtures.h"

namespace qv {
namespace {

using test::FakeTarget;
using test::SwordRig;

class Toucher : public FakeTarget {
public:
    using FakeTarget::FakeTarget;
    HitSource GetHitSource() override { return {HitSourceType::SmallEnemy, 3, nullptr}; }
};

constexpr Vector2 PlayerAt{100, 192};  // its box spans x 95 to 105, y 188 to 200

// A player standing in an empty room with the fighters a case adds.
struct ContactScene {
    ContactScene() {
        ColliderGrid grid{};
        grid.fill(ColliderType::Empty);
        rig.Build(grid, PlayerAt);
        hp = rig.Rig.State->PlayerHP();
    }
    Toucher& Add(Vector2 at) {
        rig.Targets.push_back(std::make_unique<Toucher>(at));
        rig.Combat.List.push_back(rig.Targets.back().get());
        return static_cast<Toucher&>(*rig.Targets.back());
    }
    bool Hurt() { return rig.Rig.State->PlayerHP() < hp; }

    SwordRig rig;
    int hp = 0;
};

TEST(PlayerEnemyContactTest, OnlyAFiringContactWeaponHurts) {
    struct Case {
        const char* name;
        Vector2 at;
        bool firing, alive, vulnerable, special;
        bool hurts;
    } cases[] = {
        {"firing and overlapping", {106, 192}, true, true, true, false, true},
        {"firing beside the player", {120, 192}, true, true, true, false, false},
        {"overlapping but not firing", {106, 192}, false, true, true, false, false},
        {"firing but dead", {106, 192}, true, false, true, false, false},
        {"firing but not vulnerable (appearing)", {106, 192}, true, true, false, false, false},
        {"firing during the special attack", {106, 192}, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        ContactScene fresh;
        Toucher& t = fresh.Add(c.at);
        t.Untouchable = c.firing;
        t.Alive = c.alive;
        t.Vulnerable = c.vulnerable;
        if (c.special) PlayerProbe::SetSpecial(*fresh.rig.P, 3, 0);
        fresh.rig.P->TouchEnemies();
        EXPECT_EQ(fresh.Hurt(), c.hurts) << c.name;
    }
}

TEST(PlayerEnemyContactTest, BossAttackPartsAreSweptWhenTheyMoveFar) {
    struct Case {
        const char* name;
        TargetColliderType type;
        bool active;
        Vector2 from, to;
        float radius;
        bool hurts;
    } cases[] = {
        // Neither end touches the player, the path crosses it.
        {"a fist crossing the player in one step", TargetColliderType::Attack, true, {80, 194}, {120, 194}, 12, true},
        {"the same fist, inactive", TargetColliderType::Attack, false, {80, 194}, {120, 194}, 12, false},
        {"a weak spot never hurts", TargetColliderType::WeakSpot, true, {80, 194}, {120, 194}, 12, false},
        // A short move is tested at its end only: it touched where it was, not where it is.
        {"a short move away", TargetColliderType::Attack, true, {90, 194}, {85, 194}, 6, false},
        {"resting on the player", TargetColliderType::Attack, true, {100, 194}, {100, 194}, 4, true},
    };
    for (const Case& c : cases) {
        ContactScene fresh;
        Toucher& boss = fresh.Add({168, 60});
        boss.Boss = true;
        TargetCollider part;
        part.Type = c.type;
        part.IsActive = c.active;
        part.Radius = c.radius;
        part.PreviousTransformedPosition = c.from;
        part.TransformedPosition = c.to;
        boss.Spots.push_back(part);
        fresh.rig.P->TouchEnemies();
        EXPECT_EQ(fresh.Hurt(), c.hurts) << c.name;
    }
}

}  // namespace
}  // namespace qv

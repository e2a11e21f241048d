// A boss built in code for the fight tests, and a world around it that scripts chance and records what the
// boss asks of its neighbours.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "BossFixtures.h"
#include "bosses/Boss.h"
#include "bosses/BossWorld.h"
#include "support/IdleStateLinks.h"
#include "state/GameStates.h"

namespace qv::test {

// One AddCoin call as the tests read it back. The position is dropped: they look at what was paid
// and at the direction a coin flies in.
struct Coin {
    int32_t Type;
    Vector2 Direction;
};

// Both queues hand out their answers in order and drop each one once given, so a test fills them
// right before the call it checks; an earlier draw would take an answer meant for a later one. The
// recording lists keep growing until a test clears them or compares sizes before and after.
class FightWorld final : public BossWorld {
public:
    IdleStateLinks Neighbours;
    // Members are built in the order of their declaration, so Neighbours has to stay above State,
    // which plugs into it during construction.
    GameStates State{Neighbours.Plug()};
    std::deque<float> Floats;  // NextFloat answers, then 0.5
    std::deque<int32_t> Ints;  // Next answers (clamped into the range), then the range's start
    std::vector<Coin> Coins;
    std::vector<float> LostLife;
    std::vector<PlayerAttackType> Combos;
    std::vector<bool> ComboBonus;
    std::vector<std::pair<FreezerParam, FreezerParam>> Freezes;
    std::vector<Achievement> Achievements;
    std::vector<SoundEvent> Sounds;
    std::vector<bool> InitBossCalls;
    int BulletsDestroyed = 0, ItemsDropped = 0, Flashes = 0;
    int32_t SkillPoints = 2;
    bool FitsDrop = true;
    std::vector<Vector2> ItemSpawns;

    GameStates& States() override { return State; }
    float NextFloat() override {
        if (Floats.empty()) return 0.5f;
        const float v = Floats.front();
        Floats.pop_front();
        return v;
    }
    int32_t Next(int32_t minValue, int32_t maxValue) override {
        // An empty or reversed range gives its start and uses up no scripted answer. The check
        // also keeps the clamp below legal, because std::clamp needs a low bound no greater than
        // the high one.
        if (Ints.empty() || maxValue <= minValue) return minValue;
        const int32_t v = Ints.front();
        Ints.pop_front();
        // The upper end is exclusive: a scripted 7 for the range 0 to 3 comes back as 2.
        return std::clamp(v, minValue, maxValue - 1);
    }
    void Play(SoundEvent evt) override { Sounds.push_back(evt); }
    void PlayHit(SoundEvent, float) override {}
    void Freeze(FreezerParam stop, FreezerParam slow) override { Freezes.emplace_back(stop, slow); }
    void AddCombo(PlayerAttackType type, bool bonus) override {
        // The two lists grow together, so one index in both describes the same call.
        Combos.push_back(type);
        ComboBonus.push_back(bonus);
    }
    void AddBossLostLife(float fraction) override { LostLife.push_back(fraction); }
    void UnlockAchievement(Achievement id) override { Achievements.push_back(id); }
    void Flash(bool) override { ++Flashes; }
    void InitBoss(bool nextPhase) override { InitBossCalls.push_back(nextPhase); }
    bool CanFitDrop(Vector2) const override { return FitsDrop; }
    void SetItemSpawnPosition(Vector2 p) override { ItemSpawns.push_back(p); }
    void DropItems() override { ++ItemsDropped; }
    void DestroyEnemyBullets() override { ++BulletsDestroyed; }
    void AddParticle(ParticleType, Vector2, float) override {}
    int32_t MoneyValue(int32_t type) const override {
        // The type is the index and is not checked, so it must lie in 0 to 4. Type 0 is worth
        // nothing, 1 to 3 are worth 1, 2 and 4, and type 4 holds the largest int32_t; the tests
        // count its coins as skill points.
        static constexpr int32_t values[] = {0, 1, 2, 4, 2147483647};
        return values[type];
    }
    void AddCoin(int32_t type, Vector2, Vector2 direction) override { Coins.push_back({type, direction}); }
    int32_t BossSkillPoint(int32_t) const override { return SkillPoints; }
    void UpdateWeapon(BossWeapon&, bool, Vector2, float, bool) override {}
    void CancelAttack(BossWeapon&) override {}
    bool IsLaser(const BossWeapon&) const override { return false; }
    const ActiveEnemyPool* Fighters() const override { return nullptr; }  // a fight alone: nothing to strike

    int CoinsOf(int32_t type) const {
        int n = 0;
        for (const Coin& c : Coins) n += c.Type == type ? 1 : 0;
        return n;
    }
};

// Animation ids of the fight boss.
enum FightAnimation : int32_t { Intro = 0, Idle, AttackA, AttackB, AttackC, Smashing, Stun, Outro, Rage, Count };

inline std::shared_ptr<const std::vector<int32_t>> Ints(std::vector<int32_t> v) {
    return std::make_shared<const std::vector<int32_t>>(std::move(v));
}

inline BossAttackTable Row(float threshold, std::vector<int32_t> ids, std::vector<float> starts,
                           std::vector<int32_t> repeats = {}, std::vector<int32_t> idles = {}) {
    // The lists run in parallel, entry i of each belonging to attack ids[i]. An attack's band
    // reaches from its own start down to the next one's, so starts of 100, 60 and 20 give shares
    // of 40, 40 and 20 percent.
    BossAttackTable row;
    row.HPThreshold = threshold;
    // Both defaults take their length from ids, so they must be filled before ids is moved from
    // below.
    if (repeats.empty()) repeats.assign(ids.size(), 1);
    if (idles.empty()) idles.assign(ids.size(), 0);
    row.AnimationID = Ints(std::move(ids));
    row.AnimationChanceStart = std::make_shared<const std::vector<float>>(std::move(starts));
    row.AttackRepeat = Ints(std::move(repeats));
    row.PostAttackIdleRepeat = Ints(std::move(idles));
    return row;
}

// Intro, idle (the attacks' transition), three attacks, an attack with a smashable window, stun, outro and the
// phase transition; one weak spot open in every animation but the outro.
inline std::unique_ptr<Boss> MakeFightBoss(FightWorld& world, int32_t hp = 10, int32_t altHp = 20) {
    // This first boss is a template that dies with the function; tests change the live one that
    // FromCatalog makes from it.
    auto boss = std::make_unique<Boss>();
    Boss::Settings s;
    s.Name = "fight";
    s.InitialHP = hp, s.AltInitialHP = altHp;
    s.IntroAnimation = Intro, s.OutroAnimation = Outro, s.StunAnimation = Stun, s.AltStunAnimation = Stun;
    s.PhaseTransitionAnimation = Rage;
    s.OutroSprayFrames = 4;
    s.Money = 100;
    s.WallCollider = RectangleCollider(-8, -8, 16, 16);
    boss->SetSettings(s);
    boss->WeakSpotColliders().push_back(MakeCollider("core", BossColliderType::WeakSpot));
    // Both tables are indexed by FightAnimation. An id added before Count without an entry here
    // would silently get 0, which as a transition means Intro and as a length means no frames.
    const int32_t transitions[Count] = {-1, -1, Idle, Idle, Idle, Idle, -1, -1, -1};
    const int32_t frames[Count] = {4, 4, 6, 6, 6, 6, 4, 10, 4};
    for (int32_t a = 0; a < Count; ++a) {
        Animation animation = MakeAnimation("a" + std::to_string(a), transitions[a], frames[a]);
        animation.SetSettings(AnimationAlignmentType::AnimationBased, 0, 64, transitions[a], false,
                              AnimationFollowingType::None, 0, 32);
        boss->Animations().push_back(std::move(animation));
        boss->ColliderSequences().push_back({});
        boss->ColliderSequences().back().push_back(a == Outro ? BossSequence() : BossSequence({0}, {BossSequenceItemType::Start}));
        // The window opens at frame 1, not 0, so a test that has just started Smashing must step
        // the boss before a smash can stun it.
        boss->SmashableSequences().push_back(a == Smashing ? BossSequence({1}, {BossSequenceItemType::Start})
                                                           : BossSequence());
    }
    boss->InitIds();
    auto live = FromCatalog(*boss, 2);
    // The boss keeps a plain pointer, so the world has to outlive it. The tests declare the world
    // first, which destroys it last.
    live->SetWorld(&world);
    return live;
}

}  // namespace qv::test

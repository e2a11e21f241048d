#include <gtest/gtest.h>

#include <thread>

#include "rooms/RoomFixtures.h"

using namespace qv;
using namespace qv::test;

namespace {

constexpr float Step = 1.0f / 60.0f;
const Vector2 Center(40, 40);

class SpecialTileBehaviourTest : public testing::Test {
protected:
    std::unique_ptr<SpecialTileProperties> Make(const SpecialTileRecord& record) {
        return std::make_unique<SpecialTileProperties>(record, _s.Services);
    }
    // One room update of one object, as the room drives it.
    void Update(SpecialTileProperties& p, float dt, bool cleared = false) {
        _tick = !_tick;
        p.Update(dt, cleared, Center, _tick);
    }
    bool ShowsAlternate(const SpecialTileProperties& p) const { return p.Frame() != p.CurrentFrame(); }

    TestServices _s;
    bool _tick = false;
};

SpecialTileRecord Trap() {
    SpecialTileRecord r = PlainRecord();
    r.FrameCount = 4;
    r.FrameTime = 0.1f;
    r.DamageStart = 0;
    r.DamageEnd = 3;
    return r;
}

SpecialTileRecord TurretRecord(float maintain) {
    SpecialTileRecord r = PlainRecord();
    r.WeaponId = 3;
    r.WeaponRotation = 0;
    r.WeaponStartAttackTime = 0.12f;
    r.WeaponChargeTime = 0.05f;
    r.WeaponAttackTime = 1.0f;
    r.WeaponMaintainTime = maintain;
    r.WeaponIdleFrames = r.WeaponChargeFrames = r.WeaponChargeBlinkingFrames = r.WeaponFiringFrames =
        r.WeaponCooldownFrames = 1;
    r.FrameTime = 10;  // frames stay where the cycle puts them
    r.ChargeSound = SoundEvent::LaserPrismCharge;
    r.AttackSound = SoundEvent::LaserPrismAttack;
    r.CooldownSound = SoundEvent::LaserPrismCooldown;
    return r;
}

}  // namespace

TEST_F(SpecialTileBehaviourTest, AnObjectOfSixTilesAdvancesOncePerRoomUpdate) {
    SpecialTileRecord r = PlainRecord(3, 2);
    r.FrameCount = 4;
    r.FrameTime = 0.1f;
    TestRoom room(_s.Services);
    auto p = room.Place(ObjectAt(r, 4, 4));
    for (int update = 1; update <= 2; ++update) {
        _tick = !_tick;
        for (int y = 4; y < 6; ++y)
            for (int x = 4; x < 7; ++x) {
                auto& tile = (*room.SpecialTiles())[size_t(y * 21 + x)];
                tile->Properties()->Update(0.1f, false, SpecialTileObjectCenter(x, y, tile->Range()), _tick);
            }
        EXPECT_EQ(p->CurrentFrame(), update * 3) << update;  // one frame of a 3-wide object per update
    }
    EXPECT_EQ((*room.SpecialTiles())[4 * 21 + 5]->Frame(), 1 + 6);  // start tile 1 plus the frame's offset
}

TEST_F(SpecialTileBehaviourTest, ATrapThatIsNotFlippableAnswersOnlyThePlayersBody) {
    SpecialTileRecord r = Trap();
    r.ReactToTouch = true;
    r.AttackSound = SoundEvent::PropSpikeTrapAttack;
    r.ChargeSound = SoundEvent::PropSpikeTrapTrigger;
    r.TouchParticle = 9;
    auto p = Make(r);
    p->Touch(Center, CollisionAttackType::None);
    EXPECT_TRUE(_s.Sound.Played.empty());  // not armed before its first update
    Update(*p, Step);
    p->Touch(Center, CollisionAttackType::CloseRangeSlash);
    p->Touch(Center, CollisionAttackType::NoneEnemy);
    EXPECT_TRUE(_s.Sound.Played.empty());
    p->Touch(Center, CollisionAttackType::None);
    EXPECT_EQ(_s.Sound.Played, std::vector<SoundEvent>{SoundEvent::PropSpikeTrapAttack});
    EXPECT_TRUE(_s.Particles.Added.empty());  // the attack sound ends the reaction's start
    EXPECT_TRUE(p->IsHarmful());
}

TEST_F(SpecialTileBehaviourTest, ASmashedFlippableTrapWarnsAndComesBack) {
    SpecialTileRecord r = Trap();
    r.FlippableTrap = true;
    r.FlippableTime = 2;
    r.ReactToTouch = r.LoopOnTouch = true;
    r.ReactFrameTime = 0.05f;
    r.FrameCount = 2;
    r.DamageEnd = 1;
    r.ChargeSound = SoundEvent::PropsGasTrap;
    auto p = Make(r);
    for (int i = 0; i < 10; ++i) Update(*p, 0.05f);  // armed, and the arming reaction is over
    size_t heard = size_t(_s.Sound.Count(SoundEvent::PropsGasTrap));
    p->Touch(Center, CollisionAttackType::CloseRangeSmash);
    EXPECT_EQ(size_t(_s.Sound.Count(SoundEvent::PropsGasTrap)), ++heard);
    std::vector<float> reactions{0};  // time of each reaction after the smash
    float t = 0;
    for (int i = 0; i < 50; ++i) {
        Update(*p, 0.05f);
        t += 0.05f;
        if (size_t(_s.Sound.Count(SoundEvent::PropsGasTrap)) > heard) reactions.push_back(t), ++heard;
        if (t < 1.99f) {
            EXPECT_FALSE(p->IsHarmful()) << t;
            EXPECT_TRUE(ShowsAlternate(*p)) << t;
        }
    }
    ASSERT_EQ(reactions.size(), 4u);
    // Within a step of rounding: 0.6 s left, 0.3 s left, and the step after the 2 s are over.
    EXPECT_NEAR(reactions[1], 1.4f, 0.06f);
    EXPECT_NEAR(reactions[2], 1.7f, 0.06f);
    EXPECT_NEAR(reactions[3], 2.05f, 0.06f);
    EXPECT_TRUE(p->IsTrapEnabled());
    EXPECT_TRUE(p->IsHarmful());
}

TEST_F(SpecialTileBehaviourTest, ATurretWithNoMaintainTimeFiresOneStepPerCycle) {
    auto p = Make(TurretRecord(0));
    EmitterState& emitter = *_s.Emitters.States.at(0);
    Update(*p, 0.05f);
    EXPECT_EQ(p->CurrentFrame(), 0);
    Update(*p, 0.05f);  // the attack timer falls past the charge time
    EXPECT_EQ(_s.Sound.Count(SoundEvent::LaserPrismCharge), 1);
    EXPECT_EQ(p->CurrentFrame(), 1);
    Update(*p, 0.05f);  // and to 0: one firing step
    EXPECT_EQ(_s.Sound.Count(SoundEvent::LaserPrismAttack), 1);
    EXPECT_EQ(p->CurrentFrame(), 3);
    emitter.IsFiring = true;  // the burst still runs
    Update(*p, 0.05f);
    EXPECT_EQ(_s.Sound.Count(SoundEvent::LaserPrismCooldown), 0);
    emitter.IsFiring = false;
    Update(*p, 0.05f);
    EXPECT_EQ(_s.Sound.Count(SoundEvent::LaserPrismCooldown), 1);
    EXPECT_EQ(p->CurrentFrame(), 4);
    EXPECT_EQ(emitter.Firing, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(emitter.LastDirection, Vector2(1, 0));
    EXPECT_EQ(emitter.LastTarget, _s.Player.At);
    EXPECT_EQ(emitter.LastPosition, Center);
    // The attack timer restarted at 1 s: the next charge comes when it falls to the charge time.
    int steps = 0;
    while (_s.Sound.Count(SoundEvent::LaserPrismCharge) == 1 && steps < 100) Update(*p, 0.05f), ++steps;
    EXPECT_NEAR(steps * 0.05f, 0.95f, 0.06f);
}

TEST_F(SpecialTileBehaviourTest, HubBellsRingWithTheImpactOfTheTouch) {
    struct Case {
        SoundEvent bell;
        CollisionAttackType touch;
        bool impact;
        float expected;
    };
    const Case cases[] = {
        {SoundEvent::HubBell5, CollisionAttackType::CloseRangeSlash, true, 1.0f},
        {SoundEvent::HubBell5, CollisionAttackType::CloseRangeSmash, true, 1.0f},
        {SoundEvent::HubBell5, CollisionAttackType::CloseRangeOther, true, 0.4f},
        {SoundEvent::HubBell5, CollisionAttackType::Bullet, true, 0.6f},
        {SoundEvent::HubBell5, CollisionAttackType::None, true, 0.6f},
        {SoundEvent::HubBell19, CollisionAttackType::CloseRangeSlash, false, 0},
    };
    for (const Case& c : cases) {
        SpecialTileRecord r = PlainRecord();
        r.ReactToTouch = true;
        r.ChargeSound = c.bell;
        auto p = Make(r);
        _s.Sound.Impacts.clear();
        p->Touch(Center, c.touch);
        EXPECT_EQ(_s.Sound.Played.back(), c.bell);
        if (c.impact) {
            ASSERT_EQ(_s.Sound.Impacts.size(), 1u);
            EXPECT_EQ(_s.Sound.Impacts[0], std::make_pair(_s.Sound.LastInstance(), c.expected));
        } else {
            EXPECT_TRUE(_s.Sound.Impacts.empty());
        }
        p->Touch(Center, c.touch);  // a reaction runs: nothing more
        EXPECT_EQ(_s.Sound.Impacts.size(), c.impact ? 1u : 0u);
    }
}

TEST_F(SpecialTileBehaviourTest, DamageOncePerAttackAndLaserCooldown) {
    SpecialTileRecord r = PlainRecord();
    r.BaseHP = 10;
    auto p = Make(r);
    EXPECT_FALSE(p->TakeDamage(1, 5, Center, false));
    EXPECT_FALSE(p->TakeDamage(1, 5, Center, false));
    EXPECT_EQ(p->HP(), 9.0f);
    p->TakeDamage(1, 0, Center, true);
    p->TakeDamage(1, 0, Center, true);
    EXPECT_EQ(p->HP(), 8.0f);
    for (int i = 0; i < 7; ++i) Update(*p, Step);  // past 0.1 s
    p->TakeDamage(1, 0, Center, true);
    EXPECT_EQ(p->HP(), 7.0f);
}

TEST_F(SpecialTileBehaviourTest, AHurtDestructibleBlinksFasterTheMoreItIsHurt) {
    // The times at which blinks start over three seconds.
    auto blinkStarts = [&](float hp) {
        SpecialTileRecord r = PlainRecord();
        r.BaseHP = 10;
        auto p = Make(r);
        if (hp < 10) p->TakeDamage(10 - hp, 0, Center, false);
        for (int i = 0; i < 30; ++i) Update(*p, Step);  // the damage blink ends
        std::vector<float> starts;
        bool was = ShowsAlternate(*p);
        for (int i = 1; i <= 180; ++i) {
            Update(*p, Step);
            if (ShowsAlternate(*p) && !was) starts.push_back(i * Step);
            was = ShowsAlternate(*p);
        }
        return starts;
    };
    EXPECT_TRUE(blinkStarts(10).empty());
    std::vector<float> half = blinkStarts(5);
    ASSERT_GE(half.size(), 3u);
    for (size_t i = 1; i < half.size(); ++i) EXPECT_NEAR(half[i] - half[i - 1], 0.75f, 2 * Step);
    std::vector<float> tenth = blinkStarts(1);
    ASSERT_GE(tenth.size(), 3u);
    for (size_t i = 1; i < tenth.size(); ++i) EXPECT_GE(tenth[i] - tenth[i - 1], 0.4f - Step / 2);
}

TEST_F(SpecialTileBehaviourTest, DestroyedOrDisabledObjectsDrawNothing) {
    SpecialTileRecord r = PlainRecord();
    r.BaseHP = 2;
    r.DestroyParticle = 8;
    r.DestroySound = SoundEvent::PropsSecretReveal;
    TestRoom room(_s.Services);
    auto p = room.Place(ObjectAt(r, 1, 1, 33));
    const SpecialTileObject& tile = *(*room.SpecialTiles())[1 * 21 + 1];
    EXPECT_EQ(tile.Frame(), 33);
    p->SetIsEnabled(false);
    EXPECT_EQ(tile.Frame(), -1);
    p->SetIsEnabled(true);
    EXPECT_TRUE(p->TakeDamage(5, 0, Center, false));
    EXPECT_EQ(tile.Frame(), -1);
    EXPECT_EQ(_s.Sound.Played.back(), SoundEvent::PropsSecretReveal);
    EXPECT_EQ(_s.Particles.Added.back().Model, 8);
    EXPECT_FALSE(p->TakeDamage(5, 0, Center, false));  // no more damage once destroyed
}

// Before the mend a cleared room armed every destroyed destructible: its damage frames hurt and it fired.
TEST_F(SpecialTileBehaviourTest, ADestroyedTrapNeverHurtsNorFires) {
    SpecialTileRecord r = Trap();
    r.BaseHP = 1;
    auto trap = Make(r);
    Update(*trap, Step);
    EXPECT_TRUE(trap->IsHarmful());
    trap->TakeDamage(1, 0, Center, false);
    EXPECT_FALSE(trap->IsHarmful());  // at once, before the room's next update
    for (bool cleared : {false, true}) {
        for (int i = 0; i < 30; ++i) {
            Update(*trap, Step, cleared);
            EXPECT_FALSE(trap->IsHarmful()) << cleared << " " << i;
        }
    }

    SpecialTileRecord t = TurretRecord(0.5f);
    t.BaseHP = 1;
    auto turret = Make(t);
    turret->TakeDamage(1, 0, Center, false);
    EXPECT_EQ(_s.Emitters.States.at(0)->Cancels, 1);
    for (bool cleared : {false, true})
        for (int i = 0; i < 200; ++i) Update(*turret, 0.05f, cleared);
    for (bool firing : _s.Emitters.States.at(0)->Firing) EXPECT_FALSE(firing);
}

TEST_F(SpecialTileBehaviourTest, ClearedRoomsDisarmTrapsAndTheirLoopStopsOnceTheRampIsDown) {
    SpecialTileRecord r = Trap();
    r.ChargeParticle = 4;
    r.ChargeParticleTime = 0.1f;
    r.MaintainSound = SoundEvent::PrismLaserLoop;
    r.RampSound = true;
    auto p = Make(r);
    p->ResetAnimation();
    uint32_t loop = _s.Sound.LastInstance();
    for (int i = 0; i < 30; ++i) Update(*p, Step);
    EXPECT_NEAR(p->CurrentRamp(), 0.5f, 0.06f);  // charge particles run: the ramp rises to a half
    EXPECT_FALSE(_s.Particles.Added.empty());
    int steps = 0;
    while (_s.Sound.Stopped.empty() && steps < 100) {
        Update(*p, Step, true);
        ++steps;
        EXPECT_FALSE(p->IsTrapEnabled());
        if (_s.Sound.Stopped.empty()) {
            EXPECT_GT(p->CurrentRamp(), 0.0f);
        }
    }
    EXPECT_EQ(_s.Sound.Stopped, std::vector<uint32_t>{loop});
    EXPECT_FALSE(_s.Sound.StoppedImmediately);  // allowed to fade out
    EXPECT_EQ(p->CurrentRamp(), 0.0f);
    EXPECT_EQ(_s.Sound.Ramps.back(), std::make_pair(loop, 0.0f));
}

TEST_F(SpecialTileBehaviourTest, CopiesStartFreshFromTheRecord) {
    SpecialTileRecord r = TurretRecord(0.5f);
    r.BaseHP = 10;
    r.MinWaitTime = 1;
    r.MaxWaitTime = 3;
    auto template_ = Make(r);
    template_->TakeDamage(4, 0, Center, false);
    for (int i = 0; i < 5; ++i) Update(*template_, 0.05f);
    auto copy = template_->Copy();
    EXPECT_EQ(copy->Record(), r);
    EXPECT_EQ(copy->HP(), 10.0f);
    EXPECT_EQ(copy->CurrentFrame(), r.InitialFrame);
    EXPECT_GE(copy->WaitTime(), 1.0f);
    EXPECT_LE(copy->WaitTime(), 3.0f);
    EXPECT_EQ(_s.Emitters.States.size(), 2u);  // an emitter of its own
    EXPECT_NE(copy->Weapon(), template_->Weapon());

    TestRoom room(_s.Services);
    room.Place(ObjectAt(PlainRecord(2, 1), 0, 0));
    const SpecialTileObject& a = *(*room.SpecialTiles())[0];
    auto own = a.Copy(nullptr);
    auto shared = (*room.SpecialTiles())[1]->Copy(own->Properties());
    EXPECT_NE(own->Properties(), a.Properties());
    EXPECT_EQ(shared->Properties(), own->Properties());
    EXPECT_EQ(shared->Range(), Rectangle(-1, 0, 2, 1));
}

// Copies are made on the level-loading task while the game thread plays: they share only the guarded random
// source and the template's record, which nothing writes after loading.
TEST_F(SpecialTileBehaviourTest, CopyingOnTheLoadingTaskWhileTheGameRuns) {
    SpecialTileRecord r = PlainRecord();
    r.MinWaitTime = 0.5f;
    r.MaxWaitTime = 1;
    r.FrameTime = 0.1f;
    auto template_ = Make(r);
    auto live = template_->Copy();
    std::vector<std::unique_ptr<SpecialTileProperties>> copies;
    std::thread loading([&] {
        for (int i = 0; i < 500; ++i) copies.push_back(template_->Copy());
    });
    for (int i = 0; i < 500; ++i) Update(*live, Step);
    loading.join();
    for (const auto& c : copies) {
        EXPECT_GE(c->WaitTime(), 0.5f);
        EXPECT_LE(c->WaitTime(), 1.0f);
    }
}

// Records the room catalog loads as stored: a turret strip with nothing to loop on, and tiles whose first image
// lies far off the tileset or before it. Stepping them never wraps a counter, and an image no int32 holds is
// shown as none.
TEST_F(SpecialTileBehaviourTest, StripsWithNothingToLoopOnRunOnAndFarImagesShowNothing) {
    SpecialTileRecord turret = TurretRecord(0.5f);
    turret.WeaponChargeBlinkingFrames = turret.WeaponCooldownFrames = 0;
    turret.WeaponIdleFrames = turret.WeaponChargeFrames = turret.WeaponFiringFrames = 0;
    turret.FrameTime = 0.0001f;  // a frame on each step
    auto p = Make(turret);
    for (int i = 0; i < 600; ++i) Update(*p, Step);
    EXPECT_GE(p->Frame(), 0);

    SpecialTileRecord plain = Trap();
    plain.InitialFrame = -3;
    SpecialTileObject before;
    before.SetProperties(Make(plain));
    before.SetStartTile(1);
    EXPECT_EQ(before.Frame(), -1) << "an image before the tileset's first";
    SpecialTileObject far;
    far.SetProperties(Make(Trap()));
    far.SetStartTile(INT32_MAX);
    std::vector<int32_t> shown;
    for (int i = 0; i < 4; ++i) {
        Update(*far.Properties(), 0.1f);
        shown.push_back(far.Frame());
    }
    // Frames 1, 2, 3, 0 of the trap: only the first image lies within the int32 range.
    EXPECT_EQ(shown, (std::vector<int32_t>{-1, -1, -1, INT32_MAX}));
}

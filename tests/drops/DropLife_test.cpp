// A drop's launch, shop display and per-frame life: where a launch starts, when it shows, how it falls, rests,
// bounces off another drop and wraps in the warp worlds, and the restoring of a saved shop offer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DropFakes.h"
#include "gfx/TextureManager.h"
#include "rooms/RoomFixtures.h"

namespace qv::test {
namespace {

// Launches, shows or restores real drops in a small hand-built room and steps them through time,
// reading the results off the drops and off the recording doubles. Every test builds its own
// LifeRig, which gives the room a floor and the same tileset as the run. SpawnDrop or SpawnShop
// starts a drop's life, and Update then carries it on with the room and the list of other drops; a
// drop that is merely in the list and not updated stays put and serves as an obstacle. The restore
// and factory tests need no time at all, since their results can be read as soon as the call
// returns.
constexpr float Step = 1.0f / 60.0f;

struct LifeRig : DropRig {
    TestServices Services;
    TestRoom Room{Services.Services};
    DropList None;

    explicit LifeRig(int tileset = 0) : DropRig(tileset) {
        // The run and the room each hold a tileset; both get the same number so that they cannot
        // disagree about the world the drop is in.
        Room.TilesetIndex = tileset;
        // Cells are 8 pixels, so row 27 begins at 27 * 8 = 216, and the three rows make a floor 24
        // pixels thick.
        Room.Fill(0, 27, 41, 29, ColliderType::Wall);  // the floor's top at y 216
    }
    // Takes whole steps for as long as the time is not reached, so it can overshoot by up to one
    // step. Tests therefore stay clear of a limit on both sides, such as 0.25 and 0.35 seconds
    // around a delay of 0.3. The name hides the base rig's Run member.
    void Run(Drop& drop, float seconds, const DropList& others) {
        for (float t = 0; t < seconds; t += Step) drop.Update(Step, Room, others);
    }
};

TEST(DropLaunch, StartsInsideTheRoom) {
    struct Case {
        Vector2 From, Expected;
    };
    // Each coordinate is held on its own, x between 29 and 307 and y between 29 and 211: (5, 230)
    // becomes (29, 211), and a point already inside stays as it is.
    const Case cases[] = {
        {{5, 5}, {29, 29}}, {{330, 230}, {307, 211}}, {{100, 120}, {100, 120}}, {{5, 230}, {29, 211}},
    };
    LifeRig rig;
    for (const Case& c : cases) {
        auto drop = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
        drop->SpawnDrop(c.From, {0, -1}, 0);
        // Read without any Update, so the start has to be corrected within SpawnDrop itself.
        EXPECT_EQ(drop->Position(), c.Expected) << c.From.X << "," << c.From.Y;
    }
}

TEST(DropLaunch, ShowsAtOnceOrAfterItsDelay) {
    LifeRig rig;
    auto now = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
    now->SpawnDrop({100, 100}, {0, -1}, 0);
    // With no delay the state, the sound and the particle all come from the SpawnDrop call, before
    // the first update.
    EXPECT_EQ(now->State(), DropState::Dropped);
    EXPECT_TRUE(rig.Feedback.Played(SoundEvent::ItemAppear));
    ASSERT_EQ(rig.Feedback.Particles.size(), 1u);
    EXPECT_EQ(rig.Feedback.Particles[0].first, ParticleType::DropAppear);

    // Built directly because Make always passes false for the challenge flag.
    auto later = std::make_unique<Drop>(DropItemType::Plus1HP, Vector2{}, DropState::NotDropped,
                                        DropPriceType::Money, true, rig.Links);
    later->SpawnDrop({100, 100}, {0, -1}, 0.3f);
    // Launched and shown are two things: IsDropped is true from the launch on, while State stays
    // NotDropped until the delay has run out.
    EXPECT_TRUE(later->IsDropped());
    EXPECT_TRUE(later->Droppable());
    rig.Run(*later, 0.25f, rig.None);
    EXPECT_EQ(later->State(), DropState::NotDropped);
    rig.Run(*later, 0.1f, rig.None);
    EXPECT_EQ(later->State(), DropState::Dropped);
    EXPECT_TRUE(rig.Feedback.Played(SoundEvent::ChallengeItemSpawn));  // a challenge prize has its own sound

    auto waiting = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
    rig.Run(*waiting, 1.0f, rig.None);  // never launched: stays waiting, untouchable
    EXPECT_EQ(waiting->State(), DropState::NotDropped);
    EXPECT_FALSE(waiting->IsDropped());
    EXPECT_FALSE(waiting->Touch({0, 0}, CollisionAttackType::CloseRangeSlash));
}

TEST(DropLaunch, ThrowDirectionAndStrength) {
    LifeRig rig;
    // A throw of zero leaves the direction to chance, so one try would prove little; fifty are
    // checked against the limits.
    for (int i = 0; i < 50; ++i) {
        auto drop = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
        drop->SpawnDrop({100, 100}, {0, 0}, 0);
        const Vector2 v = drop->Speed();
        EXPECT_NEAR(v.Length(), 100.0f, 1e-3f);
        // The angle is measured from straight up, where y is negative: (0, -100) gives atan2(0,
        // 100) = 0. The limit is 3/8 of pi, or 67.5 degrees, to either side.
        EXPECT_LE(std::abs(std::atan2(v.X, -v.Y)), 3.0f * std::numbers::pi_v<float> / 8.0f + 1e-4f);
    }
    auto strong = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
    // A given throw is scaled by 100 and not brought to unit length, so 2 gives 200.
    strong->SpawnDrop({100, 100}, {2, 0}, 0);
    EXPECT_EQ(strong->Speed(), Vector2(200, 0));
}

TEST(DropPhysics, FallsBouncesAndRestsOnTheFloor) {
    LifeRig rig;
    auto drop = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
    // Starts at (30, -100) pixels a second, up and a little to the right, so the drop has a real
    // fall before it meets the floor.
    drop->SpawnDrop({168, 60}, {0.3f, -1}, 0);
    rig.Run(*drop, 6.0f, rig.None);
    EXPECT_FALSE(drop->HasPhysics());
    EXPECT_NEAR(drop->Position().Y, 216.0f - 13.0f, 1.0f);  // resting on the floor
    const Vector2 rest = drop->Position();
    rig.Run(*drop, 1.0f, rig.None);
    // Exact equality is meant: once physics is off, a further second must not move the drop at
    // all.
    EXPECT_EQ(drop->Position(), rest);
    EXPECT_TRUE(rig.Feedback.Played(SoundEvent::ItemBounce));
}

TEST(DropPhysics, AFastDropDoesNotPassThroughAThinFloor) {
    LifeRig rig;
    rig.Room.Fill(0, 20, 41, 20, ColliderType::Wall);  // one row of cells, y 160 to 168
    auto drop = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
    drop->SpawnDrop({168, 100}, {0, 3}, 0);  // 300 px/s downward, capped to 285
    // At 285 pixels a second a step of 0.05 covers 14.25 pixels, more than the 8 of the row, so a
    // test of the end position alone could miss the floor.
    for (int i = 0; i < 120; ++i) drop->Update(0.05f, rig.Room, rig.None);
    EXPECT_LT(drop->Position().Y, 160.0f);
}

TEST(DropPhysics, WarpWorldsWrapADropLeavingTheField) {
    for (int tileset : {6, 7}) {
        LifeRig rig(tileset);
        auto drop = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
        // Starts at the leftmost place a launch allows and heads left at 200 pixels a second.
        drop->SpawnDrop({29, 100}, {-2, 0}, 0);
        bool wrapped = false;
        for (int i = 0; i < 60 && !wrapped; ++i) {
            drop->Update(Step, rig.Room, rig.None);
            // Looked at after every step, ending at the first x beyond 200, since the drop keeps
            // moving after it has come in on the other side.
            wrapped = drop->Position().X > 200;
        }
        EXPECT_TRUE(wrapped) << "tileset " << tileset;
    }
}

TEST(DropPhysics, AFallingDropKeepsHalfItsFallOnAnotherAndTheyDriftApart) {
    LifeRig rig;
    DropList drops;
    drops.push_back(rig.Make(DropItemType::Plus1HP, DropState::Dropped, DropPriceType::Money, {130, 30}));
    drops.push_back(rig.Make(DropItemType::Plus2HP, DropState::Dropped, DropPriceType::Money, {110, 60}));
    // The list holds pointers to a base type; the cast is valid because Make put a Drop in each
    // entry.
    auto& upper = static_cast<Drop&>(*drops[0]);
    upper.Smash({-0.2f, 0});  // drifting left, toward the other, untouchable for a quarter second
    bool met = false;
    for (int i = 0; i < 60 && !met; ++i) {
        const Vector2 before = upper.Speed();
        upper.Update(Step, rig.Room, drops);  // the lower drop hangs where it is
        // The drop was sent left, so a speed to the right shows that the other one has pushed it
        // away.
        if (upper.Speed().X > 0) {
            met = true;
            EXPECT_GT(upper.TimeBeforeLoot(), -2 * Step);  // at the first frame both may be touched
            // The fall is halved first and gravity added after: 100 becomes 50 + 500 / 60 = 58.3.
            // The other order would give 54.2, outside the tolerance.
            EXPECT_NEAR(upper.Speed().Y, before.Y * 0.5f + 500.0f * Step, 0.5f);
        }
    }
    // Without this the test would pass with none of the checks in the loop having run.
    EXPECT_TRUE(met);
}

TEST(DropPhysics, RestingDropsNeverPushEachOther) {
    LifeRig rig;
    DropList drops;
    drops.push_back(rig.Make(DropItemType::Plus1HP, DropState::NotDropped));
    drops.push_back(rig.Make(DropItemType::Plus2HP, DropState::NotDropped));
    auto& a = static_cast<Drop&>(*drops[0]);
    auto& b = static_cast<Drop&>(*drops[1]);
    // Almost no throw, but not zero, because a zero throw would be replaced by a random one of
    // strength 100.
    a.SpawnDrop({160, 190}, {0, 0.01f}, 0);
    b.SpawnDrop({200, 190}, {0, 0.01f}, 0);
    for (int i = 0; i < 600; ++i) {
        a.Update(Step, rig.Room, drops);
        b.Update(Step, rig.Room, drops);
    }
    // Only drops that have come to rest are of interest here; if either still moved, comparing
    // positions would say nothing about pushing.
    ASSERT_FALSE(a.HasPhysics());
    ASSERT_FALSE(b.HasPhysics());
    const Vector2 pa = a.Position(), pb = b.Position();
    for (int i = 0; i < 60; ++i) {
        a.Update(Step, rig.Room, drops);
        b.Update(Step, rig.Room, drops);
    }
    EXPECT_EQ(a.Position(), pa);
    EXPECT_EQ(b.Position(), pb);
}

TEST(DropShop, AppearsAfterItsDelayUntouchableForAQuarterSecond) {
    LifeRig rig;
    auto offer = rig.Make(DropItemType::Plus1HP, DropState::NotPurchaseable);
    offer->SpawnShop(0.5f);
    rig.Run(*offer, 0.45f, rig.None);
    EXPECT_EQ(offer->State(), DropState::NotPurchaseable);
    EXPECT_EQ(offer->MoneyFrameState(), -1);
    // Now about 0.55 seconds in, past the delay of 0.5 but only some 0.05 into the untouchable
    // quarter second.
    rig.Run(*offer, 0.1f, rig.None);
    EXPECT_EQ(offer->State(), DropState::Purchaseable);
    EXPECT_GT(offer->TimeBeforeLoot(), 0.0f);
    offer->SetTouchByPlayer(true);
    EXPECT_FALSE(offer->Touch({0, -1}, CollisionAttackType::CloseRangeSlash));
    // The refused touch must leave the offer on sale, not sell it without effect.
    EXPECT_EQ(offer->State(), DropState::Purchaseable);
}

TEST(DropShop, ThePriceTagShowsOnceTheAppearAnimationIsOverAndGrowsInThreeFrames) {
    LifeRig rig;
    auto offer = rig.Make(DropItemType::Plus1HP, DropState::NotPurchaseable);
    offer->SpawnShop(0);
    std::vector<int> states;
    for (int i = 0; i < 12; ++i) {
        // The state is noted after each of twelve steps of 0.08, and each step is long enough to
        // advance the tag by one frame.
        offer->Update(0.08f, rig.Room, rig.None);
        states.push_back(offer->MoneyFrameState());
    }
    // The offer is on display already, yet its tag is hidden, which -1 stands for, while the
    // appearing runs.
    EXPECT_EQ(states.front(), -1);
    const auto shown = std::find(states.begin(), states.end(), 0);
    ASSERT_NE(shown, states.end());
    ASSERT_LE(std::distance(shown, states.end()), 12);
    EXPECT_EQ(std::vector<int>(shown, shown + 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(states.back(), 3);
}

// A change of animation does not restart the icon: the frame runs on, wrapped to the new list's length.
TEST(DropAnimation, TheIconRunsOnAcrossAStateChange) {
    LifeRig rig;
    auto drop = rig.Make(DropItemType::Plus1HP, DropState::Dropped);
    const size_t idle = TextureManager::Instance().DropFrames()[0][size_t(DropAnimationState::Idle)]->size();
    // With a single idle frame the index would wrap from 1 back to 0, and the last check could not
    // tell running on from restarting.
    ASSERT_GT(idle, 1u);
    int steps = 0;
    // The cap of 100 steps turns a drop that never finishes appearing into a failed assertion
    // below instead of an endless loop.
    while (drop->AnimationState() == DropAnimationState::Appear && steps++ < 100) {
        EXPECT_EQ(drop->IconFrame(), 0) << "the appearing icon has no frames";
        drop->Update(0.08f, rig.Room, rig.None);
    }
    ASSERT_EQ(drop->AnimationState(), DropAnimationState::Idle);
    EXPECT_EQ(drop->IconFrame(), 1) << "the step that ends the appearing also moves the icon on";
}

TEST(DropTouchFlag, ReadingAModMarksItKnownButASlotItemMarksNothing) {
    LifeRig rig;
    auto mod = rig.Make(DropItemType::PiercingMod, DropState::Dropped);
    EXPECT_FALSE(rig.States().HasReadWeaponMod(PlayerWeaponMod::Piercing));
    mod->SetTouchByPlayer(true);
    // The reading is checked after an update with the flag set, the way a frame with the player at
    // the drop runs.
    mod->Update(Step, rig.Room, rig.None);
    EXPECT_TRUE(rig.States().HasReadWeaponMod(PlayerWeaponMod::Piercing));

    auto slot = rig.Make(DropItemType::AddModSlot, DropState::Dropped);
    slot->SetTouchByPlayer(true);
    slot->Update(Step, rig.Room, rig.None);
    EXPECT_FALSE(rig.States().HasReadWeaponMod(PlayerWeaponMod::FreeSlot));
}

// A one-slot machine gun rolled again: a money offer keeps its slot free, a cursed one comes with a mod.
TEST(DropRestore, AnOldWeaponOfferRollsItsModsAgainAndGetsNewRotations) {
    for (DropPriceType price : {DropPriceType::Money, DropPriceType::HP}) {
        LifeRig rig;
        for (int mod = int(PlayerWeaponMod::Bleeding); mod < int(PlayerWeaponMod::Count); ++mod)
            rig.States().SetReadWeaponMod(PlayerWeaponMod(mod));  // every mod may come with a weapon
        const int32_t weapon = WeaponDropIndex + int32_t(DropWeaponType::MachineGun);
        auto offer = rig.Make(weapon, DropState::Purchaseable, price);
        const std::vector<int32_t> rotation{weapon, WeaponDropIndex + int32_t(DropWeaponType::MiniGun),
                                            WeaponDropIndex + int32_t(DropWeaponType::DoubleMinigun)};
        // The saved mods fill three slots, though this gun has one, and no mod rotations are
        // given. The checks below expect the mods rolled afresh and a rotation made for each slot.
        offer->RestoreShopState(1, rotation, 1, PlayerWeaponMod::Piercing, PlayerWeaponMod::FreeSlot,
                                PlayerWeaponMod::Stunning, std::nullopt, std::nullopt, std::nullopt);
        const char* name = price == DropPriceType::Money ? "money offer" : "cursed offer";
        EXPECT_EQ(offer->CurrentShopRotation(), 1) << name;
        EXPECT_EQ(offer->PriceModifier(), 1) << name;
        const std::array<PlayerWeaponMod, 3> mods{offer->WeaponMod1(), offer->WeaponMod2(), offer->WeaponMod3()};
        if (price == DropPriceType::Money) {
            EXPECT_EQ(mods[0], PlayerWeaponMod::FreeSlot) << name;
        } else {
            // The real mods start at Bleeding, so this rules out both an empty and a free slot.
            EXPECT_GE(mods[0], PlayerWeaponMod::Bleeding) << name;
        }
        EXPECT_EQ(mods[1], PlayerWeaponMod::None) << name << ": one slot only";
        EXPECT_EQ(mods[2], PlayerWeaponMod::None) << name << ": one slot only";
        std::array<std::vector<PlayerWeaponMod>, 3> entries;  // by rotation entry, the three slots
        for (int slot = 0; slot < 3; ++slot) {
            // A rotation belongs to one slot and runs over the three shop entries, while the rules
            // below concern one weapon at a time. So the table is turned round: entries[2] gathers
            // the third value of slots 0, 1 and 2.
            const auto& r = offer->WeaponModShopRotation(slot);
            ASSERT_TRUE(r.has_value()) << name;
            ASSERT_EQ(r->size(), 3u) << name;
            // Entry 0 has to repeat the mods the offer carries now, so that the rotation and the
            // offer agree.
            EXPECT_EQ((*r)[0], mods[size_t(slot)]) << name;
            for (size_t e = 0; e < 3; ++e) entries[e].push_back((*r)[e]);
        }
        const auto count = [](const std::vector<PlayerWeaponMod>& m, PlayerWeaponMod k) {
            return std::count(m.begin(), m.end(), k);
        };
        EXPECT_EQ(count(entries[1], PlayerWeaponMod::FreeSlot), 1) << name << ": the first reroll keeps a free slot";
        EXPECT_EQ(count(entries[2], PlayerWeaponMod::FreeSlot), 0) << name << ": the second comes fully modded";
        EXPECT_EQ(count(entries[2], PlayerWeaponMod::None), 0) << name;
        for (const auto& m : entries)  // no mod twice on one weapon
            for (PlayerWeaponMod k : m) {
                // An empty or free slot may occur more than once; only real mods must differ.
                if (k == PlayerWeaponMod::None || k == PlayerWeaponMod::FreeSlot) continue;
                EXPECT_EQ(count(m, k), 1) << name;
            }
    }
}

TEST(DropRestore, SavedValuesOutOfRangeAreLeftOut) {
    LifeRig rig;
    auto offer = rig.Make(DropItemType::Plus1HP, DropState::Purchaseable);
    // Position 7 lies beyond a list of three, 500 is no drop type, and the price modifier and the
    // mod are out of range as well.
    offer->RestoreShopState(7, std::vector<int32_t>{0, 500, 1}, -3, PlayerWeaponMod(42), PlayerWeaponMod::None,
                            PlayerWeaponMod::None, std::vector<PlayerWeaponMod>{PlayerWeaponMod::None}, std::nullopt,
                            std::nullopt);
    EXPECT_EQ(offer->CurrentShopRotation(), 0);
    // One bad entry discards the whole list, though its first entry, 0, is a valid type; the mod
    // rotation goes too.
    EXPECT_FALSE(offer->ShopRotation().has_value());
    EXPECT_EQ(offer->PriceModifier(), 0);
    EXPECT_EQ(offer->WeaponMod1(), PlayerWeaponMod::None);
    EXPECT_FALSE(offer->WeaponModShopRotation(0).has_value());
}

TEST(DropFactory, RefusesWhatIsNoDropIndex) {
    LifeRig rig;
    DropFactory factory(rig.Links);
    // The two loops test both sides of each end, -1 against 0 and one past the last weapon against
    // the last. A refusal is a null pointer, so callers have to check for it.
    for (int32_t type : {-1, WeaponDropIndex + DropWeaponCount, 1000})
        EXPECT_EQ(factory.Create(type, {}, DropState::Dropped, DropPriceType::Money, false), nullptr) << type;
    for (int32_t type : {0, 51, WeaponDropIndex, WeaponDropIndex + DropWeaponCount - 1})
        EXPECT_NE(factory.Create(type, {}, DropState::Dropped, DropPriceType::Money, false), nullptr) << type;
}

}  // namespace
}  // namespace qv::test

// The particle ring: overwriting when full, the step's pass across the ring's end, destroy particles and sounds,
// AutoTTL stretch, delay, the start spread, wrapping levels, walls, hooks and the drawn tint and scale.
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleFixtures.h"
#include "platform/RecordingBackend.h"
#include "rooms/RoomGrid.h"
#include "rooms/RoomServices.h"

namespace qv {
namespace {

using test::Model;
using test::PoolRig;

constexpr int32_t Ring = ParticlePool::MaxParticles;
constexpr float Step = 1.0f / 60;

// Ids of the fixture's models.
enum : int32_t { Loop = 0, EndsNow = 1, Leaves = 2, Timed = 3 };

// The position in the returned list is the id that Add takes, so this order has to match the enum
// above. Leaves is a copy of EndsNow that also names a destroy particle and a sound.
std::vector<ParticleModel> Models() {
    ParticleModel loop = Model(4, 10.0f, false);       // never changes frame within a test: its clock shows visits
    ParticleModel endsNow = Model(1, 0.001f, true);    // one short frame: ends in the first step
    ParticleModel leaves = endsNow;
    leaves.DestroyParticle = Loop;
    leaves.DestroySound = SoundEvent(5);
    ParticleModel timed = Model(4, 0.1f, true);
    return {loop, endsNow, leaves, timed};
}

// No rotation, life or explosion range is requested. The x position doubles as a label by which
// the ring tests recognise a particle once slots have been reused.
Particle& AddAt(ParticlePool& pool, int32_t model, float x) {
    return pool.Add(model, Vector2(x, 0), 0.0f, SpriteEffects::None, false, 0.0f, 0);
}

TEST(ParticleRing, The351stParticleReplacesTheOldestAndTheCountStays350) {
    PoolRig rig(Models());
    for (int i = 0; i < Ring; ++i) AddAt(*rig.Pool, Loop, float(i));
    EXPECT_EQ(rig.Pool->ActiveCount(), Ring);
    Particle& newest = AddAt(*rig.Pool, Loop, 1000);
    EXPECT_EQ(rig.Pool->ActiveCount(), Ring);
    // Slot counts storage positions, Live counts from the oldest particle. The extra particle took
    // slot 0 and moved the start to 1, so Live(0) is slot 1 with x 1, and Live(349) wraps round to
    // slot 0 with x 1000.
    EXPECT_EQ(rig.Pool->StartIndex(), 1);
    EXPECT_EQ(&newest, &rig.Pool->Slot(0)) << "the oldest slot is reused";
    EXPECT_EQ(rig.Pool->Live(0).Position.X, 1) << "the second oldest is now the oldest";
    EXPECT_EQ(rig.Pool->Live(Ring - 1).Position.X, 1000);
}

// Start at slot 349 with particles ending at 349 (moving the start to 0), at 0 and at 5: every other particle
// is visited once, none twice, none missed.
TEST(ParticleRing, APassWhoseStartCrossesFromSlot349To0StillVisitsEveryLiveParticleOnce) {
    PoolRig rig(Models());
    // The first loop fills the ring and puts an ending particle in slot 349. The second overwrites
    // slots 0 to 348, moving the start on with each Add, which leaves slot 349 as the oldest.
    for (int i = 0; i < Ring; ++i) AddAt(*rig.Pool, i == Ring - 1 ? EndsNow : Loop, float(i));
    for (int i = 0; i < Ring - 1; ++i) AddAt(*rig.Pool, i == 0 || i == 5 ? EndsNow : Loop, float(1000 + i));
    ASSERT_EQ(rig.Pool->StartIndex(), Ring - 1);
    ASSERT_EQ(rig.Pool->ActiveCount(), Ring);

    rig.Pool->Update(Step, nullptr);

    ASSERT_EQ(rig.Pool->ActiveCount(), Ring - 3);
    for (int i = 0; i < rig.Pool->ActiveCount(); ++i) {
        const Particle& p = rig.Pool->Live(i);
        EXPECT_EQ(p.Model, &rig.Catalog[Loop]);
        // The frame clock serves as a visit counter: a particle the pass missed would still read
        // 0, and one visited twice would read 2/60. Its frame lasts 10 s, so the clock cannot have
        // started over.
        EXPECT_FLOAT_EQ(p.CurrentFrameTime, Step) << "live particle " << i << " at x " << p.Position.X;
    }
}

TEST(ParticleRing, AnEndingParticleLeavesItsDestroyParticleWhichRunsInTheSameStepAndPlaysItsSound) {
    PoolRig rig(Models());
    AddAt(*rig.Pool, Loop, 1);
    AddAt(*rig.Pool, Leaves, 2);
    AddAt(*rig.Pool, Loop, 3);
    rig.Pool->Update(Step, nullptr);
    ASSERT_EQ(rig.Pool->ActiveCount(), 3);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        xs.push_back(rig.Pool->Live(i).Position.X);
        // The destroy particle is created during the pass, yet its clock also reads one full step,
        // so the Update that created it stepped it too.
        EXPECT_FLOAT_EQ(rig.Pool->Live(i).CurrentFrameTime, Step) << "particle at x " << xs.back();
    }
    // Sorted because the place the destroy particle takes in the ring does not matter here, just
    // the set of positions.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3})) << "the destroy particle starts where the other ended";
    EXPECT_EQ(rig.Sounds, (std::vector<SoundEvent>{SoundEvent(5)}));
}

TEST(ParticleRing, CleanEmptiesThePoolAndAnIdOutsideTheCatalogStartsNothing) {
    PoolRig rig(Models());
    AddAt(*rig.Pool, Loop, 1);
    rig.Pool->Clean();
    EXPECT_EQ(rig.Pool->ActiveCount(), 0);
    // The catalog holds ids 0 to 3, so 4 is the first past the end. Add returns a reference and
    // cannot answer with null: it gives a particle without a model that is not counted as live,
    // and CropSides has to cope with that.
    for (int32_t id : {4, -1, INT32_MAX}) {
        Particle& none = AddAt(*rig.Pool, id, 0);
        EXPECT_EQ(none.Model, nullptr) << id;
        none.CropSides(0, 336);  // what a caller may do with the particle it gets
    }
    EXPECT_EQ(rig.Pool->ActiveCount(), 0);
}

// The catalog does not check the destroy ids its models name: one outside the table leaves nothing.
TEST(ParticleRing, ADestroyParticleOutsideTheCatalogLeavesNothingButTheSound) {
    std::vector<ParticleModel> models = Models();
    models[Leaves].DestroyParticle = 4;
    PoolRig rig(models);
    AddAt(*rig.Pool, Leaves, 2);
    AddAt(*rig.Pool, Loop, 3);
    rig.Pool->Update(Step, nullptr);
    ASSERT_EQ(rig.Pool->ActiveCount(), 1);
    EXPECT_EQ(rig.Pool->Live(0).Position.X, 3);
    EXPECT_EQ(rig.Sounds, (std::vector<SoundEvent>{SoundEvent(5)}));
}

TEST(ParticleLife, AutoTTLStretchesTheAnimationToTheRequestedLifeAndEndsAfterTheLastFrame) {
    PoolRig rig(Models());
    // The model's own 0.1 s per frame gives way to the requested life shared among its frames: 2 s
    // / 4 = 0.5 s each.
    Particle& p = rig.Pool->Add(Timed, Vector2::Zero(), 0.0f, SpriteEffects::None, false, 2.0f, 0);
    EXPECT_FLOAT_EQ(p.LocalFrameTime, 0.5f);
    EXPECT_FLOAT_EQ(p.StartingTTL, 2.0f);
    // Quarter-second steps: each frame shows for two of them.
    std::vector<int> frames;
    // Quarters are exact in binary, so rounding shifts no frame change. The second step reaches
    // 0.5 s and already shows frame 1; the seventh stops at 1.75 s in frame 3, and the eighth
    // reaches 2 s.
    for (int step = 0; step < 7; ++step) {
        rig.Pool->Update(0.25f, nullptr);
        frames.push_back(p.CurrentFrame);
        ASSERT_EQ(rig.Pool->ActiveCount(), 1) << "ended early, at step " << step;
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3}));
    rig.Pool->Update(0.25f, nullptr);
    EXPECT_EQ(rig.Pool->ActiveCount(), 0) << "ends as the last frame's time runs out";
}

TEST(ParticleLife, WithoutAutoTTLTheRequestedLifeEndsALoopingAnimation) {
    PoolRig rig(Models());
    // A frame of this model lasts 10 s, so the animation cannot be what ends the particle. Three
    // steps use 0.375 s of the 0.5 s, and the fourth uses the rest exactly.
    rig.Pool->Add(Loop, Vector2::Zero(), Vector2(1, 0), false, 0.0f, SpriteEffects::None, 0.5f);
    for (int step = 0; step < 3; ++step) rig.Pool->Update(0.125f, nullptr);
    EXPECT_EQ(rig.Pool->ActiveCount(), 1);
    rig.Pool->Update(0.125f, nullptr);
    EXPECT_EQ(rig.Pool->ActiveCount(), 0);
}

TEST(ParticleLife, ADelayedParticleStaysStillAndUnseenThenAnimatesFromFrame0) {
    std::vector<ParticleModel> models = Models();
    // Equal bounds leave the delay one possible value. The longer frame time keeps the first 0.1 s
    // step after the wait from changing the frame.
    models[Timed].MinDelay = models[Timed].MaxDelay = 0.3f;
    models[Timed].FrameTime = 0.25f;
    PoolRig rig(models);
    rig.Texture = Texture2D::SolidColor(32, 32, Color::White());
    Particle& p = rig.Pool->Add(Timed, Vector2(10, 10), Vector2(60, 0), false, 0.0f, SpriteEffects::None, 0.0f);
    EXPECT_FLOAT_EQ(p.Delay, 0.3f);

    auto recorder = std::make_unique<RecordingBackend>();
    RecordingBackend& recorded = *recorder;
    GraphicsDevice device(std::move(recorder));
    SpriteBatch batch(device);
    auto drawn = [&] {
        recorded.Reset();
        batch.Begin();
        rig.Pool->Draw(batch, Vector2::Zero());
        batch.End();
        return recorded.Sprites().size();
    };

    int waited = 0;
    // Taking 0.1 from 0.3 three times may leave a tiny remainder in float, so the wait lasts three
    // or four steps. The checks also cover the step that uses up the delay: it neither moves nor
    // animates the particle.
    while (p.Delay > 0) {
        EXPECT_EQ(drawn(), 0u) << "drawn while waiting";
        rig.Pool->Update(0.1f, nullptr);
        ++waited;
        ASSERT_LE(waited, 4);
        EXPECT_EQ(p.Position, Vector2(10, 10)) << "moved while waiting";
        EXPECT_EQ(p.CurrentFrame, 0);
        EXPECT_FLOAT_EQ(p.CurrentFrameTime, 0);
    }
    EXPECT_GE(waited, 3);
    EXPECT_EQ(drawn(), 1u);
    rig.Pool->Update(0.1f, nullptr);
    EXPECT_EQ(p.Position, Vector2(16, 10));
    EXPECT_EQ(p.CurrentFrame, 0) << "the animation starts at frame 0";
    EXPECT_FLOAT_EQ(p.CurrentFrameTime, 0.1f);
}

TEST(ParticleStart, EqualSpreadComponentsPlaceParticlesOnTheCircleAndUnequalOnesInTheBox) {
    std::vector<ParticleModel> models = Models();
    // Equal components act as a radius: the start lies at distance 5, not merely within it.
    // Unequal ones bound each axis apart, here 6 across and 2 down.
    models[Loop].Randomness = {5, 5};
    models[EndsNow].Randomness = {6, 2};
    PoolRig rig(models);
    const Vector2 start(100, 100);
    for (int i = 0; i < 200; ++i) {
        const Vector2 circle = rig.Pool->Add(Loop, start, 0.0f, SpriteEffects::None, false, 0.0f, 0).Position;
        EXPECT_NEAR(Vector2::Distance(circle, start), 5.0f, 1e-4f);
        const Vector2 box = rig.Pool->Add(EndsNow, start, 0.0f, SpriteEffects::None, false, 0.0f, 0).Position;
        EXPECT_LE(std::abs(box.X - start.X), 6.0f);
        EXPECT_LE(std::abs(box.Y - start.Y), 2.0f);
    }
}

TEST(ParticleStart, InAWrappingLevelAParticleLeftOfTheFieldStartsAtItsRightEdge) {
    struct Case {
        int32_t tileset;
        float x;
        float expected;
    };
    // The field is 336 pixels wide, and tilesets 6 and 7 shift an outside start by that width: -4
    // + 336 = 332 and 340 - 336 = 4. Tileset 5 does not wrap, and x 336 itself still counts as
    // inside.
    for (Case c : {Case{6, -4, 332}, Case{7, 340, 4}, Case{5, -4, -4}, Case{6, 336, 336}}) {
        PoolRig rig(Models(), c.tileset);
        EXPECT_EQ(AddAt(*rig.Pool, Loop, c.x).Position.X, c.expected) << "tileset " << c.tileset << ", x " << c.x;
    }
}

TEST(ParticleStart, RotationFollowsTheModelsRotationKindAndTheDriftTurnsTheSpeed) {
    std::vector<ParticleModel> models = Models();
    models[Loop].Speed = {10, 0};
    models[EndsNow].RotationType = RotationType::Ignore;
    models[Leaves].RotationType = RotationType::Random;
    PoolRig rig(models);
    // The drift (0, 5) points a quarter turn round, so the angle 1 is ignored. The model's speed
    // (10, 0) is turned by the same quarter and becomes (0, 10).
    Particle& drifting = rig.Pool->Add(Loop, Vector2::Zero(), Vector2(0, 5), false, 1.0f, SpriteEffects::None, 0);
    EXPECT_NEAR(drifting.CurrentRotation, 1.5707964f, 1e-6f) << "the drift's direction wins over the given angle";
    EXPECT_NEAR(drifting.CurrentSpeed.X, 0, 1e-5f);
    EXPECT_NEAR(drifting.CurrentSpeed.Y, 10, 1e-5f);
    EXPECT_EQ(rig.Pool->Add(EndsNow, Vector2::Zero(), 1.0f, SpriteEffects::None, false, 0, 0).CurrentRotation, 0);
    for (int i = 0; i < 20; ++i) {
        const float quarter = rig.Pool->Add(Leaves, Vector2::Zero(), 1.0f, SpriteEffects::None, false, 0, 0)
                                  .CurrentRotation / (3.1415927f / 2);
        EXPECT_NEAR(quarter, std::round(quarter), 1e-5f);
    }
}

// A room of nothing but one wall cell, at column 10, row 5 (pixels 80 to 88 across, 40 to 48 down).
class OneWallRoom final : public IRoomGrid {
public:
    OneWallRoom() {
        _grid.fill(ColliderType::Empty);
        _grid[size_t(5 * ColliderGridWidth + 10)] = ColliderType::Wall;
    }
    ColliderGrid& Collisions() override { return _grid; }
    const ColliderGrid& Collisions() const override { return _grid; }
    SpecialTileGrid* SpecialTiles() override { return nullptr; }
    std::span<IRoomDrop* const> Drops() override { return {}; }
    int32_t Tileset() const override { return 0; }
    bool IsInDoor(int32_t, int32_t) const override { return false; }
    const RoomServices& Services() const override { return _services; }

private:
    ColliderGrid _grid{};
    RoomServices _services;
};

TEST(ParticleWalls, ACollidingParticleEndsOnTheGridAtTheWallAndLeavesItsDestroyParticleThere) {
    std::vector<ParticleModel> models = Models();
    // Two frames of 1 s replace the short-lived model, so time cannot end the particle within 30
    // steps, half a second, and the wall must. The destroy id is lost with the old model and set
    // again below.
    models[Leaves] = Model(2, 1.0f, false);
    models[Leaves].IsColliding = true;
    models[Leaves].ColliderRadius = 2;
    models[Leaves].DestroyParticle = Loop;
    PoolRig rig(models);
    OneWallRoom room;
    rig.Pool->Add(Leaves, Vector2(70.5f, 44.3f), Vector2(60, 0), false, 0, SpriteEffects::None, 0);
    // Each step covers 1 pixel. With radius 2 the front edge starts at 72.5, 7.5 pixels short of
    // the wall at 80. The loop stops once Live(0) is the particle left behind instead of the
    // flying one.
    for (int step = 0; step < 30 && rig.Pool->Live(0).Model == &rig.Catalog[Leaves]; ++step)
        rig.Pool->Update(Step, &room);
    ASSERT_EQ(rig.Pool->ActiveCount(), 1);
    const Particle& left = rig.Pool->Live(0);
    EXPECT_EQ(left.Model, &rig.Catalog[Loop]);
    // The flight ended between 72 and 80 across and at 44.3 down, and both are lowered to a
    // multiple of 8.
    EXPECT_EQ(left.Position, Vector2(72, 40)) << "the destroy particle starts on the 8-pixel grid";
}

struct Owner final : IAttachable {
    Vector2 At;
    Vector2 Position() const override { return At; }
};

TEST(ParticleHooks, AHookedParticleFollowsItsOwnerAndStaysWhereTheOwnerWasWhenItDies) {
    PoolRig rig(Models());
    auto owner = std::make_unique<Owner>();
    owner->At = {50, 60};
    Particle& p = rig.Pool->Add(Loop, *owner, Vector2(2, 3), 0.0f, SpriteEffects::None, 0.0f);
    EXPECT_EQ(p.WorldPosition(), Vector2(52, 63));
    owner->At = {80, 90};
    rig.Pool->Update(Step, nullptr);
    EXPECT_EQ(p.WorldPosition(), Vector2(82, 93));
    owner.reset();
    // Destroying the owner clears the hook at once, with no step in between, and the particle
    // keeps its last place, (80 + 2, 90 + 3).
    EXPECT_EQ(p.Hook, nullptr);
    EXPECT_EQ(p.WorldPosition(), Vector2(82, 93));
    rig.Pool->Update(Step, nullptr);  // nothing left to read from the dead owner
}

// Drawing: the tint and scale a particle is drawn with at a given point of its life.
class ParticleDrawing : public ::testing::Test {
protected:
    std::vector<SpriteRecord> Draw(PoolRig& rig, Vector2 scene = Vector2::Zero()) {
        _recorder.Reset();
        _batch.Begin();
        rig.Pool->Draw(_batch, scene);
        _batch.End();
        return _recorder.Sprites();
    }
    // Members are initialised from top to bottom, so this order matters: the reference is bound
    // while _owned still holds the backend, which then moves into the device that the batch needs.
    std::unique_ptr<RecordingBackend> _owned = std::make_unique<RecordingBackend>();
    RecordingBackend& _recorder = *_owned;
    GraphicsDevice _device{std::move(_owned)};
    SpriteBatch _batch{_device};
};

TEST_F(ParticleDrawing, FadesAndScalesFollowTheLifeAndAParticleWithoutLifeFadesToNothing) {
    std::vector<ParticleModel> models = Models();
    for (ParticleModel& m : models) m.FadeOffTime = m.FadeInTime = m.ScaleOffTime = m.ScaleInTime = 0.5f;
    PoolRig rig(models);
    rig.Texture = Texture2D::SolidColor(64, 64, Color::White());
    rig.Pool->Add(Loop, Vector2(10.7f, 20.2f), 0.0f, SpriteEffects::None, false, 0.0f, 0);  // no life
    std::vector<SpriteRecord> sprites = Draw(rig, Vector2(72.9f, 15.9f));
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Tint, Color::White() * 0.0f) << "no life to fade over: the fade leaves nothing";
    EXPECT_EQ(sprites[0].Scale, Vector2(0, 0));
    // The scene offset is added before the fraction is dropped: 10.7 + 72.9 = 83.6 gives 83, where
    // dropping each fraction first would give 82.
    EXPECT_EQ(sprites[0].Position, Vector2(83, 36)) << "placed on whole pixels";

    rig.Pool->Clean();
    rig.Pool->Add(Loop, Vector2::Zero(), 0.0f, SpriteEffects::None, true, 2.0f, 0);  // smashed, 2 s of life
    rig.Pool->Update(0.25f, nullptr);  // half-way into its fade-in
    sprites = Draw(rig);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Tint, Color(252, 249, 96, 255) * 0.5f);
    EXPECT_FLOAT_EQ(sprites[0].Scale.X, 0.5f);
    for (int i = 0; i < 6; ++i) rig.Pool->Update(0.25f, nullptr);  // 0.25 s left of 0.5 s of fade-out
    sprites = Draw(rig);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Tint, Color(252, 249, 96, 255) * 0.5f);
}

TEST_F(ParticleDrawing, AnExplosionsFirstTwoFramesCoverItsDiameterAndCropsCutTheFrame) {
    PoolRig rig(Models());
    rig.Texture = Texture2D::SolidColor(64, 64, Color::White());
    // The range of 20 is a radius, so the frame has to cover 40 pixels: 40 / 8 = 5.
    rig.Pool->Add(Loop, Vector2(10, 0), 0.0f, SpriteEffects::None, false, 0.0f, 20);
    Particle& cropped = rig.Pool->Add(Loop, Vector2(10, 0), 0.0f, SpriteEffects::None, false, 0.0f, 0);
    cropped.CropSides(8, 11);  // the 8-pixel frame spans 6 to 14
    std::vector<SpriteRecord> sprites = Draw(rig);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_FLOAT_EQ(sprites[0].Scale.X, 5.0f) << "20 pixels of range over a frame 8 wide";
    // Cropping to 8 and 11 takes 8 - 6 = 2 from the left and 14 - 11 = 3 from the right, which
    // leaves a source 3 wide. The origin gives up the left 2 as well, 4 - 2 = 2, so the remaining
    // part stays in place on screen.
    EXPECT_EQ(cropped.LeftCrop, 2);
    EXPECT_EQ(cropped.RightCrop, 3);
    EXPECT_EQ(sprites[1].Source, Rectangle(2, 0, 3, 8));
    EXPECT_EQ(sprites[1].Origin, Vector2(2, 4));
}

// Models the catalog loads as stored: stepping and drawing them never reads past a frame list.
TEST_F(ParticleDrawing, FramesOutsideTheirVariantOrOfNoSizeDrawNothingAndAnEmptyVariantEndsAtOnce) {
    ParticleModel emptyVariant = Model(2, 0.1f, false, 8, 8, 2);
    emptyVariant.Frames[0].clear();
    emptyVariant.Frames[1].clear();
    ParticleModel loopsBack = Model(2, 0.1f, false);
    // A step lasts as long as a frame. Step 1 shows frame 1, step 2 loops to -1, outside the
    // variant, and draws nothing. Steps 3 and 4 show frames 0 and 1, step 5 is back at -1 and step
    // 6 at 0.
    loopsBack.LoopFrame = -3;
    ParticleModel loopsPast = Model(2, 0.1f, false);
    loopsPast.LoopFrame = 7;  // brought into the variant by the wrap
    // Its case also has an explosion range, and that scale divides by the frame's width, here 0.
    ParticleModel noWidth = Model(2, 0.1f, false, 0, 8);
    ParticleModel noHeight = Model(2, 0.1f, false, 8, -2);
    const struct {
        const char* name;
        ParticleModel model;
        int32_t explosion;
        std::vector<size_t> drawn;  // sprites after each of 6 steps of 0.1 s; empty: ended at once
    } cases[] = {
        {"every variant without frames", emptyVariant, 0, {}},
        {"a negative loop frame", loopsBack, 0, {1, 0, 1, 1, 0, 1}},  // -3 wraps to -1
        {"a loop frame past the last", loopsPast, 0, {1, 1, 1, 1, 1, 1}},
        {"frames of no width", noWidth, 8, {0, 0, 0, 0, 0, 0}},
        {"frames of negative height", noHeight, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        PoolRig rig({c.model});
        rig.Texture = Texture2D::SolidColor(64, 64, Color::White());
        Particle& p = rig.Pool->Add(0, Vector2(10, 10), 0.0f, SpriteEffects::None, false, 0.0f, c.explosion);
        p.CropSides(0, 100);
        std::vector<size_t> drawn;
        for (int i = 0; i < 6 && rig.Pool->ActiveCount() > 0; ++i) {
            rig.Pool->Update(0.1f, nullptr);
            // The count is checked again after the step, so a particle that ended in it adds no
            // entry, and an empty list means that the first step ended it.
            if (rig.Pool->ActiveCount() > 0) drawn.push_back(Draw(rig).size());
        }
        EXPECT_EQ(drawn, c.drawn) << c.name;
    }
}

}  // namespace
}  // namespace qv

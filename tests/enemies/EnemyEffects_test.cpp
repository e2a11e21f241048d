// What an enemy's frame step leaves around it and asks of its room: blood by the life left, the idle particle,
// the weapon-mod glows and their particle, reinforcement and alert waves, touches of special tiles, facing while
// aiming (with the wrapped copies of warp levels), and the drawing of the glows, the tranquilized overlays and
// the second warning mark of warp levels through the recording back end.
#include <gtest/gtest.h>

#include <functional>

#include "enemies/EnemyHitFixtures.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "projectiles/ParticleType.h"
#include "rooms/RoomTestServices.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using test::EnemyHitRig;
using S = EnemyAnimationState;

constexpr int32_t BloodId = int32_t(ParticleType::Blood), SparkId = int32_t(ParticleType::Spark);
constexpr int32_t ModId = int32_t(ParticleType::WeaponModEffect);

// Ten life, so that the life shares of the tables are exact in floats.
EnemyRecord TenLife(EnemyFamily family = EnemyFamily::Creature) {
    EnemyRecord r = test::SmallRecord();
    r.InitialHP = 10;
    r.Family = family;
    r.MoveCollider = RectangleCollider{-4, -12, 12, 20};  // its centre is off the position: (2, -2)
    return r;
}

class EnemyEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetGameState(); }
    EnemyHitRig rig;
};

TEST_F(EnemyEffectsTest, BloodComesFasterAsTheLifeRunsOutAndAConstructSparks) {
    struct Case {
        const char* name;
        EnemyFamily family;
        float hp;
        float interval;  // 0: no blood at all
        int32_t particle;
    };
    const Case cases[] = {
        {"full life", EnemyFamily::Creature, 10, 0, BloodId},
        {"just above the threshold", EnemyFamily::Creature, 9.1f, 0, BloodId},
        {"at the threshold", EnemyFamily::Creature, 9, 0.735f, BloodId},
        {"half life", EnemyFamily::Creature, 5, 0.475f, BloodId},
        {"nearly dead", EnemyFamily::Devil, 0.001f, 0.15f, BloodId},
        {"a construct sparks", EnemyFamily::Construct, 5, 0.475f, SparkId},
    };
    for (const Case& c : cases) {
        rig.Links.Particles.clear();
        rig.Links.ParticlesAt.clear();
        auto e = rig.Make(TenLife(c.family));
        e->SetHP(c.hp);
        if (c.interval == 0) {
            rig.Step(*e, 2.0f);
            EXPECT_EQ(rig.Links.Particles.size(), 0u) << c.name;
            continue;
        }
        rig.Step(*e, c.interval - 0.005f);
        EXPECT_EQ(rig.Links.Particles.size(), 0u) << c.name << ": before the interval";
        rig.Step(*e, 0.01f);
        ASSERT_EQ(rig.Links.Particles.size(), 1u) << c.name << ": at the interval";
        EXPECT_EQ(rig.Links.Particles[0], c.particle) << c.name;
        // Somewhere over the first 80 % of the move box.
        const Vector2 at = rig.Links.ParticlesAt[0] - e->Position();
        EXPECT_TRUE(at.X >= -4 && at.X <= -4 + 12 * 0.8f + 1e-4f && at.Y >= -12 && at.Y <= -12 + 20 * 0.8f + 1e-4f)
            << c.name << ": " << at.X << "," << at.Y;
        EXPECT_NEAR(e->BloodParticleTime(), 0.005f, 1e-4f) << c.name << ": the rest carries over";
    }
}

TEST_F(EnemyEffectsTest, BloodSkipsAHidingEnemyAndFarBelowNoLifeComesEveryStep) {
    auto hiding = rig.Make(TenLife());
    hiding->SetHP(1);
    hiding->SetMoveState(AIMoveState::Hiding);
    for (int i = 0; i < 10; ++i) rig.Step(*hiding, 0.3f);
    EXPECT_TRUE(rig.Links.Particles.empty());

    // An enemy blowing up after its death has no life left at all, far below none.
    auto exploding = rig.Make(TenLife());
    exploding->SetHP(-50);
    exploding->SetExplodingFromWeapon(true);
    rig.Step(*exploding, 0.1f);
    rig.Step(*exploding, 0.1f);
    EXPECT_EQ(rig.Links.CountParticles(BloodId), 2) << "a life share of -5 gives an interval below nothing";
}

TEST_F(EnemyEffectsTest, PostGameLifeRaisesTheLineForBloodAndAlerts) {
    GameStates& states = GameStates::Instance();
    // Put back as found however the test ends: a post-game run left behind speeds up every later test's enemies.
    struct Restore {
        GameStates& States;
        bool PostGame = States.IsPostGame();
        PostGameOptionType Enemy = States.GetPostGameState(RootElementType::Enemy);
        float Bigger = GameSettings::PostGameEnemyHPBigger;
        ~Restore() {
            for (int i = 0; i < 3 && States.GetPostGameState(RootElementType::Enemy) != Enemy; ++i)
                States.SwitchPostGame(RootElementType::Enemy);
            States.SetIsPostGame(PostGame);
            GameSettings::PostGameEnemyHPBigger = Bigger;
        }
    } restore{states};
    states.SetIsPostGame(true);
    for (int i = 0; i < 3 && states.GetPostGameState(RootElementType::Enemy) != PostGameOptionType::EvenMoreEnabled; ++i)
        states.SwitchPostGame(RootElementType::Enemy);
    ASSERT_EQ(states.PostGameEnemy(), PostGameOptionType::EvenMoreEnabled);
    GameSettings::PostGameEnemyHPBigger = 1.5f;

    auto e = rig.Make(TenLife());
    ASSERT_FLOAT_EQ(e->HP(), 15);
    e->SetHP(13.6f);  // at or below 9 of 10 but above 9 of 15
    rig.Step(*e, 2.0f);
    EXPECT_TRUE(rig.Links.Particles.empty());
    e->SetHP(13.5f);
    rig.Step(*e, 0.74f);
    EXPECT_EQ(rig.Links.CountParticles(BloodId), 1);
}

TEST_F(EnemyEffectsTest, TheIdleParticleRisesFromTheMoveBoxCentreOnlyWhileIdle) {
    EnemyRecord r = TenLife();
    r.IdleParticle = int32_t(ParticleType::SnowFlake);
    r.IdleParticleTime = 0.25f;
    auto e = rig.Make(r);
    rig.Step(*e, 0.2f);
    EXPECT_TRUE(rig.Links.Particles.empty());
    rig.Step(*e, 0.1f);
    ASSERT_EQ(rig.Links.Particles.size(), 1u);
    EXPECT_EQ(rig.Links.Particles[0], r.IdleParticle);
    EXPECT_EQ(rig.Links.ParticlesAt[0], e->Position() + Vector2(2, -2));

    e->SetAnimation(S::Walking);
    for (int i = 0; i < 4; ++i) rig.Step(*e, 0.25f);
    EXPECT_EQ(rig.Links.Particles.size(), 1u);
}

TEST_F(EnemyEffectsTest, AWeaponModGlowPingPongsAndTheSwordModShedsItsParticle) {
    auto e = rig.Make(TenLife());
    e->SetWeaponMods(1.0f, 0);
    std::vector<int> frames;
    for (int i = 0; i < 10; ++i) {
        rig.Step(*e, Enemy::ModGlowTime);
        frames.push_back(e->GlowFrame());
    }
    // Five glow frames for a small enemy.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 0, 1, 2}));
    EXPECT_EQ(rig.Links.CountParticles(ModId), 2);  // at 0.32 s and 0.64 s
    EXPECT_EQ(e->TranquilizedFrame(), 0);

    // Once the mod has worn off the glow holds still.
    rig.Step(*e, 0.5f);
    const int held = e->GlowFrame();
    rig.Step(*e, Enemy::ModGlowTime);
    EXPECT_EQ(e->GlowFrame(), held);

    // The tranquilizer alone: its overlay turns over eight frames, and no sword particle.
    auto calm = rig.Make(TenLife());
    calm->SetWeaponMods(0, 1.0f);
    rig.Links.Particles.clear();
    for (int i = 0; i < 9; ++i) rig.Step(*calm, Enemy::TranquilizedFrameTime);
    EXPECT_EQ(calm->TranquilizedFrame(), 1);
    EXPECT_EQ(rig.Links.CountParticles(ModId), 0);

    auto hiding = rig.Make(TenLife());
    hiding->SetWeaponMods(1.0f, 0);
    hiding->SetMoveState(AIMoveState::Hiding);
    for (int i = 0; i < 5; ++i) rig.Step(*hiding, 0.3f);
    EXPECT_EQ(rig.Links.CountParticles(ModId), 0);
}

// A live room with reinforcement groups 0, 1 and 2 (one fighter each) and a real enemy stepping in it.
class EnemyReinforcementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetGameState();
        RoomRecord record;
        record.TextureId = 2;
        record.Collisions.fill(ColliderType::Empty);
        record.Reinforcements = {test::SpawnAt(0, 0), test::SpawnAt(1, 1), test::SpawnAt(2, 2)};
        tmpl = test::TemplateFrom(record, live.Services);
        room = tmpl->Copy(DoorType::None, DoorType::None, DoorType::None);
    }
    std::shared_ptr<Enemy> Make(const EnemyRecord& r) {
        auto e = Enemy::Copy(r, 0, {150, 120}, true, rig.Services);
        e->InitGameplay(true, room.get(), false);
        return e;
    }
    void Step(Enemy& e, float dt) { e.Update(dt, rig.Player, *room); }
    // The groups called in so far, by the index of their fighter.
    std::vector<int> Called() const {
        std::vector<int> ids;
        for (const test::FakeEnemy* f : live.Pool.Spawned) ids.push_back(f->Id);
        return ids;
    }
    void ClearReinforcements() {
        for (const auto& f : room->ReinforcementEnemies()) static_cast<test::FakeEnemy&>(*f).Alive = false;
    }

    test::RoomTestServices live;
    EnemyHitRig rig;
    std::unique_ptr<Room> tmpl, room;
};

EnemyRecord Reinforcing(bool whenAttacking) {
    EnemyRecord r = TenLife();
    r.MinReinforcementsTime = r.MaxReinforcementsTime = 0.5f;
    r.MinReinforcementsWave = r.MaxReinforcementsWave = 1;
    r.ReinforcementsSpawnWhenAttacking = whenAttacking;
    return r;
}

TEST_F(EnemyReinforcementsTest, TheTimerRunsOnlyWhileThePreviousGroupIsGoneAndTheEnemyIsNotAiming) {
    auto e = Make(Reinforcing(false));
    EXPECT_FLOAT_EQ(e->ReinforcementsTime(), 0.5f);
    Step(*e, 0.4f);
    EXPECT_TRUE(Called().empty());
    Step(*e, 0.2f);
    EXPECT_EQ(Called(), std::vector<int>{1});
    EXPECT_FLOAT_EQ(e->ReinforcementsTime(), 0.5f);  // drawn again between the two bounds

    Step(*e, 1.0f);  // the group just called is still about
    EXPECT_FLOAT_EQ(e->ReinforcementsTime(), 0.5f);
    ClearReinforcements();

    e->SetAnimation(S::Charging);  // aiming: the call waits
    Step(*e, 1.0f);
    EXPECT_FLOAT_EQ(e->ReinforcementsTime(), 0.5f);
    e->SetAnimation(S::Firing);
    Step(*e, 1.0f);
    EXPECT_FLOAT_EQ(e->ReinforcementsTime(), 0.5f);
    e->SetAnimation(S::Idle);
    Step(*e, 0.6f);
    EXPECT_EQ(Called(), (std::vector<int>{1, 1}));

    // One that calls while it attacks.
    ClearReinforcements();
    auto bold = Make(Reinforcing(true));
    bold->SetAnimation(S::Charging);
    Step(*bold, 0.6f);
    EXPECT_EQ(Called(), (std::vector<int>{1, 1, 1}));
}

TEST_F(EnemyReinforcementsTest, AnAlertCallsItsWaveOnceTheDamageSinceTheLastAttackReachesItsShare) {
    EnemyRecord r = TenLife();
    r.AlertDamageThreshold = 0.5f;
    r.MinAlertWave = r.MaxAlertWave = 2;
    auto e = Make(r);
    e->TakeDamage(4, {}, PlayerAttackType::Slash);
    Step(*e, 0.01f);
    EXPECT_TRUE(Called().empty());
    e->TakeDamage(1, {}, PlayerAttackType::Slash);
    Step(*e, 0.01f);
    EXPECT_EQ(Called(), std::vector<int>{2});
    EXPECT_EQ(e->DamageTakenSinceLastAttack(), 0);

    // While the alert's group fights, more damage only piles up.
    e->TakeDamage(3, {}, PlayerAttackType::Slash);
    Step(*e, 0.01f);
    EXPECT_EQ(Called(), std::vector<int>{2});
    EXPECT_FLOAT_EQ(e->DamageTakenSinceLastAttack(), 3);

    // A record without a share never alerts.
    ClearReinforcements();
    auto quiet = Make(TenLife());
    quiet->TakeDamage(9, {}, PlayerAttackType::Slash);
    Step(*quiet, 0.01f);
    EXPECT_EQ(Called(), std::vector<int>{2});
}

// Walks a fixed way every step; nothing else.
class EffectsWalkBehaviour final : public test::FakeEnemyBehaviour {
public:
    void NextMoveAction(Enemy& enemy, int) override { enemy.AddMoveActionTime(1); }
    void GetDirectionAndSpeed(Enemy&, int, Vector2, float, Vector2& moveDirection, Vector2& bestCornerDirection,
                              float& moveSpeed) override {
        moveDirection = Way;
        bestCornerDirection = Vector2::Zero();
        moveSpeed = Way == Vector2::Zero() ? 0 : 10;
    }
    void Move(Enemy& enemy, Vector2 moveDirection, Vector2, float moveSpeed, Room&, float gameTime) override {
        enemy.SetPosition(enemy.Position() + moveDirection * (moveSpeed * gameTime));
    }
    void Attack(Enemy&, float, const IEnemyPlayer&, Room&) override {}
    void Teleport(Enemy&, Vector2, Room&) override {}
    void Explode(Enemy&) override {}
    Vector2 Way;
};

TEST_F(EnemyEffectsTest, AMovingEnemyTouchesTheObjectItStandsOnAtTheObjectsCentre) {
    SpecialTileRecord tile = test::PlainRecord(2, 2);
    tile.ReactToTouch = true;
    tile.TouchParticle = 5;
    const SpecialTileGroup group = test::ObjectAt(tile, 4, 3);
    PlaceSpecialTiles(std::span(&group, 1), rig.RoomDoubles.Services, *rig.Level->SpecialTiles());

    EffectsWalkBehaviour walk;
    EnemyServices services{&walk, &rig.Random, nullptr, nullptr, &rig.Links};
    auto e = Enemy::Copy(TenLife(), 0, {88.5f, 56.5f}, true, services);  // tile (5, 3): the object's top right
    e->InitGameplay(true, nullptr, true);
    e->Update(0.1f, rig.Player, *rig.Level);
    EXPECT_TRUE(rig.RoomDoubles.Particles.Added.empty()) << "standing still touches nothing";

    walk.Way = {1, 0};
    e->Update(0.1f, rig.Player, *rig.Level);
    ASSERT_EQ(rig.RoomDoubles.Particles.Added.size(), 1u);
    EXPECT_EQ(rig.RoomDoubles.Particles.Added[0].Model, 5);
    EXPECT_EQ(rig.RoomDoubles.Particles.Added[0].Position, Vector2(80, 64));

    // Off the grid (across a warp edge) and on plain floor nothing is touched.
    for (Vector2 at : {Vector2{-20, 56}, Vector2{200, 300}, Vector2{150, 150}}) {
        e->SetPosition(at);
        e->Update(0.1f, rig.Player, *rig.Level);
    }
    EXPECT_EQ(rig.RoomDoubles.Particles.Added.size(), 1u);
}

// An object may claim any size: the enemy meets the room's own cells of it, whatever lies past the room.
TEST_F(EnemyEffectsTest, AMovingEnemyTouchesAnObjectOfAnySize) {
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {22, 1}, {INT32_MAX, 1}, {1, INT32_MAX}, {INT32_MAX, INT32_MAX}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        SpecialTileRecord tile = test::PlainRecord(width, height);
        tile.ReactToTouch = true;
        tile.TouchParticle = 5;
        *rig.Level->SpecialTiles() = {};
        const SpecialTileGroup group{tile, {{5, 3, 0, 0, 0}}};  // its top-left tile
        PlaceSpecialTiles(std::span(&group, 1), rig.RoomDoubles.Services, *rig.Level->SpecialTiles());
        rig.RoomDoubles.Particles.Added.clear();
        EffectsWalkBehaviour walk;
        walk.Way = {1, 0};
        EnemyServices services{&walk, &rig.Random, nullptr, nullptr, &rig.Links};
        auto e = Enemy::Copy(TenLife(), 0, {88.5f, 56.5f}, true, services);  // on tile (5, 3)
        e->InitGameplay(true, nullptr, true);
        e->Update(0.1f, rig.Player, *rig.Level);
        EXPECT_EQ(rig.RoomDoubles.Particles.Added.size(), 1u);
    }
}

TEST_F(EnemyEffectsTest, AnAimingEnemyFacesThePlayerOrTheNearestCopyInSightElseItsLockedAim) {
    struct Case {
        const char* name;
        bool warp;
        FlippableType flippable;
        S state;
        Vector2 enemy, player;
        float dt;  // 0: the player has not been seen yet
        Vector2 lockedAim;
        SpriteEffects start, expected;
    };
    using F = SpriteEffects;
    const FlippableType A = FlippableType::AttackDirection;
    const Case cases[] = {
        {"player on the left", false, A, S::Charging, {150, 120}, {40, 120}, 0.1f, {}, F::None, F::FlipHorizontally},
        {"player on the right", false, A, S::Firing, {150, 120}, {300, 120}, 0.1f, {}, F::FlipHorizontally, F::None},
        {"player straight above", false, A, S::Charging, {150, 120}, {150, 20}, 0.1f, {}, F::FlipHorizontally,
         F::FlipHorizontally},
        {"not seen yet: locked aim left", false, A, S::Charging, {150, 120}, {300, 120}, 0, {-1, 0}, F::None,
         F::FlipHorizontally},
        {"not seen yet: no locked aim", false, A, S::Charging, {150, 120}, {300, 120}, 0, {}, F::FlipHorizontally,
         F::FlipHorizontally},
        {"not aiming", false, A, S::Idle, {150, 120}, {40, 120}, 0.1f, {}, F::None, F::None},
        {"faces its way of moving", false, FlippableType::MoveDirection, S::Charging, {150, 120}, {40, 120}, 0.1f,
         {}, F::None, F::None},
        {"warp: the copy across the left edge is nearer", true, A, S::Charging, {10, 120}, {300, 120}, 0.1f, {},
         F::None, F::FlipHorizontally},
        {"warp: a tie keeps the player itself", true, A, S::Charging, {100, 120}, {268, 120}, 0.1f, {},
         F::FlipHorizontally, F::None},
        {"no warp: the player itself", false, A, S::Charging, {10, 120}, {300, 120}, 0.1f, {}, F::FlipHorizontally,
         F::None},
    };
    for (const Case& c : cases) {
        test::ResetGameState();
        if (c.warp) test::EnterTileset(6);
        EnemyRecord r = TenLife();
        r.IsFlippable = c.flippable;
        auto e = rig.Make(r, c.enemy);
        e->SetAnimation(c.state);
        e->SetOrientation(c.start);
        e->SetLockedAimingDirection(c.lockedAim);
        rig.Player.At = c.player;
        rig.Step(*e, c.dt);
        EXPECT_EQ(e->Orientation(), c.expected) << c.name;
    }
}

TEST_F(EnemyEffectsTest, AMiniBossGlidingToTheCentreIsNotCarriedByAKnockBack) {
    auto e = rig.Make(TenLife());
    e->SetMoveState(AIMoveState::MovingToCenter);
    e->StartWeaponRecoil({1, 0}, 100, 0.5f, 0.5f);
    rig.Step(*e, 0.05f);
    EXPECT_EQ(rig.Behaviour.LastMoveSpeed, 0);
    EXPECT_EQ(e->WeaponRecoilTime(), 0);
}

class EnemyEffectsDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetGameState();
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, &_device);
        TextureManager::Instance().LoadPersistantTextures();
    }
    void TearDown() override { TextureManager::Instance().Unload(true); }

    std::vector<SpriteRecord> Drawn(const std::function<void(SpriteBatch&)>& draw) {
        _recorder.Reset();
        _batch.Begin();
        draw(_batch);
        _batch.End();
        return _recorder.Sprites();
    }
    static const Texture2D* Common(int id) { return TextureManager::Instance().Get(id, TextureType::Common); }

    EnemyHitRig rig;
    std::unique_ptr<RecordingBackend> _owned = std::make_unique<RecordingBackend>();
    RecordingBackend& _recorder = *_owned;
    GraphicsDevice _device{std::move(_owned)};
    SpriteBatch _batch{_device};
};

EnemyRecord Drawable() {
    EnemyRecord r = TenLife();
    r.TextureId = TextureManager::UITextureId;  // any loaded sheet: the test reads places, not pixels
    r.IsSmashable = true;
    r.WarningPosition = {0, -20};
    r.WarningDistance = 1000;
    return r;
}

TEST_F(EnemyEffectsDrawing, TheGlowLiesUnderTheSpriteAndTheTranquilizedMarksFlankTheHitBox) {
    const TextureManager& textures = TextureManager::Instance();
    const Vector2 scene(72, 15);
    auto e = rig.Make(Drawable(), {100.6f, 50.3f});

    EXPECT_EQ(Drawn([&](SpriteBatch& b) { e->Draw(b, scene); }).size(), 1u);  // no mod: the sprite alone

    e->SetWeaponMods(1.0f, 0);
    rig.Step(*e, Enemy::ModGlowTime);  // glow frame 1
    e->SetPosition({100.6f, 50.3f});
    auto sword = Drawn([&](SpriteBatch& b) { e->Draw(b, scene); });
    ASSERT_EQ(sword.size(), 2u);
    const FrameList& glow = *textures.EnemyGlowRectangles()[size_t(EnemySize::Small)];
    EXPECT_EQ(sword[0].Texture, Common(TextureManager::EnemyGlowTexture));
    EXPECT_EQ(sword[0].Source, glow[1]);
    EXPECT_EQ(sword[0].Position, Vector2(172, 65));
    EXPECT_EQ(sword[0].Origin, textures.EnemyGlowCenters()[size_t(EnemySize::Small)]);
    EXPECT_EQ(sword[1].Texture, Common(TextureManager::UITextureId));

    e->SetWeaponMods(0, 1.0f);
    auto calm = Drawn([&](SpriteBatch& b) { e->Draw(b, scene); });
    ASSERT_EQ(calm.size(), 4u);  // glow, sprite, left and right marks
    EXPECT_EQ(calm[0].Texture, Common(TextureManager::EnemyGlowTexture));
    const auto& sides = textures.EnemyTranquilizedRectangles();
    // 172.6 less or more half the 16-pixel hit box and 4, cut toward zero.
    EXPECT_EQ(calm[2].Position, Vector2(160, 65));
    EXPECT_EQ(calm[2].Source, sides[0][0]);
    EXPECT_EQ(calm[3].Position, Vector2(184, 65));
    EXPECT_EQ(calm[3].Source, sides[1][0]);
    EXPECT_EQ(calm[3].Origin, textures.EnemyTranquilizedCenter());
}

// The catalog takes any texture number: one the common family lacks loads nothing and draws no sprite.
TEST_F(EnemyEffectsDrawing, ATextureNumberBeyondTheCommonFamilyIsNoTexture) {
    for (int32_t id : {TextureManager::CommonsCount, INT32_MAX}) {
        EnemyRecord r = Drawable();
        r.TextureId = id;
        auto e = rig.Make(r, {100, 50});
        EXPECT_NO_THROW(e->LoadAssets()) << id;
        EXPECT_TRUE(Drawn([&](SpriteBatch& b) { e->Draw(b, {72, 15}); }).empty()) << id;
    }
}

TEST_F(EnemyEffectsDrawing, AWarpLevelShowsASecondWarningMarkWhereTheAimedShotComesBackIn) {
    const TextureManager& textures = TextureManager::Instance();
    auto marks = [&](Enemy& e) { return Drawn([&](SpriteBatch& b) { e.DrawWarning(b, {72, 15}); }); };
    auto e = rig.Make(Drawable(), {150, 120});
    e->SetDistanceFromPlayer(0);
    e->SetAnimation(S::Charging);
    ASSERT_EQ(e->WarningFrame(), 0);
    e->SetLastWarpedLockedPosition({200, 100});
    EXPECT_EQ(marks(*e).size(), 1u) << "outside warp levels the shot never comes back in";

    test::EnterTileset(6);
    auto both = marks(*e);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].Position, Vector2(150 + 72, 100 + 15));
    EXPECT_EQ(both[1].Position, Vector2(200 + 72, 80 + 15));
    EXPECT_EQ(both[1].Source, textures.WarningFrames()[0]);

    // Near the top-left corner the second mark is kept inside the play field too.
    e->SetLastWarpedLockedPosition({1, 2});
    const Vector2 o = textures.WarningRotationCenter();
    auto corner = marks(*e);
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(corner[1].Position, Vector2(float(int(o.X) + 4 + 72), float(int(o.Y) + 4 + 15)));

    e->SetLastWarpedLockedPosition({});
    EXPECT_EQ(marks(*e).size(), 1u);
}

// The special attack's target mark shows where an aimed strike can land, by the strike's own rule: an aim
// straight left takes in an enemy just across the seam at +-pi.
TEST_F(EnemyEffectsDrawing, TheTargetMarkFollowsTheAimOfTheSpecialStrike) {
    auto e = rig.Make(Drawable(), {150, 120});
    ASSERT_TRUE(e->IsVulnerable());
    struct Case {
        Vector2 Player, Aim;
        bool Marked;
    };
    const Case cases[] = {
        {{170, 120}, {}, true},             // no aim: every enemy
        {{100, 120}, {1, 0}, true},         // straight ahead
        {{150, 180}, {1, 0}, false},        // above the player while it aims right
        {{170, 122}, {-1, 0.1f}, true},     // aimed left a little down; the enemy lies left a little up
        {{170, 118}, {-1, -0.1f}, true},
        {{170, 130}, {-1, 0.5f}, false},    // across the seam but outside the cone
    };
    for (const Case& c : cases) {
        auto marks = Drawn([&](SpriteBatch& b) { e->DrawSpecialTarget(b, {}, c.Aim, c.Player); });
        EXPECT_EQ(marks.size(), c.Marked ? 1u : 0u) << c.Player.X << "," << c.Player.Y << " aim " << c.Aim.X << ","
                                                   << c.Aim.Y;
    }
}

}  // namespace
}  // namespace qv

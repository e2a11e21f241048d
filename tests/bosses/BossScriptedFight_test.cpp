#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "BossFightFixtures.h"
#include "bosses/BossCatalog.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "projectiles/ParticleCatalog.h"
#include "rooms/ColliderGridMath.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "world/RoomCatalog.h"

namespace qv {
namespace {

using namespace test;

constexpr float Step = 1.0f / 60;

// The world-1 boss of the game's content, played by a script that slashes an open weak spot twice a
// second and smashes every smashable window, from the intro to the end of the outro.
TEST(BossScriptedFight, TheFirstWorldBossFromIntroToOutro) {
    if (ParticleCatalog::Instance().Count() == 0) ParticleCatalog::Instance().Load();  // its vents emit
    BossCatalog catalog(QV_CONTENT_DIR);
    catalog.Load();
    FightWorld world;
    world.SkillPoints = 3;
    std::unique_ptr<Boss> boss = catalog[0].Copy();
    boss->SetWorld(&world);
    const int32_t money = boss->Money();
    boss->InitGameplay(true, nullptr, false);
    const Vector2 player(168, 200);
    uint32_t id = 0;
    float t = 0, sinceSlash = 0;
    bool sawAttack = false, sawStun = false, sawSecondPhase = false, sawOutro = false;
    while (!boss->IsDisposed() && t < 300) {
        boss->Step(Step, player, false, nullptr);
        t += Step;
        sinceSlash += Step;
        sawAttack |= boss->CurrentAnimation() >= 0 &&
                     std::count(boss->AttackAnimationID().begin(), boss->AttackAnimationID().end(), boss->CurrentAnimation());
        sawStun |= boss->StunTime() > 0;
        sawSecondPhase |= boss->IsAltPhase();
        sawOutro |= boss->IsExploding();
        if (boss->IsSmashable()) boss->HitBySmash({0, -1}, {}, ++id, std::numeric_limits<float>::max());
        if (sinceSlash < 0.5f || !boss->IsVulnerable()) continue;
        for (const BossCollider* spot : boss->BossColliders())
            if (spot->Type == BossColliderType::WeakSpot && spot->IsActive) {
                EXPECT_TRUE(boss->HitBySlash(spot->TransformedPosition, ++id));
                sinceSlash = 0;
                break;
            }
    }
    EXPECT_TRUE(boss->IsDisposed()) << "still fighting after " << t << " s";
    EXPECT_TRUE(sawAttack);
    EXPECT_TRUE(sawStun);
    EXPECT_TRUE(sawSecondPhase);
    EXPECT_TRUE(sawOutro);
    EXPECT_TRUE(boss->HasExploded());
    EXPECT_EQ(world.InitBossCalls, std::vector<bool>{true});
    EXPECT_EQ(world.ItemsDropped, 1);
    EXPECT_EQ(world.CoinsOf(4), 3);
    int32_t paid = 0;
    for (const Coin& coin : world.Coins)
        if (coin.Type >= 1 && coin.Type <= 3) paid += world.MoneyValue(coin.Type);
    EXPECT_EQ(paid, money);
}

// A boss room of the shipped content seen from the side: the top of the solid ground under each column of the
// room's inside, down the pit of its south door too.
struct RoomFloor {
    std::array<float, ColliderGridWidth> Top{};

    float Under(float x) const {
        return Top[size_t(std::clamp(int(std::floor(x / 8)), 2, ColliderGridWidth - 3))];
    }
};

RoomFloor FloorOf(const Room& room) {
    RoomFloor floor;
    const int firstRow = int(Room::Center.Y) / 8;
    for (int c = 0; c < ColliderGridWidth; ++c) {
        int r = firstRow;
        while (r < ColliderGridHeight && grid::At(room.Collisions(), c, r) != ColliderType::Wall &&
               grid::At(room.Collisions(), c, r) != ColliderType::SoftWall)
            ++r;
        floor.Top[size_t(c)] = float(r * 8);
    }
    return floor;
}

// How deep a part's picture, turned about its rotation centre, reaches into the ground under it (negative:
// the height it keeps above it), walking the picture's outline.
float DepthInFloor(const BossPart& part, const RoomFloor& floor) {
    const Rectangle source = part.Source();
    const Vector2 c = part.RotationCenter(), at = part.DrawingPosition();
    const float cs = std::cos(part.DrawingRotation()), sn = std::sin(part.DrawingRotation());
    auto drawn = [&](float x, float y) {
        return Vector2(at.X + (x - c.X) * cs - (y - c.Y) * sn, at.Y + (x - c.X) * sn + (y - c.Y) * cs);
    };
    const float w = float(source.Width), h = float(source.Height);
    const Vector2 corners[] = {drawn(0, 0), drawn(w, 0), drawn(w, h), drawn(0, h)};
    float depth = -std::numeric_limits<float>::max();
    for (int i = 0; i < 4; ++i) {
        const Vector2 a = corners[i], b = corners[(i + 1) % 4];
        const int steps = 1 + int(std::ceil((b - a).Length() * 2));
        for (int k = 0; k <= steps; ++k) {
            const Vector2 p = a + (b - a) * (float(k) / float(steps));
            depth = std::max(depth, p.Y - floor.Under(p.X));
        }
    }
    return depth;
}

// Every boss of the shipped content and the room it is fought in, read once for the whole table.
struct ShippedFights {
    BossCatalog Bosses{QV_CONTENT_DIR};
    RoomCatalog Rooms{QV_CONTENT_DIR};
    std::map<int32_t, const Room*> RoomOf;

    ShippedFights() {
        if (ParticleCatalog::Instance().Count() == 0) ParticleCatalog::Instance().Load();
        Bosses.Load();
        Rooms.Load();
        for (int tileset = 0; tileset < TilesetCount; ++tileset)
            for (const std::unique_ptr<Room>& room : Rooms.GetTilesetRooms(tileset))
                for (const auto* list : {&room->BaseWaveSpawnSequences(), &room->BossPhaseSequences()})
                    for (const SpawnSequence& spawn : *list)
                        if (room->Type() == RoomType::Boss && spawn.Size == EnemySize::Boss)
                            RoomOf.emplace(spawn.Id, room.get());
    }
    static const ShippedFights& Instance() {
        static const ShippedFights fights;
        return fights;
    }
};

// Every boss fought four times in its own room, the player walking its floor to and fro under it and the dice
// rolling: for a minute the player only watches, then it strikes the boss's core whenever it comes within reach
// of its sword, down to the end of the dying animation. No part of the boss is ever drawn inside the ground
// under it, and its blows still come down to a player standing there.
TEST(BossScriptedFight, NoBossIsDrawnInsideItsFloorYetEveryOneStrikesAGroundedPlayer) {
    const ShippedFights& fights = ShippedFights::Instance();
    ASSERT_GT(fights.Bosses.Count(), 0);
    const RectangleCollider body{-5, -4, 10, 12};  // the player's, around its position
    constexpr float Watching = 60, Fighting = 120, Reach = 48, SwordEvery = 0.3f;
    constexpr int32_t Fights = 4;  // each with its own dice
    for (int32_t run = 0; run < fights.Bosses.Count() * Fights; ++run) {
        const int32_t id = run / Fights;
        SCOPED_TRACE(fights.Bosses[id].Name() + ", fight " + std::to_string(run % Fights));
        ASSERT_TRUE(fights.RoomOf.count(id)) << "no boss room spawns it";
        const RoomFloor floor = FloorOf(*fights.RoomOf.at(id));
        FightWorld world;
        std::mt19937 dice(11 + uint32_t(run));
        for (int i = 0; i < 20000; ++i) world.Ints.push_back(int32_t(dice() % 100));
        for (int i = 0; i < 20000; ++i) world.Floats.push_back(float(dice() % 1000) / 1000.0f);
        std::unique_ptr<Boss> boss = fights.Bosses[id].Copy();
        boss->SetWorld(&world);
        boss->InitGameplay(true, nullptr, false);
        float deepest = -std::numeric_limits<float>::max(), sinceSword = 0;
        std::string where;
        int strikes = 0;
        bool died = false;
        for (float t = 0; t < Watching + Fighting && !boss->IsDisposed(); t += Step) {
            const float x = 21 + 294 * (0.5f + 0.5f * std::sin(t * 0.7f));
            const Vector2 player(x, floor.Under(x) - body.Bottom());
            boss->Step(Step, player, false, nullptr);
            for (const BossPart* part : boss->PartsById()) {
                const float depth = DepthInFloor(*part, floor);
                if (depth <= deepest) continue;
                deepest = depth;
                where = part->Name() + " in animation " + std::to_string(boss->CurrentAnimation()) +
                        (boss->IsAlive() ? "" : " (dying)");
            }
            // A player standing on the ground right under the blow, wherever it falls.
            for (const BossCollider* c : boss->BossColliders()) {
                if (c->Type != BossColliderType::Attack || !c->IsActive) continue;
                const Vector2 under(c->TransformedPosition.X, floor.Under(c->TransformedPosition.X) - body.Bottom());
                strikes += ColliderHelper::CollideCircle(
                    c->TransformedPosition, c->Radius,
                    RectangleCollider{under.X + body.X, under.Y + body.Y, body.Width, body.Height});
            }
            sinceSword += Step;
            died |= !boss->IsAlive();
            if (t < Watching || sinceSword < SwordEvery || !boss->IsAlive() || !boss->IsVulnerable()) continue;
            for (const BossCollider* spot : boss->BossColliders())
                if (spot->Type == BossColliderType::WeakSpot && spot->IsActive &&
                    (spot->TransformedPosition - player).Length() <= Reach) {
                    boss->TakeDamage(25, {0, -1}, PlayerAttackType::Slash);
                    sinceSword = 0;
                    break;
                }
        }
        EXPECT_LE(deepest, 0) << deepest << " px into the floor: " << where;
        EXPECT_GT(strikes, 0) << "its blows never came down to a grounded player";
        EXPECT_TRUE(died && boss->IsDisposed()) << "the fight did not reach the end of its dying animation";
    }
}

class BossDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, &_device);
        TextureManager::Instance().LoadPersistantTextures();
        BossCatalog catalog(QV_CONTENT_DIR);
        catalog.Load();
        _boss = catalog[0].Copy();
        _boss->SetWorld(&_world);
        _boss->LoadAssets();
        _boss->InitGameplay(true, nullptr, false);
    }
    void TearDown() override { TextureManager::Instance().Unload(true); }

    std::vector<SpriteRecord> Drawn(const std::function<void(SpriteBatch&)>& draw) {
        _recorder.Reset();
        _batch.Begin();
        draw(_batch);
        _batch.End();
        return _recorder.Sprites();
    }

    FightWorld _world;
    std::unique_ptr<Boss> _boss;
    std::unique_ptr<RecordingBackend> _owned = std::make_unique<RecordingBackend>();
    RecordingBackend& _recorder = *_owned;
    GraphicsDevice _device{std::move(_owned)};
    SpriteBatch _batch{_device};
};

TEST_F(BossDrawing, PartsInDrawingOrderThenStunAndMarkOnTop) {
    const Vector2 scene(72, 15);
    auto parts = Drawn([&](SpriteBatch& b) { _boss->Draw(b, scene); });
    ASSERT_EQ(parts.size(), _boss->PartsByDrawingOrder().size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const BossPart& part = *_boss->PartsByDrawingOrder()[i];
        ASSERT_TRUE(parts[i].Destination.has_value());
        EXPECT_EQ(parts[i].Destination->X, int(part.DrawingPosition().X + scene.X)) << part.Name();
        EXPECT_EQ(parts[i].Destination->Y, int(part.DrawingPosition().Y + scene.Y)) << part.Name();
    }
    // A stunned, marked boss: stun effect, then the mark last.
    _boss->PlayAnimation(_boss->StunAnimation());
    _boss->HitByBullet(1, 0, 0, {1, 0}, false, false, 0, 1);
    _boss->Mark();
    _boss->HitBySmash({1, 0}, {}, 1, 0.5f);  // not smashable and not stunned: no stun yet
    EXPECT_EQ(_boss->StunTime(), 0);
    auto marked = Drawn([&](SpriteBatch& b) { _boss->Draw(b, scene); });
    ASSERT_EQ(marked.size(), parts.size() + 1);
    EXPECT_EQ(marked.back().Source, TextureManager::Instance().BossMarkFrames()[0]);
    const Boss::Settings s = _boss->GetSettings();
    EXPECT_EQ(marked.back().Destination->X, int(_boss->Position().X + s.WarningPosition.X + scene.X));
}

TEST_F(BossDrawing, WarningAndTargetOnlyForALivingBoss) {
    auto target = Drawn([&](SpriteBatch& b) { _boss->DrawSpecialTarget(b, {}, {}, {168, 200}); });
    EXPECT_EQ(target.size(), 1u);  // no aim: every living boss shows its target
    // Aiming straight away from the boss hides it.
    auto away = Drawn([&](SpriteBatch& b) { _boss->DrawSpecialTarget(b, {}, {0, 1}, {168, 200}); });
    EXPECT_TRUE(away.empty());
    EXPECT_TRUE(Drawn([&](SpriteBatch& b) { _boss->DrawWarning(b, {}); }).empty());  // no window open
    _boss->ForceDestroy();  // the first phase's end opens the second
    _boss->ForceDestroy();
    ASSERT_FALSE(_boss->IsAlive());
    EXPECT_TRUE(Drawn([&](SpriteBatch& b) { _boss->DrawSpecialTarget(b, {}, {}, {168, 200}); }).empty());
    EXPECT_FALSE(Drawn([&](SpriteBatch& b) { _boss->Draw(b, {}); }).empty());  // the outro still shows
}

TEST_F(BossDrawing, TheTargetMarkTakesInABossJustAcrossTheSeam) {
    // The boss lies left of the player a little up, the aim points left a little down. The mark measures from
    // the boss's base position, which its drawn pose moves away from.
    const Vector2 player = _boss->BasePosition() + Vector2(20, 2);
    EXPECT_EQ(Drawn([&](SpriteBatch& b) { _boss->DrawSpecialTarget(b, {}, {-1, 0.1f}, player); }).size(), 1u);
    EXPECT_TRUE(Drawn([&](SpriteBatch& b) { _boss->DrawSpecialTarget(b, {}, {-1, 1}, player); }).empty());
}

TEST_F(BossDrawing, GameoverIconIsCentredInWholePixels) {
    Boss::Settings s = _boss->GetSettings();
    s.Icon = Rectangle(0, 0, 47, 48);
    s.BestiaryOffsetX = 5;
    _boss->SetSettings(s);
    TextureManager::Instance().LoadTexture(TextureManager::BestiaryTextureId, TextureType::Common);
    auto icon = Drawn([&](SpriteBatch& b) { _boss->DrawGameover(b, {100.7f, 50.2f}); });
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].Origin, Vector2(23, 24));
    EXPECT_EQ(icon[0].Source, Rectangle(5, 0, 47, 48));
    EXPECT_EQ(icon[0].Destination->X, 100);
}

// A boss or part may name a texture the boss family lacks: it loads nothing and draws nothing, and the fight
// goes on.
TEST_F(BossDrawing, ATextureTheBossFamilyLacksLoadsAndDrawsNothing) {
    Boss::Settings s = _boss->GetSettings();
    s.TextureId = 99;
    _boss->SetSettings(s);
    std::function<void(std::vector<std::unique_ptr<BossPart>>&)> retexture = [&](auto& parts) {
        for (auto& part : parts) {
            part->SetLook(part->Name(), -3, part->Source(), part->RotationCenter());
            retexture(part->SubParts());
        }
    };
    retexture(_boss->Parts());
    EXPECT_NO_THROW(_boss->LoadAssets());
    std::vector<SpriteRecord> sprites;
    EXPECT_NO_THROW(sprites = Drawn([&](SpriteBatch& b) { _boss->Draw(b, {72, 15}); }));
    for (int t = 0; t < TextureManager::BossesCount; ++t)
        for (const SpriteRecord& sprite : sprites)
            EXPECT_NE(sprite.Texture, TextureManager::Instance().Get(t, TextureType::Bosses)) << "boss texture " << t;
    for (int i = 0; i < 120; ++i) _boss->Step(Step, {168, 200}, false, nullptr);
}

}  // namespace
}  // namespace qv

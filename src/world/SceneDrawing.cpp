/*
 * Turns the world manager's state into draw calls, in two separate passes that each open and close
 * their own sprite batch. Draw paints the play scene through DrawPlayScene, which hands enemies,
 * player, pools and prompts to DrawActors and the hit sprite to DrawHitFeedback; DrawMenus then
 * has its own batch for panels and flash. Stacking comes from call order alone, so moving a line
 * changes what covers what. The drawn objects are reached through the pointers in SceneParts, and
 * the adapters below bind those to the game's singletons.
 */
#include "world/SceneDrawing.h"

#include "app/ScreenShaker.h"
#include "drops/MoneyManager.h"
#include "enemies/ActiveEnemyPool.h"
#include "gfx/TextureManager.h"
#include "player/Player.h"
#include "projectiles/BulletManager.h"
#include "projectiles/ParticleManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "story/StoryLinks.h"
#include "ui/UIWorldLink.h"
#include "world/RoomTransitionManager.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr int CanvasWidth = 480, CanvasHeight = 270;
// The hub swaps the in-game HUD for its own and the tutorial adds two layers of its own; other
// tilesets take the common path.
constexpr int HubTileset = 1, TutorialTileset = 4;

// Where each fixture's prompt stands, in room pixels.
constexpr int SkillStonePromptX = 56, SkillStonePromptY = 168;
// X is fixed while the DY values are added to a height the room supplies, so the prompt follows
// the NPC.
constexpr int ShopNPCPromptX = 248, ShopNPCPromptDY = -24;
constexpr int BossNPCPromptX = 168, BossNPCPromptDY = -16;
// Added after the fixture's grid position is turned into pixels: a computer at cell (10, 12) gets
// its prompt at 10 * 8 + 24 = 104, 12 * 8 - 8 = 88.
constexpr int FixturePromptDX = 24, FixturePromptDY = -8;  // beside a computer, stela or chest
constexpr int SinkPromptX = 168, SinkPromptY = 144;
constexpr int HubNPCPromptX = 280, HubNPCPromptY = 160;
constexpr int HelpNPCPromptDX = 16, HelpNPCPromptDY = -4;
// Computers and stelae are placed in 8-pixel cells but chests in 16-pixel tiles; mixing the two up
// doubles or halves the distance from the room's corner.
constexpr int CellSize = 8, TileSize = 16;

// Holds no state: each call looks the singleton up again, so one static instance is enough.
class GameTransition final : public SceneTransitionSeam {
public:
    bool IsShowingScene() const override { return RoomTransitionManager::Instance().IsShowingScene(); }
    bool Teleporting() const override { return RoomTransitionManager::Instance().Teleporting(); }
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) override {
        RoomTransitionManager::Instance().Draw(spriteBatch, scenePosition);
    }
};

// One of the game's particle or bullet rings, reached when drawn: the pools outlive every level.
template <class GetPool>
class GamePool final : public ScenePoolSeam {
public:
    // Takes a callable instead of a pool, so building the adapter touches no manager. The class
    // argument is deduced from the lambda, which makes each adapter below a type of its own.
    explicit GamePool(GetPool pool) : _pool(pool) {}
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) override { _pool().Draw(spriteBatch, scenePosition); }

private:
    GetPool _pool;
};

}  // namespace

const SceneParts& SceneParts::Game() {
    // The explicit reference return type matters: without it the lambda would deduce a plain value
    // and try to return a copy of the pool.
    static GamePool hair([]() -> ParticlePool& { return ParticleManager::Instance().HairPool(); });
    static GamePool common([]() -> ParticlePool& { return ParticleManager::Instance().CommonPool(); });
    static GamePool weapon([]() -> ParticlePool& { return ParticleManager::Instance().WeaponPool(); });
    static GamePool playerBullets([]() -> BulletPool& { return BulletManager::Instance().PlayerPool(); });
    static GamePool enemyBullets([]() -> BulletPool& { return BulletManager::Instance().EnemiesPool(); });
    static GameTransition transition;
    // Filled by position, so the order must match the fields of SceneParts. The six pool pointers
    // share one type, and swapping two of them would still compile. The adapters are static
    // because this table keeps their addresses.
    static const SceneParts parts{&ActiveEnemyPool::Instance(), &GameSceneInterface(), &hair, &common, &weapon, &MoneyManager::Instance().Pool(), &playerBullets, &enemyBullets,
                                  &GameSceneTutorial(), &GameSceneDialog(), &transition,
                                  [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); }};
    return parts;
}

// The parts are copied, but only as pointers, so what they point to must outlive this object.
SceneDrawing::SceneDrawing(const SceneParts& parts, std::function<const WorldManager*()> world)
    : _parts(parts), _world(std::move(world)) {}

// The shake is read afresh on each call: an offset of (2, -1) moves the scene from (72, 15) to
// (74, 14).
Vector2 SceneDrawing::ScenePosition(const WorldManager& w) const {
    return PlayFieldCorner + (*w._services.Shaker)[int(ScreenShakeType::GameplayScene)];
}

void SceneDrawing::Draw(SpriteBatch& spriteBatch) {
    // The checks come before Begin, so an early return never leaves a batch open. The methods
    // below rely on them and dereference Room() without testing it.
    const WorldManager* w = _world ? _world() : nullptr;
    if (!w || !w->_isInitialised || !w->Room()) return;  // a level is loading
    // Deferred mode keeps the order of the calls, which the layering depends on; point sampling
    // keeps the pixels sharp.
    spriteBatch.Begin(SpriteSortMode::Deferred, BlendMode::AlphaBlend, SamplerMode::PointClamp);
    DrawPlayScene(spriteBatch, *w, ScenePosition(*w));
    spriteBatch.End();
}

// While the player is hit the room and everything in it are left out: the frame shows the background colour
// with the boss bar, the hit sprite, the overlays and the HUD.
void SceneDrawing::DrawPlayScene(SpriteBatch& spriteBatch, const WorldManager& w, Vector2 scene) const {
    const qv::Room& room = *w.Room();
    const PlayerSeam* player = w._player.get();
    // There may be no player, or a player with no scene body; both leave hit and special false, so
    // the room is still drawn.
    const ScenePlayerSeam* body = player ? player->OnScene() : nullptr;
    const bool hit = body && body->IsHit();
    // True only with a body, which is why later code may use body after testing special alone.
    const bool special = body && body->IsSpecialAttacking();
    const bool leaving = w._gameplayTransitionState == GameplayTransitionState::ToNextRoom;
    const int tileset = w._services.States->Tileset();

    if (!hit) room.Draw(spriteBatch, scene, !special, true);  // 1
    if (!leaving && special) body->DrawSuperAttackRange(spriteBatch, scene);  // 2
    // Drawn before the actors, so enemies and player pass over the boss bar.
    if (room.Type() == RoomType::Boss) {  // 3
        SceneEnemiesSeam& enemies = *_parts.Enemies;
        _parts.Interface->DrawBossUI(spriteBatch, scene, w._bossUITime, enemies.GetBossCatalogId(),
                                     enemies.GetBossPhase(), enemies.GetBossLife(), special);
    }
    if (tileset == TutorialTileset) _parts.Tutorial->DrawUnderlay(spriteBatch, scene);  // 4
    if (!hit) DrawActors(spriteBatch, w, scene);  // 5
    // Outside the hit test on purpose: this sprite has to show on the very frames that drop the
    // actors.
    DrawHitFeedback(spriteBatch, w, scene);       // 6
    // Only the idle blood belongs to this layer; the activating one is drawn in DrawMenus, above
    // the upgrade panel.
    if (room.ShouldDrawUpgradeBloodIdle()) room.DrawUpgradeBlood(spriteBatch, scene);  // 7
    if (!_parts.Transition->IsShowingScene()) _parts.Transition->Draw(spriteBatch, scene);  // 8
    // In the hub the HUD shows only in room 0, and gives way to the skill panel.
    if (tileset != HubTileset) {  // 9
        _parts.Interface->DrawIngameUI(spriteBatch);
    } else if (!w._showingSkills && room.Id() == 0) {
        _parts.Interface->DrawHubUI(spriteBatch);
    }
    // The tutorial's second layer goes over the HUD, while its underlay went beneath the actors.
    if (tileset == TutorialTileset) _parts.Tutorial->Draw(spriteBatch, scene);  // 10
}

// During the special attack the player gives way to a bobbing slash prompt, and neither the enemies' warnings
// nor any bullet is drawn.
void SceneDrawing::DrawActors(SpriteBatch& spriteBatch, const WorldManager& w, Vector2 scene) const {
    const qv::Room& room = *w.Room();
    const PlayerSeam* player = w._player.get();
    const ScenePlayerSeam* body = player ? player->OnScene() : nullptr;
    const bool special = body && body->IsSpecialAttacking();
    const bool leaving = w._gameplayTransitionState == GameplayTransitionState::ToNextRoom;

    // The first of two enemy passes: big enemies go behind the player, the rest in front. The
    // greed block hides only this pass.
    if (!w._isGreedBlocking) _parts.Enemies->Draw(spriteBatch, scene, true);
    // With no special attack, leaving the room or teleporting draws neither hair nor player. A
    // special attack takes the other branch, which does not look at teleporting.
    if (!leaving && !special && !_parts.Transition->Teleporting()) {
        _parts.HairParticles->Draw(spriteBatch, scene);
        // Game over and the exit to the next level hide the body, but the hair particles above are
        // still drawn.
        if (body && !w.IsGameover() && !w.ShouldGoToNextLevel()) body->Draw(spriteBatch, scene);
    } else if (!leaving && special && body) {
        const int frame = w._currentSpecialPromptFrame;
        // A frame outside the table gives no bob instead of reading past its end.
        const int bob = frame >= 0 && frame < int(WorldManager::_specialPromptY.size())
                            ? WorldManager::_specialPromptY[size_t(frame)] : 0;
        const Vector2 at = body->Position() + scene;
        // Frames 0 and 1 use the prompt colour, later ones white.
        const Color background = frame >= 2 ? Color::White() : TextureManager::PromptColor();
        _parts.Interface->DrawControlPrompt(spriteBatch, int(at.X), int(at.Y + float(bob)), background,
                                            TextureManager::BackgroundColor());
    }
    // DrawPrompts dereferences the player and its body unchecked, so this test is its
    // precondition.
    if (body) DrawPrompts(spriteBatch, w, scene);
    _parts.Enemies->Draw(spriteBatch, scene, false);
    if (special) _parts.Enemies->DrawSpecialTarget(spriteBatch, scene, body->SpecialAim(), body->Position());
    _parts.CommonParticles->Draw(spriteBatch, scene);
    // Covers the enemies and common particles, while coins, bullets and weapon particles stay
    // visible above it.
    room.DrawOverlay(spriteBatch, scene);
    _parts.Coins->Draw(spriteBatch, scene);
    if (!special) {
        _parts.Enemies->DrawWarning(spriteBatch, scene);
        _parts.PlayerBullets->Draw(spriteBatch, scene);
        _parts.EnemyBullets->Draw(spriteBatch, scene);
    }
    _parts.WeaponParticles->Draw(spriteBatch, scene);
    room.DrawLevelOverlay(spriteBatch, scene);
}

void SceneDrawing::DrawPrompts(SpriteBatch& spriteBatch, const WorldManager& w, Vector2 scene) const {
    // A dead player can't interact, so no prompt is offered.
    if (w._services.States->PlayerHP() <= 0) return;
    const ScenePlayerSeam& p = *w._player->OnScene();
    const qv::Room& room = *w.Room();
    // NPC prompts wait until the conversation box is hidden; the fixtures below test their own
    // panel's flag instead.
    const bool talkable = _parts.Dialog->IsHidden();
    const int sx = int(scene.X), sy = int(scene.Y);
    // Takes room pixels and adds the scene offset, already cut to whole pixels, so all prompts
    // shift by the same amount under a shake.
    auto prompt = [&](int x, int y) {
        _parts.Interface->DrawControlPrompt(spriteBatch, x + sx, y + sy, TextureManager::PromptColor(),
                                            TextureManager::BackgroundColor());
    };
    if (p.IsTouchingSkillStone() && !w._showingSkills) prompt(SkillStonePromptX, SkillStonePromptY);
    if (p.IsTouchingShopNPC() && talkable) prompt(ShopNPCPromptX, room.ShopNPCY() + ShopNPCPromptDY);
    if (p.IsTouchingBossNPC() && talkable) prompt(BossNPCPromptX, qv::Room::BossNPCY() + BossNPCPromptDY);
    // The tests are independent, so several prompts can show at once. The Has checks keep
    // coordinates from being read for a fixture the room lacks.
    if (p.IsTouchingLogComputer() && !w._showingLogs && room.HasComputer())
        prompt(room.ComputerX() * CellSize + FixturePromptDX, room.ComputerY() * CellSize + FixturePromptDY);
    if (p.IsTouchingStela() && !w._showingMessage && room.HasStela())
        prompt(room.StelaX() * CellSize + FixturePromptDX, room.StelaY() * CellSize + FixturePromptDY);
    if (p.IsTouchingSink() && !w._showingMessage && room.Type() == RoomType::Sink) prompt(SinkPromptX, SinkPromptY);
    if (p.IsTouchingChest() && !w._showingMessage && room.HasActivableChest())
        prompt(room.ChestX() * TileSize + FixturePromptDX, room.ChestY() * TileSize + FixturePromptDY);
    if (p.IsTouchingHubNPC() && talkable) prompt(HubNPCPromptX, HubNPCPromptY);
    if (p.IsTouchingHelpNPC() && talkable)
        prompt(room.SpawnHelpNPCX() + HelpNPCPromptDX, room.SpawnHelpNPCY() + HelpNPCPromptDY);
}

void SceneDrawing::DrawHitFeedback(SpriteBatch& spriteBatch, const WorldManager& w, Vector2 scene) const {
    const int frameIndex = w._currentHitFeedbackFrame;
    // A negative frame means no feedback is playing; WorldManager::HitFeedback starts one by
    // setting the frame to 0.
    if (frameIndex < 0) return;
    // Both an empty callable and a texture that isn't loaded skip the sprite.
    const Texture2D* texture = _parts.CommonTexture ? _parts.CommonTexture(_hitFeedbackTexture) : nullptr;
    if (!texture) return;
    const TextureManager& atlas = TextureManager::Instance();
    const auto& frames = atlas.HitParticleFrames()[w._hitFeedbackIsShield ? 1 : 0];
    // The shield and plain hits have separate frame lists, so the end is checked against the
    // chosen one.
    if (size_t(frameIndex) >= frames.size()) return;
    const Rectangle f = frames[size_t(frameIndex)];
    // The frame's own size is used, so the sprite isn't scaled.
    const Rectangle destination(int(w._hitFeedbackPosition.X + scene.X), int(w._hitFeedbackPosition.Y + scene.Y),
                                f.Width, f.Height);
    spriteBatch.Draw(*texture, destination, f, Color::White(), 0, atlas.HitParticleRotationCenter(),
                     SpriteEffects::None, 0);
}

// The flash covers every panel but the clock, on the fixed canvas whatever the shake.
void SceneDrawing::DrawMenus(SpriteBatch& spriteBatch) {
    const WorldManager* pw = _world ? _world() : nullptr;
    // Tested again because this pass is called separately and opens its own batch.
    if (!pw || !pw->_isInitialised || !pw->Room()) return;
    const WorldManager& w = *pw;
    const qv::Room& room = *w.Room();
    // Used only for the upgrade blood, which sits in the room; the panels are given no scene
    // position and so ignore the shake.
    const Vector2 scene = ScenePosition(w);
    SceneInterfaceSeam& ui = *_parts.Interface;
    spriteBatch.Begin(SpriteSortMode::Deferred, BlendMode::AlphaBlend, SamplerMode::PointClamp);
    if (w._showingUpgrades)
        ui.DrawUpgradeUI(spriteBatch, w._availableUpgrades, w._selectedUpgrade, room.Type() == RoomType::Upgrade);
    if (room.ShouldDrawUpgradeBloodActivating()) room.DrawUpgradeBlood(spriteBatch, scene);
    if (w._showingMap) ui.DrawFullMap(spriteBatch);
    if (w._showingSkills) ui.DrawSkillUI(spriteBatch);
    if (w._showingRoots) ui.DrawRootUI(spriteBatch);
    if (w._showingLogs) ui.DrawLogsUI(spriteBatch);
    // The message outlives its flag: it is drawn until its fade-out ends.
    if (w._showingMessage || ui.IsMessageUIFadingOut()) ui.DrawMessageUI(spriteBatch);
    _parts.Dialog->Draw(spriteBatch);
    // The flash fades linearly with the time left: 0.05 of 0.2 seconds gives a quarter of the full
    // colour.
    if (w._currentFlashTime > 0) {
        if (const Texture2D* texture = _parts.CommonTexture ? _parts.CommonTexture(_flashTextureId) : nullptr) {
            const Color base = w._flashToDark ? TextureManager::BackgroundColor() : Color::White();
            // A single white pixel of the atlas is stretched over the canvas and tinted.
            spriteBatch.Draw(*texture, Rectangle(0, 0, CanvasWidth, CanvasHeight), TextureManager::WhitePixel(),
                             base * (w._currentFlashTime / _flashTime));
        }
    }
    // Comes after the flash so the clock stays readable through it.
    ui.DrawTimer(spriteBatch, false);
    spriteBatch.End();
}

// --- The game's player on the scene ----------------------------------------------------------------------------

void PlayerOnScene::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const { _player.Draw(spriteBatch, scenePosition); }
// These forward to the referenced Player at each call and cache nothing, so the Player must
// outlive this view.
void PlayerOnScene::DrawSuperAttackRange(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    _player.DrawSuperAttackRange(spriteBatch, scenePosition);
}
Vector2 PlayerOnScene::Position() const { return _player.Position(); }
Vector2 PlayerOnScene::SpecialAim() const { return _player.SpecialAim(); }
bool PlayerOnScene::IsHit() const { return _player.IsHit(); }
bool PlayerOnScene::IsSpecialAttacking() const { return _player.IsSpecialAttacking(); }
bool PlayerOnScene::IsTouchingSkillStone() const { return _player.IsTouchingSkillStone(); }
bool PlayerOnScene::IsTouchingShopNPC() const { return _player.IsTouchingShopNPC(); }
bool PlayerOnScene::IsTouchingBossNPC() const { return _player.IsTouchingBossNPC(); }
bool PlayerOnScene::IsTouchingLogComputer() const { return _player.IsTouchingLogComputer(); }
bool PlayerOnScene::IsTouchingStela() const { return _player.IsTouchingStela(); }
bool PlayerOnScene::IsTouchingSink() const { return _player.IsTouchingSink(); }
bool PlayerOnScene::IsTouchingChest() const { return _player.IsTouchingChest(); }
bool PlayerOnScene::IsTouchingHubNPC() const { return _player.IsTouchingHubNPC(); }
bool PlayerOnScene::IsTouchingHelpNPC() const { return _player.IsTouchingHelpNPC(); }

}  // namespace qv

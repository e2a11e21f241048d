// The gameplay screen's two drawings: the play scene (room, enemies, player, particles, coins, bullets,
// overlays, interaction prompts, HUD) and the panels layer (upgrade choice, map, skill tree, roots, logs,
// message, conversation, the full-screen flash and the clock). Both read the world manager and change nothing;
// every world object is drawn at its room position plus the scene position, (72, 15) plus the gameplay shake.
//
// The objects drawn that other work owns are reached through narrow seams; SceneParts::Game() plugs in the
// game's enemies, interface, particle and bullet rings, coins, tutorial, conversation box and room transition.
#pragma once

#include <functional>
#include <span>

#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "state/UpgradeTypes.h"
#include "world/WorldSeams.h"

namespace qv {

class Player;
class WorldManager;

// `ActiveEnemyPool`, as the scene draws it.
class SceneEnemiesSeam {
public:
    virtual ~SceneEnemiesSeam() = default;
    virtual void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition, bool bigEnemies) = 0;
    virtual void DrawSpecialTarget(SpriteBatch& spriteBatch, Vector2 scenePosition, Vector2 specialAim,
                                   Vector2 playerPosition) = 0;
    virtual void DrawWarning(SpriteBatch& spriteBatch, Vector2 scenePosition) = 0;
    virtual int GetBossCatalogId() const = 0;
    virtual int GetBossPhase() const = 0;
    virtual float GetBossLife() const = 0;
};

// `UIManager`, as the scene draws it. The HUD and the panels read the level and the player from the world.
class SceneInterfaceSeam {
public:
    virtual ~SceneInterfaceSeam() = default;
    virtual void DrawBossUI(SpriteBatch& spriteBatch, Vector2 scenePosition, float time, int bossId, int phase,
                            float life, bool specialAttacking) = 0;
    // The prompt of the slash control at (x, y).
    virtual void DrawControlPrompt(SpriteBatch& spriteBatch, int x, int y, Color background, Color text) = 0;
    virtual void DrawIngameUI(SpriteBatch& spriteBatch) = 0;
    virtual void DrawHubUI(SpriteBatch& spriteBatch) = 0;
    virtual void DrawUpgradeUI(SpriteBatch& spriteBatch, std::span<const UpgradeType> upgrades, int selected,
                               bool isUpgradeRoom) = 0;
    virtual void DrawFullMap(SpriteBatch& spriteBatch) = 0;
    virtual void DrawSkillUI(SpriteBatch& spriteBatch) = 0;
    virtual void DrawRootUI(SpriteBatch& spriteBatch) = 0;
    virtual void DrawLogsUI(SpriteBatch& spriteBatch) = 0;
    virtual void DrawMessageUI(SpriteBatch& spriteBatch) = 0;
    virtual bool IsMessageUIFadingOut() const = 0;
    virtual void DrawTimer(SpriteBatch& spriteBatch, bool paused) = 0;
};

// One of the pools that draw themselves at the scene position: particles, coins, bullets.
class ScenePoolSeam {
public:
    virtual ~ScenePoolSeam() = default;
    virtual void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) = 0;
};

// `TutorialManager`, `DialogManager` and `RoomTransitionManager`, as the scene draws them.
class SceneTutorialSeam {
public:
    virtual ~SceneTutorialSeam() = default;
    virtual void DrawUnderlay(SpriteBatch& spriteBatch, Vector2 scenePosition) = 0;
    virtual void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) = 0;
};
class SceneDialogSeam {
public:
    virtual ~SceneDialogSeam() = default;
    virtual bool IsHidden() const = 0;
    virtual void Draw(SpriteBatch& spriteBatch) = 0;
};
class SceneTransitionSeam {
public:
    virtual ~SceneTransitionSeam() = default;
    virtual bool IsShowingScene() const = 0;
    virtual bool Teleporting() const = 0;
    virtual void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) = 0;
};

struct SceneParts {
    SceneEnemiesSeam* Enemies = nullptr;
    SceneInterfaceSeam* Interface = nullptr;
    ScenePoolSeam* HairParticles = nullptr;
    ScenePoolSeam* CommonParticles = nullptr;
    ScenePoolSeam* WeaponParticles = nullptr;
    ScenePoolSeam* Coins = nullptr;
    ScenePoolSeam* PlayerBullets = nullptr;
    ScenePoolSeam* EnemyBullets = nullptr;
    SceneTutorialSeam* Tutorial = nullptr;
    SceneDialogSeam* Dialog = nullptr;
    SceneTransitionSeam* Transition = nullptr;
    std::function<const Texture2D*(int)> CommonTexture;  // null while not loaded

    // The game's enemies, interface, rings, coins, tutorial, conversation box and room transition, and the
    // texture manager's common textures.
    // Built once, on first use.
    static const SceneParts& Game();
};

class SceneDrawing final : public SceneDrawingSeam {
public:
    static constexpr Vector2 PlayFieldCorner{72, 15};
    static constexpr float _flashTime = 0.2f;
    static constexpr int _flashTextureId = 0;
    static constexpr int _hitFeedbackTexture = 0;

    // `world` is asked for the world manager at each drawing, so the game's one can be made after this.
    SceneDrawing(const SceneParts& parts, std::function<const WorldManager*()> world);

    void Draw(SpriteBatch& spriteBatch) override;
    void DrawMenus(SpriteBatch& spriteBatch) override;

private:
    void DrawPlayScene(SpriteBatch& spriteBatch, const WorldManager& w, Vector2 scene) const;
    void DrawActors(SpriteBatch& spriteBatch, const WorldManager& w, Vector2 scene) const;
    void DrawPrompts(SpriteBatch& spriteBatch, const WorldManager& w, Vector2 scene) const;
    void DrawHitFeedback(SpriteBatch& spriteBatch, const WorldManager& w, Vector2 scene) const;
    Vector2 ScenePosition(const WorldManager& w) const;

    SceneParts _parts;
    std::function<const WorldManager*()> _world;
};

// The game's player seen by the scene.
class PlayerOnScene final : public ScenePlayerSeam {
public:
    explicit PlayerOnScene(const Player& player) : _player(player) {}
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const override;
    void DrawSuperAttackRange(SpriteBatch& spriteBatch, Vector2 scenePosition) const override;
    Vector2 Position() const override;
    Vector2 SpecialAim() const override;
    bool IsHit() const override;
    bool IsSpecialAttacking() const override;
    bool IsTouchingSkillStone() const override;
    bool IsTouchingShopNPC() const override;
    bool IsTouchingBossNPC() const override;
    bool IsTouchingLogComputer() const override;
    bool IsTouchingStela() const override;
    bool IsTouchingSink() const override;
    bool IsTouchingChest() const override;
    bool IsTouchingHubNPC() const override;
    bool IsTouchingHelpNPC() const override;

private:
    const Player& _player;
};

}  // namespace qv

/*
 * Joins the interface and the running game through five stateless adapters. WorldView carries the
 * HUD's questions to the world manager, the player's model, the weapon catalogue and the tutorial,
 * and gives neutral answers where it finds no world or player. The other four carry calls from the
 * world step, the scene drawing, the game state and the player to UIManager, with a few going to
 * the combo manager, the money drops or the world manager instead. Singletons are looked up inside
 * the methods, so an adapter can be built and handed out before the managers it reaches.
 */
#include "ui/UIWorldLink.h"

#include <algorithm>

#include "player/ComboManager.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/BulletSeams.h"
#include "player/PlayerSeams.h"
#include "rooms/Room.h"
#include "state/GameStateLinks.h"
#include "story/TutorialManager.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"
#include "world/LevelPlayer.h"
#include "world/SceneDrawing.h"
#include "world/WorldManager.h"
#include "world/WorldSeams.h"

namespace qv {

namespace {

// Asked at each call: the HUD runs only while a level is published, and the level's player changes with it.
class WorldView final : public IUIWorld {
public:
    bool HasPlayer() const override { return Player() != nullptr; }
    bool IsSpecialAttacking() const override { return Player() && Player()->IsSpecialAttacking(); }
    // A missing model gives 0 here and in the two getters below, so the HUD can ask between levels
    // without testing for a player first.
    int SpecialSlashRemaining() const override { return Model() ? Model()->SpecialSlashRemaining() : 0; }
    int WeaponIconId() const override { return Model() ? Model()->WeaponIconId() : 0; }
    int BulletPerReload() const override { return Model() ? Model()->BulletPerReload() : 0; }
    // The fallback is 1, not 0, because on this scale 0 means just fired: with no player the
    // weapon reads as ready.
    float WeaponCooldown() const override { return Model() ? Model()->WeaponCooldown() : 1; }
    // The gauge is scaled to the weapon that needs the most fury of those the player can hold.
    float MaxFuryToReload() const override {
        // An id doubles as an index into Models(), so Contains has to pass before the lookup.
        // Costs of 40, 25 and 60 give 60; if no compatible weapon is in the catalogue the result
        // stays 0, which the interface defines as unknown, so callers must not divide by it
        // unchecked.
        const BulletEmitterCatalog& catalog = BulletEmitterCatalog::Instance();
        float most = 0;
        for (int32_t id : GameSettings::Instance().PlayerCompatibleWeapons())
            if (catalog.Contains(id)) most = std::max(most, catalog.Models()[size_t(id)].FuryToReload);
        return most;
    }
    bool HasRoom() const override { return CurrentRoom() != nullptr; }
    bool IsBossRoom() const override { return CurrentRoom() && CurrentRoom()->Type() == RoomType::Boss; }
    bool IsPaused() const override { return WorldManager::Instance().IsPaused(); }
    // World() comes first, so the answer is false until the world manager is initialised.
    bool IsShowingUI() const override { return World() && WorldManager::Instance().IsShowingUI(); }
    int SelectedUpgrade() const override { return WorldManager::Instance().SelectedUpgrade(); }
    void SetSelectedUpgrade(int upgrade) override { WorldManager::Instance().SetSelectedUpgrade(upgrade); }
    // The tutorial's script shows the HUD's parts as its lessons reach them.
    bool CanDisplayHP() const override { return TutorialManager::Instance().CanDisplayHP(); }
    bool CanDisplayMoney() const override { return TutorialManager::Instance().CanDisplayMoney(); }
    bool CanDisplayWeapon() const override { return TutorialManager::Instance().CanDisplayWeapon(); }
    bool CanDisplayMap() const override { return TutorialManager::Instance().CanDisplayMap(); }
    // The grid stays the world manager's. Callers must test for null and should ask again rather
    // than keep the pointer, since the answer depends on the level now loaded.
    const Grid<MapRoomState>* MapState() const override {
        return World() ? WorldManager::Instance().MapState() : nullptr;
    }
    const Grid<std::unique_ptr<Room>>* Level() const override {
        return World() ? WorldManager::Instance().Level() : nullptr;
    }
    Point PlayerCell() const override {
        const WorldManager& world = WorldManager::Instance();
        return {world.CurrentRoomX(), world.CurrentRoomY()};
    }
    // Without an initialised world the blink is dropped, not queued for later.
    void BlinkBackgroundLowHP() override {
        if (World()) WorldManager::Instance().BlinkBackground(BackgroundBlinkType::LowHP);
    }
    void Flash(bool dark) override { WorldManager::Instance().Flash(dark); }
    void GoToEnding() override { WorldManager::Instance().GoToEnding(); }
    void InitHubBells() override {
        if (World()) WorldManager::Instance().InitHubBells();
    }

private:
    // Tests that the manager is initialised, not that it exists; the private helpers below build
    // on it, so their callers need no check of their own.
    static bool World() { return WorldManager::Instance().IsInitialised(); }
    // A borrowed pointer, null before initialisation.
    static PlayerSeam* Player() { return World() ? WorldManager::Instance().Player() : nullptr; }
    // The seam does not expose the weapon figures, so the model is reached through the concrete
    // LevelPlayer. A dynamic_cast of null gives null, so a missing player and a player of another
    // type both end in the getters' fallbacks. The return type is written qv::Player because the
    // member function Player hides the class name here.
    static const qv::Player* Model() {
        const auto* level = dynamic_cast<const LevelPlayer*>(Player());
        return level ? &level->Model() : nullptr;
    }
    static const Room* CurrentRoom() { return World() ? WorldManager::Instance().Room() : nullptr; }
};

// Lets the world step drive the interface through a seam, without including UIManager; arguments
// and results pass through unchanged.
class StepInterface final : public UIManagerSeam {
public:
    void UpdateIngameUI(float gameTime) override { UIManager::Instance().UpdateIngameUI(gameTime); }
    void UpdateUpgradeUI(float gameTime, std::span<const UpgradeType> upgrades) override {
        UIManager::Instance().UpdateUpgradeUI(gameTime, upgrades);
    }
    void UpdateMessageUI(float gameTime) override { UIManager::Instance().UpdateMessageUI(gameTime); }
    bool IsMessageUIFadingOut() const override { return UIManager::Instance().IsMessageUIFadingOut(); }
    void ApplyPendingCombo(bool ignoreCombo) override { UIManager::Instance().ApplyPendingCombo(ignoreCombo); }
    void SetMapSelection(int x, int y, bool fromAppear) override {
        UIManager::Instance().SetMapSelection(x, y, fromAppear);
    }
    void InitBossLife() override { UIManager::Instance().InitBossLife(); }
    void StartTeleport() override { UIManager::Instance().StartTeleport(); }
    bool CanTeleport() const override { return UIManager::Instance().CanTeleport(); }
    std::optional<Point> UpdateMapSelection(const Grid<MapRoomState>& map) override {
        return UIManager::Instance().UpdateMapSelection(map);
    }
    bool IsMapBackHighlighted() const override { return UIManager::Instance().IsMapBackHighlighted(); }
};

class SceneInterface final : public SceneInterfaceSeam {
public:
    void DrawBossUI(SpriteBatch& spriteBatch, Vector2 scenePosition, float time, int bossId, int phase, float life,
                    bool specialAttacking) override {
        // The phase number is reduced to a flag: 0 becomes false, while 1 and 2 both become true.
        UIManager::Instance().DrawBossUI(spriteBatch, scenePosition, time, bossId, phase != 0, life, specialAttacking);
    }
    void DrawControlPrompt(SpriteBatch& spriteBatch, int x, int y, Color background, Color text) override {
        // The seam names no action, so the prompt is fixed here to the slash control.
        UIManager::Instance().DrawControlPrompt(spriteBatch, OptionEntry::Slash, x, y, background, text, false);
    }
    void DrawIngameUI(SpriteBatch& spriteBatch) override { UIManager::Instance().DrawIngameUI(spriteBatch); }
    void DrawHubUI(SpriteBatch& spriteBatch) override { UIManager::Instance().DrawHubUI(spriteBatch); }
    void DrawUpgradeUI(SpriteBatch& spriteBatch, std::span<const UpgradeType> upgrades, int selected,
                       bool isUpgradeRoom) override {
        UIManager::Instance().DrawUpgradeUI(spriteBatch, upgrades, selected, isUpgradeRoom);
    }
    void DrawFullMap(SpriteBatch& spriteBatch) override {
        WorldManager& world = WorldManager::Instance();
        // Both grids are dereferenced just below, so the map is skipped unless the world is
        // initialised and has them both.
        if (!world.IsInitialised() || !world.MapState() || !world.Level()) return;
        UIManager::Instance().DrawFullMap(spriteBatch, *world.MapState(), *world.Level(), world.CurrentRoomX(),
                                          world.CurrentRoomY(), world.CanTeleport());
    }
    void DrawSkillUI(SpriteBatch& spriteBatch) override { UIManager::Instance().DrawSkillUI(spriteBatch); }
    void DrawRootUI(SpriteBatch& spriteBatch) override { UIManager::Instance().DrawRootUI(spriteBatch); }
    void DrawLogsUI(SpriteBatch& spriteBatch) override { UIManager::Instance().DrawLogsUI(spriteBatch); }
    void DrawMessageUI(SpriteBatch& spriteBatch) override { UIManager::Instance().DrawMessageUI(spriteBatch); }
    bool IsMessageUIFadingOut() const override { return UIManager::Instance().IsMessageUIFadingOut(); }
    void DrawTimer(SpriteBatch& spriteBatch, bool paused) override { UIManager::Instance().DrawTimer(spriteBatch, paused); }
};

// Reached lazily: the game state is built before the interface, which reads it.
class StateInterface final : public IStateInterface {
public:
    void GainFury(float fury, bool hitThreshold) override { UIManager::Instance().GainFury(fury, hitThreshold); }
    void BumpWeaponMod(int slot) override { UIManager::Instance().BumpWeaponMod(slot); }
    int CurrentModChoice() const override { return UIManager::Instance().CurrentModChoice(); }
    void ApplyPendingCombo(bool ignoreCombo) override { UIManager::Instance().ApplyPendingCombo(ignoreCombo); }
    void SetHP(int currentHP, int maxHP) override { UIManager::Instance().SetHP(currentHP, maxHP); }
    // The maximum combo is kept by ComboManager, so this call bypasses UIManager.
    void ResetMaxCombo() override { ComboManager::Instance().ResetMaxCombo(); }
    // The instant gift's skill points fly out as the coins of a death do.
    void AddPickup(int type, Vector2 position, Vector2 direction) override {
        // Money is used without a test, so the bullet services must be set up before the game
        // state adds a pickup.
        BulletServices::Game().Money->Add(type, position, direction);
    }
};

// The player is made on the level's loading task, while the game thread neither updates nor draws the HUD (no
// level is published then), so setting the bar's HP from there touches nothing the game thread reads.
class PlayerInterface final : public IPlayerInterface {
public:
    void SetHP(int currentHP, int maxHP) override { UIManager::Instance().SetHP(currentHP, maxHP); }
    void InitModChoice(bool fromShop) override { UIManager::Instance().InitModChoice(fromShop); }
    void StopModChoice() override { UIManager::Instance().StopModChoice(); }
    void SetWeapon(bool reload, int ammoCapacity, int reloadCount, float furyToReload) override {
        UIManager::Instance().SetWeapon(reload, ammoCapacity, reloadCount, furyToReload);
    }
};

}  // namespace

// The local static is built on the first call and lives until the program exits, so callers may
// keep the reference but must not delete it. The four functions below work the same way.
IUIWorld& GameUIWorld() {
    static WorldView world;
    return world;
}

UIManagerSeam& GameUIManagerSeam() {
    static StepInterface ui;
    return ui;
}

SceneInterfaceSeam& GameSceneInterface() {
    static SceneInterface ui;
    return ui;
}

// Safe to call while the game state is still being built: constructing the adapter does not touch
// UIManager, whose Instance() is first asked for when one of the methods runs.
IStateInterface& GameStateInterface() {
    static StateInterface ui;
    return ui;
}

// The language guarantees that a local static is initialised once even if two threads arrive
// together, which matters because the loading task can be the first caller.
IPlayerInterface& GamePlayerInterface() {
    static PlayerInterface ui;
    return ui;
}

}  // namespace qv

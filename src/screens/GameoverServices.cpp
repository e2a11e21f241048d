/*
 * Answers the end-of-run screen's calls by forwarding them to the game's singletons: catalogs, run
 * state, sound, input, screen transition and UI widgets. The single object behind the interface
 * holds no data and looks its target up anew on each call, so nothing has to be refreshed between
 * runs. The player's device may be absent; input is then skipped and no pointer position is
 * reported.
 */
#include "screens/GameoverServices.h"

#include "app/TransitionManager.h"
#include "audio/SoundHelper.h"
#include "bosses/BossCatalog.h"
#include "enemies/EnemyCatalog.h"
#include "input/InputManager.h"
#include "state/GameStates.h"

namespace qv {

namespace {

class GameGameoverServices final : public GameoverServices {
public:
    const EnemyRecord* EnemyTemplate(EnemySize size, int32_t id) const override {
        return EnemyCatalog::Instance().Template(size, id);
    }
    const Boss* BossTemplate(int32_t id) const override {
        const BossCatalog& bosses = BossCatalog::Instance();
        // Ids index the catalog directly, so one outside 0 to Count() - 1 gives null instead of an
        // out-of-range access; with 5 bosses, 4 is the last id that yields one.
        return id >= 0 && id < bosses.Count() ? &bosses[id] : nullptr;
    }
    const GameStates& State() const override { return GameStates::Instance(); }
    void Play(SoundEvent evt) override { SoundHelper::Instance().Play(evt); }
    void HandleGameoverInputs(bool isGameActive, IGameoverInputReceiver& screen) override {
        if (IInputHandler* device = InputManager::Instance().PlayerDevice())
            device->HandleGameoverInputs(isGameActive, screen);
    }
    std::optional<Point> PointerPosition() const override {
        const IInputHandler* device = InputManager::Instance().PlayerDevice();
        return device ? device->PointerPosition() : std::nullopt;
    }
    bool IsShowingScene() const override { return TransitionManager::Instance().IsShowingScene(); }
    void LeaveScreen() override { TransitionManager::Instance().Disappear(true); }
    int MeasureStandardMenuPrompt(ActionPromptType prompt, std::string_view text) const override {
        return UIManager::Instance().MeasureStandardMenuPrompt(prompt, text);
    }
    MenuPromptProperty DrawStandardMenuPrompt(SpriteBatch& spriteBatch, int endX, int y, ActionPromptType prompt,
                                              std::string_view text, std::optional<Point> mousePosition) override {
        return UIManager::Instance().DrawStandardMenuPrompt(spriteBatch, endX, y, prompt, text, mousePosition);
    }
    int MeasureBonus(int bonus, int bonusType) const override {
        // The final true matches the one in DrawBonus, so the measured width belongs to the widget
        // that gets drawn.
        return UIManager::Instance().MeasureBonus(bonus, bonusType, true);
    }
    void DrawBonus(SpriteBatch& spriteBatch, int x, int y, int bonus, int bonusType) override {
        UIManager::Instance().DrawBonus(spriteBatch, x, y, bonus, bonusType, true);
    }
};

}  // namespace

GameoverServices& GameoverServices::Game() {
    static GameGameoverServices services;
    return services;
}

}  // namespace qv

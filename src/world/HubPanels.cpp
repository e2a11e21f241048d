/*
 * Forwards the world step's panel calls and tuning queries to the two singletons that answer them,
 * UIManager and GameSettings. Callers get the adapters as seam references from GameHubPanels and
 * GameUpgradeRules. The adapters hold no state, so whatever a panel remembers between its reset
 * and its updates lives behind UIManager.
 */
#include "world/HubPanels.h"

#include "tuning/GameSettings.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

UIManager& Interface() { return UIManager::Instance(); }

class GamePanels final : public HubPanelsSeam {
public:
    void ResetSkillUI() override { Interface().ResetSkillUI(); }
    void ResetLogsUI(const PanelInputs& h) override {
        // The inputs travel by position and all six are bool, so a swapped pair would still
        // compile: keep up, down, left, right, select, then the mouse flag.
        Interface().ResetLogsUI(h.Up, h.Down, h.Left, h.Right, h.Select, h.SelectFromMouse);
    }
    void ResetRootUI(const PanelInputs& h) override {
        Interface().ResetRootUI(h.Up, h.Down, h.Left, h.Right, h.Select, h.SelectFromMouse);
    }
    bool UpdateSkillUI(float gameTime, const PanelInputs& i) override {
        return Interface().UpdateSkillUI(gameTime, i.Up, i.Down, i.Left, i.Right, i.Select, i.SelectFromMouse);
    }
    bool UpdateRootUI(float gameTime, const PanelInputs& i) override {
        return Interface().UpdateRootUI(gameTime, i.Up, i.Down, i.Left, i.Right, i.Select, i.SelectFromMouse);
    }
    bool UpdateLogsUI(float gameTime, const PanelInputs& i, bool mouseScrolled) override {
        return Interface().UpdateLogsUI(gameTime, i.Up, i.Down, i.Left, i.Right, i.Select, i.SelectFromMouse,
                                        mouseScrolled);
    }
    bool LogsUIBackInput() override { return Interface().LogsUIBackInput(); }

    void PopMessageUI(MessageUIType type) override { Interface().PopMessageUI(type); }
    bool HideMessageUI(bool confirm) override { return Interface().HideMessageUI(confirm); }
    bool IsMessageVisible() const override { return Interface().IsMessageVisible(); }
    bool IsMessageSelectHighlighted() const override { return Interface().IsMessageSelectHighlighted(); }
    bool IsMessageCancelHighlighted() const override { return Interface().IsMessageCancelHighlighted(); }

    void PopUpgradeUI(bool reroll) override { Interface().PopUpgradeUI(reroll); }
    void SetSelectedUpgrade(int upgrade) override { Interface().SetSelectedUpgrade(upgrade); }
    bool IsUpgradeRerollHighlighted() const override { return Interface().IsUpgradeRerollHighlighted(); }
};

class GameRules final : public UpgradeRulesSeam {
public:
    void GetDroppableUpgrades(std::span<UpgradeType> upgrades, bool reroll, bool isUpgradeRoom) override {
        GameSettings::Instance().GetDroppableUpgrades(upgrades, reroll, isUpgradeRoom);
    }
    SoundEvent TilesetMusic(int tileset) const override {
        const auto& music = GameSettings::Instance().TilesetMusic();
        // Refuses both ends before indexing: with 5 entries, tileset 4 gives the last one, while
        // -1 and 5 give None.
        if (tileset < 0 || size_t(tileset) >= music.size()) return SoundEvent::None;
        return SoundEvent(music[size_t(tileset)]);
    }
};

}  // namespace

HubPanelsSeam& GameHubPanels() {
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held. C++ guarantees one construction even if two threads make that first call.
    static GamePanels panels;
    return panels;
}

UpgradeRulesSeam& GameUpgradeRules() {
    static GameRules rules;
    return rules;
}

}  // namespace qv

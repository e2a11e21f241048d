#include "world/HubPanels.h"

#include "tuning/GameSettings.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

UIManager& Interface() { return UIManager::Instance(); }

class GamePanels final : public HubPanelsSeam {
public:
    // STAND-IN until the interface's skill tree, roots panel and terminal land: each closes at its first update,
    // so the hub stays playable (the roots panel's close still leaves the hub for the run).
    void ResetSkillUI(const PanelInputs&) override {}
    void ResetLogsUI(const PanelInputs&) override {}
    void ResetRootUI(const PanelInputs&) override {}
    bool UpdateSkillUI(float, const PanelInputs&) override { return true; }
    bool UpdateRootUI(float, const PanelInputs&) override { return true; }
    bool UpdateLogsUI(float, const PanelInputs&, bool) override { return true; }
    bool LogsUIBackInput() override { return true; }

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
        if (tileset < 0 || size_t(tileset) >= music.size()) return SoundEvent::None;
        return SoundEvent(music[size_t(tileset)]);
    }
};

}  // namespace

HubPanelsSeam& GameHubPanels() {
    static GamePanels panels;
    return panels;
}

UpgradeRulesSeam& GameUpgradeRules() {
    static GameRules rules;
    return rules;
}

}  // namespace qv

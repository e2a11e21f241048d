// The panels the world step opens and feeds while the player uses something in a room: the hub's skill tree,
// roots panel and terminal, the message panel (challenge, stela, sink and end messages) and the upgrade choice,
// plus the tuning rules that draw the upgrade offers. The world step only decides when a panel opens, which inputs
// it gets and when it closes; drawing, cursor moves and what a choice does belong to the interface.
//
// GameHubPanels() answers with the game's interface.
#pragma once

#include <cstdint>
#include <span>

#include "audio/SoundEvent.h"
#include "state/UpgradeTypes.h"

namespace qv {

enum class MessageUIType : int32_t;

// A panel's inputs in one step: the stick's directions past the dead zone, the select press that is not latched
// and whether that select came from the mouse.
struct PanelInputs {
    bool Up = false, Down = false, Left = false, Right = false, Select = false, SelectFromMouse = false;
};

class HubPanelsSeam {
public:
    virtual ~HubPanelsSeam() = default;
    // The skill tree, the roots panel and the terminal. The roots panel and the terminal get the inputs already
    // held, so that they do not act on the panel just opened; the skill tree keeps those of its last opening and
    // only arms its cool-down. Update returns true when the panel is to close.
    virtual void ResetSkillUI() = 0;
    virtual void ResetLogsUI(const PanelInputs& held) = 0;
    virtual void ResetRootUI(const PanelInputs& held) = 0;
    virtual bool UpdateSkillUI(float gameTime, const PanelInputs& inputs) = 0;
    virtual bool UpdateRootUI(float gameTime, const PanelInputs& inputs) = 0;
    virtual bool UpdateLogsUI(float gameTime, const PanelInputs& inputs, bool mouseScrolled) = 0;
    virtual bool LogsUIBackInput() = 0;  // true: the back press closes the terminal (it used none itself)

    // The message panel; HideMessageUI returns false while a chain of messages continues.
    virtual void PopMessageUI(MessageUIType type) = 0;
    virtual bool HideMessageUI(bool confirm) = 0;
    virtual bool IsMessageVisible() const = 0;  // fully faded in: answers count only then
    virtual bool IsMessageSelectHighlighted() const = 0;
    virtual bool IsMessageCancelHighlighted() const = 0;

    // The upgrade choice.
    virtual void PopUpgradeUI(bool reroll) = 0;
    virtual void SetSelectedUpgrade(int upgrade) = 0;
    virtual bool IsUpgradeRerollHighlighted() const = 0;
};

// The tuning rules an altar reads.
class UpgradeRulesSeam {
public:
    virtual ~UpgradeRulesSeam() = default;
    // Fills the offers; the entries after the last offer are None.
    virtual void GetDroppableUpgrades(std::span<UpgradeType> upgrades, bool reroll, bool isUpgradeRoom) = 0;
    virtual SoundEvent TilesetMusic(int tileset) const = 0;  // None outside the table
};

HubPanelsSeam& GameHubPanels();
UpgradeRulesSeam& GameUpgradeRules();

}  // namespace qv

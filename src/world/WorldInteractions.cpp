// The action button at what the player stands at: in the hub the skill stone, the terminal, the keeper and the
// roots panel its portal opens; in the worlds the merchants, the greed encounter's character, the help character,
// stelae, the blood sink, log computers and challenge chests. Also the message panel's answers.
//
// A panel that opens takes the press that opened it: the action and select buttons are latched until let go, so
// that holding the button neither reopens the panel nor acts inside it. While a panel is open the player's
// gameplay input is dropped every step, so the player stands still.
#include "app/TransitionManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr float StickThreshold = 0.8f;

// The decoded stela text of each world; the other tilesets keep the coded one.
MessageUIType DecodedStela(int tileset) {
    switch (tileset) {
        case 0: return MessageUIType::Stella1;
        case 2: return MessageUIType::Stella2;
        case 3: return MessageUIType::Stella3;
        case 5: return MessageUIType::Stella4;
        case 6: return MessageUIType::Stella5;
        default: return MessageUIType::StellaCoded;
    }
}

}  // namespace

class WorldManager::OwnInteractions final : public RoomInteractionsSeam {
public:
    explicit OwnInteractions(WorldManager& world) : _world(world) {}
    void UpdateMessageInput() override { _world.UpdateMessageInput(); }
    void UpdateHubInteractions() override { _world.UpdateHubInteractions(); }
    void UpdateRoomInteractions() override { _world.UpdateRoomInteractions(); }

private:
    WorldManager& _world;
};

void WorldManager::AdoptOwnInteractions() {
    if (_links.Interactions == nullptr) {
        _ownInteractions = std::make_unique<OwnInteractions>(*this);
        _links.Interactions = _ownInteractions.get();
    }
}

// --- Inputs ----------------------------------------------------------------------------------------------------

PanelInputs WorldManager::CurrentPanelInputs() const {
    const Vector2 move = _input.MoveDirection;
    PanelInputs in;
    in.Up = move.Y < -StickThreshold;
    in.Down = move.Y > StickThreshold;
    in.Left = move.X < -StickThreshold;
    in.Right = move.X > StickThreshold;
    in.Select = _input.Select && !_mustReleaseSelectButton;
    in.SelectFromMouse = _input.SelectFromMouse;
    return in;
}

bool WorldManager::HubActionPress() const {
    return _input.Slash && !_previousActionInput && !_mustReleaseAction && _player != nullptr;
}

bool WorldManager::WorldActionPress() const { return HubActionPress() && !_showingMap; }

bool WorldManager::BackPress() const { return _input.Back && !_previousBackInput && !_mustReleaseBackButton; }

// --- Operations others call ------------------------------------------------------------------------------------

void WorldManager::OpenRootsUI() {
    _showingRoots = true;
    _links.Panels->ResetRootUI(CurrentPanelInputs());
    _mustReleaseAction = _mustReleaseSelectButton = true;
    _links.Sound->Play(SoundEvent::SkillTreeRootOpen);
    CancelGameplayInput(true);
}

void WorldManager::ShowEndMessage(bool trueEnding) {
    if (_showingMessage || IsGameover()) return;
    PopMessage(trueEnding ? MessageUIType::End2Message : MessageUIType::EndMessage);
    CancelGameplayInput(true);
}

void WorldManager::PopMessage(MessageUIType type) {
    HideMap();
    _showingMessage = true;
    _links.Panels->PopMessageUI(type);
    _mustReleaseAction = _mustReleaseSelectButton = true;
}

bool WorldManager::IsShopEmpty() const {
    const qv::Room* room = Room();
    if (!room || room->Type() != RoomType::Shop || room->GetShopType() != ShopType::Normal) return false;
    if (!room->HasDropList()) return true;
    for (const auto& drop : room->GetDrops())
        if (drop && drop->IsAlive()) return false;
    return true;
}

// A hub room that is not there (a broken level) has no bells to ring.
void WorldManager::InitHubBells() {
    if (qv::Room* room = Room()) room->InitHubBells();
}

// --- The message panel -----------------------------------------------------------------------------------------

void WorldManager::UpdateMessageInput() {
    HubPanelsSeam& panels = *_links.Panels;
    const bool select = _input.Select, back = _input.Back, fromMouse = _input.SelectFromMouse;
    if (panels.IsMessageVisible()) {
        const bool newSelect = select && !_prevMessageSelect && !_mustReleaseSelectButton;
        if (newSelect && (!fromMouse || panels.IsMessageSelectHighlighted())) {
            if (panels.HideMessageUI(true)) _showingMessage = false;
            _mustReleaseSelectButton = true;
            qv::Room* room = Room();
            if (room && room->Type() == RoomType::Challenge) {
                room->StartChallenge();
                _services.States->SetHasEnteredAChallenge();
            }
        } else if ((back && !_prevMessageBack && !fromMouse && !_mustReleaseBackButton) ||
                   (newSelect && fromMouse && panels.IsMessageCancelHighlighted())) {
            if (panels.HideMessageUI(false)) _showingMessage = false;
            _mustReleaseBackButton = true;
        }
    }
    _prevMessageSelect = select;
    _prevMessageBack = back;
    CancelGameplayInput(true);
}

// --- The hub ---------------------------------------------------------------------------------------------------

void WorldManager::UpdateHubInteractions() {
    const PanelInputs inputs = CurrentPanelInputs();
    if (_showingSkills) {
        UpdateSkillPanel(inputs);
        return;
    }
    if (_showingRoots) {
        UpdateRootsPanel(inputs);
        return;
    }
    if (_showingLogs) {
        UpdateTerminal(inputs);
        return;
    }
    // A conversation in progress is answered by the conversation step.
    const ScenePlayerSeam* at = _player ? _player->OnScene() : nullptr;
    if (!at || !HubActionPress()) return;
    HubPanelsSeam& panels = *_links.Panels;
    if (at->IsTouchingSkillStone()) {
        _showingSkills = true;
        panels.ResetSkillUI();
        _mustReleaseAction = _mustReleaseSelectButton = true;
        _links.Sound->Play(SoundEvent::SkillTreeOpen);
        CancelGameplayInput(true);
    } else if (at->IsTouchingLogComputer()) {
        _showingLogs = true;
        _mustReleaseAction = _mustReleaseSelectButton = true;
        _links.Sound->Play(SoundEvent::ComputerOpen);
        panels.ResetLogsUI(inputs);
        CancelGameplayInput(true);
        _services.States->SetHasUsedComputer();
    } else if (at->IsTouchingHubNPC() && _links.Dialog->IsHidden()) {
        _mustReleaseAction = true;
        HideMap();
        _links.Dialog->TalkToHubNPC(Room());
        CancelGameplayInput(true);
    }
}

void WorldManager::UpdateSkillPanel(const PanelInputs& inputs) {
    if (BackPress()) {
        _showingSkills = false;
        _mustReleaseBackButton = true;
        _links.Sound->Play(SoundEvent::SkillTreeClose);
    } else if (_links.Panels->UpdateSkillUI(_panelTime, inputs)) {
        _showingSkills = false;
        _mustReleaseSelectButton = true;
        _links.Sound->Play(SoundEvent::SkillTreeClose);
    }
    CancelGameplayInput(true);
}

// Closing the roots panel either way starts the run it set up.
void WorldManager::UpdateRootsPanel(const PanelInputs& inputs) {
    if (BackPress()) {
        _showingRoots = false;
        _mustReleaseBackButton = true;
        _links.Sound->Play(SoundEvent::SkillTreeRootClose);
        CancelGameplayInput(true);
        LeaveHub();
        return;
    }
    if (_links.Panels->UpdateRootUI(_panelTime, inputs)) {
        _showingRoots = false;
        _mustReleaseSelectButton = true;
        _links.Sound->Play(SoundEvent::SkillTreeRootClose);
        LeaveHub();
    }
    CancelGameplayInput(true);
}

void WorldManager::LeaveHub() {
    _links.Sound->Play(_services.States->IsPostGame() ? SoundEvent::HubRootPortalActivate
                                                      : SoundEvent::HubPortalActivate);
    GoToNextLevel();
    if (_player) _services.Wipe->DisappearToNextLevel(_player->Position());
}

// The terminal may use a back press itself (leaving a page for its list); it is then updated as usual.
void WorldManager::UpdateTerminal(const PanelInputs& inputs) {
    HubPanelsSeam& panels = *_links.Panels;
    if (BackPress() && panels.LogsUIBackInput()) {
        _showingLogs = false;
        _mustReleaseBackButton = true;
        _links.Sound->Play(SoundEvent::ComputerClose);
        CancelGameplayInput(true);
        return;
    }
    const int scroll = _input.MouseScroll, previous = _input.PrevMouseScroll;
    PanelInputs terminal = inputs;
    terminal.Up = inputs.Up || previous < scroll;
    terminal.Down = inputs.Down || scroll < previous;
    if (panels.UpdateLogsUI(_panelTime, terminal, scroll != previous)) {
        _showingLogs = false;
        _mustReleaseSelectButton = true;
        _links.Sound->Play(SoundEvent::ComputerClose);
    }
    CancelGameplayInput(true);
}

// --- The worlds --------------------------------------------------------------------------------------------------

// A gift lying where the help character stands takes the press instead of the conversation.
bool WorldManager::IsGiftUnderPlayer() const {
    qv::Room* room = Room();
    if (!room) return false;
    for (const IRoomDrop* drop : room->Drops())
        if (drop && drop->IsDropped() && drop->IsTouchByPlayer()) return true;
    return false;
}

void WorldManager::UpdateRoomInteractions() {
    const ScenePlayerSeam* at = _player ? _player->OnScene() : nullptr;
    if (!at) return;
    DialogManagerSeam& dialog = *_links.Dialog;
    qv::Room* room = Room();

    if (WorldActionPress() && at->IsTouchingShopNPC() && dialog.IsHidden()) {
        _mustReleaseAction = true;
        HideMap();
        if (room) {
            switch (room->GetShopType()) {
                case ShopType::Weapon: dialog.TalkToMerchant2NPC(); break;
                case ShopType::Cursed: dialog.TalkToMerchant3NPC(); break;
                case ShopType::Normal: dialog.TalkToMerchantNPC(); break;
            }
        }
        CancelGameplayInput(true);
    }

    if (WorldActionPress() && at->IsTouchingBossNPC() && dialog.IsHidden()) {
        _mustReleaseAction = true;
        HideMap();
        dialog.TalkToBossNPC();
        CancelGameplayInput(true);
    } else if (WorldActionPress() && at->IsTouchingHelpNPC() && dialog.IsHidden() && !IsGiftUnderPlayer()) {
        _mustReleaseAction = true;
        HideMap();
        dialog.TalkToHelpNPC();
        CancelGameplayInput(true);
    } else if (dialog.IsHidden()) {
        // A conversation in progress is answered by the conversation step.
        UseRoomObject();
    }
}

void WorldManager::UseRoomObject() {
    const ScenePlayerSeam* at = _player ? _player->OnScene() : nullptr;
    qv::Room* room = Room();
    if (!at || !room || !WorldActionPress()) return;
    GameStates& states = *_services.States;

    if (_hasFinishedBattle && at->IsTouchingStela() && room->HasStela()) {
        MessageUIType type = MessageUIType::StellaCoded;
        if (states.HasDeepUnderstanding()) {
            type = DecodedStela(states.Tileset());
            if (type != MessageUIType::StellaCoded) states.SetStelaFound(int32_t(type));
        }
        PopMessage(type);
        CancelGameplayInput(true);
    } else if (_hasFinishedBattle && at->IsTouchingSink() && room->Type() == RoomType::Sink) {
        const bool full = states.SinkRequirement() <= states.CurrentSinkValue();
        PopMessage(full ? MessageUIType::SinkMessageChoiceB : MessageUIType::SinkMessage);
        CancelGameplayInput(true);
    } else if (_hasFinishedBattle && at->IsTouchingLogComputer() && room->HasComputer()) {
        room->DestroyComputer(_input.MoveAimDirection);  // its loot flies the way the player pushes
    } else if (at->IsTouchingChest() && room->HasActivableChest()) {
        // The first challenge ever is explained first and starts when the player confirms it.
        if (!states.HasEnteredAChallenge()) {
            PopMessage(MessageUIType::ChallengeRoom);
        } else {
            room->StartChallenge();
            _mustReleaseAction = _mustReleaseSelectButton = true;
        }
        CancelGameplayInput(true);
    }
}

}  // namespace qv

/*
 * Drives the tutorial as a single state that moves forward through the lessons until Reset starts
 * it over. Calls from outside (a room entered, a fight or wave ended) move it, and so does Update,
 * which ages the panels first and then applies the timer or conversation rule of the current
 * state. Lesson talks are started on the DialogManager, and the script waits until the box is
 * hidden again. The gates compare the state with >=, so the order of the TutorialState values is
 * itself part of the logic. One state timer is shared by the waiting steps and is cleared at each
 * change of state.
 */
#include "story/TutorialManager.h"

#include <limits>

#include "story/DialogManager.h"

namespace qv {

using S = TutorialState;

TutorialManager& TutorialManager::Instance() {
    // The arguments are evaluated first, so the dialog manager and the services exist before the
    // script that refers to them.
    static TutorialManager instance(DialogManager::Instance(), TutorialServices::Game());
    return instance;
}

// Keeps plain references and owns neither, so both objects have to outlive the manager.
TutorialManager::TutorialManager(DialogManager& dialog, TutorialServices& services)
    : _dialog(dialog), _services(services) {}

void TutorialManager::Reset() {
    // Also clears the state timer, so the first wait of a new run counts from zero.
    SetState(S::ArrivalWaiting);
    _roomFinished = false;
    _panel = TutorialPanel::None;
    _panelState = TutorialPanelState::Hidden;
    _currentPanelTime = 0;
    _currentPanelPromptBlinkTime = 0;
    // -1 is the pause before the first blink; from 0 on, even steps light a prompt and odd steps
    // are the gaps between them.
    _currentPanelPromptBlink = -1;
    _reloadPanelState = TutorialPanelState::Hidden;
    _currentReloadPanelTime = 0;
    _arrivalFrame = 0;
    _currentArrivalFrameTime = 0;
    _currentSmashWarning = 0;
    _currentSmashWarningTime = 0;
}

// ---- Gates -------------------------------------------------------------------------------------------------

bool TutorialManager::CanMove() const {
    // Movement opens during the arrival at frame 54, just after the flash frame 53. It does not
    // close when the animation ends, since UpdateArrival sets the frame to -1 and the state to
    // EntranceWaiting in the same call.
    return _state >= S::EntranceWaiting || (_state == S::Arrival && _arrivalFrame > _arrivalFlashFrame);
}

bool TutorialManager::CanDisplayMap() const {
    if (_state == S::PortalFinished) return true;
    // The map appears during the portal talk once its first line has passed. The conversation is
    // compared as well, so the line number of some other conversation cannot open this gate.
    return _state == S::PortalDialog && !_dialog.IsHidden() && _dialog.Dialog() == DialogConversation::TutorialPortal &&
           _dialog.Line() > 0;
}

bool TutorialManager::CanEnemiesMove() const {
    switch (_state) {
        case S::SlashingWaiting:
        case S::SlashingDialog:
        case S::DashingWaiting:
        case S::DashingCombat:
        case S::SmashingWaiting:
        case S::SmashingDialog:
        case S::BlastingWaiting:
        case S::BlastingDialog:
        // FinishWave enters this state after the first wave, so enemies stand still during the
        // second blasting talk too.
        case S::BlastingDialogMore: return false;
        default: return true;
    }
}

// ---- Calls from the world, the player, the rooms and the enemy pool ------------------------------------------

void TutorialManager::EnterRoom(int roomX, int roomY) {
    // Set on every call, before the table is searched, so entering any other cell switches off the
    // three jumping-room calls below.
    _isInJumpingRoom = roomX == 1 && roomY == 3;
    struct Row {
        int X, Y;
        TutorialState State;
        TutorialPanel Show;  // None: no panel shown
        bool Hide, ClearsFinished;
    };
    // Listed in the order of the lessons, with at most one row per cell. The first two rows keep
    // _roomFinished as the entrance talk left it; the other rooms clear it until their own lesson
    // is done.
    static constexpr Row rows[] = {
        {1, 3, S::JumpingDoubleJump, TutorialPanel::Jump, false, false},
        {2, 3, S::WallRunning, TutorialPanel::WallRun, false, false},
        {2, 2, S::SlashingWaiting, TutorialPanel::None, true, true},
        {3, 2, S::DashingWaiting, TutorialPanel::None, false, true},
        {3, 1, S::SmashingWaiting, TutorialPanel::None, false, true},
        {3, 0, S::BlastingWaiting, TutorialPanel::None, true, true},
        {2, 0, S::AltarPickingUp, TutorialPanel::None, false, true},
        {1, 0, S::PortalCombat, TutorialPanel::None, false, true},
    };
    for (const Row& row : rows) {
        if (row.X != roomX || row.Y != roomY) continue;
        // Also covers entering the same cell twice. Going back to cell (2, 2) during
        // DashingWaiting compares 13 with SlashingWaiting's 10 and returns, so panels, timer and
        // _roomFinished stay as they are.
        if (_state >= row.State) return;  // an earlier lesson's room moves nothing
        SetState(row.State);
        if (row.Show != TutorialPanel::None) ShowPanel(row.Show);
        if (row.Hide) HidePanel();
        if (row.ClearsFinished) _roomFinished = false;
        return;
    }
}

void TutorialManager::EnterUpperRoom() {
    // Needs both the cell and the exact step. Once the state has moved on, a repeated call fails
    // here and cannot restart the panel's fade.
    if (!_isInJumpingRoom || _state != S::JumpingDoubleJump) return;
    SetState(S::JumpingTransition);
    HidePanel();
}

void TutorialManager::EnterRightRoom() {
    if (!_isInJumpingRoom || _state != S::JumpingTransition) return;
    SetState(S::JumpingJumpDown);
    ShowPanel(TutorialPanel::JumpDown);
}

void TutorialManager::EnterLowerRightRoom() {
    if (!_isInJumpingRoom || _state != S::JumpingJumpDown) return;
    SetState(S::JumpingFinished);
    HidePanel();
}

// Returns true only for the end of the portal fight. That call leaves the script in PortalOpening,
// and it takes another call to start the drone's portal talk.
bool TutorialManager::FinishCombat() {
    switch (_state) {
        case S::SlashingFinished:
        case S::SmashingFinish:
        // The talks that lead to these three states have already marked the room finished, so only
        // the panel is left to remove.
        case S::BlastingFinished: HidePanel(); return false;
        case S::DashingCombat:
            SetState(S::DashingWaitingMore);
            // The room counts as finished before the second dashing talk, but CanExit still
            // refuses while the state is DashingWaitingMore.
            _roomFinished = true;
            HidePanel();
            return false;
        case S::AltarPickingUp:
            SetState(S::AltarFinished);
            _roomFinished = true;
            return false;
        case S::PortalCombat:
            SetState(S::PortalOpening);
            _services.StopMusic();
            return true;
        case S::PortalOpening:
            SetState(S::PortalDialog);
            _dialog.StartTutorial(TutorialRoom::Portal, false);
            return false;
        default: return false;
    }
}

void TutorialManager::FinishWave(int wave) {
    // Waves count from 0, and only the end of the first one during BlastingCombat matters; later
    // waves and other states are ignored.
    if (_state != S::BlastingCombat || wave != 0) return;
    SetState(S::BlastingDialogMore);
    _dialog.StartTutorial(TutorialRoom::Blasting, true);
    _services.FillFury();
    ShowPanel(TutorialPanel::Blast);
    HideReloadPanel();
}

// ---- Panels --------------------------------------------------------------------------------------------------

void TutorialManager::ShowPanel(TutorialPanel panel) {
    // The reload panel has its own state and clock, so it can be on screen together with a control
    // panel. Returning here leaves _panel alone, which matters because _panelPrompts has no entry
    // for BlastReload.
    if (panel == TutorialPanel::BlastReload) {
        _reloadPanelState = TutorialPanelState::Appearing;
        _currentReloadPanelTime = 0;
        return;
    }
    _panel = panel;
    _currentPanelTime = 0;
    _panelState = TutorialPanelState::Appearing;
    _currentPanelPromptBlink = -1;
    _currentPanelPromptBlinkTime = 0;
}

// Leaves _panel set so that Draw still knows which sprite to fade out; Update changes it to None
// when the fade ends. With no panel up, the 0.3 seconds run all the same.
void TutorialManager::HidePanel() {
    _currentPanelTime = 0;
    _panelState = TutorialPanelState::Disappearing;
}

void TutorialManager::HideReloadPanel() {
    _currentReloadPanelTime = 0;
    _reloadPanelState = TutorialPanelState::Disappearing;
}

float TutorialManager::Fade(TutorialPanelState state, float time) {
    switch (state) {
        case TutorialPanelState::Appearing: return time / _panelAppearTime;
        case TutorialPanelState::Disappearing: return 1 - time / _panelDisappearTime;
        case TutorialPanelState::Showing: return 1;
        default: return 0;
    }
}

// True when a fade completed in this step.
bool TutorialManager::AdvanceFade(TutorialPanelState& state, float& time, float gameTime) {
    if (state == TutorialPanelState::Appearing || state == TutorialPanelState::Disappearing) {
        time += gameTime;
        const bool appearing = state == TutorialPanelState::Appearing;
        if (time < (appearing ? _panelAppearTime : _panelDisappearTime)) return false;
        time = 0;
        state = appearing ? TutorialPanelState::Showing : TutorialPanelState::Hidden;
        return true;
    }
    time = 0;
    return false;
}

bool TutorialManager::IsPromptLit(int prompt) const {
    const int step = _currentPanelPromptBlink;
    // BlastReload and None lie past the end of _panelPrompts, so this test has to come before the
    // array is indexed.
    if (_panel >= TutorialPanel::BlastReload || prompt < 0 || prompt >= _panelPrompts[size_t(_panel)].Count) return false;
    if (step < 0 || step % 2 != 0) return false;
    // JumpDown lights both keys together, as they are pressed as one combination. Elsewhere
    // prompts light in turn: the three of DashJump at steps 0, 2 and 4.
    return _panel == TutorialPanel::JumpDown || step == 2 * prompt;
}

void TutorialManager::UpdateBlink(float gameTime) {
    if (_panelState == TutorialPanelState::Hidden || _panel >= TutorialPanel::BlastReload) return;
    const int count = _panelPrompts[size_t(_panel)].Count;
    _currentPanelPromptBlinkTime += gameTime;
    if (_currentPanelPromptBlink < 0) {
        if (_currentPanelPromptBlinkTime >= _panelPromptBlinkWaitTime) {
            // Subtracting keeps the surplus, so the rhythm does not drift with the frame length.
            // One call makes at most one change of step.
            _currentPanelPromptBlinkTime -= _panelPromptBlinkWaitTime;
            _currentPanelPromptBlink = 0;
        }
    } else if (_currentPanelPromptBlink % 2 == 0) {
        if (_currentPanelPromptBlinkTime >= _panelPromptBlinkTime) {
            _currentPanelPromptBlinkTime -= _panelPromptBlinkTime;
            ++_currentPanelPromptBlink;
            // Ends the round after the last prompt. With two prompts, step 1 gives 2 / 2 = 1 and
            // goes on, while step 3 gives 4 / 2 = 2 and returns to the pause. WallRun has no
            // prompts and ends after its first step, with nothing lit.
            if ((_currentPanelPromptBlink + 1) / 2 >= count || _panel == TutorialPanel::JumpDown)
                _currentPanelPromptBlink = -1;
        }
    } else if (_currentPanelPromptBlinkTime >= _panelPromptBetweenBlinkTime) {
        _currentPanelPromptBlinkTime -= _panelPromptBetweenBlinkTime;
        ++_currentPanelPromptBlink;
    }
}

// ---- The step ------------------------------------------------------------------------------------------------

void TutorialManager::Update(float gameTime) {
    // This can lengthen a wait: entering the slashing room also hides the panel, so the 0.3-second
    // fade clears the timer and the talk starts about 1.3 seconds after entry, not 1.0.
    if (AdvanceFade(_panelState, _currentPanelTime, gameTime)) {
        if (_panelState == TutorialPanelState::Hidden) _panel = TutorialPanel::None;
        _currentStateTime = 0;  // a lesson timer restarts when a panel finishes fading
    }
    // The result is dropped on purpose of timing: the end of this fade leaves the lesson timer
    // running.
    AdvanceFade(_reloadPanelState, _currentReloadPanelTime, gameTime);
    UpdateBlink(gameTime);
    _currentSmashWarningTime += gameTime;
    if (_currentSmashWarningTime >= _smashWarningTime) {
        _currentSmashWarningTime -= _smashWarningTime;
        // Four frames of 0.08 seconds make a loop of 0.32. It runs whether or not the smash panel
        // is shown.
        _currentSmashWarning = (_currentSmashWarning + 1) % int(_smashWarning.size());
    }
    _currentStateTime += gameTime;
    // The arrival counts frames on its own clock and has no case in RunStateRule.
    if (_state == S::Arrival) UpdateArrival(gameTime);
    else RunStateRule();
}

void TutorialManager::UpdateArrival(float gameTime) {
    if (_arrivalFrame < 0) return;
    _currentArrivalFrameTime += gameTime;
    if (_currentArrivalFrameTime < _arrivalFrameTime) return;
    _currentArrivalFrameTime -= _arrivalFrameTime;
    ++_arrivalFrame;
    // Reached about 4.24 seconds in (53 frames of 0.08), so music and ambience begin with the
    // flash. The equality holds once per run, because a call advances one frame at most.
    if (_arrivalFrame == _arrivalFlashFrame) {
        _services.StartMusic();
        _services.SetAmbience(true);
    }
    if (_arrivalFrame >= _arrivalFrameCount) {
        // -1 marks the animation as over, and the next state's wait starts from zero.
        _arrivalFrame = -1;
        SetState(S::EntranceWaiting);
    }
}

void TutorialManager::RunStateRule() {
    // A talk step holds its timer at 0 and moves on once the box is hidden again.
    auto afterTalk = [this](TutorialState next, bool finishesRoom) {
        _currentStateTime = 0;
        // The box has to be open by the Update after StartTutorial; if it is still hidden then,
        // the talk counts as finished.
        if (!_dialog.IsHidden()) return false;
        _state = next;
        if (finishesRoom) _roomFinished = true;
        return true;
    };
    switch (_state) {
        case S::ArrivalWaiting:
            if (!Waited(_arrivalWaitingTime)) return;
            SetState(S::Arrival);
            _services.Play(SoundEvent::TutorialArrival);
            _services.HideLevelTitle();
            return;
        case S::EntranceWaiting:
            if (!Waited(_entranceWaitingTime)) return;
            SetState(S::EntranceDialog);
            _dialog.StartTutorial(TutorialRoom::Entrance, false);
            return;
        case S::EntranceDialog: afterTalk(S::EntranceFinished, true); return;
        case S::SlashingWaiting:
            if (!Waited(_slashingWaitingTime)) return;
            SetState(S::SlashingDialog);
            _dialog.StartTutorial(TutorialRoom::Slashing, false);
            ShowPanel(TutorialPanel::Slash);
            return;
        case S::SlashingDialog: afterTalk(S::SlashingFinished, true); return;
        case S::DashingWaiting:
            if (!Waited(_dashingWaitingTime)) return;
            SetState(S::DashingDialog);
            _dialog.StartTutorial(TutorialRoom::Dashing, false);
            ShowPanel(TutorialPanel::Dash);
            return;
        // Passes false because the room is not done yet: the fight comes next, and FinishCombat
        // marks it finished.
        case S::DashingDialog: afterTalk(S::DashingCombat, false); return;
        case S::DashingWaitingMore:
            if (!Waited(_dashingWaitingMoreTime)) return;
            SetState(S::DashingDialogMore);
            _dialog.StartTutorial(TutorialRoom::Dashing, true);
            return;
        case S::DashingDialogMore:
            if (afterTalk(S::DashingFinished, false)) return;
            // The panel changes with the second line of the talk. Without the test on _panel,
            // ShowPanel would run on every step, set the fade back to 0 each time and keep the
            // panel from ever appearing.
            if (_dialog.Dialog() == DialogConversation::TutorialDashingMore && _dialog.Line() == 1 &&
                _panel != TutorialPanel::DashJump)
                ShowPanel(TutorialPanel::DashJump);
            return;
        case S::SmashingWaiting:
            if (!Waited(_smashingWaitingTime)) return;
            SetState(S::SmashingDialog);
            _dialog.StartTutorial(TutorialRoom::Smashing, false);
            ShowPanel(TutorialPanel::Smash);
            return;
        case S::SmashingDialog: afterTalk(S::SmashingFinish, true); return;
        case S::BlastingWaiting:
            if (!Waited(_blastingWaitingTime)) return;
            SetState(S::BlastingDialog);
            _services.Play(SoundEvent::WeaponRevolverReload);
            _dialog.StartTutorial(TutorialRoom::Blasting, false);
            // Goes to the reload panel's own state, so the control panel that EnterRoom told to
            // hide keeps fading out undisturbed.
            ShowPanel(TutorialPanel::BlastReload);
            return;
        case S::BlastingDialog: afterTalk(S::BlastingCombat, false); return;
        // The blasting room is marked finished only here, after the second talk, since the first
        // one passes false.
        case S::BlastingDialogMore: afterTalk(S::BlastingFinished, true); return;
        case S::PortalDialog: afterTalk(S::PortalFinished, false); return;
        case S::JumpingDoubleJump:
        case S::JumpingTransition:
        case S::JumpingJumpDown:
        case S::JumpingFinished:
        case S::WallRunning:
        case S::BlastingCombat: return;  // these wait for calls from outside
        // Finished lessons and fights such as DashingCombat or PortalCombat end up here. They move
        // on through EnterRoom or FinishCombat, so their timer is simply held at 0.
        default: _currentStateTime = 0; return;
    }
}

}  // namespace qv

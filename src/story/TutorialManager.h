// The tutorial's script: one state of 33 steps that advances when the player enters a room cell, lands in a
// part of the jumping room, ends a fight or a wave, when the drone's lesson conversation closes or a timer runs
// out; and the gates that the rest of the game reads in the tutorial level to hold back what is not taught yet.
// It also draws the arrival, the control panels and the reload panel (TutorialDraw.cpp). Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/SoundEvent.h"
#include "platform/MathTypes.h"
#include "story/DialogTypes.h"
#include "ui/OptionEntry.h"

namespace qv {

class DialogManager;
class SpriteBatch;
class Texture2D;

enum class TutorialState : int32_t {
    ArrivalWaiting = 0, Arrival, EntranceWaiting, EntranceDialog, EntranceFinished,
    JumpingDoubleJump, JumpingTransition, JumpingJumpDown, JumpingFinished, WallRunning,
    SlashingWaiting, SlashingDialog, SlashingFinished,
    DashingWaiting, DashingDialog, DashingCombat, DashingWaitingMore, DashingDialogMore, DashingFinished,
    SmashingWaiting, SmashingDialog, SmashingFinish,
    BlastingWaiting, BlastingDialog, BlastingCombat, BlastingDialogMore, BlastingFinished,
    AltarPickingUp, AltarFinished, PortalCombat, PortalOpening, PortalDialog, PortalFinished
};

enum class TutorialPanel : int32_t { Jump = 0, JumpDown, Slash, WallRun, Dash, DashJump, Smash, Blast, BlastReload, None };

enum class TutorialPanelState : int32_t { Hidden = 0, Appearing, Showing, Disappearing };

// What the script asks of the rest of the game. Game() is the real game's; tests bring a recording double.
class TutorialServices {
public:
    virtual ~TutorialServices() = default;
    virtual void Play(SoundEvent evt) = 0;
    virtual void StopMusic() = 0;       // the current music, with its fade-out
    virtual void HideLevelTitle() = 0;  // the level's title card
    virtual void StartMusic() = 0;      // the level's music, as the world manager starts it
    virtual void SetAmbience(bool instant) = 0;
    virtual void FillFury() = 0;        // the fury gauge full

    // Drawing.
    virtual const Texture2D* Texture() const = 0;  // the tutorial's background texture; null while not loaded
    virtual bool ReduceFlashes() const = 0;
    virtual int MeasureControlPrompt(OptionEntry option) const = 0;
    virtual void DrawControlPrompt(SpriteBatch& spriteBatch, OptionEntry option, int x, int y, Color color,
                                   Color background) = 0;
    virtual std::string ReloadLabel() const = 0;
    virtual float LabelHeight(std::string_view text, Vector2 bound) const = 0;
    virtual void DrawLabel(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color,
                           Vector2 bound) = 0;  // centred in bound

    static TutorialServices& Game();
};

class TutorialManager {
public:
    static constexpr float CriticalInvulnerabilityTime = 1.5f;
    static constexpr int CriticalHPThreshold = 4;
    static constexpr float _arrivalWaitingTime = 0.1f;
    static constexpr float _entranceWaitingTime = 2.0f;
    static constexpr float _slashingWaitingTime = 1.0f;
    static constexpr float _dashingWaitingTime = 1.0f;
    static constexpr float _dashingWaitingMoreTime = 1.5f;
    static constexpr float _smashingWaitingTime = 1.0f;
    static constexpr float _blastingWaitingTime = 1.0f;
    static constexpr float _smashWarningTime = 0.08f;
    static constexpr float _panelPromptBlinkTime = 0.15f;
    static constexpr float _panelPromptBetweenBlinkTime = 0.5f;
    static constexpr float _panelPromptBlinkWaitTime = 1.0f;
    static constexpr float _panelAppearTime = 0.3f;
    static constexpr float _panelDisappearTime = 0.3f;
    static constexpr float _arrivalFrameTime = 0.08f;
    static constexpr int _arrivalFlashFrame = 53;
    static constexpr int _arrivalFrameCount = 60;

    // Atlas of the tutorial's background texture, below the room pictures.
    static constexpr int ArtTop = 1024;
    static constexpr std::array<Rectangle, 9> _panels{{{0, 1760, 60, 120}, {64, 1760, 60, 120},
                                                       {128, 1760, 60, 88}, {192, 1760, 60, 120},
                                                       {256, 1760, 60, 136}, {320, 1760, 60, 168},
                                                       {384, 1760, 60, 136}, {448, 1760, 60, 88},
                                                       {512, 1760, 17, 52}}};
    static constexpr std::array<Rectangle, 4> _smashWarning{{{576, 1760, 16, 16}, {592, 1760, 16, 16},
                                                             {608, 1760, 16, 16}, {624, 1760, 16, 16}}};
    static constexpr Rectangle _plusRectangle{576, 1784, 5, 5};
    static constexpr int ArrivalColumns = 24;
    static constexpr Rectangle ArrivalFrame(int frame) {
        return {80 * (frame % ArrivalColumns), ArtTop + 240 * (frame / ArrivalColumns), 80, 240};
    }
    // The cover's texel: 50 pixels right of and 150 below the corner of arrival frame 52.
    static constexpr Point CoverTexel() { return {ArrivalFrame(52).X + 50, ArrivalFrame(52).Y + 150}; }

    // The actions each panel shows, Jump to Blast, and where each prompt sits in its panel.
    struct PanelPrompts {
        std::array<OptionEntry, 3> Prompts;
        std::array<Point, 3> Positions;
        int Count;
    };
    static constexpr std::array<PanelPrompts, 8> _panelPrompts{{
        {{OptionEntry::Jump, OptionEntry::Jump}, {Point(19, 93), Point(19, 65)}, 2},
        {{OptionEntry::Down, OptionEntry::Jump}, {Point(15, 28), Point(44, 28)}, 2},
        {{OptionEntry::Slash}, {Point(16, 23)}, 1},
        {{}, {}, 0},
        {{OptionEntry::Dash}, {Point(39, 115)}, 1},
        {{OptionEntry::Jump, OptionEntry::Jump, OptionEntry::Dash}, {Point(19, 139), Point(19, 102), Point(19, 70)}, 3},
        {{OptionEntry::Smash}, {Point(17, 35)}, 1},
        {{OptionEntry::Fire}, {Point(42, 64)}, 1},
    }};

    static TutorialManager& Instance();
    TutorialManager(DialogManager& dialog, TutorialServices& services);

    void Reset();
    TutorialState State() const { return _state; }
    bool RoomFinished() const { return _roomFinished; }
    void EnterRoom(int roomX, int roomY);
    void EnterUpperRoom();
    void EnterRightRoom();
    void EnterLowerRightRoom();
    bool FinishCombat();
    void FinishWave(int wave);
    void ShowPanel(TutorialPanel panel);
    void HidePanel();
    void HideReloadPanel();
    void Update(float gameTime);
    void DrawUnderlay(SpriteBatch& spriteBatch, Vector2 scenePosition);
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition);

    // Gates, read only in the tutorial level.
    bool CanMove() const;
    bool CanSlash() const { return _state >= TutorialState::SlashingFinished; }
    bool CanDash() const { return _state >= TutorialState::DashingCombat; }
    bool CanSmash() const { return _state >= TutorialState::SmashingFinish; }
    bool CanDisplayWeapon() const { return _state >= TutorialState::BlastingDialog; }
    bool CanHairParticle() const { return _state >= TutorialState::AltarFinished; }
    bool CanDisplayMoney() const { return _state >= TutorialState::AltarFinished; }
    bool CanDisplayHP() const { return true; }
    bool CanDisplayMap() const;
    bool CanExit() const { return _state != TutorialState::DashingWaitingMore; }
    bool CanEnemiesMove() const;

    // What the overlays show.
    TutorialPanel Panel() const { return _panel; }
    TutorialPanelState PanelState() const { return _panelState; }
    TutorialPanelState ReloadPanelState() const { return _reloadPanelState; }
    int PromptBlink() const { return _currentPanelPromptBlink; }
    int ArrivalFrameIndex() const { return _arrivalFrame; }
    int SmashWarningFrame() const { return _currentSmashWarning; }
    float PanelFade() const { return Fade(_panelState, _currentPanelTime); }
    float ReloadPanelFade() const { return Fade(_reloadPanelState, _currentReloadPanelTime); }
    bool IsPromptLit(int prompt) const;

private:
    static float Fade(TutorialPanelState state, float time);
    void SetState(TutorialState state) {
        _state = state;
        _currentStateTime = 0;
    }
    bool AdvanceFade(TutorialPanelState& state, float& time, float gameTime);
    void UpdateBlink(float gameTime);
    void UpdateArrival(float gameTime);
    void RunStateRule();
    // A waiting step: after `wait` seconds, the next step.
    bool Waited(float wait) const { return _currentStateTime >= wait; }

    DialogManager& _dialog;
    TutorialServices& _services;

    TutorialState _state = TutorialState::ArrivalWaiting;
    float _currentStateTime = 0;
    TutorialPanel _panel = TutorialPanel::None;
    TutorialPanelState _panelState = TutorialPanelState::Hidden;
    int _currentSmashWarning = 0;
    float _currentSmashWarningTime = 0;
    float _currentPanelPromptBlinkTime = 0;
    int _currentPanelPromptBlink = -1;
    float _currentPanelTime = 0;
    TutorialPanelState _reloadPanelState = TutorialPanelState::Hidden;
    float _currentReloadPanelTime = 0;
    bool _roomFinished = false;
    bool _isInJumpingRoom = false;
    int _arrivalFrame = 0;
    float _currentArrivalFrameTime = 0;
};

}  // namespace qv

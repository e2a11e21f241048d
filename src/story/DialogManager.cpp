/*
 * Plays one conversation at a time in an animated box, as a small state machine moved on by Update
 * and Skip. Pop selects a conversation and starts the opening frames; Update steps the frames
 * until the visible one, then runs the typing clock and its blips. Skip completes the typing,
 * scrolls a long text, moves to the next line or starts the closing frames. The text comes from
 * DialogTable by the current conversation and line, while the speaker type is a separate field
 * that Pop leaves unchanged. A negative frame means hidden, and Update and Skip then do nothing.
 */
#include "story/DialogManager.h"

#include <algorithm>
#include <atomic>

#include "app/Randomizer.h"
#include "state/GameStates.h"

namespace qv {

namespace {
// Published with release and read with acquire, so a thread that sees the pointer also sees the
// finished object behind it.
std::atomic<DialogManager*> GameInstance{nullptr};
}  // namespace

DialogManager& DialogManager::Instance() {
    static DialogManager instance(GameStates::Instance(), Randomizer::Instance(), DialogServices::Game());
    GameInstance.store(&instance, std::memory_order_release);
    return instance;
}

DialogManager* DialogManager::Existing() { return GameInstance.load(std::memory_order_acquire); }

DialogManager::DialogManager(GameStates& states, Randomizer& random, DialogServices& services)
    : _states(states), _random(random), _services(services) {}

// ---- Speakers ----------------------------------------------------------------------------------------------

DialogPortrait DialogManager::Portrait() const {
    switch (_dialogType) {
        case DialogType::Merchant: return DialogPortrait::Merchant;
        case DialogType::Hub:
            // Relies on the five sleeping conversations being consecutive in the enum, since only
            // the two ends are compared.
            return _currentDialog >= DialogConversation::HubSleeping1 && _currentDialog <= DialogConversation::HubSleeping5
                       ? DialogPortrait::HubDudeSleeping
                       : DialogPortrait::HubDude;
        case DialogType::Help: return DialogPortrait::Help;
        case DialogType::Merchant2: return DialogPortrait::Merchant2;
        case DialogType::Merchant3: return DialogPortrait::Merchant3;
        default: return DialogPortrait::Drone;
    }
}

DialogsString DialogManager::NameKey() const {
    switch (_dialogType) {
        case DialogType::Merchant: return DialogsString::Merchant_NPC_Name;
        case DialogType::Hub: return DialogsString::Hub_NPC_Name;
        case DialogType::Help: return DialogsString::Help_NPC_Name;
        case DialogType::Merchant2: return DialogsString::Merchant2_NPC_Name;
        case DialogType::Merchant3: return DialogsString::Merchant3_NPC_Name;
        default: return DialogsString::Tutorial_NPC_Name;
    }
}

// A character that has not introduced itself yet speaks without a name.
bool DialogManager::ShowsName() const {
    using C = DialogConversation;
    switch (_currentDialog) {
        // Lines count from 0, so the name first appears on the third line here, and on the sixth
        // for Merchant3Intro below.
        case C::MerchantIntro: return _currentLine > 1;
        case C::HubFirstMeeting: return _currentLine > 0;
        case C::HelpFirstMeeting: return _currentLine > 1;
        case C::Merchant3Intro: return _currentLine > 4;
        default: return true;
    }
}

// Every line of a log but its introduction and its closing line is a page.
bool DialogManager::IsLogPage() const {
    // The first log has 4 pages and so 6 lines: 0 is the introduction, 1 to 4 are pages and 5 is
    // the closing line.
    return IsExpeditionLog(_currentDialog) && _currentLine > 0 &&
           _currentLine < DialogTable[size_t(_currentDialog)].Count() - 1;
}

Color DialogManager::LineColor() const {
    if (_currentDialog == DialogConversation::TutorialDashingMore && _currentLine == 0) return _warningTextColor;
    if (IsLogPage()) return _logTextColor;
    return _textColor;
}

SoundEvent DialogManager::VoiceBlip() const {
    switch (_dialogType) {
        case DialogType::Hub: return SoundEvent::DialogueCosy;
        case DialogType::Merchant: return SoundEvent::DialogueMerchant;
        case DialogType::Help: return SoundEvent::DialoguePeppy;
        case DialogType::Merchant2: return SoundEvent::DialogueMerchant2;
        case DialogType::Merchant3: return SoundEvent::DialogueMerchant3;
        default: return IsLogPage() ? SoundEvent::ComputerTextAppear : SoundEvent::DialogueLog;
    }
}

// ---- Expedition logs ---------------------------------------------------------------------------------------

int DialogManager::GetLogPageCount(int log) const {
    if (log < 0 || log >= 15) return 0;
    // The two lines taken off are the introduction and the closing line: 6 lines give 4 pages.
    return DialogTable[size_t(DialogConversation::ExpeditionLog1 + log)].Count() - 2;
}

std::string DialogManager::GetLogText(int log, int page) const {
    if (page < 0 || page >= GetLogPageCount(log)) return {};
    return _services.Text(DialogTable[size_t(DialogConversation::ExpeditionLog1 + log)][page + 1]);
}

// ---- The box ---------------------------------------------------------------------------------------------------

void DialogManager::RestartTyping() {
    _currentScroll = 0;
    _currentTextTime = 0;
    // Starting with a full interval makes the first typing Update play a blip at once instead of
    // 0.025 s later.
    _currentSoundCharTime = _soundCharTime;
    _currentMaxChars = _services.VisibleCharCount(CurrentText(), _textBound, 0);
}

void DialogManager::Pop(DialogConversation dialog) {
    // An index outside the table would read past it: such a request opens nothing.
    if (int32_t(dialog) < 0 || dialog >= DialogConversation::Count) return;
    // A greed talk replaced by another holds the encounter on: only reading a greed talk to its end releases it,
    // and the keeper can be spoken to again meanwhile.
    _currentFrame = 0;
    _currentFrameTime = 0;
    _currentDialog = dialog;
    _currentLine = 0;
    // Must follow the new conversation and line, because it measures the text they select.
    RestartTyping();
    _services.Play(SoundEvent::DialogueBoxAppear);
}

// Silent and without effects: the next room entered sets the greed encounter afresh.
void DialogManager::Hide() { _currentFrame = -1; }

void DialogManager::Disappear() {
    // Starts at frame 6, just past the open one; three steps of 0.05 s later the frame count is
    // reached and the box is hidden. The conversation and line stay set meanwhile.
    _currentFrame = _visibleFrame + 1;
    _currentFrameTime = 0;
    _services.Play(SoundEvent::DialogueBoxDisappear);
}

void DialogManager::ChangeLanguage() {
    if (IsHidden()) return;
    // The character count was measured on the previous text and font, so it has to be taken again.
    // A hidden box needs nothing, since Pop measures when it opens.
    RestartTyping();
}

void DialogManager::Update(float gameTime) {
    if (IsHidden()) return;
    if (_currentFrame != _visibleFrame) {
        _currentFrameTime += gameTime;
        if (_currentFrameTime >= _frameTime) {
            // The remainder carries over to keep the pace even, but one call moves at most one
            // frame, however long gameTime is.
            _currentFrameTime -= _frameTime;
            if (++_currentFrame >= _frameCount) _currentFrame = -1;
        }
        return;
    }
    if (!IsTyping()) return;
    _currentTextTime += gameTime;
    _currentSoundCharTime += gameTime;
    if (_currentSoundCharTime >= _soundCharTime) {
        _currentSoundCharTime -= _soundCharTime;
        _services.Play(VoiceBlip());
    }
}

void DialogManager::Skip() {
    if (_currentFrame != _visibleFrame) return;
    if (IsTyping()) {
        // IsTyping holds until 4 characters past the count, so 5 ends it: with 40 characters it
        // types until 1.1 s and this sets 1.125 s.
        _currentTextTime = float(_currentMaxChars + 5) * _soundCharTime;
        return;
    }
    const std::string text = CurrentText();
    const float height = _services.TextHeight(text, _textBound);
    const float shown = std::min(_textBound.Y, height);
    // True while some of the wrapped text lies below the part shown. A text no taller than the
    // bound never scrolls.
    if (height > _currentScroll + shown) {
        _currentScroll += 3 * _services.LineHeight();
        // The clock goes back to the end of the characters already counted, so only those added
        // below are typed. The count has to grow after this line, and is measured at the new
        // scroll.
        _currentTextTime = float(_currentMaxChars) * _soundCharTime;
        _currentSoundCharTime = _soundCharTime;
        _currentMaxChars += _services.VisibleCharCount(text, _textBound, _currentScroll);
        return;
    }
    if (_currentLine + 1 < DialogTable[size_t(_currentDialog)].Count()) {
        ++_currentLine;
        RestartTyping();
        // Only this advance reports a line, so the line a conversation opens with does not pass
        // through here.
        OnLineReached(CurrentKey());
        return;
    }
    Disappear();
    // Disappear keeps the current conversation, so it can still be tested here. Hide and a
    // replacing Pop do not come this way.
    if (IsGreedConversation(_currentDialog)) _services.ClearGreedBlocking();
}

// Story events tied to a line, whatever conversation holds it.
void DialogManager::OnLineReached(DialogsString key) {
    switch (key) {
        case DialogsString::Merchant_INTRO4: _states.SetHasFirstTalkedToMerchant(); break;
        case DialogsString::Hub_FirtMeeting5: _states.SetHasFirstTalkedToHub(); break;
        case DialogsString::Help_FirstMeeting4:
        case DialogsString::Help_FirstMeetingAlt7: _services.SpawnHelpItems(); break;
        case DialogsString::Merchant3_Intro3: _states.SetHasFirstTalkedToMerchant3(); break;
        default: break;
    }
}

}  // namespace qv

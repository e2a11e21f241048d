// The message pop-up: a short text over the dimmed game that asks for an answer. Some messages chain: an answer
// fades the text out and the next one in; the last message of an end-of-game dialogue sets the ending.
#include <algorithm>
#include <array>
#include <cmath>

#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "state/GameStates.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// Runs a message through four timers: one counts the opening up, the others count down the closing
// and the two halves of a change of text, and a countdown at zero is not running. PopMessageUI
// clears them, UpdateMessageUI steps them, HideMessageUI takes an answer and starts either the
// closing or the change to the next message, and DrawMessageUI turns them into opacities. The
// message type changes inside UpdateMessageUI, not at the moment of the answer. Drawing also
// hit-tests the prompts, so the highlight flags describe the last drawn frame.
constexpr int CanvasWidth = 480, CanvasHeight = 270;
// Seconds on the opening clock: at FadeIn the opening sound plays and the text starts to appear,
// from Visible on the clock stands still.
constexpr float FadeIn = 0.24f, Visible = 0.48f;
constexpr int AnswerGap = 16;  // between the two answers of an end choice
// PromptEndX is a right edge: prompts are placed by where they end, so a longer translation grows
// to the left.
constexpr int PromptEndX = 454, UpperPromptY = 207, LowerPromptY = 231, EndChoiceY = UpperPromptY;

// Cancel is looked up just for the types that DrawMessageUI gives a second prompt; the {} in other
// rows is a zero value, not a marker for "no text".
struct MessageTexts {
    DialogsString Text, Select;
    bool HasCancel;
    DialogsString Cancel;
};

// By MessageUIType. The coded stela shows a picture, not a text.
constexpr std::array<MessageTexts, size_t(MessageUIType::Count)> Texts{{
    {DialogsString::Message_Challenge, DialogsString::Message_Challenge_Yes, true, DialogsString::Message_Challenge_No},
    {DialogsString::Ending_Choice, DialogsString::Ending_Choice1, true, DialogsString::Ending_Choice2},
    {DialogsString::Message_Judgment_ChoiceA, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Message_Judgment_ChoiceB, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Message_Truth1, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Message_Truth2, DialogsString::Message_Truth_YES, true, DialogsString::Message_Truth_NO},
    {DialogsString::Message_Truth_ChoiceA, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Message_Truth_ChoiceB, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Message_StelaContinue, DialogsString::Messsage_StelaUnderstand, false, {}},
    {DialogsString::Message_Stela1, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Message_Stela2, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Message_Stela3, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Message_Stela4, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Message_Stela5, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Source_Message, DialogsString::Source_Yes, true, DialogsString::Source_No},
    {DialogsString::Source_NotEnough, DialogsString::Message_StelaContinue, false, {}},
    {DialogsString::Source_Enough, DialogsString::Message_StelaContinue, false, {}},
}};

// Clamping keeps the index inside the table: a negative type reads the first row, Count or above
// the last. Rows are matched by position, so a new enumerator needs its row at the same place.
const MessageTexts& TextsOf(MessageUIType type) {
    return Texts[size_t(std::clamp(int(type), 0, int(MessageUIType::Count) - 1))];
}

bool IsEndChoice(MessageUIType t) { return t == MessageUIType::EndMessage || t == MessageUIType::End2MessageBis; }

// Relies on the order of the enumerators: a type inserted between StellaCoded and Stella5 counts
// as a stela and closes without a fade.
bool IsStela(MessageUIType t) { return t >= MessageUIType::StellaCoded && t <= MessageUIType::Stella5; }

}  // namespace

// Clearing all four timers keeps an unfinished fade of an earlier message from carrying over.
// _nextMessageUIType may keep its old value, as it is read only when a change of text runs out.
void UIManager::PopMessageUI(MessageUIType type) {
    _messageUIType = type;
    _currentMessageUIFadeInTime = 0;
    _currentMessageUIFadeOutTime = 0;
    _currentInterMessageUIFadeOutTime = 0;
    _currentInterMessageUIFadeInTime = 0;
}

void UIManager::UpdateMessageUI(float dt) {
    if (_currentMessageUIFadeInTime < Visible) {
        const float before = _currentMessageUIFadeInTime;
        _currentMessageUIFadeInTime += dt;
        // Comparing the clock before and after the step plays the sound once per opening, even
        // when a long step jumps past both limits: 0.23 + 0.02 = 0.25 crosses 0.24. A chained
        // message does not restart this clock and so has no opening sound.
        if (before < FadeIn && _currentMessageUIFadeInTime >= FadeIn) {
            const MessageUIType t = _messageUIType;
            const bool asks = t == MessageUIType::ChallengeRoom || t == MessageUIType::EndMessage ||
                              t == MessageUIType::End2Message || t == MessageUIType::SinkMessage;
            Sound(asks ? SoundEvent::ChallengePrompt : SoundEvent::SteleOpen);
        }
    }
    if (_currentMessageUIFadeOutTime > 0) _currentMessageUIFadeOutTime = std::max(_currentMessageUIFadeOutTime - dt, 0.0f);
    // Stepped before the fade-out below, so a fade-in started there keeps its full length until
    // the next update.
    if (_currentInterMessageUIFadeInTime > 0)
        _currentInterMessageUIFadeInTime = std::max(_currentInterMessageUIFadeInTime - dt, 0.0f);
    if (_currentInterMessageUIFadeOutTime > 0) {
        _currentInterMessageUIFadeOutTime -= dt;
        if (_currentInterMessageUIFadeOutTime < 0) {
            _currentInterMessageUIFadeOutTime = 0;
            // The type is swapped between the two fades, when the old text has faded to nothing,
            // so the player never sees one text jump to the other.
            _messageUIType = _nextMessageUIType;
            _currentInterMessageUIFadeInTime = _interMessageUIFadeInTime;
        }
    }
    // Each strip's offset wraps at the picture's height. fmod keeps the sign, so the speeds must
    // not be negative; the middle strip's opposite direction is made in the drawing.
    if (_messageUIType == MessageUIType::StellaCoded)
        for (size_t i = 0; i < _stelaCodedPixels.size(); ++i)
            _stelaCodedPixels[i] = std::fmod(_stelaCodedPixels[i] + _stelaCodedSpeed[i] * dt, float(StelaCodedHeight));
}

// The sink takes at most what its requirement still needs; whatever it does not take stays with the player.
void UIManager::PaySink() {
    if (!_links.State) return;
    GameStates& s = *_links.State;
    const int owned = s.PlayerSkillPoints(), pending = s.PlayerPendingSkillPoints();
    if (owned + pending <= 0) return;
    // With a requirement of 10, a sink at 4 and 3 points owned, 3 are taken; with 20 owned, 6. The
    // inner max matters because std::clamp needs an upper bound that is not below the lower one.
    const int taken = std::clamp(s.SinkRequirement() - s.CurrentSinkValue(), 0, std::max(owned, 0));
    s.AddToSink(taken);
    // The payment is booked against the pending points, which may turn negative (2 pending and 3
    // taken leave -1), and then banked by the call below, as for a skill purchase.
    s.SetPlayerPendingSkillPoints(pending - taken);
    ApplyPendingCombo(false);
}

// Returns true when the dialogue is over and false when another message follows. The result does
// not tell a yes from a no, so the caller must act on the confirm value it passed in.
bool UIManager::HideMessageUI(bool confirm) {
    const MessageUIType t = _messageUIType;
    // Only notes the successor and starts the countdown; _messageUIType stays as it is until
    // UpdateMessageUI swaps it.
    auto handOver = [&](MessageUIType next) {
        _nextMessageUIType = next;
        _currentInterMessageUIFadeOutTime = _interMessageUIFadeOutTime;
    };
    auto close = [&] { _currentMessageUIFadeOutTime = _messageUIFadeOutTime; };
    switch (t) {
        case MessageUIType::EndMessage:
            Sound(confirm ? SoundEvent::UIStartGame : SoundEvent::ChallengeRefuse);
            handOver(confirm ? MessageUIType::EndMessageChoiceA : MessageUIType::EndMessageChoiceB);
            break;
        // Both answers lead on to the question, so confirm is ignored here.
        case MessageUIType::End2Message: handOver(MessageUIType::End2MessageBis); break;
        case MessageUIType::End2MessageBis:
            Sound(SoundEvent::UIStartGame);
            handOver(confirm ? MessageUIType::End2MessageChoiceA : MessageUIType::End2MessageChoiceB);
            break;
        case MessageUIType::SinkMessage:
            if (confirm) {
                Sound(SoundEvent::UIStartGame);
                PaySink();
                // Read after PaySink, so the comparison sees the sink with this payment in it.
                // Without a game state nothing counts as short and the ChoiceB message follows.
                const bool short_ = _links.State && _links.State->CurrentSinkValue() < _links.State->SinkRequirement();
                handOver(short_ ? MessageUIType::SinkMessageChoiceA : MessageUIType::SinkMessageChoiceB);
            } else {
                Sound(SoundEvent::ChallengeRefuse);
                close();
            }
            break;
        case MessageUIType::ChallengeRoom:
            if (!confirm) Sound(SoundEvent::ChallengeRefuse);
            close();
            break;
        // Also reached by the closing messages of the chains, which fade out like a challenge
        // prompt.
        default:
            if (IsStela(t)) Sound(SoundEvent::SteleClose);  // a stela vanishes at once
            else close();
            break;
    }
    // EndMessageChoiceB has no ending: refusing the first end question closes the dialogue and the
    // game goes on.
    const EndingType ending = t == MessageUIType::EndMessageChoiceA    ? EndingType::A
                              : t == MessageUIType::End2MessageChoiceA ? EndingType::B
                              : t == MessageUIType::End2MessageChoiceB ? EndingType::C
                                                                       : EndingType::None;
    if (ending != EndingType::None) {
        // Stored before GoToEnding, so the state already holds the ending when the world changes
        // over.
        if (_links.State) _links.State->SetEnding(ending);
        Sound(SoundEvent::UIStartGame);
        if (_links.World) _links.World->GoToEnding();
    }
    // Must list exactly the cases above that call handOver. A chaining case left out here would
    // report the dialogue as over while its next message is still to come.
    const bool chains = t == MessageUIType::EndMessage || t == MessageUIType::End2Message ||
                        t == MessageUIType::End2MessageBis || (t == MessageUIType::SinkMessage && confirm);
    return !chains;
}

void UIManager::DrawMessageUI(SpriteBatch& sb) {
    const Texture2D* ui = _links.CommonTexture ? _links.CommonTexture(0) : nullptr;
    const MessageUIType t = _messageUIType;
    // The clock may stop as soon as it reaches 0.48, so a background time longer than that could
    // leave this below 1, and then neither text nor prompts would appear.
    const float a = std::clamp(_currentMessageUIFadeInTime / _messageUIBackgroundFadeInTime, 0.0f, 1.0f);
    const float b = _currentMessageUIFadeOutTime > 0 ? _currentMessageUIFadeOutTime / _messageUIFadeOutTime : a;
    const Color shade = TextureManager::BackgroundColor();
    if (ui) sb.Draw(*ui, Rectangle(0, 0, CanvasWidth, CanvasHeight), TextureManager::WhitePixel(), shade * (0.85f * b));
    const Localization& strings = Localization::Instance();
    const MessageTexts& texts = TextsOf(t);

    if (a >= 1 && t != MessageUIType::StellaCoded) {
        // Later assignments win: closing overrides opening, and a change of text overrides both.
        float s = std::clamp((_currentMessageUIFadeInTime - FadeIn) / _messageUITextFadeInTime, 0.0f, 1.0f);
        if (_currentMessageUIFadeOutTime > 0) s = _currentMessageUIFadeOutTime / _messageUIFadeOutTime;
        // The factor 2 fits half-second fades: 0.5 s left gives full opacity, 0.25 s gives half.
        // The fade lengths and these two factors have to change together.
        if (_currentInterMessageUIFadeOutTime > 0) s = 2 * _currentInterMessageUIFadeOutTime;
        if (_currentInterMessageUIFadeInTime > 0) s = 1 - 2 * _currentInterMessageUIFadeInTime;
        if (const BMFont* font = _links.Font ? _links.Font() : nullptr) {
            const std::string& text = strings[texts.Text];
            const Vector2 bound(float(_upgradeDescriptionWidth), 0);
            // Measured with the same bound as it is drawn with, so the wrapped height is right: a
            // text 40 high starts at (270 - 40) / 2 = 115.
            const int h = int(font->MeasureString(text, bound, 0, 0, false, 1).Y);
            font->DrawString(sb, text, Vector2(102, float((CanvasHeight - h) / 2)), _upgradeTextColor * s, bound,
                             TextAlignment::Centered, -1, 0, 1);
        }
    } else if (t == MessageUIType::StellaCoded && ui) {
        constexpr int W = 8, H = StelaCodedHeight, x0 = (CanvasWidth - 3 * W) / 2, y0 = (CanvasHeight - H) / 2;
        for (int i = 0; i < 3; ++i) {
            const Rectangle r = _stelaCodedRectangles[size_t(i)];
            // Each strip is drawn in two pieces so that it wraps. Say the height is 100 and the
            // offset 30: an outer strip puts its first 70 rows 30 lower and its last 30 rows on
            // top, so it runs down; the middle one puts its first 30 rows 70 lower and runs up.
            const int p = int(_stelaCodedPixels[size_t(i)]), rest = std::max(0, H - p);
            const int d = i == 1 ? rest : p, e = i == 1 ? p : rest;
            const int x = x0 + W * i;
            if (e > 0) sb.Draw(*ui, Rectangle(x, y0 + d, W, e), Rectangle(r.X, r.Y, W, e), Color::White());
            if (H - e > 0) sb.Draw(*ui, Rectangle(x, y0, W, H - e), Rectangle(r.X, r.Y + e, W, H - e), Color::White());
        }
        // Darkens the outer three rows at both ends, strongest at the edge; drawn after the strips
        // so that it lies over them.
        constexpr std::array<std::pair<int, float>, 6> shading{
            {{y0, 0.75f}, {y0 + 1, 0.5f}, {y0 + 2, 0.25f}, {y0 + H - 1, 0.75f}, {y0 + H - 2, 0.5f}, {y0 + H - 3, 0.25f}}};
        for (const auto& [y, f] : shading) sb.Draw(*ui, Rectangle(x0, y, 3 * W, 1), TextureManager::WhitePixel(), shade * f);
    }

    // Cleared before the early return, so no prompt stays highlighted from an earlier frame while
    // a fade hides it.
    _isMessageSelectHighlighted = false;
    _isMessageCancelHighlighted = false;
    if (b < 1 || _currentInterMessageUIFadeInTime > 0 || _currentInterMessageUIFadeOutTime > 0) return;
    const std::optional<Point> pointer = Pointer();
    const bool cancel = t == MessageUIType::ChallengeRoom || t == MessageUIType::EndMessage ||
                        t == MessageUIType::End2MessageBis || t == MessageUIType::SinkMessage;
    const std::string& select = strings[texts.Select];
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the function.
    const std::string& refuse = cancel ? strings[texts.Cancel] : std::string();
    if (IsEndChoice(t)) {
        // The two questions that decide the ending: their answers stand side by side under the question, centred,
        // the accepting one first, so they read as the choice they are.
        const int selectWidth = MeasureStandardMenuPrompt(ActionPromptType::Select, select);
        // With answers 60 and 80 wide the row is 156 and starts at 162: the first ends at 222, the
        // second at 318.
        const int row = selectWidth + AnswerGap + MeasureStandardMenuPrompt(ActionPromptType::Cancel, refuse);
        const int left = (CanvasWidth - row) / 2;
        _isMessageSelectHighlighted =
            DrawStandardMenuPrompt(sb, left + selectWidth, EndChoiceY, ActionPromptType::Select, select, pointer)
                .IsMouseSelected;
        _isMessageCancelHighlighted =
            DrawStandardMenuPrompt(sb, left + row, EndChoiceY, ActionPromptType::Cancel, refuse, pointer).IsMouseSelected;
    } else {
        // Every other answer ends at the right margin, clear of the coded stela's picture down the middle of the
        // canvas; a refusal stands under the acceptance, and the coded stela's lone answer on the refusal's row.
        _isMessageSelectHighlighted =
            DrawStandardMenuPrompt(sb, PromptEndX, t == MessageUIType::StellaCoded ? LowerPromptY : UpperPromptY,
                                   ActionPromptType::Select, select, pointer)
                .IsMouseSelected;
        if (cancel)
            _isMessageCancelHighlighted =
                DrawStandardMenuPrompt(sb, PromptEndX, LowerPromptY, ActionPromptType::Cancel, refuse, pointer)
                    .IsMouseSelected;
    }
    // Comes after the early return, so the money shows only together with the prompts.
    if (t == MessageUIType::SinkMessage && ui) DrawMoney(sb, *ui, 215, 175, 1, _currentMoneyState, false);
}

}  // namespace qv

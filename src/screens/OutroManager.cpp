/*
 * Runs the ending slideshow: two pictures chosen by the ending, then the credits over the darkened
 * second one, then a last fade. Reset picks the ending, starts its music and must come first,
 * because the object begins in the finished state. Update hands over the player's input, which may
 * call back into Proceed, and then advances the state by its clock; the timed and the skipped path
 * share the same transition helpers. Draw only reads the state, layering picture, caption, veil
 * and credits.
 */
#include "screens/OutroManager.h"

#include <stdexcept>

#include "app/MathHelper.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "screens/CreditsManager.h"

namespace qv {

OutroManager& OutroManager::Instance() {
    static OutroManager instance(SlideshowServices::Game(), CreditsManager::Instance());
    return instance;
}

OutroManager::OutroManager(SlideshowServices& services, CreditsManager& credits)
    : _services(services), _credits(credits) {}

void OutroManager::Load() {
    TextureManager::Instance().LoadTexture(TextureId, TextureType::Common);
    TextureManager::Instance().LoadTexture(TextureManager::UITextureId, TextureType::Common);
}

void OutroManager::Reset(EndingType ending) {
    // Checked before anything is changed or played, so a rejected ending leaves the current show
    // as it was. The ending's integer value indexes both the music and the picture tables, which
    // have three entries each.
    if (ending != EndingType::A && ending != EndingType::B && ending != EndingType::C)
        throw std::invalid_argument("The ending slideshow needs ending A, B or C, not " +
                                    std::to_string(int(ending)));
    _ending = ending;
    _currentScene = 0;
    _state = OutroState::None;
    _currentStateTime = 0;
    _services.Play(_musics[size_t(ending)]);  // becomes the current music until the game loop fades it out
}

// State and clock change together, so each duration is measured from the entry into its state.
// Setting only the state would let the old time count toward the next threshold.
void OutroManager::EnterState(OutroState state) {
    _state = state;
    _currentStateTime = 0;
}

void OutroManager::StartWriting() {
    EnterState(OutroState::Writing);
    _currentSoundCharTime = _soundCharTime;  // the first letter blips at once
}

// The last picture's prompt leads to the credits; any other fades out to the next picture.
void OutroManager::LeavePrompt() { EnterState(IsLastScene() ? OutroState::FadingToCredits : OutroState::Disappearing); }

// Reached when the darkening has run its time or when the player skips it. The roll is reset here,
// before its first Update, so it starts from the beginning for each ending.
void OutroManager::StartCredits() {
    EnterState(OutroState::Credits);
    _credits.Reset(true);  // from below the screen, without a backdrop of its own
}

void OutroManager::NextScene() {
    if (_currentScene >= SceneCount) return;
    // Leaving the second picture makes the index 2, which is what HasFinished tests; Scene() must
    // not be called from then on, as it would index past the ending's two pictures.
    ++_currentScene;
    EnterState(OutroState::Appearing);
}

void OutroManager::Update(float gameTime, bool isGameActive) {
    // Input comes before the finished check because a press can end the show within this very
    // call; the check then keeps the code below from using a picture index that is out of range.
    _services.HandleOutroInputs(isGameActive, *this);
    // The game loop stops calling once the slideshow has finished; a finished one has nothing left to run.
    if (HasFinished()) return;
    _currentStateTime += gameTime;
    if (_state == OutroState::None) _state = OutroState::Appearing;  // no sound: the ending's music plays throughout
    switch (_state) {
        case OutroState::Appearing:
            if (_currentStateTime >= _appearTime) EnterState(OutroState::Waiting);
            break;
        case OutroState::Waiting:
            if (_currentStateTime >= _waitTime) StartWriting();
            break;
        case OutroState::Writing: UpdateWriting(gameTime); break;
        case OutroState::Prompting:
            if (_currentStateTime >= _autoSkipTime) LeavePrompt();
            break;
        case OutroState::FadingToCredits:
            if (_currentStateTime >= _disappearTime) StartCredits();
            break;
        case OutroState::Credits:
            // The roll sets its own length, so no clock threshold applies here. Its end leads to
            // Disappearing with the picture index still on the last one, and NextScene then
            // finishes the show.
            _credits.Update(gameTime);
            if (_credits.HasFinished()) EnterState(OutroState::Disappearing);
            break;
        case OutroState::Disappearing:
            if (_currentStateTime >= _disappearTime) NextScene();
            break;
        case OutroState::None: break;
    }
}

void OutroManager::UpdateWriting(float gameTime) {
    // With no font loaded there is no writing time to compare with, and only Proceed leaves
    // Writing.
    if (const BMFont* font = TextureManager::Instance().Font()) {
        if (_currentStateTime > SlideText::WritingTime(*font, Localization::Instance()[Scene().Text]))
            EnterState(OutroState::Prompting);
    }
    _currentSoundCharTime += gameTime;
    if (_currentSoundCharTime >= _soundCharTime) {
        // Keeps the part of the step beyond the interval, so the blips hold their average pace at
        // uneven step lengths.
        _currentSoundCharTime -= _soundCharTime;
        _services.Play(SoundEvent::IntroText);
    }
}

// Each press moves one state on. From its fade-in the first picture takes four presses to reach
// the second, which takes six to finish: text, prompt, darkening, credits, fade-out, end.
void OutroManager::Proceed() {
    if (HasFinished()) return;
    switch (_state) {
        case OutroState::Appearing: StartWriting(); break;
        case OutroState::Writing: EnterState(OutroState::Prompting); break;
        case OutroState::Prompting: LeavePrompt(); break;
        case OutroState::FadingToCredits: StartCredits(); break;
        case OutroState::Credits: EnterState(OutroState::Disappearing); break;  // the rest of the roll is skipped
        case OutroState::Disappearing:
            _currentStateTime = 0;
            NextScene();
            break;
        case OutroState::None:
        case OutroState::Waiting: break;
    }
}

void OutroManager::Draw(SpriteBatch& spriteBatch) {
    if (HasFinished()) return;
    if (const Texture2D* texture = TextureManager::Instance().Get(TextureId, TextureType::Common))
        spriteBatch.Draw(*texture, Rectangle(0, 0, 480, 270), Scene().Scene, Color::White());
    DrawCaption(spriteBatch);
    DrawVeils(spriteBatch);
    // The credits come after the veil, so they stay at full strength while the picture beneath is
    // dimmed.
    if (_state == OutroState::Credits) _credits.Draw(spriteBatch);
}

// Text and prompt stay while the picture waits, fades toward the credits or fades out to the next picture;
// after the credits only the dimmed picture is left.
void OutroManager::DrawCaption(SpriteBatch& spriteBatch) const {
    // On the last picture Disappearing follows the credits, when the caption is already gone;
    // counting it as a fade would bring text and prompt back.
    const bool fadingOut = _state == OutroState::Disappearing && !IsLastScene();
    const bool fading = fadingOut || _state == OutroState::FadingToCredits;
    const bool showsText = _state == OutroState::Writing || _state == OutroState::Prompting || fading;
    const bool showsPrompt = _state == OutroState::Prompting || fading;
    const BMFont* font = TextureManager::Instance().Font();
    if (showsText && font) {
        const std::string& text = Localization::Instance()[Scene().Text];
        const float reveal = _state == OutroState::Writing ? _currentStateTime : SlideText::WritingTime(*font, text);
        // Both fades last 0.75 s and end in Update when that is reached, so the value stays above
        // 0; at 0.3 s it is 0.6.
        const float fade = fading ? 1 - _currentStateTime / _disappearTime : 1;
        SlideText::Draw(spriteBatch, *font, Scene(), text, _textColor, reveal, fade);
    }
    if (showsPrompt)
        _services.DrawStandardMenuPrompt(spriteBatch, PromptEndX, PromptY, ActionPromptType::Select,
                                         Localization::Instance()[DialogsString::Intro_PROCEED],
                                         _services.PointerPosition());
}

void OutroManager::DrawVeils(SpriteBatch& spriteBatch) const {
    const Texture2D* texture = TextureManager::Instance().Get(TextureId, TextureType::Common);
    const Color ink = TextureManager::BackgroundColor();
    const float t = _currentStateTime;
    switch (_state) {
        case OutroState::Appearing:
            SlideText::DrawVeil(spriteBatch, texture, TextureManager::OutroWhitePixel(),
                                ink * MathHelper::Clamp(1 - t / _appearTime, 0.0f, 1.0f));
            break;
        case OutroState::Disappearing: {
            float alpha = MathHelper::Clamp(t / _disappearTime, 0.0f, 1.0f);
            // Maps the fade's 0 to 1 onto 0.8 to 1, so the picture doesn't brighten when the
            // credits end: halfway, at 0.375 s, the veil is 0.8 + 0.2 * 0.5 = 0.9.
            if (IsLastScene()) alpha = CreditsVeil + (1 - CreditsVeil) * alpha;  // on from where the credits left it
            SlideText::DrawVeil(spriteBatch, texture, TextureManager::OutroWhitePixel(), ink * alpha);
            break;
        }
        case OutroState::FadingToCredits:
            // Scaled to end at the credits' level, so a darkening that runs its full time passes
            // into Credits without a jump; halfway it is 0.5 * 0.8 = 0.4.
            SlideText::DrawVeil(spriteBatch, texture, TextureManager::OutroWhitePixel(),
                                ink * MathHelper::Clamp(t / _disappearTime, 0.0f, 1.0f) * CreditsVeil);
            break;
        case OutroState::Credits:
            SlideText::DrawVeil(spriteBatch, texture, TextureManager::OutroWhitePixel(), ink * CreditsVeil);
            break;
        case OutroState::None:  // not stepped yet: the screen flow draws the slideshow only once it has
        case OutroState::Waiting:
        case OutroState::Writing:
        case OutroState::Prompting: break;
    }
}

}  // namespace qv

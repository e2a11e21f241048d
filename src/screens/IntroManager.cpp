/*
 * Runs the opening slideshow as a state machine with one clock, which counts the seconds spent in
 * the current state. Update advances it by time and Proceed by the player's input; both end a
 * picture through NextScene, which also switches the ambience. Draw changes nothing and derives
 * picture, caption, prompt and veil from the state and the clock. Reset has to precede each new
 * showing, because a finished show ignores the other calls that would step or draw it.
 */
#include "screens/IntroManager.h"

#include "app/MathHelper.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"

namespace qv {

IntroManager& IntroManager::Instance() {
    static IntroManager instance(SlideshowServices::Game());
    return instance;
}

IntroManager::IntroManager(SlideshowServices& services) : _services(services) {}

void IntroManager::PrepareLoading() { _textColor = DefaultTextColor; }

void IntroManager::Load() {
    TextureManager::Instance().LoadTexture(TextureId, TextureType::Common);
    TextureManager::Instance().LoadTexture(TextureManager::UITextureId, TextureType::Common);
}

// Leaves the ambience handle alone, since the next PlayAmbiance fades out whatever it still holds.
// The blip clock needs no reset either, as StartWriting sets it before each text.
void IntroManager::Reset() {
    _currentScene = 0;
    _state = IntroState::None;
    _currentStateTime = 0;
}

void IntroManager::PlayAmbiance() {
    _services.FadeOut(_ambianceInstance);
    _ambianceInstance = {};
    // The sound is found by offset, so the intro events must stay consecutive and in picture order
    // from Intro1 on. Once the last picture is gone the index is 6: the old ambience fades out and
    // the handle stays empty.
    if (_currentScene < SceneCount)
        _ambianceInstance = _services.Play(SoundEvent(int(SoundEvent::Intro1) + _currentScene));
}

void IntroManager::StartWriting() {
    _state = IntroState::Writing;
    _currentStateTime = 0;
    _currentSoundCharTime = _soundCharTime;  // the first letter blips at once
}

void IntroManager::NextScene() {
    if (_currentScene >= SceneCount) return;
    // Counting up comes before PlayAmbiance, which picks the sound by the new index. Leaving
    // picture 5 makes the index 6, and HasFinished turns true.
    ++_currentScene;
    _state = IntroState::Appearing;
    _currentStateTime = 0;
    PlayAmbiance();
}

void IntroManager::Update(float gameTime) {
    // Once the last picture is gone the title only waits for the wipe: no picture, text or blip is left.
    if (HasFinished()) return;
    _currentStateTime += gameTime;
    if (_state == IntroState::None) {
        _state = IntroState::Appearing;  // the clock keeps the time of this first step
        PlayAmbiance();
    }
    // A step makes at most one timed change, and time beyond a threshold is dropped: a fade-in
    // that reaches 4.1 s starts the wait at 0, not at 0.1.
    switch (_state) {
        case IntroState::Appearing:
            if (_currentStateTime >= _appearTime) {
                _currentStateTime = 0;
                _state = IntroState::Waiting;
            }
            break;
        case IntroState::Waiting:
            if (_currentStateTime >= _waitTime) StartWriting();
            break;
        case IntroState::Writing: UpdateWriting(gameTime); break;
        case IntroState::Prompting:
            if (_currentStateTime >= _autoSkipTime) {
                _state = IntroState::Disappearing;
                _currentStateTime = 0;
            }
            break;
        case IntroState::Disappearing:
            if (_currentStateTime >= _disappearTime) NextScene();
            break;
        case IntroState::None: break;
    }
}

// The text counts as written seven letters after its last one; blips go on at the letters' pace for the whole
// step, at most one per game step.
void IntroManager::UpdateWriting(float gameTime) {
    // Without a font the writing time is unknown, so the text stays in Writing until the player
    // proceeds, while the blips go on.
    if (const BMFont* font = TextureManager::Instance().Font()) {
        const std::string& text = Localization::Instance()[_scenes[size_t(_currentScene)].Text];
        if (_currentStateTime > SlideText::WritingTime(*font, text)) {
            _state = IntroState::Prompting;
            _currentStateTime = 0;
        }
    }
    _currentSoundCharTime += gameTime;
    if (_currentSoundCharTime >= _soundCharTime) {
        // Subtracting the interval instead of clearing the clock carries the remainder over, so
        // uneven steps don't slow the average pace.
        _currentSoundCharTime -= _soundCharTime;
        _services.Play(SoundEvent::IntroText);
    }
}

void IntroManager::Proceed() {
    if (HasFinished()) return;
    switch (_state) {
        case IntroState::Appearing: StartWriting(); break;  // the rest of the fade-in and the wait are skipped
        case IntroState::Writing:
            _state = IntroState::Prompting;
            _currentStateTime = 0;
            break;
        case IntroState::Prompting:
            _state = IntroState::Disappearing;
            _currentStateTime = 0;
            break;
        case IntroState::Disappearing: NextScene(); break;
        case IntroState::None:
        // A press during the quarter-second wait is ignored; the text starts by itself right
        // after.
        case IntroState::Waiting: break;
    }
}

void IntroManager::Draw(SpriteBatch& spriteBatch) {
    if (HasFinished()) return;
    const TextureManager& textures = TextureManager::Instance();
    const Texture2D* texture = textures.Get(TextureId, TextureType::Common);
    const SlideCaption& scene = _scenes[size_t(_currentScene)];
    if (texture) spriteBatch.Draw(*texture, Rectangle(0, 0, 480, 270), scene.Scene, Color::White());

    const bool showsText = _state == IntroState::Writing || _state == IntroState::Prompting ||
                           _state == IntroState::Disappearing;
    const BMFont* font = textures.Font();
    if (showsText && font) {
        const std::string& text = Localization::Instance()[scene.Text];
        // Leaving Writing restarts the clock, so later states pass the full writing time to keep
        // the whole text visible, also when the player cut the typing short.
        const float reveal =
            _state == IntroState::Writing ? _currentStateTime : SlideText::WritingTime(*font, text);
        // Needs no clamp, because Update leaves this state as soon as the clock reaches 0.75 s; at
        // 0.3 s the text is at 0.6.
        const float fade = _state == IntroState::Disappearing ? 1 - _currentStateTime / _disappearTime : 1;
        SlideText::Draw(spriteBatch, *font, scene, text, _textColor, reveal, fade);
    }
    if (_state == IntroState::Prompting || _state == IntroState::Disappearing)
        _services.DrawStandardMenuPrompt(spriteBatch, PromptEndX, PromptY, ActionPromptType::Select,
                                         Localization::Instance()[DialogsString::Intro_PROCEED],
                                         _services.PointerPosition());
    // Before its first step there is no veil: the screen flow only draws the slideshow once it has stepped.
    if (_state == IntroState::Appearing || _state == IntroState::Disappearing) {
        // The veil is drawn last, so it also covers text and prompt. It thins out while appearing
        // (0.75 after 1 s of 4) and thickens while disappearing (0.4 after 0.3 s of 0.75).
        const float alpha = _state == IntroState::Appearing
                                ? MathHelper::Clamp(1 - _currentStateTime / _appearTime, 0.0f, 1.0f)
                                : MathHelper::Clamp(_currentStateTime / _disappearTime, 0.0f, 1.0f);
        SlideText::DrawVeil(spriteBatch, texture, TextureManager::IntroWhitePixel(),
                            TextureManager::BackgroundColor() * alpha);
    }
}

}  // namespace qv

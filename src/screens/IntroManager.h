// The opening slideshow: six full-screen pictures before the first level of a new game. Each picture fades in
// from the background colour, its story text types itself letter by letter with a blip per letter, a prompt
// waits for the player (6 s at most) and the picture fades out to the next; each picture has its ambience.
#pragma once

#include <array>
#include <cstdint>

#include "platform/AudioEngine.h"
#include "screens/ISlideshow.h"
#include "screens/SlideCaption.h"
#include "screens/SlideshowServices.h"

namespace qv {

enum class IntroState : int32_t { None = 0, Appearing, Waiting, Writing, Prompting, Disappearing };

class IntroManager final : public ISlideshow {
public:
    static constexpr int TextureId = 11;  // common texture of the six pictures
    static constexpr float _appearTime = 4.0f;
    static constexpr float _waitTime = 0.25f;  // from the end of the fade-in to the first letter
    static constexpr float _disappearTime = 0.75f;
    static constexpr float _autoSkipTime = 6.0f;
    static constexpr float _soundCharTime = SlideText::_soundCharTime;
    static constexpr int SceneCount = 6;
    static constexpr Color DefaultTextColor{255, 173, 59, 255};
    static constexpr int PromptEndX = 474, PromptY = 250;

    // The pictures, two to a row of the texture, in showing order.
    static constexpr std::array<SlideCaption, SceneCount> _scenes{{
        {{0, 0, 480, 270}, DialogsString::Intro_1, TextAlignment::Right, {180, 0}, {8, 35}},
        {{480, 0, 480, 270}, DialogsString::Intro_2, TextAlignment::Right, {160, 0}, {8, 35}},
        {{0, 270, 480, 270}, DialogsString::Intro_3, TextAlignment::Left, {180, 0}, {8, 35}},
        {{480, 270, 480, 270}, DialogsString::Intro_4, TextAlignment::Centered, {480, 0}, {8, 35}},
        {{0, 540, 480, 270}, DialogsString::Intro_5, TextAlignment::Centered, {480, 0}, {8, 35}},
        {{480, 540, 480, 270}, DialogsString::Intro_6, TextAlignment::Centered, {480, 0}, {8, 35}},
    }};

    static IntroManager& Instance();  // over the game's services
    explicit IntroManager(SlideshowServices& services);

    void PrepareLoading() override;
    void Load() override;  // common 11, then common 0 (the text boxes' white pixel)
    void Reset() override;
    void Update(float gameTime) override;
    void Proceed() override;
    bool HasFinished() const override { return _currentScene >= SceneCount; }
    void Draw(SpriteBatch& spriteBatch) override;
    // Lets the running ambience fade out and starts the current picture's, if a picture is left.
    void PlayAmbiance();

    IntroState State() const { return _state; }
    int CurrentScene() const { return _currentScene; }
    float CurrentStateTime() const { return _currentStateTime; }

private:
    void UpdateWriting(float gameTime);
    void NextScene();
    void StartWriting();

    SlideshowServices& _services;
    Color _textColor = DefaultTextColor;
    int _currentScene = 0;
    IntroState _state = IntroState::None;
    float _currentStateTime = 0;
    float _currentSoundCharTime = 0;
    EventInstance _ambianceInstance;
};

}  // namespace qv

// The ending slideshow: when a run reaches one of the three endings, two full-screen pictures of that ending,
// each with its typed story text, over the ending's own music; then the credits roll over the dimmed last
// picture and a fade to the background colour. Its picture cycle is the opening slideshow's, except that a
// prompt waits 10 s and the last prompt leads to the credits instead of a fade-out. The game loop resets it
// with the ending reached, loads it on a loading task, updates and draws it until it has finished.
#pragma once

#include <array>
#include <cstdint>

#include "app/Screens.h"
#include "input/InputReceivers.h"
#include "screens/SlideCaption.h"
#include "screens/SlideshowServices.h"

namespace qv {

class CreditsManager;

enum class OutroState : int32_t {
    None = 0, Appearing, Waiting, Writing, Prompting,
    FadingToCredits,  // the last picture darkens toward the credits
    Credits,          // the credits roll
    Disappearing,
};

class OutroManager final : public IOutroScreen, public IOutroInputReceiver {
public:
    static constexpr int TextureId = 13;  // common texture of the six pictures, two per ending
    static constexpr float _appearTime = 4.0f, _waitTime = 0.25f, _disappearTime = 0.75f;
    static constexpr float _autoSkipTime = 10.0f;
    static constexpr float _soundCharTime = SlideText::_soundCharTime;
    static constexpr float CreditsVeil = 0.8f;  // how dark the last picture stays under the credits
    static constexpr int EndingCount = 3, SceneCount = 2;
    static constexpr Color DefaultTextColor{255, 173, 59, 255};
    static constexpr int PromptEndX = 474, PromptY = 250;

    // By ending (A, B, C), its two pictures in showing order: a row of the texture each.
    static constexpr std::array<std::array<SlideCaption, SceneCount>, EndingCount> _scenes{{
        {{{{0, 0, 480, 270}, DialogsString::EndingA_1, TextAlignment::Right, {180, 0}, {8, 35}},
          {{480, 0, 480, 270}, DialogsString::EndingA_2, TextAlignment::Right, {180, 0}, {8, 35}}}},
        {{{{0, 270, 480, 270}, DialogsString::EndingB_1, TextAlignment::Right, {180, 0}, {8, 35}},
          {{480, 270, 480, 270}, DialogsString::EndingB_2, TextAlignment::Right, {180, 0}, {8, 35}}}},
        {{{{0, 540, 480, 270}, DialogsString::EndingC_1, TextAlignment::Right, {180, 0}, {8, 35}},
          {{480, 540, 480, 270}, DialogsString::EndingC_2, TextAlignment::Right, {180, 0}, {8, 35}}}},
    }};
    static constexpr std::array<SoundEvent, EndingCount> _musics{SoundEvent::OutroContinuum, SoundEvent::OutroSacrifice,
                                                                 SoundEvent::OutroDestruction};

    static OutroManager& Instance();  // over the game's services and credits
    OutroManager(SlideshowServices& services, CreditsManager& credits);

    // IOutroScreen
    void Update(float gameTime, bool isGameActive) override;
    void Draw(SpriteBatch& spriteBatch) override;
    bool HasFinished() const override { return _currentScene >= SceneCount; }
    // Starts the ending's music. Throws std::invalid_argument for anything but A, B or C: every table is
    // indexed by the ending, and a run without one has nothing to show.
    void Reset(EndingType ending) override;
    void Load() override;  // common 13, then common 0 (the text boxes' white pixel)

    // IOutroInputReceiver: the player's confirm or back skips to the next step.
    void Proceed() override;

    OutroState State() const { return _state; }
    EndingType Ending() const { return _ending; }
    int CurrentScene() const { return _currentScene; }
    float CurrentStateTime() const { return _currentStateTime; }

private:
    const SlideCaption& Scene() const { return _scenes[size_t(_ending)][size_t(_currentScene)]; }
    bool IsLastScene() const { return _currentScene + 1 >= SceneCount; }
    void Step();
    void UpdateWriting(float gameTime);
    void StartWriting();
    void EnterState(OutroState state);
    void LeavePrompt();
    void StartCredits();
    void NextScene();
    void DrawCaption(SpriteBatch& spriteBatch) const;
    void DrawVeils(SpriteBatch& spriteBatch) const;

    SlideshowServices& _services;
    CreditsManager& _credits;
    Color _textColor = DefaultTextColor;
    EndingType _ending = EndingType::A;
    // Finished until the first Reset: the game loop resets it before it ever runs.
    int _currentScene = SceneCount;
    OutroState _state = OutroState::None;
    float _currentStateTime = 0;
    float _currentSoundCharTime = 0;
};

}  // namespace qv

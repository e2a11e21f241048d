// The full-screen wipe that covers the canvas while screens, levels and loads change, with the game-over
// and next-level animations, the level title card and the loading indicator that need the covered screen.
#pragma once

#include <array>
#include <atomic>

#include "platform/Graphics.h"

namespace qv {

// One set of states serves two separate machines: the wipe in _state and the level title card in
// _levelTitleState. A value read from one says nothing about the other.
enum class TransitionState : int32_t { None = 0, Appearing, Disappearing, ForcedOccluding, Occluding };

// The wipe, the title card, the two animations and the loading indicator each keep a time counter
// of their own here. The std::atomic members make the class neither copyable nor movable, so it
// has to be handed on by reference, as Instance does.
class TransitionManager {
public:
    static TransitionManager& Instance();
    TransitionManager();

    void Load();
    void NotifyLoadingStart();
    void NotifyLoadingEnd();  // called on the loading task's thread
    void Appear(bool newLevel);
    void Disappear(bool unload);
    void DisappearToGameover(Vector2 gameoverPosition, SpriteEffects gameoverEffect);
    void DisappearToNextLevel(Vector2 position);
    void DisappearToEnding();
    void SetState(TransitionState state);
    void HideLevelTitle();
    void Update(float gameTime);
    void Draw(SpriteBatch& spriteBatch);
    // The index is not checked: tileset must be 0 to 7, the rows of _levelNumbers, since a
    // negative number turns into a huge size_t. The result is the first of the row's two
    // rectangles.
    Rectangle GetTilesetNumber(int tileset) const { return _levelNumbers[size_t(tileset)][0]; }

    bool IsHidingScreen() const;
    bool BlockingRendering() const;
    // The acquire pairs with the loading task's release store: a thread that reads false here also
    // sees what that task wrote before it cleared the flag.
    bool IsLoading() const { return _isWaitingForLoading.load(std::memory_order_acquire); }
    bool IsShowingScene() const;
    bool IsShowingTitle() const;
    bool IsPartlyHidingScreen() const;

    TransitionState State() const { return _state; }
    TransitionState LevelTitleState() const { return _levelTitleState; }
    float LevelTitleTime() const { return _currentLevelTitleTime; }
    int LevelDecoFrame() const { return _currentLevelDecoFrame; }
    int GameoverFrame() const { return _currentGameoverFrame; }
    int ToNextLevelFrame() const { return _currentToNextLevelFrame; }
    // Both conditions count: with the timer at 0.9 a running load shows nothing yet, at 1.0 it
    // shows the indicator, and once the flag clears the indicator is gone whatever the timer
    // holds.
    bool IsLoadingIndicatorShown() const { return IsLoading() && _currentLoadingIndicatorTime >= _loadingIndicatorTime; }

    static constexpr float _transitionTime = 0.225f;

private:
    void StopAnimations();
    void UpdateLevelTitle(float dt);
    void UpdateGameover(float dt);
    void UpdateToNextLevel(float dt);
    void UpdateWipe(float dt);
    void ReleaseLevelTextures();
    // Frame 0 already belongs to a running animation, so idle is -1 and the test is >= 0. Ending
    // an animation means putting its counter back to -1; a 0 would still count as playing.
    bool AnimationPlaying() const { return _currentGameoverFrame >= 0 || _currentToNextLevelFrame >= 0; }

    void DrawWipe(SpriteBatch& sb, const Texture2D& texture);
    void DrawAnimations(SpriteBatch& sb, const Texture2D& texture);
    void DrawLevelTitle(SpriteBatch& sb);

    static constexpr int _textureId = 0;
    static constexpr int _levelTitleTextureId = 2;
    static constexpr float _gameoverFrameTime = 0.1f;
    static constexpr int _gameoverFlashFrame = 11;
    static constexpr float _toNextLevelFrameTime = 0.08f;
    static constexpr int _toNextLevelFlashFrame = 15;
    static constexpr float _levelTitleAppearDelay = 3.0f;
    static constexpr float _levelTitleFadeInDelay = 0.3f;
    static constexpr float _levelTitleFadeInTime = 0.8f;
    static constexpr float _levelTitleEarlyFadeInTime = 0.7f;
    static constexpr float _levelTitleFadeOutTime = 0.15f;
    static constexpr float _levelDecoFrameTime = 0.1f;
    static constexpr float _loadingIndicatorTime = 1.0f;

    TransitionState _state = TransitionState::None;
    float _currentTransitionTime = 0;
    float _currentForceOccludingTime = 0;
    int _skipFrames = 0;
    bool _shouldUnload = false;
    // Written by the loading task (release) and read by the game thread (acquire).
    std::atomic<bool> _isWaitingForLoading{false};
    std::atomic<bool> _postLoadingCleanUp{false};
    int _currentGameoverFrame = -1;
    float _currentGameoverFrameTime = 0;
    Vector2 _gameoverPosition;
    SpriteEffects _gameoverEffect = SpriteEffects::None;
    int _currentToNextLevelFrame = -1;
    float _currentToNextLevelFrameTime = 0;
    Vector2 _toNextLevelPosition;
    TransitionState _levelTitleState = TransitionState::None;
    float _currentLevelTitleTime = 0;
    int _currentLevelDecoFrame = 0;
    float _currentLevelDecoFrameTime = 0;
    float _currentLoadingIndicatorTime = 0;

    std::array<Rectangle, 4> _rectangles;
    std::array<Rectangle, 16> _gameoverRectangles;
    Vector2 _gameoverCenter{64, 116};
    std::array<Rectangle, 21> _toNextLevelRectangles;
    Vector2 _toNextLevelCenter{48, 56};
    std::array<std::array<Rectangle, 8>, 12> _levelTitles;
    std::array<std::array<Rectangle, 2>, 8> _levelNumbers;
    std::array<std::array<Rectangle, 6>, 8> _levelNumberDecorations;
};

}  // namespace qv

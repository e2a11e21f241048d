/*
 * Covers and uncovers the screen between scenes and draws what plays on top: the game over and
 * next-level animations, the level title card and the loading indicator. A caller starts a change
 * with one of the appear or disappear calls, Update moves it on and Draw paints the result.
 * Closing runs from Disappearing through ForcedOccluding, where level textures are released, to
 * Occluding; opening runs from Appearing to None. The title card has its own state and clock, and
 * each animation counts frames from 0, with -1 for idle. Loading is reported through atomic flags,
 * which keep an opening wipe shut until the load ends.
 */
#include "app/TransitionManager.h"

#include <algorithm>

#include "app/LoadingManager.h"
#include "app/MathHelper.h"
#include "audio/SoundHelper.h"
#include "gfx/TextureManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"

namespace qv {

namespace {

// Level names on common texture 2: x by tileset, then (y, width, height) by language and tileset.
constexpr int LevelTitleX[8] = {320, 0, 544, 752, 176, 944, 1136, 1312};
// Y varies within a language because taller cells start higher or reach lower; DrawLevelTitle uses
// the cell's bottom edge to line the names up.
struct TitleCell { int Y, Width, Height; };
constexpr TitleCell LevelTitleCells[12][8] = {
    {{1376, 177, 12}, {1376, 134, 12}, {1376, 139, 12}, {1376, 116, 12}, {1376, 96, 12}, {1376, 135, 12}, {1376, 110, 12}, {1376, 84, 12}},
    {{1405, 198, 15}, {1408, 122, 12}, {1408, 153, 12}, {1408, 126, 12}, {1408, 75, 12}, {1405, 146, 15}, {1408, 119, 12}, {1405, 97, 15}},
    {{1440, 164, 12}, {1440, 160, 12}, {1440, 171, 12}, {1440, 185, 12}, {1440, 65, 12}, {1440, 126, 12}, {1440, 136, 12}, {1440, 103, 12}},
    {{1472, 182, 12}, {1472, 155, 12}, {1472, 148, 12}, {1472, 170, 12}, {1472, 120, 12}, {1469, 155, 15}, {1472, 105, 12}, {1472, 75, 12}},
    {{1501, 174, 15}, {1501, 166, 15}, {1501, 167, 17}, {1502, 127, 14}, {1504, 121, 12}, {1504, 177, 12}, {1504, 119, 12}, {1501, 93, 15}},
    {{1536, 141, 12}, {1536, 126, 13}, {1533, 186, 15}, {1536, 119, 12}, {1536, 100, 12}, {1536, 107, 12}, {1533, 97, 15}, {1536, 71, 12}},
    {{1568, 154, 12}, {1565, 155, 15}, {1565, 156, 15}, {1565, 158, 17}, {1568, 120, 12}, {1565, 151, 15}, {1568, 111, 12}, {1565, 52, 15}},
    {{1594, 77, 18}, {1594, 59, 18}, {1594, 77, 18}, {1594, 77, 18}, {1594, 75, 18}, {1594, 57, 18}, {1594, 56, 18}, {1594, 76, 18}},
    {{1626, 109, 18}, {1626, 75, 18}, {1626, 79, 18}, {1626, 38, 18}, {1626, 94, 18}, {1626, 38, 18}, {1626, 56, 18}, {1626, 40, 18}},
    {{1658, 74, 18}, {1658, 55, 18}, {1658, 92, 18}, {1658, 108, 18}, {1658, 72, 18}, {1658, 96, 18}, {1658, 58, 18}, {1658, 102, 18}},
    {{1693, 140, 17}, {1696, 143, 12}, {1696, 136, 12}, {1696, 97, 14}, {1696, 70, 12}, {1693, 97, 17}, {1693, 101, 15}, {1696, 101, 12}},
    {{1722, 77, 18}, {1722, 62, 18}, {1722, 77, 18}, {1722, 80, 18}, {1722, 78, 18}, {1722, 59, 18}, {1722, 58, 19}, {1722, 82, 18}},
};
// By tileset: first the number, then the ornament drawn on both sides of the name. A zero-width
// number means there is none, and its decorations are then left out too.
constexpr Rectangle LevelNumbers[8][2] = {
    {{643, 220, 5, 8}, {625, 221, 7, 6}},  {{0, 0, 0, 0}, {625, 231, 7, 6}},     {{649, 240, 9, 8}, {625, 241, 7, 6}},
    {{659, 250, 13, 8}, {625, 251, 7, 6}}, {{633, 260, 9, 8}, {625, 261, 7, 6}},  {{674, 270, 12, 8}, {625, 271, 7, 6}},
    {{688, 280, 8, 8}, {625, 281, 7, 6}},  {{698, 290, 12, 8}, {625, 291, 7, 6}},
};

// The language rows lie 32 pixels apart. A cell's bottom edge minus this value is how far its name
// moves down: 1376 + 12 - 1387 = 1 for the first cell.
constexpr int LevelTitleBaseRow(int language) { return 1387 + 32 * language; }
// Both frame counts must match the number of rectangles the constructor fills, since the current
// frame indexes them directly.
constexpr int GameoverFrameCount = 16;
constexpr int ToNextLevelFrameCount = 21;
constexpr int CanvasWidth = 480, CanvasHeight = 270;

}  // namespace

TransitionManager& TransitionManager::Instance() {
    static TransitionManager instance;
    return instance;
}

TransitionManager::TransitionManager() {
    // Strip 0, at x = 2032, is the fully shut one, and higher strips are further open; DrawWipe
    // relies on this order.
    for (int k = 0; k < 4; ++k) _rectangles[size_t(k)] = {2032 - 16 * k, 0, 16, 270};
    for (int i = 0; i < 16; ++i) _gameoverRectangles[size_t(i)] = {128 * i, 848, 128, 176};
    for (int i = 0; i < 21; ++i) _toNextLevelRectangles[size_t(i)] = {96 * i, 1808, 96, 112};
    for (int l = 0; l < 12; ++l)
        for (int t = 0; t < 8; ++t) {
            const TitleCell& c = LevelTitleCells[l][t];
            _levelTitles[size_t(l)][size_t(t)] = {LevelTitleX[t], c.Y, c.Width, c.Height};
        }
    for (int t = 0; t < 8; ++t) {
        _levelNumbers[size_t(t)] = {LevelNumbers[t][0], LevelNumbers[t][1]};
        for (int j = 0; j < 6; ++j) _levelNumberDecorations[size_t(t)][size_t(j)] = {722 + 48 * j, 225 + 10 * t, 46, 3};
    }
}

void TransitionManager::Load() {
    TextureManager::Instance().LoadTexture(_textureId, TextureType::Common);
    TextureManager::Instance().LoadTexture(_levelTitleTextureId, TextureType::Common);
}

// The indicator's clock is a plain float that Update also changes, so this call must not run at
// the same time as Update.
void TransitionManager::NotifyLoadingStart() {
    _isWaitingForLoading.store(true, std::memory_order_release);
    _currentLoadingIndicatorTime = 0;
}

// The release stores publish what the loading thread wrote before this call. The second flag keeps
// BlockingRendering true until an Update has spent its one step on it.
void TransitionManager::NotifyLoadingEnd() {
    _isWaitingForLoading.store(false, std::memory_order_release);
    _postLoadingCleanUp.store(true, std::memory_order_release);
}

void TransitionManager::StopAnimations() {
    _currentGameoverFrame = -1;
    _currentToNextLevelFrame = -1;
}

// Without a new level there is no hold and the wipe starts opening at once. With one, it stays
// shut for _levelTitleAppearDelay while the title card starts from zero. A texture release still
// pending from an earlier closing is dropped.
void TransitionManager::Appear(bool newLevel) {
    _state = TransitionState::Appearing;
    _currentTransitionTime = 0;
    StopAnimations();
    _currentForceOccludingTime = 0;
    _levelTitleState = TransitionState::None;
    _shouldUnload = false;
    if (newLevel) {
        _levelTitleState = TransitionState::Appearing;
        _currentForceOccludingTime = _levelTitleAppearDelay;
        _currentLevelTitleTime = 0;
        _currentLevelDecoFrameTime = 0;
        _currentLevelDecoFrame = 0;
    }
}

// `unload` only leaves a request; the release happens in UpdateWipe once the wipe has shut, so the
// level's textures remain available while the scene can still be seen.
void TransitionManager::Disappear(bool unload) {
    _state = TransitionState::Disappearing;
    _currentTransitionTime = 0;
    StopAnimations();
    _currentForceOccludingTime = 0;
    _levelTitleState = TransitionState::None;
    _shouldUnload = unload;
}

void TransitionManager::DisappearToGameover(Vector2 gameoverPosition, SpriteEffects gameoverEffect) {
    // Has to come first: it sets the animation to idle and the hold to zero, which would undo the
    // values set below.
    Disappear(true);
    _currentGameoverFrame = 0;
    _currentGameoverFrameTime = 0;
    _gameoverPosition = gameoverPosition;
    _gameoverEffect = gameoverEffect;
    _currentForceOccludingTime = 0.3f;
    _levelTitleState = TransitionState::None;
}

void TransitionManager::DisappearToNextLevel(Vector2 position) {
    // The wipe itself stays as it is: it shuts later, at the flash frame.
    _currentToNextLevelFrame = 0;
    _currentToNextLevelFrameTime = 0;
    _toNextLevelPosition = position;
    _currentForceOccludingTime = 0.3f;
    _levelTitleState = TransitionState::None;
    _shouldUnload = true;
}

void TransitionManager::DisappearToEnding() {
    _state = TransitionState::Disappearing;
    _currentTransitionTime = 0;
    StopAnimations();
    _currentForceOccludingTime = 0.85f;
    _levelTitleState = TransitionState::None;
    _shouldUnload = true;
}

// Changes the wipe alone: a running animation, the title card and a pending texture release carry
// on as they were.
void TransitionManager::SetState(TransitionState state) {
    _state = state;
    if (state == TransitionState::Appearing) _currentForceOccludingTime = 0.15f;
    _currentTransitionTime = 0;
}

void TransitionManager::HideLevelTitle() {
    // Only a card that is appearing can be hidden, so repeated calls don't restart the fade.
    if (_levelTitleState != TransitionState::Appearing) return;
    _levelTitleState = TransitionState::Disappearing;
    // The fade-out opacity is this clock divided by the fade-out time, so the cap starts it at
    // full at most. A card hidden earlier keeps its smaller value and has less time left to run.
    _currentLevelTitleTime = std::min(_currentLevelTitleTime, _levelTitleFadeOutTime);
}

// Occluding is reached only after the hold and any texture release are done; ForcedOccluding
// already covers the screen but doesn't count here.
bool TransitionManager::IsHidingScreen() const {
    return _state == TransitionState::Occluding && !AnimationPlaying();
}

bool TransitionManager::BlockingRendering() const {
    return _state == TransitionState::ForcedOccluding || _state == TransitionState::Occluding || IsLoading() ||
           _postLoadingCleanUp.load(std::memory_order_acquire);
}

bool TransitionManager::IsShowingScene() const {
    // The next-level animation needs its own test because it begins while the wipe is still in
    // None.
    return _state == TransitionState::None && _currentToNextLevelFrame < 0 &&
           _levelTitleState == TransitionState::None;
}

bool TransitionManager::IsShowingTitle() const {
    // Tests the hold rather than the card's state, so it is also true during the 0.15 s hold that
    // SetState gives.
    return _state == TransitionState::Appearing && _currentForceOccludingTime > 0;
}

bool TransitionManager::IsPartlyHidingScreen() const {
    return _state == TransitionState::ForcedOccluding || _state == TransitionState::Occluding ||
           _currentToNextLevelFrame >= _toNextLevelFlashFrame;
}

void TransitionManager::Update(float dt) {
    // Read once, so that a load ending on another thread in mid-step can't give this step two
    // different answers.
    const bool loading = IsLoading();
    if (loading) {
        _currentLoadingIndicatorTime += dt;
        // The indicator is advanced only once a load has lasted this long; the clock then stays at
        // the limit instead of growing.
        if (_currentLoadingIndicatorTime >= _loadingIndicatorTime) {
            _currentLoadingIndicatorTime = _loadingIndicatorTime;
            LoadingManager::Instance().Update(dt);
        }
    }
    if (_state == TransitionState::Appearing && loading) return;  // the wipe stays shut while a load runs
    // One step after a load ends is the point where the load's memory is given back. Our allocator returns
    // memory as each object is freed, so the step only keeps its place in the sequence.
    if (_postLoadingCleanUp.exchange(false, std::memory_order_acq_rel)) return;

    // UpdateToNextLevel must run before UpdateWipe: at the flash frame it sets up a finished
    // closing, which UpdateWipe turns into ForcedOccluding in the same step.
    UpdateLevelTitle(dt);
    UpdateGameover(dt);
    UpdateToNextLevel(dt);
    UpdateWipe(dt);
}

void TransitionManager::UpdateLevelTitle(float dt) {
    if (_levelTitleState == TransitionState::Appearing) {
        // The cap is the moment the name reaches full opacity; the card then stays up until
        // HideLevelTitle or another transition ends it.
        _currentLevelTitleTime = std::min(_currentLevelTitleTime + dt, _levelTitleFadeInDelay + _levelTitleFadeInTime);
        if (_currentLevelTitleTime >= _levelTitleFadeInDelay) {
            _currentLevelDecoFrameTime += dt;
            const int lastFrame = int(_levelNumberDecorations[0].size()) - 1;
            while (_currentLevelDecoFrameTime >= _levelDecoFrameTime) {
                _currentLevelDecoFrameTime -= _levelDecoFrameTime;
                // The decoration stops on its last frame, index 5 of 6. Time is still taken off
                // the clock there, or the loop would never end.
                if (_currentLevelDecoFrame < lastFrame) ++_currentLevelDecoFrame;
            }
        }
    } else if (_levelTitleState == TransitionState::Disappearing) {
        _currentLevelTitleTime -= dt;
        if (_currentLevelTitleTime <= 0) _levelTitleState = TransitionState::None;
    }
}

void TransitionManager::UpdateGameover(float dt) {
    if (_currentGameoverFrame < 0) return;
    _currentGameoverFrameTime += dt;
    // The loop catches up after a long step and carries the remainder over. The frame test is
    // repeated because the body can set -1; without it the next increment would bring the
    // animation back at frame 0.
    while (_currentGameoverFrame >= 0 && _currentGameoverFrameTime >= _gameoverFrameTime) {
        _currentGameoverFrameTime -= _gameoverFrameTime;
        if (++_currentGameoverFrame >= GameoverFrameCount) _currentGameoverFrame = -1;
    }
}

void TransitionManager::UpdateToNextLevel(float dt) {
    if (_currentToNextLevelFrame < 0) return;
    _currentToNextLevelFrameTime += dt;
    while (_currentToNextLevelFrame >= 0 && _currentToNextLevelFrameTime >= _toNextLevelFrameTime) {
        _currentToNextLevelFrameTime -= _toNextLevelFrameTime;
        if (++_currentToNextLevelFrame >= ToNextLevelFrameCount) {
            // Tested inside the loop, so a long step that passes several frames still triggers the
            // flash.
            _currentToNextLevelFrame = -1;
        } else if (_currentToNextLevelFrame == _toNextLevelFlashFrame) {
            // The wipe snaps shut in this same step.
            _state = TransitionState::Disappearing;
            // A full clock makes the closing count as finished as soon as UpdateWipe adds its dt.
            _currentTransitionTime = _transitionTime;
            SoundHelper::Instance().Play(GameStates::Instance().IsPostGame() ? SoundEvent::HubRootPortalFlash
                                                                            : SoundEvent::HubPortalFlash);
            SoundHelper::Instance().Stop(SoundHelper::Instance().MusicInstance(), false);
        }
    }
}

// Clearing the request makes the release happen once per closing. The tiny hold replaces whatever
// was left of the old one, so the screen stays in ForcedOccluding for at least one more step.
void TransitionManager::ReleaseLevelTextures() {
    _shouldUnload = false;
    _currentForceOccludingTime = 0.001f;
    TextureManager::Instance().Unload(false);
}

void TransitionManager::UpdateWipe(float dt) {
    // Taken before the hold is reduced, so the step that uses it up still counts as held and the
    // wipe moves on in the next one.
    const bool holding = _currentForceOccludingTime > 0;
    if (_state == TransitionState::Appearing && holding) {
        _currentForceOccludingTime -= dt;
    } else if (_state == TransitionState::Appearing || _state == TransitionState::Disappearing) {
        _currentTransitionTime += dt;
        if (_currentTransitionTime >= _transitionTime) {
            if (_state == TransitionState::Appearing) {
                _state = TransitionState::None;
            } else {
                _state = TransitionState::ForcedOccluding;
                // Two more steps pass with the screen covered before the textures are released.
                if (_shouldUnload) _skipFrames = 2;
            }
        }
    } else if (_state == TransitionState::ForcedOccluding && !AnimationPlaying()) {
        // With a release pending and no hold, two steps count down, the third releases the
        // textures and sets the short hold, the fourth uses that up at ordinary frame times, and
        // the fifth reaches Occluding.
        if (_skipFrames > 0) {
            --_skipFrames;
        } else if (!holding) {
            _state = TransitionState::Occluding;
            if (_shouldUnload) {
                // Goes back so that callers don't see Occluding, and IsHidingScreen stays false,
                // in the step that releases the textures.
                _state = TransitionState::ForcedOccluding;
                ReleaseLevelTextures();
            }
        } else {
            _currentForceOccludingTime -= dt;
            if (_shouldUnload) ReleaseLevelTextures();
        }
    }
}

void TransitionManager::Draw(SpriteBatch& sb) {
    const Texture2D* texture = TextureManager::Instance().Get(_textureId, TextureType::Common);
    // Without the common texture nothing is drawn, the loading indicator included.
    if (!texture) return;
    DrawWipe(sb, *texture);
    // Drawn after the wipe, so the animations stay visible on the covered screen.
    DrawAnimations(sb, *texture);
    // The card reads the run's world, which a running load is still writing (a continued run is restored on the
    // loading thread): it is drawn once the load has handed the run over. Until then its clock stands at zero, so
    // nothing of it would show anyway.
    if (_levelTitleState != TransitionState::None && !IsLoading()) DrawLevelTitle(sb);
    if (IsLoadingIndicatorShown()) LoadingManager::Instance().Draw(sb);
}

void TransitionManager::DrawWipe(SpriteBatch& sb, const Texture2D& texture) {
    if (_state == TransitionState::Occluding || _state == TransitionState::ForcedOccluding) {
        sb.Draw(texture, Rectangle(0, 0, CanvasWidth, CanvasHeight), _rectangles[0], Color::White());
    } else if (_state == TransitionState::Appearing || _state == TransitionState::Disappearing) {
        // p is how far the screen is open. When 60 % through closing it is 0.4, which picks strip
        // 1.
        float p = _currentTransitionTime / _transitionTime;
        if (_state == TransitionState::Disappearing) p = 1 - p;
        // A closing that has just begun has p = 1, which would give strip 4; the cap keeps it at
        // 3, the last one.
        const int strip = std::min(int(p / (1.0f / 4)), 3);
        const Rectangle& source = _rectangles[size_t(strip)];
        // A strip is 16 wide, so 30 copies side by side fill the 480 pixels.
        for (int x = 0; x < CanvasWidth; x += source.Width)
            sb.Draw(texture, Rectangle(x, 0, source.Width, source.Height), source, Color::White());
    }
}

void TransitionManager::DrawAnimations(SpriteBatch& sb, const Texture2D& texture) {
    const bool flashes = !UserPreferences::Instance().ReduceFlashes();
    const Rectangle canvas(0, 0, CanvasWidth, CanvasHeight);
    if (_currentGameoverFrame >= 0) {
        // The white goes down before the frame, so the figure stays on top. With flashes reduced
        // only the white is left out and the timing is unchanged.
        if (_currentGameoverFrame == _gameoverFlashFrame && flashes)
            sb.Draw(texture, canvas, TextureManager::Instance().WhitePixel(), Color::White());
        const Rectangle& f = _gameoverRectangles[size_t(_currentGameoverFrame)];
        const int x = int(_gameoverPosition.X - _gameoverCenter.X + 72), y = int(_gameoverPosition.Y - _gameoverCenter.Y + 15);
        sb.Draw(texture, Rectangle(x, y, f.Width, f.Height), f, Color::White(), 0, Vector2(), _gameoverEffect, 0);
    }
    if (_currentToNextLevelFrame >= 0) {
        if (_currentToNextLevelFrame == _toNextLevelFlashFrame && flashes)
            sb.Draw(texture, canvas, TextureManager::Instance().WhitePixel(), Color::White());
        const Rectangle& f = _toNextLevelRectangles[size_t(_currentToNextLevelFrame)];
        const int x = int(_toNextLevelPosition.X - _toNextLevelCenter.X + 72);
        const int y = int(_toNextLevelPosition.Y - _toNextLevelCenter.Y + 15);
        sb.Draw(texture, Rectangle(x, y, f.Width, f.Height), f, Color::White());
    }
}

void TransitionManager::DrawLevelTitle(SpriteBatch& sb) {
    const Texture2D* texture = TextureManager::Instance().Get(_levelTitleTextureId, TextureType::Common);
    if (!texture) return;
    // Both values index fixed tables of 8 tilesets and 12 languages, so one out of range falls
    // back to the nearest entry.
    const int t = std::clamp(GameStates::Instance().Tileset(), 0, 7);
    const int l = std::clamp(int(UserPreferences::Instance().Language()), 0, 11);
    const float c = _currentLevelTitleTime;
    const bool appearing = _levelTitleState == TransitionState::Appearing;
    // Fading in, the opacity is zero until the delay has passed and then rises over `fadeIn`,
    // which lets name and number take different times. Fading out, both share one time. The clamp
    // covers a clock that runs past either end.
    auto opacity = [&](float fadeIn) {
        float a = appearing ? (c >= _levelTitleFadeInDelay ? (c - _levelTitleFadeInDelay) / fadeIn : 0.0f)
                            : c / _levelTitleFadeOutTime;
        return MathHelper::Clamp(a, 0.0f, 1.0f);
    };

    const Rectangle& n = _levelTitles[size_t(l)][size_t(t)];
    const int shift = (n.Y + n.Height) - LevelTitleBaseRow(l);
    // For the first language and tileset the cell is 177 by 12 with shift 1, so the name lands at
    // x = 303 / 2 = 151 and y = 129 + 1 = 130.
    const Rectangle name((CanvasWidth - n.Width) / 2, (CanvasHeight - n.Height) / 2 + shift, n.Width, n.Height);
    const Color nameTint = Color::White() * opacity(_levelTitleFadeInTime);
    sb.Draw(*texture, name, n, nameTint);

    const Rectangle& o = _levelNumbers[size_t(t)][1];
    const int oy = (CanvasHeight - o.Height) / 2 + shift;
    // Both ornaments stand 4 pixels clear of the name; next to a name at x = 151, the 7-wide left
    // one starts at 140 and the right one at 332.
    sb.Draw(*texture, Rectangle(name.X - o.Width - 4, oy, o.Width, o.Height), o, nameTint);
    sb.Draw(*texture, Rectangle(name.X + n.Width + 4, oy, o.Width, o.Height), o, nameTint);

    const Rectangle& g = _levelNumbers[size_t(t)][0];
    if (g.Width <= 0) return;  // the hub has no number
    const Color numberTint = Color::White() * opacity(_levelTitleEarlyFadeInTime);
    // Placed from the name's top edge, so it follows the same shift: with the name at y = 130, an
    // 8-high number starts at 118.
    const Rectangle number((CanvasWidth - g.Width) / 2, name.Y - g.Height - 4, g.Width, g.Height);
    sb.Draw(*texture, number, g, numberTint);
    // One picture serves both sides, mirrored on the left, 5 pixels from the number. Around a
    // 5-wide number at x = 237 the right one starts at 247 and the 46-wide left one at 186.
    const Rectangle& d = _levelNumberDecorations[size_t(t)][size_t(_currentLevelDecoFrame)];
    const int dy = name.Y - d.Height - 4;
    sb.Draw(*texture, Rectangle(number.X + g.Width + 5, dy, d.Width, d.Height), d, numberTint);
    sb.Draw(*texture, Rectangle(number.X - d.Width - 5, dy, d.Width, d.Height), d, numberTint, 0, Vector2(),
            SpriteEffects::FlipHorizontally, 0);
}

}  // namespace qv

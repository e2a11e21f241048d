#include <algorithm>
#include <cmath>

#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "story/TutorialManager.h"

namespace qv {

namespace {

constexpr int CanvasWidth = 480, CanvasHeight = 270;
constexpr Vector2 ReloadPanelAt{34, 101};
constexpr int PanelInset = 2;  // the frame's line and a pixel of air
using S = TutorialState;

// A key's centre moved only as far as keeps a glyph `width` wide inside the panel's frame: long key names
// would otherwise cross the frame where the panel places its keys. One too wide for the panel is centred.
int InsideFrame(int x, int width, int panelX, int panelWidth) {
    const int reach = width / 2 + 1;  // either side of the centre, with the pad glyph's shadow
    const int low = panelX + PanelInset + reach, high = panelX + panelWidth - PanelInset - reach;
    return low <= high ? std::clamp(x, low, high) : panelX + panelWidth / 2;
}

}  // namespace

void TutorialManager::DrawUnderlay(SpriteBatch& spriteBatch, Vector2 scenePosition) {
    const Texture2D* texture = _services.Texture();
    if (!texture || _state != S::Arrival || _arrivalFrame <= _arrivalFlashFrame) return;
    spriteBatch.Draw(*texture, Vector2(float(int(scenePosition.X + 128)), float(int(scenePosition.Y))),
                     ArrivalFrame(_arrivalFrame), Color::White());
}

void TutorialManager::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) {
    const Texture2D* texture = _services.Texture();
    if (!texture) return;
    const Color white = Color::White();
    const Rectangle screen(0, 0, CanvasWidth, CanvasHeight);
    const Rectangle cover(CoverTexel().X, CoverTexel().Y, 1, 1);

    // 1. The arrival: the room stays covered until the flash, which then fades out over the first room.
    if (_state == S::ArrivalWaiting) {
        spriteBatch.Draw(*texture, screen, cover, TextureManager::BackgroundColor());
    } else if (_state == S::Arrival && _arrivalFrame >= 0) {
        if (_arrivalFrame <= _arrivalFlashFrame) {
            const bool flash = _arrivalFrame == _arrivalFlashFrame && !_services.ReduceFlashes();
            spriteBatch.Draw(*texture, screen, cover, flash ? white : TextureManager::BackgroundColor());
            spriteBatch.Draw(*texture, Vector2(float(int(scenePosition.X + 128)), float(int(scenePosition.Y))),
                             ArrivalFrame(_arrivalFrame), white);
        } else {
            const float fade = 1 - (float(_arrivalFrame - _arrivalFlashFrame) * _arrivalFrameTime + _currentArrivalFrameTime) /
                                       (float(_arrivalFrameCount - _arrivalFlashFrame) * _arrivalFrameTime);
            spriteBatch.Draw(*texture, screen, cover, white * fade);
        }
    }

    // 2. The reload panel beside the HUD's gauges; its label stays whole while the sprite fades.
    if (_reloadPanelState != TutorialPanelState::Hidden) {
        const Color prompt = TextureManager::PromptColor();
        spriteBatch.Draw(*texture, ReloadPanelAt, _panels[size_t(TutorialPanel::BlastReload)], prompt * ReloadPanelFade());
        const std::string label = _services.ReloadLabel();
        const int h = int(_services.LabelHeight(label, {64, 0}));
        _services.DrawLabel(spriteBatch, label, Vector2(4, float(99 - h)), prompt, {64, 0});
    }

    // 3. The control panel at the right edge, with the keys of the action being taught.
    if (_panel == TutorialPanel::None || _panelState == TutorialPanelState::Hidden) return;
    const float fade = PanelFade();
    const Rectangle& sprite = _panels[size_t(_panel)];
    const int px = CanvasWidth - 6 - sprite.Width, py = (CanvasHeight - sprite.Height) / 2;
    spriteBatch.Draw(*texture, Vector2(float(px), float(py)), sprite, white * fade);
    if (_panel == TutorialPanel::Smash)
        spriteBatch.Draw(*texture, Vector2(float(px + 40), float(py + 9)), _smashWarning[size_t(_currentSmashWarning)],
                         white * fade);
    if (_panel >= TutorialPanel::BlastReload) return;
    const PanelPrompts& prompts = _panelPrompts[size_t(_panel)];
    std::array<Point, 3> positions = prompts.Positions;
    Point plus(28, 25);
    if (_panel == TutorialPanel::JumpDown &&
        (_services.MeasureControlPrompt(prompts.Prompts[0]) > 25 || _services.MeasureControlPrompt(prompts.Prompts[1]) > 25)) {
        positions[0] = {30, 21};  // long key names: stacked
        positions[1] = {30, 35};
        plus = {53, 25};
    }
    for (int i = 0; i < prompts.Count; ++i) {
        const Color color = IsPromptLit(i) ? white : TextureManager::PromptColor();
        if (_panel == TutorialPanel::JumpDown && i == 0)
            spriteBatch.Draw(*texture, Vector2(float(px + plus.X), float(py + plus.Y)), _plusRectangle, color * fade);
        const OptionEntry option = prompts.Prompts[size_t(i)];
        const int x = InsideFrame(px + positions[size_t(i)].X, _services.MeasureControlPrompt(option), px, sprite.Width);
        _services.DrawControlPrompt(spriteBatch, option, x, py + positions[size_t(i)].Y, color * fade,
                                    TextureManager::BackgroundColor() * fade);
    }
}

}  // namespace qv

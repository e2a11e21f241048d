#include "app/LoadingManager.h"

#include <cmath>

#include "gfx/TextureManager.h"

namespace qv {

LoadingManager& LoadingManager::Instance() {
    static LoadingManager instance;
    return instance;
}

LoadingManager::LoadingManager() {
    for (int i = 0; i < 5; ++i) _gizmoFrames[size_t(i)] = {18 * i, 0, 18, 16};
    // The turning point is the middle of the frame's bottom edge.
    _gizmoCenter = {float(_gizmoFrames[0].Width / 2), float(_gizmoFrames[0].Height)};
}

void LoadingManager::Update(float dt) {
    _currentGizmoFrameTime += dt;
    if (_currentGizmoFrameTime >= _gizmoFrameTime) {  // at most one frame per call, even after a long step
        _currentGizmoFrameTime -= _gizmoFrameTime;
        _currentGizmoFrame = (_currentGizmoFrame + 1) % 5;
    }
    _currentGizmoRotation = std::fmod(_currentGizmoRotation + dt * _gizmoRotationSpeed, 6.2831855f);
}

void LoadingManager::Draw(SpriteBatch& spriteBatch) {
    const Texture2D* texture = TextureManager::Instance().Get(TextureId, TextureType::Common);
    if (!texture) return;
    spriteBatch.Draw(*texture, Rectangle(_gizmoX, _gizmoY, 18, 16), CurrentSource(), Color::White(),
                     _currentGizmoRotation, _gizmoCenter, SpriteEffects::None, 0);
}

}  // namespace qv

// The small turning sign in the lower right that says the game is loading.
#pragma once

#include <array>

#include "platform/Graphics.h"

namespace qv {

class LoadingManager {
public:
    static LoadingManager& Instance();

    static constexpr int TextureId = 1;  // common texture holding the five frames

    void Update(float gameTime);
    void Draw(SpriteBatch& spriteBatch);  // the caller has begun the batch

    int CurrentFrame() const { return _currentGizmoFrame; }
    float CurrentRotation() const { return _currentGizmoRotation; }
    Rectangle CurrentSource() const { return _gizmoFrames[size_t(_currentGizmoFrame)]; }

private:
    LoadingManager();

    static constexpr float _gizmoFrameTime = 0.1f;
    static constexpr float _gizmoRotationSpeed = 3.1415927f;
    static constexpr int _gizmoX = 440;
    static constexpr int _gizmoY = 234;

    std::array<Rectangle, 5> _gizmoFrames;
    int _currentGizmoFrame = 0;
    float _currentGizmoFrameTime = 0;
    float _currentGizmoRotation = 0;
    Vector2 _gizmoCenter;
};

}  // namespace qv

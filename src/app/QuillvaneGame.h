// The game object: constants of the whole program and the process-wide display and request flags.
// The flags are read and written on the game thread only.
#pragma once

#include "platform/MathTypes.h"

namespace qv {

class QuillvaneGame {
public:
    static constexpr const char* GameName = "Quillvane";
    static constexpr const char* PublisherName = "Brenmoor Games";
    static constexpr const char* Version = "1.60";
    static constexpr const char* DebugVersion = "1.60.0";
    static constexpr int VirtualResolutionWidth = 480;
    static constexpr int VirtualResolutionHeight = 270;
    static constexpr int HDFontRatio = 4;
    static constexpr int SceneX = 72;
    static constexpr int SceneY = 15;
    static constexpr double TargetFrameTime = 1.0 / 60.0;
    static constexpr double VsyncMaxError = 0.0002;

    static inline bool NoSound = false;
    static inline bool PixelPerfect = false;
    static inline bool ShouldExitGame = false;
    static inline bool ShouldExitFullscreen = false;
    static inline bool ShouldRestoreFullscreen = false;
    static inline bool ShouldApplyGraphicsChanges = false;
    static inline bool ShouldApplyFramerate = false;
    static inline Rectangle Viewport;
    static inline bool ShowFPS = false;
};

}  // namespace qv

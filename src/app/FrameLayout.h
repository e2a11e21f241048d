// Where the 480x270 canvas lands in the window: 16:9 kept, whole multiples when pixel-perfect, moved by shake.
#pragma once

#include "platform/MathTypes.h"

namespace qv {

struct CanvasPlacement {
    Rectangle Viewport;   // drawable pixels, shake included
    float Scale = 0;      // drawable pixels per canvas pixel
};

// `bounds` is the drawable area of the window; `shake` the whole-screen shake offset in canvas pixels.
CanvasPlacement PlaceCanvas(Rectangle bounds, bool pixelPerfect, Vector2 shake);

}  // namespace qv

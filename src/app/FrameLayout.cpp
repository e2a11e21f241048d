/*
 * Fits a centred 16:9 rectangle into the window, swaps it for a whole multiple of the canvas when
 * pixel-perfect, and applies the shake last, since that needs the final scale.
 */
#include "app/FrameLayout.h"

namespace qv {

CanvasPlacement PlaceCanvas(Rectangle b, bool pixelPerfect, Vector2 shake) {
    constexpr int CanvasWidth = 480, CanvasHeight = 270;
    const float aspect = 16.0f / 9.0f;
    const float ratio = float(b.Width) / float(b.Height);
    CanvasPlacement p;
    int k;
    if (ratio > aspect) {
        int width = int(float(b.Height) * aspect);
        p.Viewport = {(b.Width - width) / 2, 0, width, b.Height};
        k = b.Height / CanvasHeight;
        p.Scale = float(b.Height / 270.0);
    } else if (aspect > ratio) {
        int height = int(float(b.Width) / aspect);
        p.Viewport = {0, (b.Height - height) / 2, b.Width, height};
        k = b.Width / CanvasWidth;
        p.Scale = float(b.Width / 480.0);
    } else {
        p.Viewport = b;
        k = b.Height / CanvasHeight;
        p.Scale = float(b.Height / 270.0);
    }
    // k comes from the tighter side: 1920x1200 gives k = 4, a 1920x1080 viewport and Y = 60. A
    // window smaller than the canvas gives k = 0 and an empty viewport.
    if (pixelPerfect) {
        p.Viewport = b;
        p.Viewport.X += (b.Width - k * CanvasWidth) / 2;
        p.Viewport.Width = k * CanvasWidth;
        p.Viewport.Y += (b.Height - k * CanvasHeight) / 2;
        p.Viewport.Height = k * CanvasHeight;
        p.Scale = float(k);
    }
    if (shake.X != 0 || shake.Y != 0) {
        // Cut toward zero: a shake of 0.2 at scale 4 moves nothing.
        p.Viewport.X += int(shake.X * p.Scale);
        p.Viewport.Y += int(shake.Y * p.Scale);
    }
    return p;
}

}  // namespace qv

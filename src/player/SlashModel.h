// The read-only description of one sword effect's frames: where they lie on the sprite sheet, how long each
// shows and where they turn. The player holds one per effect; live slashes point at it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/MathTypes.h"

namespace qv {

struct SlashModel {
    static constexpr int32_t MaxFrames = 3;  // the longest effect has three frames

    std::array<Rectangle, MaxFrames> Frames{};
    int32_t FrameCount = 0;
    int32_t TextureId = 0;  // Common texture number
    float FrameTime = 0;    // seconds per frame
    Vector2 RotationCenter;

    constexpr std::span<const Rectangle> SourceRectangles() const {
        return std::span<const Rectangle>(Frames.data(), size_t(FrameCount));
    }

    // Frame i lies at (x + step * i, y), all of one size, on Common texture 0.
    static constexpr SlashModel Strip(int32_t frames, int32_t x, int32_t y, int32_t step, int32_t width,
                                      int32_t height, float frameTime, Vector2 rotationCenter) {
        SlashModel m;
        for (int32_t i = 0; i < frames; ++i) m.Frames[size_t(i)] = Rectangle(x + step * i, y, width, height);
        m.FrameCount = frames;
        m.FrameTime = frameTime;
        m.RotationCenter = rotationCenter;
        return m;
    }
};

}  // namespace qv

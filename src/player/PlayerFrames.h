// The player's sprite-sheet frames and sword effects, all on Common texture 0, as constant tables in the order
// the art is laid out. Nothing here changes at run time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/MathTypes.h"
#include "player/PlayerState.h"
#include "player/SlashModel.h"

namespace qv {

// A fixed-capacity list of frames, filled from strips laid left to right.
template <size_t Capacity>
struct SpriteStrip {
    std::array<Rectangle, Capacity> Frames{};
    int32_t Count = 0;

    constexpr const Rectangle& operator[](int32_t i) const { return Frames[size_t(i)]; }
    constexpr std::span<const Rectangle> All() const { return std::span<const Rectangle>(Frames.data(), size_t(Count)); }

    // Appends `frames` frames of width x height, the first at (x, y), each `step` pixels right of the last.
    constexpr SpriteStrip& Strip(int32_t frames, int32_t x, int32_t y, int32_t width, int32_t height, int32_t step) {
        for (int32_t i = 0; i < frames; ++i) Frames[size_t(Count++)] = Rectangle(x + step * i, y, width, height);
        return *this;
    }
};

namespace player_frames {

constexpr int32_t BodySize = 32;
constexpr int32_t MaxBodyFrames = 8;
using BodyAnimation = SpriteStrip<MaxBodyFrames>;

// Body frame i of an animation lies at (first x + 32 i, y). The hit pose lies 32 pixels below each row and the
// lit-sword pose 64 pixels below.
constexpr BodyAnimation Body(int32_t frames, int32_t x, int32_t y) {
    return BodyAnimation{}.Strip(frames, x, y, BodySize, BodySize, BodySize);
}

// Indexed by PlayerState.
inline constexpr std::array<BodyAnimation, PlayerStateCount> BodyAnimations = {
    Body(6, 0, 0),       // OnGround
    Body(1, 992, 0),     // Jumping
    Body(2, 1024, 0),    // Falling
    BodyAnimation{},     // WallSliding: drawn with the climbing animations
    Body(6, 192, 0),     // Running
    Body(5, 608, 0),     // ClimbingUp
    Body(3, 896, 0),     // ClimbingDown
    Body(4, 768, 0),     // ClimbingStill
    Body(6, 416, 0),     // DoubleJumping
    Body(8, 1088, 0),    // WallPushing
    Body(5, 1344, 0),    // CrouchingOnGround
    Body(4, 1504, 0),    // CrouchLanding
    Body(4, 1632, 0),    // SmashingUp
    Body(4, 1760, 0),    // SmashingDown
    Body(2, 128, 400),   // Slash1
    Body(2, 192, 400),   // Slash2
    Body(2, 0, 400),     // AirSlash1
    Body(2, 64, 400),    // AirSlash2
    Body(2, 256, 400),   // RunSlash1
    Body(2, 320, 400),   // RunSlash2
    Body(8, 1296, 96),   // Floatting
};

// Two rings of 16 directions: unlit, then lit by the muzzle.
inline constexpr SpriteStrip<32> Drone = SpriteStrip<32>{}.Strip(16, 192, 192, 16, 16, 16).Strip(16, 192, 208, 16, 16, 16);
// 12 reload frames, then 8 empty-magazine frames.
inline constexpr SpriteStrip<20> DroneFeedback =
    SpriteStrip<20>{}.Strip(12, 1840, 656, 16, 64, 16).Strip(8, 1840, 720, 16, 16, 16);
inline constexpr SpriteStrip<15> UpgradeSpinning = SpriteStrip<15>{}.Strip(15, 0, 800, 48, 48, 48);
inline constexpr SpriteStrip<14> UpgradeDroneSpinning = SpriteStrip<14>{}.Strip(14, 448, 1520, 48, 32, 48);

// The sword effects: frames, first frame, step, size, frame time, rotation centre.
inline constexpr SlashModel BaseSlashFirst = SlashModel::Strip(3, 928, 96, 48, 48, 32, 0.1f, {17, 16});
inline constexpr SlashModel BaseSlashSecond = SlashModel::Strip(3, 1072, 96, 48, 48, 32, 0.1f, {17, 16});
inline constexpr SlashModel DashSlash = SlashModel::Strip(3, 208, 96, 48, 48, 32, 0.1f, {17, 16});
inline constexpr SlashModel PoundSlash = SlashModel::Strip(3, 1344, 142, 64, 32, 16, 0.0667f, {16, 8});
inline constexpr SlashModel SmashUpSlash = SlashModel::Strip(2, 0, 1248, 64, 64, 64, 0.1f, {32, 32});
inline constexpr SlashModel SmashDownSlash = SlashModel::Strip(2, 128, 1248, 64, 64, 64, 0.1f, {32, 32});
inline constexpr SlashModel BigSmashUpSlash = SlashModel::Strip(2, 288, 1152, 96, 96, 96, 0.1f, {48, 48});
inline constexpr SlashModel BigSmashDownSlash = SlashModel::Strip(2, 480, 1152, 96, 96, 96, 0.1f, {48, 48});
inline constexpr SlashModel SmashDashUpSlash = SlashModel::Strip(2, 256, 1248, 64, 64, 64, 0.1f, {32, 32});
inline constexpr SlashModel SmashDashDownSlash = SlashModel::Strip(2, 384, 1248, 64, 64, 64, 0.1f, {32, 32});

}  // namespace player_frames

}  // namespace qv

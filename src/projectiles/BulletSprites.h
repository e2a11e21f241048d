// Where the bullets' pictures lie: a band of Common texture 10 (loaded for the whole run) above the enemies'
// stun and mark strips. The content sources name a sprite; the content build copies its texture, first frame,
// frame count and rotation centre into the model and paints the band. A laser's sprite is one pixel wide: it is
// stretched along the laser's length.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/MathTypes.h"

namespace qv {

struct BulletSprite {
    std::string_view Name;
    Rectangle FirstFrame;  // frame n lies n widths further right
    int32_t FrameCount;    // 0 for a still sprite
    Vector2 RotationCenter;
};

inline constexpr int32_t BulletSpriteTextureId = 10;

inline constexpr std::array<BulletSprite, 12> BulletSprites{{
    {"PlayerShot", {0, 1920, 8, 8}, 2, {4, 4}},
    {"PlayerPellet", {32, 1920, 6, 6}, 0, {3, 3}},
    {"PlayerSlug", {48, 1920, 12, 6}, 0, {6, 3}},
    {"PlayerRocket", {64, 1920, 14, 8}, 2, {7, 4}},
    {"PlayerLaser", {96, 1920, 1, 6}, 0, {0, 3}},
    {"EnemyRound", {128, 1920, 8, 8}, 2, {4, 4}},
    {"EnemyAimed", {160, 1920, 10, 6}, 0, {5, 3}},
    {"EnemyLaser", {192, 1920, 1, 8}, 0, {0, 4}},
    {"EnemyBomb", {224, 1920, 12, 12}, 2, {6, 6}},
    {"EnemyShard", {256, 1920, 6, 6}, 0, {3, 3}},
    {"EnemyCoinBag", {272, 1920, 10, 10}, 0, {5, 5}},
    {"PizzaSlice", {288, 1920, 12, 12}, 2, {6, 6}},
}};

}  // namespace qv

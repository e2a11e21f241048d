// A circle on a boss or boss part: a weak spot the player's blows land on, or an attack circle that hurts the
// player. Its timeline switches it on and off; the fight moves it with its owner every step.
#pragma once

#include <cstdint>
#include <string>

#include "platform/MathTypes.h"
#include "projectiles/BulletSeams.h"  // BossColliderType
#include "rooms/Collision.h"

namespace qv {




class BossCollider {
public:
    std::string Name;
    Vector2 Position;  // centre relative to the owner's pivot, before the owner's rotation
    float Radius = 0;
    BossColliderType Type = BossColliderType::WeakSpot;
    bool IsSmashCollider = false;  // what a smashed boss strikes other enemies with
    bool IsActive = false;
    Vector2 TransformedPosition;
    Vector2 PreviousTransformedPosition;
    bool IsVisibleToPlayer = false;
    bool IsVisibleToPlayerN = false, IsVisibleToPlayerNE = false, IsVisibleToPlayerE = false,
         IsVisibleToPlayerSE = false, IsVisibleToPlayerS = false, IsVisibleToPlayerSW = false,
         IsVisibleToPlayerW = false, IsVisibleToPlayerNW = false;

    BossCollider(std::string name, Vector2 position, float radius, BossColliderType type, bool isSmashCollider)
        : Name(std::move(name)), Position(position), Radius(radius), Type(type), IsSmashCollider(isSmashCollider) {}

    BossCollider Copy() const { return BossCollider(Name, Position, Radius, Type, IsSmashCollider); }

    // Line of sight from the centre to the player, and in the wrapping tilesets to the player's eight copies
    // one play field away. No player or no room (collisions null): nothing is visible.
    void UpdateVisibility(const Vector2* playerPosition, const ColliderGrid* collisions, int32_t tileset);
};

}  // namespace qv

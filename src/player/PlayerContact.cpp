// The player's body against the room's contents: the special tiles under it and the drops it stands at.
#include <cmath>

#include "player/Player.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "rooms/SpecialTileObject.h"
#include "state/GameStates.h"
#include "tuning/DropTypes.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int32_t TileColumns = 21, TileRows = 15, TileSize = 16;
constexpr float ShopReachUp = 48;  // an item for sale is reached from below its price tag too
constexpr float DroneShopSide = 16;

bool InsideTiles(int32_t x, int32_t y) { return x >= 0 && x < TileColumns && y >= 0 && y < TileRows; }

}  // namespace

// In the post-game floor challenge the floor of a room still to clear hurts: the player must keep jumping.
void Player::TakeFloorChallenge(float gameTime, Room& room) {
    const GameStates& state = *_services.State;
    if (!state.IsPostGame() || state.PostGameFloorChallenge() == PostGameOptionType::Disabled) return;
    const bool greed = _services.World->IsGreedBlocking();
    if (room.IsRoomCleared() || !_lastCollision.FloorCollision || greed) {
        _currentPostGameFloorTime = 0;
        return;
    }
    _currentPostGameFloorTime += gameTime;
    if (_currentPostGameFloorTime < GameSettings::PostGameFloorTime) return;
    _currentPostGameFloorTime = 0;
    Hit(HitSource{HitSourceType::JumpChallenge, -1, nullptr});
}

// Standing still on a tile does not touch it: walking, jumping or falling over it does, every step.
void Player::TouchSpecialTiles(const StepValues& step, Room& room) {
    SpecialTileGrid* grid = room.SpecialTiles();
    if (!grid) return;
    const int32_t cx = int32_t(_position.X / TileSize), cy = int32_t(_position.Y / TileSize);
    if (!InsideTiles(cx, cy)) return;
    const SpecialTileObject* here = (*grid)[size_t(cy * TileColumns + cx)].get();
    if (!here || !here->Properties()) return;
    const std::shared_ptr<SpecialTileProperties> properties = here->Properties();
    const Rectangle range = here->Range();
    const bool still = _physicsState == PlayerState::OnGround && _subState == PlayerState::None;
    const Vector2 centre = SpecialTileObjectCenter(cx, cy, range);
    // Only the room's own cells of an object of any size, whatever place in it the tile claims.
    const SpecialTileCells cells = ObjectCells(cx, cy, range);
    for (int32_t x = cells.Left; x < cells.Right; ++x) {
        for (int32_t y = cells.Top; y < cells.Bottom; ++y) {
            const SpecialTileObject* cell = (*grid)[size_t(y * TileColumns + x)].get();
            if (!cell || cell->Properties() != properties) continue;
            if (!still) {
                properties->Touch(centre, CollisionAttackType::None);
                if (_isSmashDashing && _currentDashTime > 0) properties->TakeDamage(0, _smashId, centre, false);
            }
            // Once per matching cell: the repeats land while the first hit's invulnerability holds.
            if (properties->IsHarmful() && !step.Blocked) Hit(properties->GetHitSource());
        }
    }
}

void Player::TouchDrops(StepValues& step, Room& room) {
    const std::span<IRoomDrop* const> drops = room.Drops();
    IRoomDrop* touched = nullptr;
    IRoomDrop* firstAlive = nullptr;
    int32_t alive = 0, touchedCount = 0;
    bool touchedForSale = false;
    for (IRoomDrop* drop : drops) {
        if (!drop || !drop->IsAlive()) continue;
        drop->SetIsAlone(false);
        if (!firstAlive) firstAlive = drop;
        ++alive;
        RectangleCollider zone{_collider.X + _position.X, _collider.Y + _position.Y, _collider.Width, _collider.Height};
        const bool forSale = drop->IsPurchaseable(room);
        if (forSale) {
            zone.Y -= ShopReachUp;
            zone.Height += ShopReachUp;
        }
        if (!ColliderHelper::CollideCircle(drop->Position(), IRoomDrop::HitRadius, zone)) {
            drop->SetTouchByPlayer(false);
            continue;
        }
        drop->SetTouchByPlayer(true);
        touched = drop;
        ++touchedCount;
        if (forSale) {
            const bool left = _orientation == SpriteEffects::FlipHorizontally;
            _dronePreferredOffset = drop->Position() - _position;
            _dronePreferredOffset.X += left ? DroneShopSide : -DroneShopSide;
            _lastNonZeroAimingDirection = Vector2(left ? -1.0f : 1.0f, 0);
            touchedForSale = true;
            _currentStandingStillTime = 0;
            _lastNonZeroMoveAimDirection = Vector2(0, -1);  // the slash and smash point at the item
        }
    }
    if (alive == 1 && firstAlive) firstAlive->SetIsAlone(true);
    if (touchedCount >= 2) {
        // Only the nearest stays touched; the first wins a tie.
        float best = 0;
        touched = nullptr;
        for (IRoomDrop* drop : drops) {
            if (!drop || !drop->IsAlive() || !drop->IsTouchByPlayer()) continue;
            const float d = Vector2::Distance(_position, drop->Position());
            if (!touched || d < best) {
                touched = drop;
                best = d;
            }
        }
        for (IRoomDrop* drop : drops)
            if (drop && drop->IsAlive() && drop != touched) drop->SetTouchByPlayer(false);
    }
    step.AtShopItem = touchedForSale;
    IPlayerInterface& hud = *_services.Interface;
    if (touched && touched != _previousTouchedDrop) {
        const int32_t type = touched->DropIndex();
        const bool mod = type >= int32_t(DropItemType::BleedingMod) && type <= int32_t(DropItemType::UnsettleingMod);
        if (mod && !_services.State->HasItemEquiped(DropItemType(type))) hud.InitModChoice(false);
        else hud.StopModChoice();
    } else if (!touched) {
        hud.StopModChoice();
    }
    _previousTouchedDrop = touched;
}

}  // namespace qv

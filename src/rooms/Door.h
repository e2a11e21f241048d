// One of a room's four doors: three tiles long in the room's border, leading to the neighbouring room. It
// closes red and locked when a battle starts, blinks green when the room is cleared, opens when touched, and
// keeps the room's collider grid in step: a closed door is wall, an opening one clears its cells from the
// middle outward. A door can be sealed (not drawn, smoking, broken only by the gun) to hide a secret room, and
// one door of a level can be the boss door (BossDoor.h). The room holds its doors as values and drives them.
#pragma once

#include <optional>
#include <string>

#include "platform/Graphics.h"
#include "player/PlayerAttackType.h"
#include "rooms/BossDoor.h"
#include "rooms/Collision.h"
#include "rooms/DoorTypes.h"

namespace qv {

class IDoorRoom;

class Door {
public:
    static constexpr int DoorTileThickness = 1;  // tiles across the door
    static constexpr int DoorTileHeight = 3;     // tiles along the door
    static constexpr float BaseSealHP = 10;

    // Why a room record's door cannot stand there, or nothing when it can: every cell the door ever writes
    // must lie in the collider grid. Position (0, 0) is "no door" and always fits.
    static std::optional<std::string> PlacementError(DoorType side, Point position);
    // Why this side cannot hold the boss door: the gate has a place and a picture only on the west, east and
    // north sides.
    static std::optional<std::string> BossDoorError(DoorType side);

    // A door of `type` whose first tile is `pos` (top tile of a west or east door, left tile of a north or south
    // one); (0, 0) makes the side doorless (State None). Draws one random number (the first smoke interval).
    Door(DoorType type, Point pos);

    void Seal();    // ten hit points; in the first world it smokes fifteen times as often, as a hint
    void Unseal();
    bool IsSealed() const;
    bool IsLocked() const;           // closed or closing red, and not sealed
    bool IsInDoor(int x, int y) const;  // collider cell (x, y) is under the door, whatever its state

    void Close(bool locked, bool immediate, ColliderGrid& collisions);  // walls the door's cells at once
    void Open(bool immediate);  // only a green door, unless immediate; the cells follow in Update
    bool Unlock();              // red to blinking green; true when it did
    int OpenedColliders() const;  // how many of the six cells along the door are open
    void UpdateColliders(ColliderGrid& collisions, bool force) const;

    // A player attack touched the door: only Blast hurts a seal. True when this hit broke it.
    bool TakeDamage(PlayerAttackType attack, float damage, IDoorRoom& room);
    void ShakeSeal(IDoorRoom& room);  // a few puffs from a sealed ordinary door

    // One step. beatenBossCount serves the boss door only: the level's mini-bosses beaten so far.
    void Update(float gameTime, ColliderGrid& collisions, int beatenBossCount, IDoorRoom& room);
    // Door texture `textureId`; draws nothing while that texture is not loaded.
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition, int textureId) const;
    void DrawOverlay(SpriteBatch& spriteBatch, Vector2 scenePosition, int textureId) const;

    // The boss door: moves it to its side's place, writes its masonry and gives it its locks. Nothing unless
    // IsBossDoor; a south door stays where it is.
    void SetBossLock(int miniBossCount, ColliderGrid& collisions);
    void Hit();  // the boss door's locked feedback

    int CurrentFrame() const { return _currentDoorFrame; }
    int ArrowFrame() const { return _currentArrowFrame; }
    float SealHP() const { return _sealHP; }
    const BossDoor& Boss() const { return _boss; }

    Point Position;
    DoorState State;
    DoorType Type;
    bool IsBossDoor = false;
    RectangleCollider Collider;  // room pixels
    Rectangle ExitZone;          // beyond the door: walking into it leaves the room
    Rectangle Overlay;           // the tiles beyond the door, painted over while it is open

private:
    static constexpr float _doorFrameTime = 0.1f;
    static constexpr float _arrowFrameTime = 0.1f;
    static constexpr float _sealedSmokeMinTime = 3.75f;
    static constexpr float _sealedSmokedMaxTime = 12.0f;  // exclusive
    static constexpr float _sealedHintFactor = 15.0f;    // first-world seals smoke this much more often
    static constexpr float _battleSmokeFactor = 0.125f;  // while enemies are active

    bool IsAbsent() const;
    bool IsVertical() const { return Type == DoorType::West || Type == DoorType::East; }
    float NextSmokeInterval() const;
    Vector2 RandomSmokePoint() const;
    void AnimateDoor(float gameTime);
    void AnimateArrow(float gameTime);
    void Smoke(float gameTime, IDoorRoom& room);
    void AddDebris(Vector2 p, IDoorRoom& room) const;
    void DrawArrow(SpriteBatch& spriteBatch, const Texture2D& texture, Point scene) const;
    const Texture2D* DoorTexture(int textureId) const;

    int _currentDoorFrame = 0;
    float _currentDoorFrameTime = 0;
    int _currentArrowFrame = 0;
    float _currentArrowFrameTime = 0;
    BossDoor _boss;
    float _sealHP = 0;  // sealed while above 0
    float _currentSealedSmokeTime;  // seconds until the next puff
    bool _sealedHint = false;
};

}  // namespace qv

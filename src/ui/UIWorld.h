// What the in-run interface asks of the level being played and of its player, and the few things it tells the
// world. The game's answers read the world manager, the level's player and the tutorial at each call.
#pragma once

#include <memory>

#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"
#include "state/RunState.h"

namespace qv {

class Room;

class IUIWorld {
public:
    virtual ~IUIWorld() = default;
    virtual bool HasPlayer() const = 0;
    virtual bool IsSpecialAttacking() const = 0;
    virtual int SpecialSlashRemaining() const = 0;
    virtual float WeaponCooldown() const = 0;  // 0 just fired, 1 ready
    virtual int WeaponIconId() const = 0;
    virtual int BulletPerReload() const = 0;
    virtual float MaxFuryToReload() const = 0;  // of the dearest weapon; 0 while unknown
    virtual bool HasRoom() const = 0;
    virtual bool IsBossRoom() const = 0;
    // The tutorial's gates on the HUD's pieces.
    virtual bool CanDisplayHP() const = 0;
    virtual bool CanDisplayMoney() const = 0;
    virtual bool CanDisplayWeapon() const = 0;
    virtual bool CanDisplayMap() const = 0;
    // The level's map-state and room grids ([x, y]) and the player's cell; null grids while no level is built.
    virtual const Grid<MapRoomState>* MapState() const = 0;
    virtual const Grid<std::unique_ptr<Room>>* Level() const = 0;
    virtual Point PlayerCell() const = 0;
    virtual bool IsPaused() const = 0;
    virtual bool IsShowingUI() const = 0;
    // The world's side of the pop-ups and the warnings.
    virtual int SelectedUpgrade() const = 0;
    virtual void SetSelectedUpgrade(int upgrade) = 0;
    virtual void BlinkBackgroundLowHP() = 0;
    virtual void Flash(bool dark) = 0;
    virtual void GoToEnding() = 0;
    virtual void InitHubBells() = 0;  // the hub's bells follow the owned skills
};

}  // namespace qv

// What the in-run interface asks of the level being played and of its player, and the few things it tells the
// world. Every answer has a harmless default, so a screen without a level (and a test) needs none of it.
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
    virtual bool HasPlayer() const { return false; }
    virtual bool IsSpecialAttacking() const { return false; }
    virtual int SpecialSlashRemaining() const { return 0; }
    virtual float WeaponCooldown() const { return 1; }  // 0 just fired, 1 ready
    virtual int WeaponIconId() const { return 0; }
    virtual int BulletPerReload() const { return 0; }
    virtual float MaxFuryToReload() const { return 0; }  // of the dearest weapon; 0 while unknown
    virtual bool HasRoom() const { return false; }
    virtual bool IsBossRoom() const { return false; }
    // The tutorial's gates on the HUD's pieces.
    virtual bool CanDisplayHP() const { return true; }
    virtual bool CanDisplayMoney() const { return true; }
    virtual bool CanDisplayWeapon() const { return true; }
    virtual bool CanDisplayMap() const { return true; }
    // The level's map-state and room grids ([x, y]) and the player's cell; null grids while no level is built.
    virtual const Grid<MapRoomState>* MapState() const { return nullptr; }
    virtual const Grid<std::unique_ptr<Room>>* Level() const { return nullptr; }
    virtual Point PlayerCell() const { return {}; }
    virtual bool IsPaused() const { return false; }
    virtual bool IsShowingUI() const { return false; }
    // The world's side of the pop-ups and the warnings.
    virtual int SelectedUpgrade() const { return 0; }
    virtual void SetSelectedUpgrade(int /*upgrade*/) {}
    virtual void BlinkBackgroundLowHP() {}
    virtual void Flash(bool /*dark*/) {}
    virtual void GoToEnding() {}
    virtual void InitHubBells() {}  // the hub's bells follow the owned skills
};

}  // namespace qv

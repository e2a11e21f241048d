// The in-run interface's world with no level: no player, no room, every HUD piece allowed, nothing told back.
// A test derives from it and answers what it looks at.
#pragma once

#include <memory>

#include "ui/UIWorld.h"

namespace qv::test {

struct FakeUIWorld : IUIWorld {
    bool HasPlayer() const override { return false; }
    bool IsSpecialAttacking() const override { return false; }
    int SpecialSlashRemaining() const override { return 0; }
    float WeaponCooldown() const override { return 1; }
    int WeaponIconId() const override { return 0; }
    int BulletPerReload() const override { return 0; }
    float MaxFuryToReload() const override { return 0; }
    bool HasRoom() const override { return false; }
    bool IsBossRoom() const override { return false; }
    bool CanDisplayHP() const override { return true; }
    bool CanDisplayMoney() const override { return true; }
    bool CanDisplayWeapon() const override { return true; }
    bool CanDisplayMap() const override { return true; }
    const Grid<MapRoomState>* MapState() const override { return nullptr; }
    const Grid<std::unique_ptr<Room>>* Level() const override { return nullptr; }
    Point PlayerCell() const override { return {}; }
    bool IsPaused() const override { return false; }
    bool IsShowingUI() const override { return false; }
    int SelectedUpgrade() const override { return 0; }
    void SetSelectedUpgrade(int) override {}
    void BlinkBackgroundLowHP() override {}
    void Flash(bool) override {}
    void GoToEnding() override {}
    void InitHubBells() override {}
};

}  // namespace qv::test

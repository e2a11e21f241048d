// The drone's gun in the game: the equipped weapon's bullet emitter, firing into the player's bullet pool, and
// the magazine values of its pattern with the run's upgrades.
//
// Bullets keep a pointer to the emitter that fired them, and a weapon change builds a new emitter while the old
// one's bullets may still fly: the old emitter is kept until both bullet pools have emptied.
#pragma once

#include <memory>
#include <vector>

#include "player/PlayerSeams.h"

namespace qv {

class BulletEmitter;
class BulletManager;
struct EmitterServices;

class PlayerGun final : public IPlayerGun {
public:
    PlayerGun(GameStates& states, BulletManager& bullets, const EmitterServices& emitters);
    ~PlayerGun() override;
    PlayerGun(const PlayerGun&) = delete;
    PlayerGun& operator=(const PlayerGun&) = delete;

    static PlayerGun& Game();  // over the game's state, bullet manager and catalogs

    void Equip(DropWeaponType weapon, bool newWeapon) override;
    void Reset() override;
    int MagazineCapacity() const override;
    int BulletPerReload() const override;
    float FuryToReload() const override;
    PlayerShot Fire(bool firing, Vector2 position, Vector2 safePosition, Vector2 direction, float gameTime,
                    Room* room) override;
    bool IsFiring() const override;
    bool IsManual() const override;
    SoundEvent ReloadSound() const override;
    float Cooldown() const override;
    float CurrentCooldown() const override;
    int32_t WeaponId() const override;

    const BulletEmitter* Weapon() const { return _weapon.get(); }

private:
    GameStates& _states;
    BulletManager& _bullets;
    const EmitterServices& _emitters;
    std::unique_ptr<BulletEmitter> _weapon;  // null until equipped, or when the catalog has no such pattern
    std::vector<std::unique_ptr<BulletEmitter>> _retired;
};

}  // namespace qv

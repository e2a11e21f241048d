#include "player/PlayerGun.h"

#include <algorithm>

#include "projectiles/BulletEmitter.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/BulletManager.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

PlayerGun::PlayerGun(GameStates& states, BulletManager& bullets, const EmitterServices& emitters)
    : _states(states), _bullets(bullets), _emitters(emitters) {}

PlayerGun::~PlayerGun() = default;

PlayerGun& PlayerGun::Game() {
    static PlayerGun gun(GameStates::Instance(), BulletManager::Instance(), EmitterServices::Game());
    return gun;
}

void PlayerGun::Equip(DropWeaponType weapon, bool newWeapon) {
    const auto& table = GameSettings::Instance().PlayerCompatibleWeapons();
    const size_t index = size_t(weapon) < table.size() ? size_t(weapon) : 0;
    const int32_t id = table[index];
    if (_weapon) _retired.push_back(std::move(_weapon));
    if (_emitters.Catalog->Contains(id))
        _weapon = std::make_unique<BulletEmitter>(id, HitSource{HitSourceType::None, -1, nullptr}, _emitters);
    // Every bullet of a new magazine counts as newly gained (the unsettling draws are made per bullet).
    if (newWeapon) {
        _states.SetPlayerAmmo(0);
        _states.SetPlayerAmmo(MagazineCapacity());
    } else {
        _states.SetPlayerAmmo(_states.PlayerAmmo());
    }
    // The new weapon's fury threshold, from its own values: during a level load the world has no player yet to
    // ask, and its answer of 0 would throw the stored fury away.
    const int perReload = std::max(BulletPerReload(), 1);
    const float missing = float(MagazineCapacity() - _states.PlayerAmmo()) / float(perReload);
    const float threshold = missing < 1.0f ? FuryToReload() * missing : FuryToReload();
    if (_states.PlayerFury() > threshold) _states.SetPlayerFury(std::max(threshold, 0.0f));
}

void PlayerGun::Reset() {
    if (_weapon) _weapon->Reset();
}

int PlayerGun::MagazineCapacity() const {
    return _weapon ? _weapon->Model->MagazineCapacityWithBonus(_states.PlayerMaxAmmoBonus()) : 0;
}

int PlayerGun::BulletPerReload() const {
    return _weapon ? _weapon->Model->BulletPerReloadWithBonus(_states.PlayerMaxAmmoBonus()) : 0;
}

float PlayerGun::FuryToReload() const {
    return _weapon ? _weapon->Model->FuryToReloadWithBonus(_states.PlayerReloadBonus()) : 0;
}

PlayerShot PlayerGun::Fire(bool firing, Vector2 position, Vector2 safePosition, Vector2 direction, float gameTime,
                           Room* room) {
    // Once no bullet flies, no bullet can point at a retired emitter any more.
    if (!_retired.empty() && !_bullets.PlayerPool().HasBullets() && !_bullets.EnemiesPool().HasBullets())
        _retired.clear();
    if (!_weapon) return {};
    const EmitterResult r = _weapon->Update(firing, position, safePosition, direction, Vector2::Zero(), gameTime,
                                            _bullets.PlayerPool(), room, 0, BulletAutoSmashType::None, false);
    return PlayerShot{PlayerShotType(r.Type), r.NewSequence};
}

bool PlayerGun::IsFiring() const { return _weapon && _weapon->IsFiring(); }
bool PlayerGun::IsManual() const { return !_weapon || _weapon->IsManual(); }
SoundEvent PlayerGun::ReloadSound() const { return _weapon ? _weapon->Model->ReloadSound : SoundEvent::None; }
float PlayerGun::Cooldown() const { return _weapon ? _weapon->Cooldown() : 0; }
float PlayerGun::CurrentCooldown() const { return _weapon ? _weapon->CurrentCooldown() : 0; }
int32_t PlayerGun::WeaponId() const { return _weapon ? _weapon->EmitterModelId : -1; }

}  // namespace qv

// The special attack after its trigger: the 0.1 s wind-up, then a series of special slashes, one each 0.2 s or
// faster on slash presses, each jumping onto one enemy; the enemies collect the damage and take it, one after
// the other, once the series ends.
//
// Two rules differ from a plain reading of angles and counts. Angles are compared with their difference
// wrapped to (-pi, pi], so aiming straight left finds an enemy just across the seam at +-pi. And the rule that
// forbids striking the same enemy twice in a row counts the enemies that can be struck, not the list's
// entries: with one hittable enemy left among several entries it is struck every time instead of the series
// ending early.
#include <cmath>

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "player/Player.h"
#include "projectiles/ParticleType.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float FirstReleaseDelay = 0.3f;
constexpr float NextReleaseDelay = 0.1f;
constexpr float SlashCooldownAfterSpecial = 0.3f;

bool Hittable(const IPlayerTarget* e) { return e && e->IsAlive() && e->IsVulnerable(); }

}  // namespace

void Player::SpecialAttack(float gameTime, bool slashing, Vector2 moveAimDirection) {
    if (_currentSpecialAimBumpTime > 0) _currentSpecialAimBumpTime -= gameTime;
    if (_currentSpecialAnticipationTime > 0) {
        _currentSpecialAnticipationTime -= gameTime;
        if (_currentSpecialAnticipationTime <= 0) EndSpecialWindUp();
        return;  // the slashes start in the next step
    }
    if (_currentSpecialSlashRemaining >= 1) StrikeSpecial(gameTime, slashing, moveAimDirection);
}

void Player::EndSpecialWindUp() {
    GameStates& state = *_services.State;
    IPlayerWorld& world = *_services.World;
    _currentSpecialSlashRemaining = state.PlayerSpecialSlash();
    world.SpecialFlash();
    const int destroyed = world.DestroyEnemyBullets();
    if (state.HasChargingFury()) {
        int n = int(std::ceil(float(destroyed) * GameSettings::ChargingFuryConversionRate));
        n = std::min(n, MagazineCapacity() - state.PlayerAmmo());
        if (n >= 1) {
            state.SetPlayerAmmo(state.PlayerAmmo() + n);
            _services.Sound->Play(_services.Gun->ReloadSound());
        }
        if (destroyed > GameSettings::ChargingFuryHPBonusThreshold) state.SetPlayerHP(state.PlayerHP() + 1);
    }
    _services.Particles->AddCommon({int32_t(ParticleType::SpecialAppear), _position});
    world.StartBattle();
    _poundSlashPool.Clear();
    _slashPool.Clear();
    _currentSpecialSlashCooldown = 0;
    _currentSpecialAutoSlashCooldown = _specialAutoSlashCooldown;
    for (IPlayerTarget* e : Targets())
        if (Hittable(e)) e->PrepareSpecial();
}

void Player::StrikeSpecial(float gameTime, bool slashing, Vector2 moveAimDirection) {
    const std::span<IPlayerTarget* const> enemies = Targets();
    _previousSpecialDirection = Vector2::Zero();
    if (_services.State->HasManualOverride() && enemies.size() >= 2) _previousSpecialDirection = moveAimDirection;
    const bool press = slashing && !_previousSlashing;
    const bool strikes = _currentSpecialSlashCooldown <= 0 &&
                         (press || _currentSpecialAutoSlashCooldown <= 0 || _bufferedSpecial);
    if (!strikes) {
        _currentSpecialSlashCooldown -= gameTime;
        _currentSpecialAutoSlashCooldown -= gameTime;
        return;
    }
    _currentSpecialSlashCooldown = _specialSlashCooldown;
    _currentSpecialAutoSlashCooldown = _specialAutoSlashCooldown;
    _bufferedSpecial = false;
    if (IPlayerTarget* target = ChooseSpecialTarget(enemies, moveAimDirection)) {
        --_currentSpecialSlashRemaining;
        target->HitBySpecial();
        SpecialEffects(*target);
    } else {
        _currentSpecialSlashRemaining = 0;  // nothing left to strike: the remaining slashes are lost
    }
    if (_currentSpecialSlashRemaining < 1) FinishSpecialSeries(enemies);
}

IPlayerTarget* Player::ChooseSpecialTarget(std::span<IPlayerTarget* const> enemies, Vector2 moveAimDirection) {
    const int32_t c = int32_t(enemies.size());
    Randomizer& random = Randomizer::Instance();
    auto walk = [&](int32_t r, auto&& take) -> IPlayerTarget* {
        for (int32_t i = 0; i < c; ++i)
            if (IPlayerTarget* e = enemies[size_t((i + r) % c)]; take(e)) return e;
        return nullptr;
    };
    // Every strike draws its walk's start, aimed or not, so the shared generator's later draws do not hang on the
    // aim; the random choice then draws a start of its own.
    const int32_t r = random.Next(c);
    if (_services.State->HasManualOverride() && moveAimDirection != Vector2::Zero() && c >= 2) {
        // The enemies' target marks show the same aim.
        auto inAim = [&](const IPlayerTarget* e) {
            return Hittable(e) &&
                   MathHelper::WithinAngle(e->Position() - _position, moveAimDirection, GameSettings::ManualOverrideAngle);
        };
        int32_t m = 0;
        for (const IPlayerTarget* e : enemies) m += inAim(e);
        IPlayerTarget* t = walk(r, [&](IPlayerTarget* e) {
            return inAim(e) && (!_lastSpecialHit || m < 2 || e != _lastSpecialHit);
        });
        if (t) {
            _lastSpecialHit = t;
            _currentSpecialAimBumpTime = _specialAimBumpTime;
            return t;
        }
    }
    auto candidate = [](const IPlayerTarget* e) { return Hittable(e) && !e->IsExploding(); };
    int32_t h = 0;
    for (const IPlayerTarget* e : enemies) h += candidate(e);
    IPlayerTarget* t = walk(random.Next(c), [&](IPlayerTarget* e) {
        return candidate(e) && (!_lastSpecialHit || h < 2 || e != _lastSpecialHit);
    });
    if (t) _lastSpecialHit = t;
    return t;
}

// The strike's feedback lands on the enemy, or on a random active weak spot of a boss.
void Player::SpecialEffects(IPlayerTarget& target) {
    _services.Sound->Play(SoundEvent::PlayerAttackSuper);
    _services.World->BlinkSpecial();
    _services.World->SpecialShake();
    Vector2 at = target.Position();
    if (target.IsBoss()) {
        const std::span<const TargetCollider> colliders = target.BossColliders();
        int32_t w = 0;
        for (const TargetCollider& c : colliders) w += c.IsActive && c.Type == TargetColliderType::WeakSpot;
        if (w > 0) {
            int32_t j = Randomizer::Instance().Next(w);
            for (const TargetCollider& c : colliders)
                if (c.IsActive && c.Type == TargetColliderType::WeakSpot && j-- == 0) {
                    at = c.TransformedPosition;
                    break;
                }
        }
    }
    _services.Particles->AddCommon({int32_t(ParticleType::SpecialAttackHit), at});
    _services.Particles->AddCommon({int32_t(ParticleType::SpecialSlashThrough), at,
                                    Randomizer::Instance().NextFloat() * TwoPi});
}

void Player::FinishSpecialSeries(std::span<IPlayerTarget* const> enemies) {
    _services.World->SpecialFlash();
    _services.Particles->AddCommon({int32_t(ParticleType::SpecialAppear), _position});
    _services.World->SpecialFreeze();
    int32_t released = 0;
    for (IPlayerTarget* e : enemies)
        if (Hittable(e)) e->FinishSpecial(FirstReleaseDelay + NextReleaseDelay * float(released++));
    const float next = FirstReleaseDelay + NextReleaseDelay * float(released);
    _currentSpecialCooldown = next;
    _currentAutoUnsealTime = next;
    _currentSlashCooldown = SlashCooldownAfterSpecial;
    _bufferedSpecial = false;
}

}  // namespace qv

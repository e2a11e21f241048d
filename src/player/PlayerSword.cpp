// The sword's part of the step: the target search and the two aims, then the smash, the slash, the ground-pound
// waves and the dash, each started from a press (or a press buffered while it could not act yet), and the attack
// inputs remembered for the next step's presses.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "app/MathHelper.h"
#include "player/Player.h"
#include "player/PlayerAttackType.h"
#include "projectiles/ParticleType.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float W = Player::RoomWidth, H = Player::RoomHeight;

// The copies an attack circle is repeated at in the wrapping worlds.
constexpr Vector2 AttackCopyOffsets[] = {{0, H}, {0, -H}, {W, 0}, {-W, 0}, {-W, H}, {W, -H}, {W, H}, {-W, -H}};

// The copies a fighter is offered to the assists at, each with the sight it is seen through.
struct SearchCopy {
    Vector2 Offset;
    WrapSight Sight;
};
// Y grows downward, so the copy moved up by H carries S and the one moved right by W carries W:
// the sight is the compass point opposite to the offset. Each pair must stay together, or a copy
// would be judged by the visibility of another one.
constexpr SearchCopy SearchCopies[] = {
    {{0, -H}, WrapSight::S}, {{W, -H}, WrapSight::SW}, {{W, 0}, WrapSight::W},   {{W, H}, WrapSight::NW},
    {{0, H}, WrapSight::N},  {{-W, H}, WrapSight::NE}, {{-W, 0}, WrapSight::E}, {{-W, -H}, WrapSight::SE},
};

// About 30 degrees. Straight down is Pi / 2 = 1.571, so an aim at 1.2 lies 0.371 away and counts
// as down, while one at 0.9 lies 0.671 away and does not.
constexpr float DownwardDashTolerance = 0.523f;  // radians either side of straight down
constexpr float SmashStrikeRumbleForce = 0.7f, SmashStrikeRumbleTime = 0.35f;
// Serves twice in DashDust: the feet may be this far above the floor level and still splash, and
// the splash is drawn this far above it.
constexpr float WaterMargin = 4;
constexpr float SinkLeft = 112, SinkRight = 224;

float Angle(Vector2 v) { return MathHelper::Atan2(v.Y, v.X); }
bool IsFinite(Vector2 v) { return std::isfinite(v.X) && std::isfinite(v.Y); }

}  // namespace

// The sum is made in 64 bits so that adding 1 cannot overflow before the remainder is taken.
// 4294967294 is followed by 0, so 4294967295 is never handed out.
uint32_t Player::NextAttackId(uint32_t id) {
    return uint32_t((uint64_t(id) + 1) % uint64_t(4294967295u));
}

// --- Aim and target search -----------------------------------------------------------------------------------

void Player::SearchTargets(StepValues& step, float gameTime, Vector2 moveAimDirection, Vector2 aimingDirection) {
    // A zero input leaves the last direction in place, so an attack without any movement input
    // still has somewhere to point.
    if (moveAimDirection != Vector2::Zero()) _lastNonZeroMoveAimDirection = Vector2::Normalize(moveAimDirection);
    // An attack right after a wall jump points away from the wall.
    if (step.WallJumped) _lastNonZeroMoveAimDirection = Vector2(step.WallJumpedDirection, 0);

    const bool warp = IsWarpWorld();
    // The results of the previous step are dropped before the search, so a fighter that has died
    // since cannot be kept as the best one.
    _slashAimAssistBestEnemy = _slashBackAimAssistBestEnemy = nullptr;
    _slashAimAssistBestBoss = _slashBackAimAssistBestBoss = nullptr;
    _bestSlashAssistAngle = _bestBackSlashAssistAngle = LargestFloat;
    for (const IPlayerTarget* enemy : Targets()) {
        if (!enemy || !enemy->IsAlive()) continue;
        const std::span<const TargetCollider> colliders = enemy->BossColliders();
        // A boss is searched circle by circle, weak spots and attack colliders alike. One that has
        // no colliders at the moment falls to the other branch and is offered by its position,
        // like an ordinary enemy.
        if (enemy->IsBoss() && !colliders.empty()) {
            for (const TargetCollider& c : colliders) {
                UpdateSlashAssist(c.TransformedPosition, *enemy, &c);
                // In a wrapping world a target beyond the edge may be the nearer one, so each is
                // offered nine times: where it stands and at the eight shifted copies.
                if (warp)
                    for (const SearchCopy& copy : SearchCopies)
                        UpdateSlashAssist(c.TransformedPosition + copy.Offset, *enemy, &c);
            }
        } else {
            UpdateSlashAssist(enemy->Position(), *enemy, nullptr);
            if (warp)
                for (const SearchCopy& copy : SearchCopies)
                    UpdateSlashAssist(enemy->Position() + copy.Offset, *enemy, nullptr);
        }
    }
    // With nothing found in front, the target behind takes the front slot. It is moved rather than
    // copied, so the same fighter never fills both slots.
    if (!_slashAimAssistBestEnemy && _slashBackAimAssistBestEnemy) {
        _slashAimAssistBestEnemy = _slashBackAimAssistBestEnemy;
        _slashAimAssistBestBoss = _slashBackAimAssistBestBoss;
        _slashBackAimAssistBestEnemy = nullptr;
        _slashBackAimAssistBestBoss = nullptr;
    }

    // The second search feeds the automatic aim and the dash and smash snapping. It keeps its own
    // bests and is stricter than the slash search: exploding fighters are skipped too.
    _bestVisibleAngle = _bestNonVisibleAngle = _bestDashSnappingAngle = _bestSmashSnappingAngle = LargestFloat;
    _foundVisibleEnemy = _foundNonVisibleEnemy = false;
    _autoAimVisibleDirection = _autoAimNonVisibleDirection = Vector2::Zero();
    _dashSnappedEnemyPosition = _smashSnappedEnemyPosition = Vector2::Zero();
    _dashSnappedEnemy = _smashSnappedEnemy = nullptr;
    for (const IPlayerTarget* enemy : Targets()) {
        if (!enemy || !enemy->IsAlive() || enemy->IsExploding()) continue;
        const std::span<const TargetCollider> colliders = enemy->BossColliders();
        if (enemy->IsBoss() && !colliders.empty()) {
            for (const TargetCollider& c : colliders) {
                if (c.Type != TargetColliderType::WeakSpot) continue;  // attack colliders are never aimed at
                UpdateAimingAssist(c.TransformedPosition, c.IsVisibleToPlayer(WrapSight::Self), *enemy, &c);
                if (warp)
                    for (const SearchCopy& copy : SearchCopies)
                        UpdateAimingAssist(c.TransformedPosition + copy.Offset, c.IsVisibleToPlayer(copy.Sight),
                                           *enemy, &c);
            }
        } else {
            UpdateAimingAssist(enemy->Position(), enemy->IsVisibleToPlayer(WrapSight::Self), *enemy, nullptr);
            if (warp)
                for (const SearchCopy& copy : SearchCopies)
                    UpdateAimingAssist(enemy->Position() + copy.Offset, enemy->IsVisibleToPlayer(copy.Sight), *enemy,
                                       nullptr);
        }
    }

    // The timer climbs while the stick aims and runs back to 0 afterwards, clamped at both ends.
    // The direction is stored only while aiming, so the last one remains available during the way
    // back.
    step.StickAiming = aimingDirection != Vector2::Zero() && _services.World->AimsWithStick();
    if (step.StickAiming) {
        _currentStickAimTime = std::min(_currentStickAimTime + gameTime, _stickAimingAppearTime);
        _stickAimingDirection = aimingDirection;
    } else {
        _currentStickAimTime = std::max(_currentStickAimTime - gameTime, 0.0f);
    }

    // The player's own aim comes first, then the visible enemy, then the one out of sight, and the
    // last movement direction when neither was found. A zero or non-finite result leaves the
    // previous aiming direction untouched.
    Vector2 aim = aimingDirection;
    if (aim == Vector2::Zero()) {
        if (!_foundVisibleEnemy && !_foundNonVisibleEnemy) aim = _lastNonZeroMoveAimDirection;
        else if (_foundVisibleEnemy) aim = _autoAimVisibleDirection;
        else aim = _autoAimNonVisibleDirection;
    }
    if (aim != Vector2::Zero() && IsFinite(aim)) _lastNonZeroAimingDirection = Vector2::Normalize(aim);
}

// --- Sword attacks ---------------------------------------------------------------------------------------------

bool Player::AttackWithCopies(Vector2 position, Vector2 direction, float radius, PlayerAttackType attack, Room& room,
                              Vector2 snappedTargetPosition, uint32_t attackID, bool copiesTouchRoom) {
    // The circle and its copies share one attack number, and a target reacts to a number at most
    // once, so an enemy reached by two of the nine circles is still hit once.
    bool hit = Attack(position, direction, radius, attack, &room, snappedTargetPosition, attackID);
    if (!IsWarpWorld()) return hit;
    // The compound assignment calls Attack for each copy even after a hit; a short-circuiting ||
    // would skip the remaining ones. With copiesTouchRoom false the copies get a null room, which
    // leaves the room to the circle at the real position.
    for (Vector2 offset : AttackCopyOffsets)
        hit |= Attack(position + offset, direction, radius, attack, copiesTouchRoom ? &room : nullptr,
                      snappedTargetPosition, attackID);
    return hit;
}

float Player::SmashRadius() const {
    return _services.State->HasLargerSmash() ? _bigSmashColliderRadius : _smashColliderRadius;
}

// Turns a dash into a smash dash. Both the dash and the smash can call it, and _dashDirection must
// be final by then because the shake follows it.
void Player::StartSmashDash() {
    _isSmashDashing = true;
    // Both upgrades are fractions of the base value, not of each other. With a base of 10 and
    // fractions of 0.5 and 0.2 the cooldown is 10 + 5 - 2 = 13, whichever is applied first.
    const float cooldown = GameSettings::SmashDashCooldown;
    _currentSmashDashCooldown = cooldown;
    if (_services.State->HasRisingStrike())
        _currentSmashDashCooldown += cooldown * GameSettings::RisingStrikeCooldownModifier;
    if (_services.State->HasSwiftStrike()) _currentSmashDashCooldown -= cooldown * GameSettings::SwiftStrikeBonus;
    _services.Sound->Play(SoundEvent::PlayerAttackRisingStrike);
    _services.Combat->Freeze(PlayerFreeze::Short);
    _services.Combat->Shake(PlayerShake::Small, _dashDirection);
}

// The order matters: the smash goes first, so a wind-up begun in this step already holds back the
// slash, and the dash goes last, so it can still turn that wind-up into a smash dash.
void Player::SwordAttacks(float gameTime, const StepValues& step, bool slashing, bool smashing, bool dashing,
                          bool specialAttacking, Room& room) {
    const bool rawSlashing = slashing;
    // Attack gate: the special's wind-up and a blocked step release the sword's buttons.
    if (_currentSpecialAnticipationTime > 0 || step.Blocked) slashing = smashing = dashing = false;
    (void)specialAttacking;  // remembered by the step after the special attack's trigger
    _slashPool.Update(gameTime);

    SmashStep(gameTime, step, smashing, dashing, room);
    SlashStep(step, slashing, room);
    _poundSlashPool.Update(gameTime, room, *this);
    DashStep(step, smashing, dashing, room);

    // The gated values are remembered, not the raw ones. A button held while the gate is closed
    // was stored as released, so it counts as a new press on the first step after the gate opens.
    _previousDashing = dashing;
    _previousSlashing = slashing;
    _previousSmashing = smashing;
    if (_currentSpecialSlashRemaining >= 1) _previousSlashing = rawSlashing;  // the special attack sees presses
    // Forgetting the held button once the cooldown is over makes it look newly pressed in the next
    // step, which repeats the slash at the pace of the cooldown. It must come after the
    // assignments above, which would overwrite it.
    if (UserPreferences::Instance().AutoRepeat() && _currentSlashCooldown <= 0) _previousSlashing = false;
}

// A press starts the wind-up, which then runs on whether or not the button stays down. Crossing
// _smashAnticipation triggers the strike and the recovery, and no new smash starts until both the
// recovery and the cooldown have run out.
void Player::SmashStep(float gameTime, const StepValues& step, bool smashing, bool dashing, Room& room) {
    GameStates& state = *_services.State;
    const bool pressed = smashing && !_previousSmashing;
    const bool dashRuns = _currentDashTime > 0;
    // The smash pressed just after the dash. The age of the dash is its full time less what
    // remains: a dash of 0.2 with 0.15 left is 0.05 old. DashStep handles the opposite order.
    const bool youngDash = dashing && dashRuns && state.HasSmashDash() &&
                           _dashTime - _currentDashTime <= _smashDashingTolerance;
    bool strike = false;
    const bool runs = (pressed || _bufferedSmash || _currentSmashAnticipation > 0) && _currentSmashCooldown <= 0 &&
                      _currentSmashRecovery <= 0 && (!dashRuns || (youngDash && _currentSmashDashCooldown <= 0));
    if (runs) {
        Vector2 d = _lastNonZeroMoveAimDirection;
        if (youngDash) {
            StartSmashDash();
            d = _dashDirection;
        } else {
            _isSmashDashing = false;
        }
        // First step of the wind-up only. The number taken here also serves the strike, so the
        // fighters can connect the anticipation with the blow that follows.
        if ((pressed || _bufferedSmash) && _currentSmashAnticipation <= 0) {
            _smashUp = d.Y < 0;
            _slashPosition = _position + d * _smashColliderDistance;
            _lockedSmashDirection = d;
            _smashId = NextAttackId(_smashId);
            AttackWithCopies(_slashPosition, d, SmashRadius(), PlayerAttackType::SmashAnticipation, room,
                             Vector2::Zero(), _smashId, false);
            if (_isSmashDashing) _slashPool.Add(_smashUp ? _smashDashUpSlash : _smashDashDownSlash, Angle(d));
        }
        // The time is added further down, so it is still 0 on the first step and the sound starts
        // once per smash.
        if (_currentSmashAnticipation <= 0) _smashSound.Start(*_services.Sound, SoundEvent::PlayerSmash);
        // Repeated on each step of the wind-up, so a falling player gathers no downward speed
        // while preparing the blow.
        if (_physicsState == PlayerState::Falling) {
            _speed.Y = 0;
            _airControl = true;
        }
        // The aim can still be corrected during the first part of the wind-up. After
        // _lockedSmashTime the stored direction stands, however the player moves.
        if (_currentSmashAnticipation <= _lockedSmashTime) _lockedSmashDirection = d;
        _bufferedSmash = false;
        const float before = _currentSmashAnticipation;
        _currentSmashAnticipation += gameTime;
        // Comparing the time before and after finds the single step that crosses the limit: with a
        // limit of 0.25, going from 0.24 to 0.256 strikes. A smash dash goes straight to recovery
        // without a strike, since DashStep deals its hits.
        if ((_currentSmashAnticipation >= _smashAnticipation && before < _smashAnticipation) || _isSmashDashing) {
            _currentSmashRecovery = _smashRecovery;
            _currentSmashAnticipation = 0;
            if (!_isSmashDashing) strike = true;
        }
    } else if (_currentSmashRecovery > 0) {
        _currentSmashRecovery -= gameTime;
    } else if (!smashing) {
        _currentSmashAnticipation = 0;
    }
    if (strike && _currentSmashCooldown <= 0 && _currentDashTime <= 0) SmashStrike(step, room);
}

// The circle and the drawn slash follow the direction locked in the wind-up, while the shake and
// the push afterwards follow the current movement aim.
void Player::SmashStrike(const StepValues& step, Room& room) {
    _currentSmashCooldown = _smashCooldown;
    const Vector2 d = _lastNonZeroMoveAimDirection;
    TryUnlockEnemy();
    const Vector2 locked = _lockedSmashDirection;
    const bool larger = _services.State->HasLargerSmash();
    const SlashModel& model = larger ? (_smashUp ? _bigSmashUpSlash : _bigSmashDownSlash)
                                     : (_smashUp ? _smashUpSlash : _smashDownSlash);
    _slashPool.Add(model, Angle(locked));
    _slashPosition = _position + locked * _smashColliderDistance;
    // A zero vector stands for no snapped target.
    const Vector2 snapped =
        _smashSnappedEnemy && _smashSnappedEnemy->IsAlive() ? _smashSnappedEnemyPosition : Vector2::Zero();
    // Unlike the anticipation and the slash, the strike lets its wrapped copies reach the room as
    // well.
    const bool hit =
        AttackWithCopies(_slashPosition, locked, SmashRadius(), PlayerAttackType::Smash, room, snapped, _smashId, true);
    _services.Combat->Shake(hit ? PlayerShake::Medium : PlayerShake::Small, d);
    if (hit) _services.World->Vibrate(SmashStrikeRumbleForce, SmashStrikeRumbleTime);
    if (_physicsState == PlayerState::Falling) {
        _speed.Y = 0;
        _airControl = true;
    }
    // A smash that lands gives no push; the forced movement below belongs to a miss.
    if (hit) {
        _currentSmashBlockedTime = 0.2f;
        return;
    }
    // A forced movement or a dash that is already running is not replaced.
    const bool free = _currentSlashHitForcedDirectionTime <= 0 && _currentDashTime <= 0;
    if (!free) return;
    if (_slashAimAssistLockedEnemy) {
        _slashHitForcedDirection = d;
        if (d != Vector2::Zero()) {
            _slashHitForcedDirection = Vector2::Normalize(d);
            _currentSlashHitForcedDirectionTime = _slashHitForcedDirectionTime;
            FaceAlong(_slashHitForcedDirection);
        }
    } else {
        // On the ground the push goes the way the player faces, and keeps the upward aim when not
        // running: facing right and aiming at (0, -1) gives (1, -1), normalized to about (0.707,
        // -0.707) before the amplification. In the air it follows the aim. A shop item at hand
        // removes the facing part and the push in the air.
        const bool onGround = _physicsState == PlayerState::OnGround;
        Vector2 push = Vector2::Zero();
        if (onGround && _subState != PlayerState::Running && d.Y < 0) push = d;
        if (onGround && !step.AtShopItem) push.X = _orientation == SpriteEffects::FlipHorizontally ? -1.0f : 1.0f;
        else if (!onGround && !step.AtShopItem) push = d;
        if (push != Vector2::Zero()) {
            push = Vector2::Normalize(push) * _smashHitForcedAmplification;
            if (!step.BlockingMovement) _currentSlashHitForcedDirectionTime = _smashHitForcedDirectionTime;
        }
        _slashHitForcedDirection = push;
    }
    if (!IsFinite(_slashHitForcedDirection)) _slashHitForcedDirection = Vector2::Zero();
}

// A direction with X = 0 turns the player to the right, so a caller that wants to keep the facing
// on a vertical move has to test X first, as StartDash does.
void Player::FaceAlong(Vector2 direction) {
    if (_physicsState == PlayerState::WallSliding) return;
    _orientation = direction.X < 0 ? SpriteEffects::FlipHorizontally : SpriteEffects::None;
}

void Player::SlashStep(const StepValues& step, bool slashing, Room& room) {
    (void)step;
    const bool pressed = slashing && !_previousSlashing;
    const bool starts = (pressed || _bufferedSlash) && _currentSlashCooldown <= 0 && _currentDashTime <= 0 &&
                        _currentSmashAnticipation <= 0 && _currentSmashRecovery <= 0;
    // A press that comes during the cooldown or a smash is remembered and starts the slash as soon
    // as it can. During a dash, or with _dontBufferSlash set, it is dropped.
    if (!starts) {
        if (pressed && _currentDashTime <= 0 && !_dontBufferSlash) _bufferedSlash = true;
        return;
    }
    _bufferedSlash = false;
    _currentSlashCooldown = _slashCooldown;
    _currentSlashAnimationTime = _slashAnimationTime;
    // Slashes that follow each other within the reset time step through the list and wrap around:
    // with three entries the index goes 0, 1, 2, 0. After a pause the series begins again at 0.
    if (_currentBaseSlashComboResetTime <= 0) {
        _baseSlashId = 0;
        _slashAnimationTick = false;
    } else {
        _slashAnimationTick = !_slashAnimationTick;
        _baseSlashId = (_baseSlashId + 1) % int32_t(_baseSlash.size());
    }
    _currentBaseSlashComboResetTime = _baseSlashComboResetTime;
    _currentSmashAnticipation = 0;
    _currentSmashRecovery = 0;

    Vector2 s = _lastNonZeroMoveAimDirection;
    // On a wall the slash goes along the climb, or away from the wall when the player is not
    // climbing.
    if (_physicsState == PlayerState::WallSliding) {
        if (_subState == PlayerState::ClimbingUp) s = Vector2(0, -1);
        else if (_subState == PlayerState::ClimbingDown) s = Vector2(0, 1);
        else s = Vector2(_wallJumpDirection, 0);
    }
    TryUnlockEnemy();
    // The first pointer that is set wins. Boss colliders come before the fighters because a boss
    // is struck at one of its circles, not at its own position.
    bool hasTarget = true;
    Vector2 target;
    if (_slashAimAssistLockedBoss) target = _slashAimAssistLockedBoss->TransformedPosition;
    else if (_slashAimAssistBestBoss) target = _slashAimAssistBestBoss->TransformedPosition;
    else if (_slashAimAssistLockedEnemy) target = _slashAimAssistLockedEnemy->Position();
    else if (_slashAimAssistBestEnemy) target = _slashAimAssistBestEnemy->Position();
    else hasTarget = false;
    if (hasTarget) {
        // The target replaces the direction chosen above. If the player stands exactly on it the
        // offset is zero and is not normalized: the circle then lies on the player and the angle
        // is 0.
        s = GetBestWarpedEnemyPosition(target) - _position;
        if (s != Vector2::Zero()) s = Vector2::Normalize(s);
    }
    _slashPool.Add(*_baseSlash[size_t(_baseSlashId)], Angle(s));
    _slashPosition = _position + s * _slashColliderDistance;
    _slashId = NextAttackId(_slashId);
    AttackWithCopies(_slashPosition, s, _slashColliderRadius, PlayerAttackType::Slash, room, Vector2::Zero(), _slashId,
                     false);
    _services.Sound->Play(SoundEvent::PlayerSlash);
    if (_physicsState == PlayerState::Falling) {
        _speed.Y = 0;
        _airControl = true;
    }
    // Lunge toward a locked target.
    if (_slashAimAssistLockedEnemy && _currentSlashHitForcedDirectionTime <= 0 && _currentDashTime <= 0) {
        _slashHitForcedDirection = s;
        if (s != Vector2::Zero()) {
            _slashHitForcedDirection = Vector2::Normalize(s);
            _currentSlashHitForcedDirectionTime = _slashHitForcedDirectionTime;
            FaceAlong(_slashHitForcedDirection);
        }
    }
}

void Player::DashStep(const StepValues& step, bool smashing, bool dashing, Room& room) {
    GameStates& state = *_services.State;
    const bool pressed = dashing && !_previousDashing;
    // The smash pressed just before the dash: the dash may interrupt the wind-up while it is still
    // young. Without this the wind-up would hold the dash back.
    const bool smashSideSmashDash = state.HasSmashDash() && smashing &&
                                    _currentSmashAnticipation <= _smashDashingTolerance &&
                                    _currentSmashDashCooldown <= 0;
    // The long-dash window overrides the cooldown.
    const bool cooled = _currentDashCooldown <= 0 || _currentLongDashTolerance > 0;
    const bool starts = _currentDashTime <= 0 && (pressed || _bufferedDash) && cooled && _currentSmashRecovery <= 0 &&
                        (_currentSmashAnticipation <= 0 || smashSideSmashDash);
    if (starts) {
        StartDash(step, smashSideSmashDash, room);
    } else if (pressed && _currentDashTime <= 0 && cooled) {
        // Only a smash wind-up or recovery can have prevented the start here, so the press waits
        // for its end. A press during the cooldown is not remembered.
        _bufferedDash = true;
        // Early in a wind-up only a smash dash may come of it.
        const bool smashDashReady = state.HasSmashDash() && _currentSmashDashCooldown <= 0;
        if (!smashDashReady && _currentSmashAnticipation > 0 && _currentSmashAnticipation <= _smashDashingTolerance)
            _bufferedDash = false;
    }
    // Also runs in the step that started the dash, so the first step already hits. The circle
    // moves with the player but the numbers stay the same, so a fighter reacts once to the dash
    // and once to the smash dash.
    if (_currentDashTime > 0) {
        _slashPosition = _position + _dashDirection * _dashColliderDistance;
        if (_isSmashDashing)
            Attack(_slashPosition, _dashDirection, _smashDashColliderRadius, PlayerAttackType::SmashDash, &room,
                   Vector2::Zero(), _smashId);
        Attack(_slashPosition, _dashDirection, _slashColliderRadius, PlayerAttackType::Dash, &room, Vector2::Zero(),
               _dashId);
    }
}

void Player::StartDash(const StepValues& step, bool smashSideSmashDash, Room& room) {
    GameStates& state = *_services.State;
    _bufferedDash = false;
    _services.Particles->ClearHair();
    _dashId = NextAttackId(_dashId);
    _dashDistance = _dashDefaultDistance;
    _dashTime = _dashDefaultTime;
    if (_currentLongDashTolerance > 0) {
        _dashDistance = _longDashDistance;
        // Time grows with distance to keep the speed constant: if 100 pixels take 0.2, a long dash
        // of 150 takes 0.3.
        _dashTime = _dashDistance / _dashDefaultDistance * _dashDefaultTime;
    }
    _dashDirection = step.DashAim;
    _speed.Y = 0;
    _airControl = false;
    _currentJumpPinnacleFreezeTime = 0;
    _currentDashParticleTime = _dashParticleDelay;
    _currentSlashHitForcedDirectionTime = 0;
    float a = Angle(_dashDirection);
    // An aim close enough to straight down becomes exactly down. This branch skips the enemy
    // snapping and the wall and ground corrections, which belong to the other directions.
    if (std::fabs(Pi / 2 - a) <= DownwardDashTolerance) {
        a = Pi / 2;
        _dashDirection = Vector2(0, 1);
        const bool groundPound = state.HasGroundPound();
        float offset = 0;
        if (ColliderHelper::IsOnLightFloor(_position, _collider, Vector2(0, 1), room.Collisions(), offset)) {
            _position.X += offset;
            _currentIgnoreLightFloorTime = _ignoreLightFloorDashTime;  // drops through the platform
            if (groundPound) _dashDistance = ColliderHelper::GetFloorDistance(_position, _collider, room.Collisions(), true);
        } else if (groundPound) {
            _dashDistance = ColliderHelper::GetFloorDistance(_position, _collider, room.Collisions(), false);
        }
        // A ground pound reaches down to the floor but is never shorter than a normal dash. With a
        // default of 100 pixels in 0.2, a floor 300 below takes 0.6, and one 40 below still gives
        // 100 in 0.2.
        if (groundPound) {
            _dashDistance = std::max(_dashDistance, _dashDefaultDistance);
            _dashTime = _dashDistance / _dashDefaultDistance * _dashDefaultTime;
        }
    } else {
        if (_dashSnappedEnemy && _dashSnappedEnemy->IsAlive()) {
            const Vector2 toward = _dashSnappedEnemyPosition - _position;
            if (toward != Vector2::Zero()) _dashDirection = Vector2::Normalize(toward);
        }
        // The part of the dash that points into the wall is removed: with the wall on the left,
        // (-0.6, -0.8) becomes (0, -1). If nothing is left, the dash goes up when climbing up and
        // down otherwise.
        if (_physicsState == PlayerState::WallSliding &&
            ((_wallJumpDirection > 0 && _dashDirection.X <= 0) || (_wallJumpDirection < 0 && _dashDirection.X >= 0))) {
            _dashDirection.X = 0;
            if (_dashDirection.Y != 0) _dashDirection = Vector2::Normalize(_dashDirection);
            else _dashDirection = Vector2(0, _subState == PlayerState::ClimbingUp ? -1.0f : 1.0f);
        }
        // The ground takes away the downward part: (0.8, 0.6) becomes (1, 0). A snapped target
        // straight below leaves nothing, and the dash then goes the way the player faces.
        if (_physicsState == PlayerState::OnGround && _dashDirection.Y > 0) {
            _dashDirection.Y = 0;
            if (_dashDirection.X != 0) _dashDirection = Vector2::Normalize(_dashDirection);
            else _dashDirection = Vector2(_orientation == SpriteEffects::FlipHorizontally ? -1.0f : 1.0f, 0);
        }
        a = Angle(_dashDirection);
    }
    // Has to be read before the wind-up is cleared below, as that time tells a smash dash from a
    // plain one.
    if (_currentSmashAnticipation > 0 && smashSideSmashDash) {
        StartSmashDash();
        _smashUp = _dashDirection.Y < 0;
        _slashPool.Add(_smashUp ? _smashDashUpSlash : _smashDashDownSlash, a);
        _slashPosition = _position + _dashDirection * _smashColliderDistance;
    } else {
        _isSmashDashing = false;
    }
    _currentSmashAnticipation = 0;  // a dash ends a smash wind-up
    _currentSmashRecovery = 0;
    if (_physicsState != PlayerState::WallSliding && _dashDirection.X != 0) FaceAlong(_dashDirection);
    // Must come after FaceAlong, whose facing the dust copies, and before the state turns to
    // Falling, because DashDust does nothing unless the player is on the ground.
    DashDust(a, room);
    _subState = PlayerState::None;
    _physicsState = PlayerState::Falling;
    _slashPool.Add(_dashSlash, a);
    _currentDashCooldown = _dashCooldown;
    _currentDashTime = _dashTime;
    _currentLongDashTolerance = 0;
    _services.Sound->Play(SoundEvent::PlayerDash);
}

// A dash out of the hub's water or a sink's throws up a splash.
void Player::DashDust(float angle, const Room& room) {
    // Brings the angle into 0 .. 2 Pi for the sector tests below: straight up, -Pi / 2, becomes 3
    // Pi / 2.
    if (angle < 0) angle += 2 * Pi;
    const bool watery = IsTileset(GameSettings::HubTileset) || room.Type() == RoomType::Sink;
    if (_physicsState != PlayerState::OnGround || !watery) return;
    const float floorLevel = float(ColliderHelper::GetFloorLevel(room.Collisions()));
    if (_position.Y + _collider.Y + _collider.Height < floorLevel - WaterMargin) return;
    // Each sector is 90 degrees wide, and the rightward one is split where the angle wraps at 0. A
    // downward dash matches neither test and makes no splash.
    const bool horizontal = angle < Pi / 4 || angle > 7 * Pi / 4 || (angle > 3 * Pi / 4 && angle < 5 * Pi / 4);
    const bool upward = angle >= 5 * Pi / 4 && angle <= 7 * Pi / 4;
    if (!horizontal && !upward) return;
    PlayerParticle dust{int32_t(horizontal ? ParticleType::HubDashFromGround : ParticleType::HubJump),
                        Vector2(_position.X, floorLevel - WaterMargin), 0,
                        horizontal ? _orientation : SpriteEffects::None};
    // The basin is narrower than the room, so the splash is cut off at its sides.
    if (room.Type() == RoomType::Sink) {
        dust.Cropped = true;
        dust.Left = SinkLeft;
        dust.Right = SinkRight;
    }
    _services.Particles->AddCommon(dust);
    _services.Sound->Play(SoundEvent::PlayerDashOutWater);
}

}  // namespace qv

/*
 * Builds a fighter from its record, resets it for play and answers what others ask about its
 * state. Copy creates the object with its weapons and position, and InitGameplay then rolls its
 * timers, applies the post-game options and picks the starting weapon, so it has to run before the
 * fighter is stepped. The _actual fields hold the record's values for the weapon in use and change
 * together with it in UseBaseWeapon and UseAltWeapon. Neighbours such as sound, random numbers and
 * weapon making are reached through EnemyServices, and the movement and attack steps through
 * EnemyBehaviour, so both can be replaced.
 */
#include "enemies/Enemy.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "app/Randomizer.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/EnemyEmitterWeapon.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/BulletManager.h"
#include "enemies/PlayerDistanceManager.h"
#include "audio/SoundHelper.h"
#include "gfx/TextureManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "story/TutorialManager.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Serves as a timer that will not run out in play and as damage that no life withstands.
constexpr float LargestFloat = std::numeric_limits<float>::max();

// The enemy's own movement, attacks and knock-back steps; damage reaches it through EnemyDamage.cpp.
class GameBehaviour final : public EnemyBehaviour {
public:
    // The distance is narrowed to 16 bits here and below, so it has to stay within 32767 to arrive
    // unchanged.
    void NextMoveAction(Enemy& enemy, int distance) override { enemy.NextMoveAction(int16_t(distance)); }
    void GetDirectionAndSpeed(Enemy& enemy, int distance, Vector2 playerPosition, float gameTime,
                              Vector2& moveDirection, Vector2& bestCornerDirection, float& moveSpeed) override {
        enemy.GetDirectionAndSpeed(int16_t(distance), playerPosition, gameTime, moveDirection, bestCornerDirection,
                                   moveSpeed);
    }
    void Move(Enemy& enemy, Vector2 moveDirection, Vector2 bestCornerDirection, float moveSpeed, Room& room,
              float gameTime) override {
        enemy.Move(moveDirection, bestCornerDirection, moveSpeed, room, gameTime);
    }
    void Attack(Enemy& enemy, float gameTime, const IEnemyPlayer& player, Room& room) override {
        enemy.Attack(gameTime, &player, &room, Vector2::Zero());
    }
    void Teleport(Enemy& enemy, Vector2 playerPosition, Room& room) override { enemy.Teleport(playerPosition, room); }
    void Explode(Enemy& enemy) override { enemy.Explode(); }
    bool DelayAttack(Enemy& enemy, PlayerAttackType attackType, float additionalTime) override {
        return enemy.DelayAttack(attackType, additionalTime);
    }
    void CheckSwapWeapon(Enemy& enemy, bool forceFromStun) override { enemy.CheckSwapWeapon(forceFromStun); }
    void CancelAttacks(Enemy& enemy) override { enemy.CancelAttacks(); }
    bool IsMaintainingFire(const Enemy& enemy) const override { return enemy.MaintainFireTime() > 0; }
    bool WeaponTransfersMoney(const Enemy& enemy) const override { return enemy.BaseWeaponTransfersMoney(); }
    void CheckSmashAnticipationDelay(Enemy& enemy, float delay, uint32_t smashId) override {
        enemy.CheckSmashAnticipationDelay(delay, smashId);
    }
    // Fires in the given direction with no player, no room and no elapsed time, so Enemy::Attack
    // has to accept null for both pointers.
    void AttackNow(Enemy& enemy, Vector2 direction) override { enemy.Attack(0, nullptr, nullptr, direction); }
    void ApplyDelayedDamage(Enemy& enemy) override { enemy.ApplyDelayedDamage(); }
    void ReboundOffWall(Enemy& enemy, const Collision& collision, Room& room) override {
        enemy.ReboundOffWall(collision, room);
    }
    void BounceOffEnemies(Enemy& enemy) override { enemy.BounceOffEnemies(); }
    void CheckWarpingInertia(Enemy& enemy) override { enemy.CheckWarpingInertia(); }
};

}  // namespace

const std::string& Enemy::Name() const {
    static const std::string none;  // only a boss's name shows, on its life bar
    return none;
}

EnemyBehaviour& EnemyBehaviour::Game() {
    static GameBehaviour behaviour;
    return behaviour;
}

// Built once, on first use, and handed out by reference. The singletons whose addresses it stores
// are created at that moment, while those named inside the lambdas are looked up when the lambda
// runs.
const EnemyServices& EnemyServices::Game() {
    // The values are matched to the members of EnemyServices by position, so a member added or
    // moved there needs the same change here.
    static const EnemyServices services{&EnemyBehaviour::Game(), &Randomizer::Instance(),
                                        [](SoundEvent evt) { SoundHelper::Instance().Play(evt); },
                                        [](Vector2 p) { return int(PlayerDistanceManager::Instance().GetDistance(p)); },
                                        &EnemyHitLinks::Game(), &PlayerDistanceManager::Instance(),
                                        &ActiveEnemyPool::Instance(),
                                        [](int32_t modelId, HitSource source) -> std::unique_ptr<EnemyWeapon> {
                                            // A pattern the emitter catalog lacks is no weapon.
                                            if (!BulletEmitterCatalog::Instance().Contains(modelId)) return nullptr;
                                            return std::make_unique<EnemyEmitterWeapon>(modelId, source,
                                                                                        BulletManager::Instance());
                                        },
                                        [] { return TutorialManager::Instance().CanEnemiesMove(); },
                                        [] { return TutorialManager::Instance().State() == TutorialState::SmashingFinish; }};
    return services;
}

// Only the address of the services is kept, so they must outlive each enemy built with them; the
// set from EnemyServices::Game is static and does.
Enemy::Enemy(const EnemyRecord& record, int32_t catalogId, const EnemyServices& services)
    : _services(&services), _record(record), _catalogId(catalogId) {
    // Every hit and death reaches the world through these: an enemy without them would lose its coins unseen.
    if (!services.Hits) throw std::invalid_argument("an enemy needs its hit links");
}

// The weapons can be made only once the object exists, because the hit source they receive points
// back to it. The life and timers set here are first values that InitGameplay replaces.
std::shared_ptr<Enemy> Enemy::Copy(const EnemyRecord& record, int32_t catalogId, Vector2 position, bool hasMoney,
                                   const EnemyServices& services) {
    auto enemy = std::make_shared<Enemy>(record, catalogId, services);
    enemy->_position = enemy->_previousPosition = position;
    // An enemy copied without money pays nothing later, as InitGameplay can only reduce this
    // amount.
    enemy->_money = hasMoney ? record.Money : 0;
    enemy->_currentAIMoveActionTime = record.MoveActionTime;
    enemy->_hp = record.InitialHP;
    enemy->_usingAltWeapon = false;
    enemy->_actualFireWarningTime = record.FireWarningTime;
    enemy->_actualIsSmashable = record.IsSmashable;
    enemy->_actualMaintainFireTime = record.MaintainFireTime;
    enemy->_actualFiringMoveFactor = record.FiringMoveFactor;
    // Without a weapon maker, or with a negative model id, the weapon pointer stays null and the
    // enemy is unarmed.
    if (services.MakeWeapon) {
        if (record.EmitterModelId >= 0) enemy->_weapon = services.MakeWeapon(record.EmitterModelId, enemy->GetHitSource());
        if (record.AltEmitterModelId >= 0)
            enemy->_altWeapon = services.MakeWeapon(record.AltEmitterModelId, enemy->GetHitSource());
    }
    // Room for the warning beams of either weapon, so the frame step never allocates.
    size_t origins = 0;
    for (const auto& weapon : {enemy->_weapon, enemy->_altWeapon})
        if (weapon) origins = std::max(origins, weapon->OriginCount());
    // Sized for the larger weapon: with 3 and 5 origins both lists get 5 entries, so a weapon swap
    // needs no resizing.
    enemy->_warningLaserDirection.assign(origins, Vector2::Zero());
    enemy->_warningLaserLength.assign(origins, 0.0f);
    return enemy;
}

// InitGameplay multiplies the starting life by this factor and Life divides by it again. With 100
// life and a factor of 2, the enemy starts at 200 and still reads as 200 / (100 * 2) = 1, a full
// bar.
float Enemy::PostGameHPFactor() const {
    const GameStates& states = GameStates::Instance();
    if (!states.IsPostGame()) return 1;
    switch (states.PostGameEnemy()) {
        case PostGameOptionType::Enabled: return GameSettings::PostGameEnemyHPBig;
        case PostGameOptionType::EvenMoreEnabled: return GameSettings::PostGameEnemyHPBigger;
        default: return 1;
    }
}

// With alive false the life stays 0 and the money is untouched, but the timers, flags and weapon
// are reset all the same. ActiveEnemyPool calls this when a fighter gets its slot.
void Enemy::InitGameplay(bool alive, Room* room, bool fromSpawner) {
    const GameStates& states = GameStates::Instance();
    Randomizer& random = *_services->Random;
    _hp = 0;
    if (alive) {
        _hp = _record.InitialHP;
        if (states.IsPostGame()) {
            // The cut works on the money as it stands and drops the fraction: 7 at a factor of 0.5
            // leaves 3. Running this twice with alive set would cut twice.
            if (states.PostGameMoney() == PostGameOptionType::Enabled)
                _money = int32_t(float(_money) * GameSettings::PostGameMoneyThreshold);
            else if (states.PostGameMoney() == PostGameOptionType::EvenMoreEnabled) _money = 0;
        }
        _hp *= PostGameHPFactor();
        // Comes on top of the post-game factor, so both can apply to the same enemy.
        if (states.HasThreatDampener()) _hp *= GameSettings::ThreatDampenerNormal;
    }
    _currentDirectionUpdateCooldown = 0;
    _lastDirectionUpdate = _lastBestCornerUpdate = Vector2::Zero();
    _hasActivated = false;

    // Picks a point between the two limits: with 1 and 3, a draw of 0.5 gives 2.
    const float t = _record.MinTimeBeforeActivation +
                    (_record.MaxTimeBeforeActivation - _record.MinTimeBeforeActivation) * random.NextFloat();
    _currentAIMoveActionTime = t;
    // The activation animation must have time to play before the enemy acts.
    if (_record.ActivationAnimation != EnemyAnimationState::None) {
        // If t is 0.3 and the animation lasts 0.8, the first move waits 0.9 instead. The first
        // shot below is still timed from t itself.
        const float duration = AnimationDuration(_record.ActivationAnimation);
        if (t < duration) _currentAIMoveActionTime = duration + 0.1f;
    }
    // Shortens just the random part of the attack delay, so the record's minimum holds. With
    // limits 1 and 3, a draw of 0.5 and a factor of 0.5, the shot comes at t + 1 + 0.5.
    float f = 1;
    if (alive && states.IsPostGame() && states.PostGameEnemy() == PostGameOptionType::EvenMoreEnabled)
        f = GameSettings::PostGameEnemyAttackTime;
    _currentTimeUntilFire =
        t + _record.MinAttackActionTime + (_record.MaxAttackActionTime - _record.MinAttackActionTime) * random.NextFloat() * f;
    _aiMoveState = AIMoveState::Waiting;

    // A teleporter placed directly in the room starts out of sight. The None state keeps
    // IsVulnerable false, its first move action comes after a time of 1, and the huge fire timer
    // holds its attack back until something sets it anew. One from a spawner has already made its
    // entrance and begins in the waiting state.
    if (_record.MoveType == AIMoveType::Teleporting && !fromSpawner) {
        _aiMoveState = AIMoveState::None;
        _currentAIMoveActionTime = 1;
        _currentTimeUntilFire = LargestFloat;
    } else if (_record.MoveType == AIMoveType::Bouncing && room) {
        // A bouncing enemy that touches a wall sets off straight away from it, so that it does not
        // begin by running into that wall. Without a room there is nothing to measure against and
        // the direction is left as it was.
        const FollowedWall wall = ColliderHelper::GetFollowedWall(_position, _record.MoveCollider, room->Collisions(),
                                                                  !HasAnimation(EnemyAnimationState::WallIdle));
        switch (wall) {
            case FollowedWall::East: _floattingDirection = {-1, 0}; break;
            case FollowedWall::West: _floattingDirection = {1, 0}; break;
            case FollowedWall::South: _floattingDirection = {0, -1}; break;
            case FollowedWall::North: _floattingDirection = {0, 1}; break;
            default: {
                // Away from the walls it takes one of the four diagonals: a draw of 2 gives 45 +
                // 180 = 225 degrees, which is about (-0.71, -0.71).
                const float angle = std::numbers::pi_v<float> / 4 + float(random.Next(4)) * std::numbers::pi_v<float> / 2;
                _floattingDirection = {std::cos(angle), std::sin(angle)};
            }
        }
    }
    // Stands after the movement cases because it also has to override the huge timer of a
    // teleporter: a contact attacker is ready from the start.
    if (_record.AttackType == AIAttackType::AttackOnContact) _currentTimeUntilFire = 0;

    _currentHitBlinkTime = 0;
    _hasConcussion = _hasRoundSlap = false;
    _delayedDamage = 0;
    _forceHitFromSmash = _skipOneSmashHitForceFrame = false;
    _currentForcedHitPlayerTime = _remainingSmashTime = 0;
    _bouncedOffBoss = false;
    _currentForcedHitWeaponTime = _currentForcedHitBulletTime = 0;
    // The base weapon's values are set before the switch further down, since UseAltWeapon returns
    // without touching them when the record has no second weapon.
    _usingAltWeapon = false;
    _actualFireWarningTime = _record.FireWarningTime;
    _actualIsSmashable = _record.IsSmashable;
    _actualMaintainFireTime = _record.MaintainFireTime;
    _actualFiringMoveFactor = _record.FiringMoveFactor;
    _currentAttackCount = _currentAltAttackCount = 0;
    _isGoingToCenter = _isExplodingFromWeapon = _hasBeenSmashedWhileExploding = false;
    _chargingParticleInstance = nullptr;  // a glow still in flight plays out on its own
    _followedWall = FollowedWall::None;
    _slashHitCount = 0;
    _extremeTorqueDamageModifier = 1;
    _extrmeTorqueProgress = 0;
    _currentMarkTime = 0;
    _currentBloodParticleTime = 0;
    _damageTakenSinceLastAttack = 0;
    _currentSwordDamageModTime = _currentTranquilizingTime = 0;
    _currentGlowFrame = _currentTranquilizedFrame = 0;
    _currentGlowTime = _currentModParticleTime = _currentTranquilizedFrameTime = 0;
    _currentGlowDirection = false;
    _currentShakeHitTime = 0;
    _currentShakeHit = Vector2::Zero();

    // A fixed initial time, where the record has one, replaces the random draw for the first
    // reinforcements.
    if (_record.MaxReinforcementsTime > 0)
        _currentReinforcementsTime = _record.MinReinforcementsTime +
                                     (_record.MaxReinforcementsTime - _record.MinReinforcementsTime) * random.NextFloat();
    if (_record.InitialReinforcementsTime > 0) _currentReinforcementsTime = _record.InitialReinforcementsTime;
    _maintainAttackSoundInstance = EventInstance{};

    // Has to follow the counter resets, because choosing a weapon already counts as its first use:
    // the base weapon leaves _currentAttackCount at 1.
    switch (_record.DualWeaponDefault) {
        case MiniBossWeapon::Random: CheckSwapWeapon(false); break;  // with its wait before a first alternative shot
        case MiniBossWeapon::Alt: UseAltWeapon(); break;
        default: UseBaseWeapon(); break;
    }

    const RectangleCollider& c = _record.MoveCollider;
    // The starting place depends on the weapon in hand, so this has to come after the switch: the
    // centre for the base weapon, a corner for the other.
    if (_record.DualWeaponBehavior == MiniBossBehavior::CornerAndCenter) {
        if (!_usingAltWeapon) _position = {168, 120};
        else {
            // Subtracting the collider's offset aligns its edge, not the position, with the limits
            // 24 and 312. With X = -20 and Width = 40 the position is 44 or 292, and the collider
            // covers 24 to 64 or 272 to 312.
            const float x = random.NextBool() ? 24 - c.X : 312 - c.Width - c.X;
            _position = {x, 24 - c.Y};
        }
    } else if (_record.DualWeaponBehavior == MiniBossBehavior::CornerAndCenterBis) {
        // The alternative weapon starts at one of two fixed, diagonally opposite spots, and the
        // collider plays no part here.
        if (!_usingAltWeapon) _position = {168, 136};
        else _position = random.NextBool() ? Vector2{48, 44} : Vector2{288, 192};
    }
    SetAnimation(_record.DefaultAnimation);
}

// Each call adds one to this weapon's count and zeroes the other's, so the count tells how many
// times in a row it was chosen. Calling it again for the weapon already in use is therefore not
// without effect.
void Enemy::UseBaseWeapon() {
    _usingAltWeapon = false;
    _currentAltAttackCount = 0;
    _currentAttackCount += 1;
    _actualFireWarningTime = _record.FireWarningTime;
    _actualIsSmashable = _record.IsSmashable;
    _actualMaintainFireTime = _record.MaintainFireTime;
    _actualFiringMoveFactor = _record.FiringMoveFactor;
    if (_weapon) _weapon->CancelAttack();  // the pattern starts over
    // The two weapons can show different frame lists for the same state. The running frame is kept
    // where it fits; frame 6 in a list of 4 goes back to 0 so that it cannot index past the end.
    const auto& frames = _record.FramesOf(RealAnimationState());
    if (!frames.empty() && _currentFrame >= int(frames.size())) _currentFrame = 0;
}

void Enemy::UseAltWeapon() {
    // Without a second emitter nothing changes at all, the counts included, and the base weapon
    // stays in use.
    if (_record.AltEmitterModelId < 0) return;
    _usingAltWeapon = true;
    _currentAltAttackCount += 1;
    _currentAttackCount = 0;
    _actualFireWarningTime = _record.AltFireWarningTime;
    _actualIsSmashable = _record.AltIsSmashable;
    _actualMaintainFireTime = _record.AltMaintainFireTime;
    _actualFiringMoveFactor = _record.AltFiringMoveFactor;
    // The pointer can be null even with a model id, when the emitter catalog lacks that pattern.
    // The swap still takes place, without a weapon to restart.
    if (_altWeapon) _altWeapon->CancelAttack();
    const auto& frames = _record.FramesOf(RealAnimationState());
    if (!frames.empty() && _currentFrame >= int(frames.size())) _currentFrame = 0;
}

// The catalog takes any texture number; one the common family does not have is no texture.
void Enemy::LoadAssets() {
    if (TextureManager::HasSlot(_record.TextureId, TextureType::Common))
        TextureManager::Instance().LoadTexture(_record.TextureId, TextureType::Common);
}

// An enemy at 0 life still counts as alive while an explosion is pending, so the pool does not
// take the room for cleared before it goes off.
bool Enemy::IsAlive() const { return _hp > 0 || _isExplodingFromWeapon || _currentMiniBossExplosionDelay > 0; }

// The Threat Dampener is left out of the divisor: a dampened enemy starts below full life.
float Enemy::Life() const { return _hp / (_record.InitialHP * PostGameHPFactor()); }

// The kind follows the sprite size: 64 is large, 48 is medium and any other value falls to small.
// The source carries a plain pointer to this enemy, which is valid only as long as the enemy
// exists.
HitSource Enemy::GetHitSource() {
    const int32_t size = _record.SpriteSize();
    const HitSourceType type = size == 64 ? HitSourceType::LargeEnemy
                               : size == 48 ? HitSourceType::MediumEnemy
                                            : HitSourceType::SmallEnemy;
    return {type, _catalogId, this};
}

// A teleporter can be hurt only while it is fully present. None belongs to the list because
// InitGameplay uses it for teleporters that have not yet appeared.
bool Enemy::IsVulnerable() const {
    return IsAlive() && _aiMoveState != AIMoveState::Disappearing && _aiMoveState != AIMoveState::Appearing &&
           _aiMoveState != AIMoveState::Hiding && _aiMoveState != AIMoveState::None;
}

// NotMoving counts as fixed too, whether or not the enemy actually touches a wall.
bool Enemy::IsFixedOnWall() const {
    return _record.MoveType == AIMoveType::FollowingAllWalls || _record.MoveType == AIMoveType::NotMoving ||
           _record.MoveType == AIMoveType::StayingOnWall;
}

// Contact hurts while the weapon in use fires: the plain firing state, or the second weapon's wall firing pose,
// which is the variant the drawing shows for it.
bool Enemy::CantBeTouched() const {
    // While a smash is still throwing the enemy about, contact is allowed even if it was firing.
    if (_forceHitFromSmash && _currentForcedHitPlayerTime > 0) return false;
    const bool hurts = _usingAltWeapon ? _record.HitOnAltFiring : _record.HitOnFiring;
    if (!hurts) return false;
    if (_animationState == EnemyAnimationState::Firing) return true;
    return _usingAltWeapon && RealAnimationState() == EnemyAnimationState::AltWallFiring;
}

// The two cases are independent, and an enemy can meet both. For a hidden teleporter, asking for
// the next move action is what ends its hiding; the distance of 0 stands in for a measured one.
void Enemy::ForceAppear() {
    if (_isExplodingFromWeapon) _services->Behaviour->Explode(*this);  // the weapon explosion goes off at once
    if (_record.MoveType == AIMoveType::Teleporting && IsHiding()) _services->Behaviour->NextMoveAction(*this, 0);
}

// Sets the time instead of adding to it, so marking an enemy again restarts the mark at full
// length and from its first frame.
void Enemy::Mark() {
    _currentMarkTime = GameStates::Instance().HasBitingHarder() ? GameSettings::BitingHarderMarkTime
                                                                : GameSettings::DyingHardMarkTime;
    _currentMarkFrame = 0;
    _currentMarkFrameTime = 0;
}

// Goes through the ordinary damage path instead of setting the life to 0, so the death is handled
// by TakeDamage, which can tell it from a player's hit by the attack type.
void Enemy::ForceDestroy() { TakeDamage(LargestFloat, Vector2::Zero(), PlayerAttackType::ForceDestroy); }

void Enemy::StopSounds() {
    // Each handle is emptied after its sound is stopped, so a second call finds nothing valid and
    // does no harm.
    for (EventInstance* instance : {&_maintainAttackSoundInstance, &_chargeSoundInstance}) {
        if (instance->IsValid()) Links().Stop(*instance, false);
        *instance = EventInstance{};
    }
}

}  // namespace qv

/*
 * Walks an emitter model's list of fires against a few clocks and turns each due fire into a
 * sound, a muzzle flash, recoil values and new bullets. Update runs once per step: it settles the
 * aim, then either lets Idle refill the clocks or goes through Turn, StartFire, FireEffects,
 * FireBullets and FinishFire, with at most one fire per call. Sustained lasers stay linked by
 * origin, so later fires move a beam instead of adding another. Each bullet is given its emitter,
 * which also answers for limited sounds and for the enemies prepared when it was built.
 */
#include "projectiles/BulletEmitter.h"

#include <cmath>

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "app/Vector2Extensions.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/BulletPool.h"
#include "projectiles/ParticleEmitter.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "world/WorldSeams.h"

namespace qv {

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.14159265f;

// A zero vector is passed through, because it has no length to divide by; it stands for no
// direction.
Vector2 NormalizedOrZero(Vector2 v) { return v == Vector2::Zero() ? v : Vector2::Normalize(v); }
float Angle(Vector2 v) { return MathHelper::Atan2(v.Y, v.X); }

}  // namespace

const EmitterResult EmitterResult::Default{};

// Built on the first call, so the game's catalogs and services are not reached before something
// asks for them.
const EmitterServices& EmitterServices::Game() {
    static const EmitterServices services{&BulletServices::Game(), &BulletEmitterCatalog::Instance(),
                                          &EmitterEnemyTemplates::Game()};
    return services;
}

// The aim of one fire: where the emitter stands, the wall-free fallback, the shooter's aim, the player's position
// as the mount keeps it and as given (P0), and the mount's direction (zero when not mounted).
struct BulletEmitter::Aim {
    // PlayerPosition and P0 differ only for a mounted emitter, where the first is frozen at the
    // start of the attack and the second follows the player. A zero Safe means that no fallback
    // was given.
    Vector2 Position, Safe, Direction, PlayerPosition, P0, Mount;
};

// --- Construction --------------------------------------------------------------------------------------------

BulletEmitter::BulletEmitter(int32_t emitterModelId, qv::HitSource hitSource, const EmitterServices& services)
    : BulletEmitter(emitterModelId, Vector2::Zero(), 0, "", hitSource, services) {}

BulletEmitter::BulletEmitter(int32_t emitterModelId, Vector2 relativePosition, float relativeRotation,
                             std::string name, qv::HitSource hitSource, const EmitterServices& services)
    : EmitterModelId(emitterModelId), Name(std::move(name)), RelativePosition(relativePosition),
      RelativeRotation(relativeRotation), HitSource(hitSource), _services(services) {
    // A negative id makes an emitter without a model, for which Update returns the default result
    // and FiringTime 0.
    if (emitterModelId >= 0) {
        Model = &(*_services.Catalog)[emitterModelId];
        // Both clocks start full, so the first attack fires on its first step instead of waiting
        // out an activation time or a cooldown.
        if (!Model->Fires.empty()) CurrentFireTime = Model->Fires[0].ActivationTime;
        CurrentBurstCooldownTime = Model->BurstCooldownTime;
        // One link per origin, indexed by the origin's number in FireBullets.
        _sustainableLaserBullet.resize(Model->Origins.size());
        _totalCooldown = Model->CycleTime();
        _currentRotationSpeed = Model->RotationSpeed;
        _spawnablePool = Model->BuildSpawnable(_services.Catalog->Bullets(), *_services.Catalog, *_services.Enemies);
    }
    _currentCooldown = _totalCooldown;
}

// Goes back to the first fire with both clocks full, so a new attack may start at once, and ends
// the beams still held. The turn is left alone here; the next idle step clears it.
void BulletEmitter::CancelAttack() {
    CurrentFire = 0;
    CurrentBurstCycle = 0;
    if (EmitterModelId >= 0 && _services.Catalog->Contains(EmitterModelId)) {
        Model = &(*_services.Catalog)[EmitterModelId];
        if (!Model->Fires.empty()) CurrentFireTime = Model->Fires[0].ActivationTime;
        CurrentBurstCooldownTime = Model->BurstCooldownTime;
    }
    _isBursting = _isSequencing = false;
    ResetLasers();
}

void BulletEmitter::ResetLasers() {
    for (BulletLink& slot : _sustainableLaserBullet) {
        // The beam is cancelled before its link is cleared, as the link is the emitter's only way
        // to reach it.
        if (Bullet* laser = slot.Get()) laser->CancelLaser();
        slot.Reset();
    }
}

// The cycle less its pause, which is the burst cooldown if there is one and otherwise the first
// fire's activation time. A cycle of 2.0 with a burst cooldown of 1.5 fires for 0.5.
float BulletEmitter::FiringTime() const {
    if (!Model) return 0;
    if (Model->BurstCooldownTime > 0) return _totalCooldown - Model->BurstCooldownTime;
    return _totalCooldown - (Model->Fires.empty() ? 0 : Model->Fires[0].ActivationTime);
}

// --- One step --------------------------------------------------------------------------------------------------

EmitterResult BulletEmitter::Update(bool firing, Vector2 position, Vector2 safePosition, Vector2 direction,
                                    Vector2 playerPosition, float gameTime, BulletPool& manager, Room* room,
                                    int32_t money, BulletAutoSmashType autoSmash, bool tranquilized) {
    EmitterResult r = EmitterResult::Default;
    if (!Model || Model->Fires.empty()) return r;  // no pattern: nothing to walk
    // Kept before ApplyMount, which may overwrite the player's position with the one frozen for
    // the attack.
    const Vector2 p0 = playerPosition;
    Vector2 mount;
    ApplyMount(firing, position, playerPosition, mount);
    // Must follow ApplyMount, which compares this step's trigger with the last one's to see an
    // attack begin.
    _previousFiring = firing;

    // A new attack needs the trigger and a full burst cooldown. A burst or a sequence already
    // under way runs to its end even when the trigger is let go.
    const bool active = (firing && !_isBursting && CurrentBurstCooldownTime >= Model->BurstCooldownTime) ||
                        _isBursting || _isSequencing;
    if (!active) {
        Idle(gameTime);
        return r;
    }
    _currentCooldown += gameTime;
    Turn(gameTime, position, direction, playerPosition);
    // Set even on steps where no fire is due yet, so a burst once begun no longer depends on the
    // trigger.
    if (Model->BurstCooldownTime > 0) _isBursting = true;

    const EmitterFire& fire = Model->Fires[size_t(CurrentFire)];
    CurrentFireTime += gameTime;
    if (CurrentFireTime < fire.ActivationTime) return r;

    StartFire(r, playerPosition);
    // With an activation time of 0.1, a clock at 0.13 keeps 0.03 towards the next fire. A clock
    // that is still past the next activation time fires again only on the next call.
    CurrentFireTime -= fire.ActivationTime;  // the overshoot stays in the clock
    FireEffects(fire, r, position, direction, playerPosition, p0, mount);
    FireBullets(fire, r, Aim{position, safePosition, direction, playerPosition, p0, mount}, manager, room, money, autoSmash,
                tranquilized);
    // Comes last because it moves CurrentFire on and may empty the burst cooldown; the reference
    // to the present fire was taken before.
    r.Type = FinishFire(r);
    return r;
}

// A mounted weapon aims, for a whole attack, at where the player stood when the attack began.
bool BulletEmitter::ApplyMount(bool firing, Vector2& position, Vector2& playerPosition, Vector2& mountDirection) {
    const IParticleEmitterMount* mount = Mount();
    if (!mount) return false;
    const float rotation = mount->DrawingRotation();
    position = mount->DrawingPosition() + Vector2Extensions::Rotate(RelativePosition, rotation);
    const float a = rotation + RelativeRotation;
    // A direction built from a cosine and a sine has length one, so a mounted emitter is never
    // mistaken for an unmounted one, whose mount direction is zero.
    mountDirection = Vector2(std::cos(a), std::sin(a));
    // True only on the step where the trigger goes down. The position stored then replaces the
    // player's on every later step, until the next attack stores a new one.
    if (firing && !_previousFiring) {
        _lastBossPlayerPosition = playerPosition;
        Reset();
    }
    playerPosition = _lastBossPlayerPosition;
    return true;
}

// The first active step after an idle one only chooses the turn's sense from the aim; later ones advance it.
void BulletEmitter::Turn(float gameTime, Vector2 position, Vector2 direction, Vector2 playerPosition) {
    const EmitterModel& m = *Model;
    if (m.RotationSpeed != 0 || m.RotationAcceleration != 0) {
        if (!_skipRotation) {
            // The speed changes before the angle does: speed 1, acceleration 2 and a step of 0.1
            // give speed 1.2 and a turn of 0.12.
            if (m.RotationAcceleration != 0) _currentRotationSpeed += _currentRotationAcceleration * gameTime;
            _currentRotation += _currentRotationSpeed * gameTime;
            // The remainder keeps its sign, so the angle stays between minus and plus one full
            // turn and does not lose precision in a long attack.
            _currentRotation = std::fmod(_currentRotation, TwoPi);
        } else {
            // Speed and acceleration flip together; flipping the speed alone would make a turn
            // that speeds up slow down instead.
            auto reverse = [this] {
                _currentRotationSpeed = -_currentRotationSpeed;
                _currentRotationAcceleration = -_currentRotationAcceleration;
            };
            const EmitterRotationType t = m.RotationSymmetryType;
            // With both symmetries and an aim positive on both axes, the two reversals cancel and
            // only the added half turn remains.
            if ((t == EmitterRotationType::XSymmetry || t == EmitterRotationType::XYSymetry) && direction.X > 0) {
                _currentRotation += Pi;
                reverse();
            }
            if ((t == EmitterRotationType::YSymmetry || t == EmitterRotationType::XYSymetry) && direction.Y > 0)
                reverse();
            if (t == EmitterRotationType::FollowPlayer &&
                Vector2Extensions::CrossProduct(playerPosition - position, direction) < 0)
                reverse();
        }
    }
    _skipRotation = false;
}

void BulletEmitter::StartFire(EmitterResult& r, Vector2 playerPosition) {
    // True for the first fire of the first cycle only, so a burst of several cycles restarts the
    // cooldown and reports a new sequence once.
    const bool newSequence = CurrentFire == 0 && CurrentBurstCycle == 0;
    if (newSequence) {
        _currentCooldown = 0;
        r.NewSequence = true;
    }
    const GameStates* states = _services.Bullets->States;
    // The state is drawn at the start of a sequence and kept for its other fires, so that they all
    // share it. A player position other than zero clears it.
    if (playerPosition == Vector2::Zero() && states && states->HasUnsettling()) {
        if (newSequence) _unsettlingState = states->GetBulletState();
    } else {
        _unsettlingState = qv::UnsettlingState::None;
    }
}

void BulletEmitter::FireEffects(const EmitterFire& fire, EmitterResult& r, Vector2 position, Vector2 direction,
                                Vector2 playerPosition, Vector2 p0, Vector2 mountDirection) {
    const BulletServices& s = *_services.Bullets;
    if (fire.ScreenShakeDuration != ScreenShakeDuration::None && fire.ScreenShakeForce != ScreenShakeForce::None &&
        s.Shaker)
        s.Shaker->ShakeScreen(fire.ScreenShakeForce, fire.ScreenShakeDuration, ScreenShakeType::GameplayScene,
                              direction, nullptr);
    s.Sound->Play(fire.FireSound);
    // Filled in before the flash is looked at, so a fire without a muzzle flash still gives its
    // recoil.
    r.FiringRecoil = fire.FiringRecoil;
    r.RecoilTime = fire.RecoilTime;
    r.RecoilReboundFactor = fire.RecoilReboundFactor;
    if (fire.MuzzleFlashParticle < 0) return;
    Vector2 d;
    // Follows the same choice of direction as FireBullets, but from the emitter's own position and
    // without the turn, the origins or the spread: one flash for the whole fire.
    switch (fire.Direction) {
    case EmitterFireDirection::Unidirectional:
    case EmitterFireDirection::Omnidirectional: d = mountDirection != Vector2::Zero() ? mountDirection : direction; break;
    case EmitterFireDirection::PlayerDirection: d = playerPosition - position; break;
    case EmitterFireDirection::StaticOmnidirectional: d = Vector2(1, 0); break;
    case EmitterFireDirection::ForcedPlayerDirection: d = p0 - position; break;
    case EmitterFireDirection::StaticUnidirectional:
        d = Vector2Extensions::Rotate(Vector2(1, 0), fire.StaticUnidirectionalDirection);
        break;
    }
    d = NormalizedOrZero(d);
    s.Particles->WeaponPool().Add(ParticleType(fire.MuzzleFlashParticle), position, Angle(d), SpriteEffects::None,
                                  false, 0, 0);
}

void BulletEmitter::FireBullets(const EmitterFire& fire, EmitterResult& r, const Aim& aim, BulletPool& manager,
                                Room* room, int32_t money, BulletAutoSmashType autoSmash, bool tranquilized) {
    const EmitterModel& m = *Model;
    if (fire.Properties.empty() || m.Origins.empty()) return;
    const BulletServices& s = *_services.Bullets;
    const int32_t origins = int32_t(m.Origins.size());
    const bool hasTurn = _currentRotation != 0;
    // In sine mode the angle is a phase, and the aim swings by half the amplitude to each side:
    // amplitude 1.0 at a phase of a quarter turn gives 0.5.
    const float turn = !hasTurn ? 0.0f
                       : m.RotationSine ? std::sin(_currentRotation) * m.RotationSineAmplitude * 0.5f
                                        : _currentRotation;
    auto turned = [&](Vector2 v) { return hasTurn ? Vector2Extensions::Rotate(v, turn) : v; };
    for (size_t j = 0; j < fire.Properties.size(); ++j) {
        const EmitterFireProperties& p = fire.Properties[j];
        int32_t originIndex = p.OriginId;
        // An origin number outside the model's list asks for a random origin, drawn anew for each
        // entry.
        if (originIndex < 0 || originIndex >= origins) originIndex = s.Random->Next(origins);
        const Vector2 o = m.Origins[size_t(originIndex)];
        // A bullet the catalog lacks is not fired; its origin has been drawn all the same.
        if (!_services.Catalog->Bullets().Contains(p.BulletModelId)) continue;
        const BulletModel& model = _services.Catalog->Bullets()[p.BulletModelId];
        Vector2 offset, d, spawn;
        switch (fire.Direction) {
        case EmitterFireDirection::Unidirectional:
        case EmitterFireDirection::Omnidirectional: {
            const Vector2 aimed = turned(aim.Mount != Vector2::Zero() ? aim.Mount : aim.Direction);
            // Origins are laid out for an aim along +X and turn with it. Origin (-10, 0) with aim
            // (0, 1) lands at (0, -10); a unidirectional bullet then flies along (0, 1), an
            // omnidirectional one outwards along (0, -1).
            offset = Vector2Extensions::Rotate(o, Angle(aimed));
            d = fire.Direction == EmitterFireDirection::Unidirectional ? aimed : NormalizedOrZero(offset);
            break;
        }
        case EmitterFireDirection::PlayerDirection:
        case EmitterFireDirection::ForcedPlayerDirection: {
            const Vector2 aimed = turned(aim.Direction);
            offset = Vector2Extensions::Rotate(o, Angle(aimed));
            const Vector2 target =
                fire.Direction == EmitterFireDirection::PlayerDirection ? aim.PlayerPosition : aim.P0;
            // Measured from the bullet's own origin, so shots from several origins meet at the
            // target. The turn moves where they start, not where they aim.
            d = NormalizedOrZero(target - (aim.Position + offset));
            break;
        }
        case EmitterFireDirection::StaticOmnidirectional:
            offset = turned(o);
            d = NormalizedOrZero(offset);
            break;
        case EmitterFireDirection::StaticUnidirectional:
            offset = o;
            d = NormalizedOrZero(Vector2Extensions::Rotate(Vector2(1, 0), fire.StaticUnidirectionalDirection));
            break;
        default: continue;  // no such direction: no bullet
        }
        spawn = aim.Position + offset;
        // Recoil follows the first entry's direction before the spread is added, so it does not
        // jitter with the random angle.
        if (j == 0) r.RecoilDirection = d;
        // The spread is the full width of the cone: with 0.4 the bullet leaves between -0.2 and
        // +0.2 of its direction.
        if (fire.Spread > 0) d = Vector2Extensions::Rotate(d, s.Random->NextFloat() * fire.Spread - fire.Spread * 0.5f);
        // Bullets never start inside a wall.
        if (aim.Safe != Vector2::Zero() && room) {
            // Tests the bullet's scaled collider with no damage, so the probe does not strike the
            // room as a blast does. Only the start moves to the safe place; the direction worked
            // out above is kept.
            const float radius = model.Properties.Scale * model.Properties.ColliderRadius;
            if (ColliderHelper::CollideCircle(spawn, Vector2::Zero(), radius, *room, Vector2::Zero(),
                                              CollisionAttackType::Bullet, 0, 0) != CollisionDirection::None)
                spawn = aim.Safe;
        }
        BulletLink& slot = _sustainableLaserBullet[size_t(originIndex)];
        Bullet* laser = slot.Get();
        // A beam still held at this origin is moved to the new start and direction, and no bullet
        // is added, so the money stays for the next entry.
        if (laser && model.Properties.LaserType == LaserType::Sustainable) {
            laser->UpdateLaser(spawn, d);
            continue;
        }
        Bullet* added = manager.Add(model, spawn, d, this, false, _fireID, money, autoSmash, tranquilized);
        // Only a sustained laser that was really added is remembered; any other outcome leaves the
        // origin's link empty.
        slot = added && added->Properties.LaserType == LaserType::Sustainable ? BulletLink(added) : BulletLink();
        money = 0;  // only the first bullet fired carries the money
    }
}

EmitterResultType BulletEmitter::FinishFire(EmitterResult&) {
    const EmitterModel& m = *Model;
    CurrentFire = (CurrentFire + 1) % int32_t(m.Fires.size());
    // The id runs from 0 to 4294967294 and then starts again at 0, so 4294967295 is never given to
    // a bullet.
    _fireID = (_fireID + 1) % 4294967295u;
    _isSequencing = CurrentFire != 0;
    if (CurrentFire == 0 && m.BurstCooldownTime != 0 && m.BurstCycle != 0) {
        // With a BurstCycle of 3 the counter goes 1, 2, 0, and the burst ends on the third pass
        // through the fires. With a BurstCycle of 1 it goes straight to 0, so only the finish is
        // reported.
        CurrentBurstCycle = (CurrentBurstCycle + 1) % m.BurstCycle;
        if (CurrentBurstCycle == 0) {
            _isBursting = false;
            // Taking the cooldown off closes the test in Update until Idle has refilled it. The
            // fire clock is set full so that the wait after a burst is the cooldown alone.
            CurrentBurstCooldownTime -= m.BurstCooldownTime;
            CurrentFireTime = m.Fires[0].ActivationTime;
            return EmitterResultType::FinishedBurst;
        }
        if (CurrentBurstCycle == 1) {
            _hasPlayedInvertion = _hasPlayedAirContact = false;
            return EmitterResultType::StartedBurst;
        }
    }
    // Without bursts the sound limit starts afresh after every fire, also in the middle of a
    // sequence.
    if (m.BurstCooldownTime == 0 && m.BurstCycle == 0) _hasPlayedInvertion = _hasPlayedAirContact = false;
    return EmitterResultType::Fired;
}

// Not firing: the lasers end, and one clock refills, the first that is not yet full.
void BulletEmitter::Idle(float gameTime) {
    const EmitterModel& m = *Model;
    ResetLasers();
    // The clocks refill one after another, never side by side, while the overall cooldown advances
    // with whichever is running.
    if (CurrentBurstCooldownTime < m.BurstCooldownTime) {
        CurrentBurstCooldownTime += gameTime;
        _currentCooldown += gameTime;
    } else if (CurrentFireTime < m.Fires[size_t(CurrentFire)].ActivationTime) {
        CurrentFireTime += gameTime;
        _currentCooldown += gameTime;
    } else if (_currentCooldown < _totalCooldown) {
        _currentCooldown += gameTime;
    }
    // Every attack starts again from angle zero and the model's own speed, undoing reversals and
    // acceleration. The flag makes the next call of Turn choose the sense before anything moves.
    _currentRotation = 0;
    _skipRotation = true;
    _currentRotationAcceleration = m.RotationAcceleration;
    _currentRotationSpeed = m.RotationSpeed;
}

// --- What the bullets ask --------------------------------------------------------------------------------------

bool BulletEmitter::CanPlayInvertion() {
    // A yes also uses up the turn, so ask only when the sound is about to be played. Models
    // without LimitSound always get a yes; for the others FinishFire opens the turn again.
    if (!Model || !Model->LimitSound) return true;
    if (_hasPlayedInvertion) return false;
    _hasPlayedInvertion = true;
    return true;
}

bool BulletEmitter::CanPlayAirContact() {
    if (!Model || !Model->LimitSound) return true;
    if (_hasPlayedAirContact) return false;
    _hasPlayedAirContact = true;
    return true;
}

// Counts the prepared enemies of this kind that are not alive, which are the ones GetSpawnable can
// still hand out.
int32_t BulletEmitter::CountSpawn(EnemySize size, int32_t id) const {
    int32_t n = 0;
    for (const auto& e : _spawnablePool)
        if (e && !e->IsAlive() && e->CatalogID() == id && e->Size() == size) ++n;
    return n;
}

// Nothing is marked as taken: the same enemy comes back on every call until it is alive, so bring
// it to life before asking for the next. Null means that none is left.
std::shared_ptr<IEnemy> BulletEmitter::GetSpawnable(EnemySize size, int32_t id) {
    for (const auto& e : _spawnablePool)
        if (e && !e->IsAlive() && e->CatalogID() == id && e->Size() == size) return e;
    return nullptr;
}

int32_t BulletEmitter::SpawnableCount() const {
    int32_t n = 0;
    for (const auto& e : _spawnablePool)
        if (e && !e->IsAlive()) ++n;
    return n;
}

}  // namespace qv

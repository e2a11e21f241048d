// The boss's side of a fight between the player's blows: its start, the animation driver over the part tree,
// and the per-step brain that runs the timelines, the outro's money, the effect clocks and the smash push.
// The attack choice is BossAttack.cpp's, the hits BossHits.cpp's.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Vector2Extensions.h"
#include "bosses/Boss.h"
#include "bosses/BossWorld.h"
#include "enemies/ActiveEnemyPool.h"
#include "gfx/TextureManager.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// The frame times say how long one frame of an effect lasts, in the unit of the gameTime that Step
// receives.
constexpr float HitBlinkFrameTime = 0.1f;
constexpr float StunFrameTime = 0.08f;
constexpr int32_t StunFrameCount = 11;
constexpr float WarningFrameTime = 0.08f;
constexpr float MarkFrameTime = 0.05f;
constexpr float TargetFrameTime = 0.05f;
constexpr int32_t TargetFrameCount = 6;
constexpr float TranquilizedFrameTime = 0.05f;
constexpr float ModGlowTime = 0.08f;
constexpr float ModParticleTime = 0.3f;
constexpr float BossMoneyTime = 0.05f;
constexpr float ShakeHitTime = 0.65f;
constexpr float ShakeHitForce = 10.5f;
constexpr float BloodThreshold = 0.75f;
// Min and Max refer to the bleeding, not to the number: the longer gap belongs to full life and
// the shorter one to none.
constexpr float MinBloodTime = 0.8f, MaxBloodTime = 0.1f;
constexpr float MinReinforcementsTime = 1, MaxReinforcementsTime = 4;
constexpr float SmashSpeedThreshold = 32;
constexpr int32_t SkillPointCoin = 4;
// As an amount this is a signal more than a sum: asked of a boss with no money left, DropMoney
// answers it with one coin of the highest kind.
constexpr int32_t LargestMoney = std::numeric_limits<int32_t>::max();

// A row of timelines runs only if it has exactly one for each item, because UpdateTimelines walks
// both lists with the same index. A row of another length is passed over whole.
bool Runs(const BossTimelineTable& table, int32_t animation, size_t items) {
    return animation >= 0 && size_t(animation) < table.size() && table[size_t(animation)].size() == items;
}

void Rewind(BossTimelineTable& table, int32_t animation) {
    if (animation < 0 || size_t(animation) >= table.size()) return;
    for (BossSequence& timeline : table[size_t(animation)]) timeline.SetFrame(0);
}

}  // namespace

// The methods here reach the game through this call, so setting _world is enough to run a boss
// against another world.
BossWorld& Boss::World() const { return _world ? *_world : BossWorld::Game(); }

float Boss::LifeShare(float hp) const {
    const float full = FullLife();
    return full > 0 ? hp / full : 0;
}

// Worked out anew on each call, so it follows _isAltPhase at once. The post-game factors multiply
// each other and mirror those in InitGameplay; change both together, or shares of life are
// measured against the wrong total.
float Boss::FullLife() const {
    float max = float(_isAltPhase ? _altInitialHP : _initialHP);
    const GameStates& states = World().States();
    if (states.IsPostGame()) {
        if (_catalogId == GreedBossId && states.HasBeatGreedBoss()) max *= GameSettings::GreedComebackHP;
        if (states.PostGameEnemy() == PostGameOptionType::Enabled) max *= GameSettings::PostGameEnemyHPBig;
        else if (states.PostGameEnemy() == PostGameOptionType::EvenMoreEnabled) max *= GameSettings::PostGameEnemyHPBigger;
    }
    return max;
}

void Boss::InitGameplay(bool alive, Room*, bool) {
    GameStates& states = World().States();
    _hp = 0;
    if (alive) {
        _hp = float(_initialHP);
        if (states.IsPostGame()) {
            if (states.PostGameMoney() == PostGameOptionType::Enabled)
                _money = int32_t(float(_money) * GameSettings::PostGameMoneyThreshold);
            else if (states.PostGameMoney() == PostGameOptionType::EvenMoreEnabled)
                _money = 0;
            if (_catalogId == GreedBossId && states.HasBeatGreedBoss()) _hp *= GameSettings::GreedComebackHP;
            if (states.PostGameEnemy() == PostGameOptionType::Enabled) {
                _hp *= GameSettings::PostGameEnemyHPBig;
            } else if (states.PostGameEnemy() == PostGameOptionType::EvenMoreEnabled) {
                _hp *= GameSettings::PostGameEnemyHPBigger;
                // The wait lies between 1 and 4: a draw of 0.5 gives 1 + 3 * 0.5 = 2.5. In the
                // other modes UpdateReinforcements returns before it reads this clock.
                _currentReinforcementsTime = MinReinforcementsTime +
                                             (MaxReinforcementsTime - MinReinforcementsTime) * World().NextFloat();
            }
        }
        if (states.HasThreatDampener()) _hp *= GameSettings::ThreatDampenerBoss;
    }
    // Set before PlayAnimation, which ends by placing the parts and circles around this position.
    _position = Room::Center;
    // A boss without an intro starts with animation 0. UpdateReinforcements uses the same fallback
    // to tell whether the intro is still playing.
    PlayAnimation(_introAnimation >= 0 ? _introAnimation : 0);
    // -1 stands for "none" in these ids, since 0 is a real animation.
    _nextAttackAnimation = _previousAttackAnimation = _currentRepeatedAnimation = -1;
    _lastRandomZoningID = _lastRandomZoningZoneID = -1;
    _animationsSinceLastStunnable = _remainingRepeatedAnimationCount = 0;
    _remainingIdleRepeatCount = _nextRemainingIdleRepeatCount = 0;
    _currentMarkTime = _currentShakeHitTime = _currentSwordDamageModTime = _currentTranquilizingTime = 0;
    _currentGlowFrame = 0;
    _currentGlowTime = _currentModParticleTime = _currentTranquilizedFrameTime = 0;
    _currentTranquilizedFrame = 0;
    _currentShakeHit = Vector2::Zero();
    _currentGlowDirection = _isAltPhase = _bouncedOffBoss = _hasFirstAttacked = false;
}

void Boss::Update(float gameTime, const IEnemyPlayer& player, Room& room) {
    Step(gameTime, player.Position(), player.IsSpecialAttacking(), &room);
}

// ---- Animation driver ----

void Boss::PlayAnimation(int32_t id) {
    // An id outside the list, usually -1, leaves the boss with no current animation and in its
    // base pose. The parts are told the id in both cases, so that they don't go on with the old
    // animation.
    const bool valid = id >= 0 && size_t(id) < _animations.size();
    if (valid) {
        _currentAnimation = id;
        _animations[size_t(id)].SetFrame(0);
    } else {
        _currentAnimation = -1;
        _animationRotation = 0;
        _animationTranslation = Vector2::Zero();
    }
    for (auto& part : _parts)
        if (part) part->PlayAnimation(id);
    if (valid) {
        // The timelines start over together with the tracks. One left where it last stopped would
        // fire, sound or switch circles out of step with the picture.
        Rewind(_fireSequences, id);
        Rewind(_particleSequences, id);
        Rewind(_colliderSequences, id);
        Rewind(_soundSequences, id);
        if (size_t(id) < _smashableSequences.size()) _smashableSequences[size_t(id)].SetFrame(0);
    }
    // A step of no length puts parts and circles into the first pose at once, so nothing is seen
    // or hit in the old pose until the next step.
    UpdateAnimation(0);
}

// Returns true if the boss's own track or that of at least one part has started over in this step.
// Outro and attack logic take that as the end of the animation.
bool Boss::UpdateAnimation(float gameTime) {
    bool wrapped = false;
    if (_currentAnimation >= 0 && size_t(_currentAnimation) < _animations.size()) {
        Animation& animation = _animations[size_t(_currentAnimation)];
        wrapped = animation.Update(gameTime);
        _animationRotation = animation.Rotation();
        _animationTranslation = animation.Translation();
    } else {
        _animationRotation = 0;
        _animationTranslation = Vector2::Zero();
    }
    // The part is updated before wrapped is set, so one part's wrap doesn't keep the later parts
    // from moving.
    for (auto& part : _parts)
        if (part && part->UpdateAnimation(gameTime)) wrapped = true;
    UpdateTransformations();
    return wrapped;
}

// Call this after a move and not twice for the same one: each call turns the present centre of a
// circle into its previous one. A second call without movement makes both equal, and a sweep test
// would then see a circle at rest.
void Boss::UpdateTransformations() {
    _drawingPosition = _position + _animationTranslation;
    _drawingRotation = _rotation + _animationRotation;
    for (auto& part : _parts) {
        if (!part) continue;
        // A fixed part hangs on the room's centre without rotation, wherever the boss goes.
        if (part->IsFixed()) part->UpdateTransformations(Room::Center, 0);
        else part->UpdateTransformations(_drawingPosition, _drawingRotation);
    }
    for (auto* list : {&_weakSpotColliders, &_attackColliders})
        for (auto& collider : *list) {
            if (!collider) continue;
            collider->PreviousTransformedPosition = collider->TransformedPosition;
            collider->TransformedPosition =
                _drawingPosition + Vector2Extensions::Rotate(collider->Position, _drawingRotation);
        }
}

// ---- The step ----

void Boss::Step(float gameTime, Vector2 playerPosition, bool playerSpecialAttacking, Room* room) {
    // The order matters. Blink clocks come first, then the two freezes that return early, then the
    // animation, the timelines that depend on its wrap, and towards the end the push, which moves
    // the boss from where the animation has put it.
    const float dt = gameTime;
    if (_currentTimeBeforeNextBlink > 0) _currentTimeBeforeNextBlink -= dt;
    // Counted above the early returns, so a blink runs out even while the boss is frozen.
    if (_currentHitBlinkTime > 0) {
        _currentHitBlinkTime -= dt;
        _currentHitBlinkFrameTime += dt;
        // The loop catches up after a long step: 0.25 on the clock advances two frames and keeps
        // 0.05. Frames 1 and 2 alternate during a blink, and 0 means no blink.
        while (_currentHitBlinkFrameTime >= HitBlinkFrameTime) {
            _currentHitBlinkFrameTime -= HitBlinkFrameTime;
            if (++_currentHitBlinkFrame > 2) _currentHitBlinkFrame = 1;
        }
    }
    if (_currentHitBlinkTime <= 0) _currentHitBlinkFrame = 0;

    // The player's special attack stops everything but the target; the boss then waits for its damage.
    if (playerSpecialAttacking) {
        _currentTargetFrameTime += dt;
        if (_currentTargetFrameTime >= TargetFrameTime) {
            _currentTargetFrameTime -= TargetFrameTime;
            _currentTargetFrame = (_currentTargetFrame + 1) % TargetFrameCount;
        }
        return;
    }
    // FinishSpecial starts this delay. Until it has run out, and in the step in which the damage
    // lands, the boss holds its pose.
    if (_specialDamageTime > 0) {
        _specialDamageTime -= dt;
        if (_specialDamageTime <= 0) {
            TakeDamage(_specialAttackDamage, Vector2::Zero(), PlayerAttackType::Special);
            World().AddBossLostLife(0);
        }
        return;
    }

    if (_currentLaserHitCooldown > 0) _currentLaserHitCooldown -= dt;
    if (_currentStunTime > 0) {
        _currentStunTime -= dt;
        if (_currentStunTime <= 0) {
            _hasConcussion = _hasRoundSlap = false;
            // The push ends with the stun: once its clock is at zero, it no longer leads to
            // UpdatePush.
            _currentForcedHitDirectionTime = 0;
            World().Play(SoundEvent::EnemyUnstun);
        }
        _currentStunFrameTime += dt;
        if (_currentStunFrameTime >= StunFrameTime) {
            _currentStunFrameTime -= StunFrameTime;
            _currentStunFrame = (_currentStunFrame + 1) % StunFrameCount;
        }
    }
    if (_currentWarningFrame >= 0) {
        _currentWarningFrameTime += dt;
        if (_currentWarningFrameTime >= WarningFrameTime) {
            _currentWarningFrameTime -= WarningFrameTime;
            // Frames 0 to 2 play once as a lead-in, then 3 to 6 repeat for as long as the smash
            // window is open.
            if (++_currentWarningFrame > 6) _currentWarningFrame = 3;
        }
    }

    // Kept for the whole step, because the timelines, the smash window, the outro and the attack
    // step all have to see the same wrap.
    const bool wrapped = UpdateAnimation(dt);
    UpdateTimelines(dt, playerPosition, room, wrapped);
    UpdateSmashWindow(dt, wrapped);
    // Read before UpdateAttackStep, so that AddBlood measures against this total even if the phase
    // changes later in the step.
    const float fullLife = FullLife();
    if (UpdateOutro(dt, wrapped)) return;
    UpdateAttackStep(dt, playerPosition, wrapped);
    UpdateEffects(dt);
    UpdateReinforcements(dt, playerPosition, room);
    if (_currentShakeHitTime > 0) {
        _currentShakeHitTime -= dt;
        // The shake fades with the square of the time left. At half time k is 0.5 and the
        // amplitude 0.25 * 10.5 = 2.625, which moves the body up to about 1.3 either way on each
        // axis.
        const float k = _currentShakeHitTime / ShakeHitTime;
        const float amplitude = k * k * ShakeHitForce;
        // Drawn one after the other on purpose: as arguments of the constructor below, their order
        // would be up to the compiler, and the same seed could give another shake.
        const float rx = World().NextFloat(), ry = World().NextFloat();
        _currentShakeHit = Vector2((rx - 0.5f) * amplitude, (ry - 0.5f) * amplitude);
    }
    if (_currentForcedHitDirectionTime > 0) UpdatePush(dt, room);
    // The spawn position is updated only where a drop fits, so it stays at the last such place
    // while the boss is over one where it doesn't.
    if (World().CanFitDrop(_drawingPosition)) World().SetItemSpawnPosition(_drawingPosition);
    AddBlood(dt, fullLife);
}

void Boss::UpdateTimelines(float gameTime, Vector2 playerPosition, Room* room, bool wrapped) {
    const int32_t a = _currentAnimation;
    if (a < 0 || size_t(a) >= _animations.size()) return;
    // The length of the boss's own track rules the timelines below, whatever the lengths of the
    // parts' tracks.
    const int32_t maxFrame = _animations[size_t(a)].MaxFrame();
    if (Runs(_fireSequences, a, _weaponsById.size()))
        for (size_t i = 0; i < _weaponsById.size(); ++i) {
            const bool on = _fireSequences[size_t(a)][i].Update(gameTime, maxFrame, wrapped);
            World().UpdateWeapon(*_weaponsById[i], on, playerPosition, gameTime, _currentTranquilizingTime > 0);
        }
    if (Runs(_particleSequences, a, _particleEmittersById.size()))
        for (size_t i = 0; i < _particleEmittersById.size(); ++i) {
            const bool on = _particleSequences[size_t(a)][i].Update(gameTime, maxFrame, wrapped);
            _particleEmittersById[i]->Update(on, gameTime, Vector2::Zero());
        }
    if (Runs(_colliderSequences, a, _collidersById.size()))
        for (size_t i = 0; i < _collidersById.size(); ++i) {
            BossCollider& collider = *_collidersById[i];
            // IsActive has to be set first, since UpdateVisibility casts no rays for an inactive
            // circle.
            collider.IsActive = _colliderSequences[size_t(a)][i].Update(gameTime, maxFrame, wrapped);
            collider.UpdateVisibility(room ? &playerPosition : nullptr, room ? &room->Collisions() : nullptr,
                                      World().States().Tileset());
        }
    if (Runs(_soundSequences, a, _sounds.size()))
        for (size_t i = 0; i < _sounds.size(); ++i) {
            BossSequence& timeline = _soundSequences[size_t(a)][i];
            const bool on = timeline.Update(gameTime, maxFrame, wrapped);
            // At a wrap the sound is told "off" for one step, so a timeline that is on at both the
            // end and the start of a loop isn't taken for one unbroken run.
            _sounds[i].Update(on && !wrapped, timeline.FirstFrameType() == BossSequenceItemType::SingleFrame);
        }
}

void Boss::UpdateSmashWindow(float gameTime, bool wrapped) {
    const bool was = _smashable;
    const int32_t a = _currentAnimation;
    if (a >= 0 && size_t(a) < _animations.size() && size_t(a) < _smashableSequences.size())
        _smashable = _smashableSequences[size_t(a)].Update(gameTime, _animations[size_t(a)].MaxFrame(), wrapped);
    // The warning restarts only at the moment the window opens. While the window stays open, Step
    // advances the frame, and resetting it here would hold it at 0.
    if (_smashable && !was) {
        _currentWarningFrame = 0;
        _currentWarningFrameTime = 0;
    } else if (!_smashable) {
        _currentWarningFrame = -1;
    }
}

// True when the outro has just ended: the boss then has nothing left to do.
bool Boss::UpdateOutro(float gameTime, bool wrapped) {
    if (_outroAnimation < 0 || _currentAnimation != _outroAnimation || size_t(_outroAnimation) >= _animations.size())
        return false;
    const Animation& outro = _animations[size_t(_outroAnimation)];
    // In the spray frames the money trickles out in requests of 1; the first step after them drops
    // all the rest at once.
    if (outro.CurrentFrame() < _outroSprayFrames) {
        _currentBossMoneyTime += gameTime;
        if (_currentBossMoneyTime >= BossMoneyTime) {
            _currentBossMoneyTime -= BossMoneyTime;
            DropMoney(Vector2::Zero(), 1);
        }
    } else if (!_hasExploded) {
        // Set so that this branch runs once, as the later frames of the outro come through here
        // too.
        _hasExploded = true;
        DropMoney(Vector2::Zero(), 0);
        GameStates& states = World().States();
        int32_t n = World().BossSkillPoint(states.Tileset());
        // The nearest integer, a half going to the even neighbour.
        if (states.HasBloodRain()) n = int32_t(std::nearbyint(double(float(n) * GameSettings::BloodRainModifier)));
        // The drop above has emptied the boss, so DropMoney finds nothing to pay from and each
        // pass yields one coin of the highest kind, along with the usual worthless ones.
        for (int32_t i = 0; i < n; ++i) DropMoney(Vector2::Zero(), LargestMoney);
    }
    // The outro's wrap, of the boss's track or a part's, is its end.
    if (wrapped) {
        // With no current animation the first test of this method fails from now on, so the outro
        // can't pay or end a second time.
        PlayAnimation(-1);
        return true;
    }
    return false;
}

void Boss::UpdateEffects(float dt) {
    if (_slashHitCount > 0) _slashHitCount = std::max(0.0f, _slashHitCount - GameSettings::ExtremeTorqueReductionSpeed * dt);
    // The dampener climbs back to 1 at a rate of 2: from 0.4 it takes 0.3 of game time.
    if (_currentBulletDamageDampener < 1)
        _currentBulletDamageDampener = std::min(1.0f, _currentBulletDamageDampener + 2 * dt);
    if (_currentMarkTime > 0) {
        _currentMarkTime -= dt;
        if (_currentMarkTime > 0) {
            _currentMarkFrameTime += dt;
            if (_currentMarkFrameTime >= MarkFrameTime) {
                _currentMarkFrameTime -= MarkFrameTime;
                // Frames 5 to 12 repeat once the earlier ones have played.
                if (++_currentMarkFrame > 12) _currentMarkFrame = 5;
            }
        }
    }
    if (_currentSwordDamageModTime > 0) _currentSwordDamageModTime -= dt;
    if (_currentTranquilizingTime > 0) _currentTranquilizingTime -= dt;
    // The glow below belongs to both effects, so it stops only when both have run out.
    if (_currentSwordDamageModTime <= 0 && _currentTranquilizingTime <= 0) return;

    const TextureManager& textures = TextureManager::Instance();
    const FrameList* glow = textures.EnemyGlowRectangles()[size_t(EnemySize::Boss)];
    const int32_t n = glow ? int32_t(glow->size()) : 0;
    _currentGlowTime += dt;
    // At least two frames are needed: turning round goes to n - 2, which would be -1 for a single
    // frame.
    if (_currentGlowTime >= ModGlowTime && n > 1) {
        _currentGlowTime -= ModGlowTime;
        // Runs up and down without showing an end frame twice: four frames give 0, 1, 2, 3, 2, 1,
        // 0, 1.
        if (!_currentGlowDirection) {
            if (++_currentGlowFrame >= n) { _currentGlowFrame = n - 2; _currentGlowDirection = true; }
        } else if (--_currentGlowFrame < 0) {
            _currentGlowFrame = 1;
            _currentGlowDirection = false;
        }
    }
    if (_currentSwordDamageModTime > 0) {
        _currentModParticleTime += dt;
        if (_currentModParticleTime >= ModParticleTime) {
            _currentModParticleTime -= ModParticleTime;
            World().AddParticle(ParticleType::WeaponModEffect, RandomPointInWall(), 0);
        }
    }
    if (_currentTranquilizingTime > 0) {
        _currentTranquilizedFrameTime += dt;
        const size_t frames = textures.EnemyTranquilizedRectangles()[0].size();
        // The test for frames keeps the remainder below from dividing by zero when the list is
        // empty.
        if (_currentTranquilizedFrameTime >= TranquilizedFrameTime && frames > 0) {
            _currentTranquilizedFrameTime -= TranquilizedFrameTime;
            _currentTranquilizedFrame = int32_t((size_t(_currentTranquilizedFrame) + 1) % frames);
        }
    }
}

// The factor 0.8 limits the point to the first four fifths of the box, measured from its left and
// top edges: a box 50 wide gives offsets from 0 to 40.
Vector2 Boss::RandomPointInWall() {
    const float rx = World().NextFloat(), ry = World().NextFloat();
    return {_drawingPosition.X + _wallCollider.X + _wallCollider.Width * rx * 0.8f,
            _drawingPosition.Y + _wallCollider.Y + _wallCollider.Height * ry * 0.8f};
}

void Boss::UpdateReinforcements(float dt, Vector2 playerPosition, Room* room) {
    const GameStates& states = World().States();
    if (!room || !states.IsPostGame() || states.PostGameEnemy() != PostGameOptionType::EvenMoreEnabled) return;
    // While one of these holds, the clock stands still and is not reset, so the wait goes on from
    // where it was once the room is cleared.
    if (_currentReinforcementsTime <= 0 || !room->AreReinforcementsCleared() || !IsAlive() ||
        _currentAnimation == (_introAnimation >= 0 ? _introAnimation : 0))
        return;
    _currentReinforcementsTime -= dt;
    if (_currentReinforcementsTime > 0) return;
    _currentReinforcementsTime = MinReinforcementsTime + (MaxReinforcementsTime - MinReinforcementsTime) * World().NextFloat();
    room->InitReinforcementsWave(World().Next(0, MaxReinforcementsGroup + 1), playerPosition);
}

void Boss::AddBlood(float dt, float fullLife) {
    const float life = fullLife > 0 ? _hp / fullLife : 0;  // a phase without life bleeds as one at its end
    if (life > BloodThreshold) return;
    // The gap shrinks in a straight line with life: at half life it is 0.5 * 0.7 + 0.1 = 0.45, at
    // none 0.1.
    const float interval = life * (MinBloodTime - MaxBloodTime) + MaxBloodTime;
    _currentBloodParticleTime += dt;
    if (_currentBloodParticleTime < interval) return;
    // Taking the gap off, and not setting the clock to zero, carries the excess over to the next
    // particle.
    _currentBloodParticleTime -= interval;
    World().AddParticle(_family == EnemyFamily::Construct ? ParticleType::Spark : ParticleType::Blood,
                        RandomPointInWall(), 0);
}

// ---- The smash push ----

void Boss::UpdatePush(float dt, Room* room) {
    // The push acts on _position and derives the drawn position from it. Where a wall corrects the
    // drawn one, the base is worked back by taking the translation off, so the two stay exactly
    // one _animationTranslation apart.
    Vector2 direction;
    float speed = 0;
    // In the skipped step the speed stays 0 and the push clock isn't run down, so the push keeps
    // its full length.
    if (_skipOneSmashHitForceFrame) {
        _skipOneSmashHitForceFrame = false;
    } else {
        direction = _forcedHitDirection;
        // Ease gets the time already spent, so with a smash time of 0.5 and 0.2 left it is asked
        // for 0.3. Its value rises towards the full speed, and subtracting it makes the push start
        // fast and fade.
        speed = _forcedHitSpeed - EasingHelper::All::Ease(_forcedHitTimeSmash - _currentForcedHitDirectionTime, 0,
                                                          _forcedHitSpeed, _forcedHitTimeSmash, _forceHitEasingSmash,
                                                          _forceHitEasingTypeSmash);
        // With dt at 0.02 and 0.005 left, the clock ends at -0.015 and the speed is cut to 1 -
        // 0.75, a quarter.
        _currentForcedHitDirectionTime -= dt;
        // Only the part of the step still inside the push counts.
        if (_currentForcedHitDirectionTime <= 0 && dt > 0) speed *= 1 - (-_currentForcedHitDirectionTime) / dt;
    }
    // The sweep starts from the drawn position, because the wall box is tested where the boss is
    // seen.
    _previousPosition = _drawingPosition;
    _position += direction * speed * dt;
    _drawingPosition = _position + _animationTranslation;

    Collision collision;
    const bool hasWall = _wallCollider.Width != 0 || _wallCollider.Height != 0;
    if (hasWall && room) {
        const Vector2 delta = _drawingPosition - _previousPosition;
        const float length = delta.Length();
        if (length < 8 && length < _wallCollider.ClosestRadius()) {
            collision = ColliderHelper::CollideAndCorrectMovement(_drawingPosition, _previousPosition, _wallCollider,
                                                                  *room, CollisionType::Enemy);
            _drawingPosition = collision.Position;
            _position = _drawingPosition - _animationTranslation;
        } else {
            // A long move is tested in pieces no longer than 1, so that the box can't jump over a
            // thin wall: a length of 10.4 gives 11 pieces.
            const int n = std::max(1, int(std::ceil(length)));
            for (int i = 1; i <= n; ++i) {
                // The last piece uses the target itself, free of the rounding that the fraction
                // would bring in.
                const Vector2 point = i == n ? _drawingPosition : _previousPosition + delta * (float(i) / float(n));
                collision = ColliderHelper::CollideAndCorrectMovement(point, _previousPosition, _wallCollider, *room,
                                                                      CollisionType::Enemy);
                // The first piece that gets corrected is where the boss stops. Leaving the loop
                // here also keeps that piece's collision flags for the rebounds below.
                if (collision.Position != point) {
                    _drawingPosition = collision.Position;
                    _position = _drawingPosition - _animationTranslation;
                    break;
                }
            }
        }
    }
    // Only the component facing the surface is turned, so the boss glances off: (0.6, 0.8) against
    // a side wall becomes (-0.6, 0.8).
    auto rebound = [&](bool horizontal) {
        Concussion();
        if (horizontal) _forcedHitDirection.X = -_forcedHitDirection.X;
        else _forcedHitDirection.Y = -_forcedHitDirection.Y;
        _forcedHitSpeed *= _forceHitReboundFactorSmash;
        Blink();
        World().Play(SoundEvent::EnemyWallBounce);
    };
    // A corner can report both kinds; both calls then run, which sends the boss straight back and
    // applies the speed factor twice.
    if (collision.WallCollision) rebound(true);
    if (collision.FloorCollision || collision.CeilingCollision) rebound(false);
    // After the wall: a fighter met in the same step sends the boss off in the direction of that meeting.
    if (World().States().HasStrikingSmash() && _currentForcedHitDirectionTime > 0 && speed > SmashSpeedThreshold)
        BounceOffEnemies();

    const int tileset = World().States().Tileset();
    if (tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis) {
        // A boss leaving at X = 340 comes back in at 4. The previous position moves along, or the
        // step would look like a jump across the whole room.
        auto shift = [&](Vector2 by) {
            _position += by;
            _previousPosition += by;
            _drawingPosition = _position + _animationTranslation;
        };
        if (_drawingPosition.X < 0) shift({336, 0});
        else if (_drawingPosition.X > 336) shift({-336, 0});
        if (_drawingPosition.Y < 0) shift({0, 240});
        else if (_drawingPosition.Y > 240) shift({0, -240});
    }
}

void Boss::BounceOffEnemies() {
    const ActiveEnemyPool* pool = World().Fighters();
    if (!pool) return;
    BounceCircle circle;
    for (int i = 0; i < pool->Count(); ++i) {
        IEnemy* fighter = pool->Enemy(i);
        if (!fighter || fighter == this) continue;
        // A fighter that is no bounce holder, or that offers no target, can't be struck and is
        // passed over.
        auto* holder = dynamic_cast<SmashBounceHolder*>(fighter);
        SmashBounceTarget* other = holder ? holder->AsBounceTarget() : nullptr;
        if (!other || !other->IsVulnerable() || other->IsSmashed() || other->HasBouncedOffBoss()) continue;
        for (const BossCollider* mine : _collidersById) {
            if (!mine || !mine->IsSmashCollider) continue;
            if (!other->IsBoss()) {
                // Every smash circle is tried: one enemy may be struck more than once in a step.
                if (other->BounceCircleAt(0, circle))
                    BounceOffEnemy(*other, mine->TransformedPosition, mine->PreviousTransformedPosition, mine->Radius,
                                   circle.Center, circle.PreviousCenter, circle.Radius);
            } else if (!_bouncedOffBoss) {
                // The first of the other boss's circles to be met ends this inner loop only. The
                // next circle of this boss is tried too, unless _bouncedOffBoss has been set by
                // then.
                for (int k = 0; k < other->BounceCircleCount(); ++k)
                    if (other->BounceCircleAt(k, circle) &&
                        BounceOffEnemy(*other, mine->TransformedPosition, mine->PreviousTransformedPosition,
                                       mine->Radius, circle.Center, circle.PreviousCenter, circle.Radius))
                        break;
            }
        }
    }
}

// With present and previous centres the test covers the whole way of both circles, so two fast
// ones that cross between steps still meet. If they don't, nothing is changed.
bool Boss::BounceOffEnemy(SmashBounceTarget& other, Vector2 enemyCenter, Vector2 prevEnemyCenter,
                          float localColliderRadius, Vector2 otherEnemyCenter, Vector2 prevOtherEnemyCenter,
                          float otherColliderRadius) {
    Vector2 contact;
    if (!ColliderHelper::CollideMovingObjects(enemyCenter, prevEnemyCenter, localColliderRadius, otherEnemyCenter,
                                              prevOtherEnemyCenter, otherColliderRadius, contact))
        return false;
    Concussion();
    Vector2 own, theirs;
    float phi = 0;
    ExchangeBounceDirections(enemyCenter, prevEnemyCenter, otherEnemyCenter, prevOtherEnemyCenter,
                             [this] { return World().NextFloat(); }, own, theirs, phi);
    // A zero direction is kept as it is, since normalizing it would divide by a length of zero.
    _forcedHitDirection = own == Vector2::Zero() ? own : Vector2::Normalize(own);
    if (other.IsBoss()) BounceOffFromBoss();
    if (theirs != Vector2::Zero()) theirs.Normalize();
    // A smash time of zero has no share left to pass on.
    const float share = _forcedHitTimeSmash > 0 ? _currentForcedHitDirectionTime / _forcedHitTimeSmash : 0;
    // The share is the part of the push time still left: 0.3 of 0.5 hands on 0.6, so a meeting
    // late in the push passes on less.
    other.HitBySmash(theirs, Vector2::Zero(), 0, share);
    other.Concussion();
    other.BounceOffFromBoss();
    World().AddParticle(ParticleType::MiniSmashBullet, contact, phi);
    _forcedHitSpeed *= _forceHitReboundFactorSmash;
    Blink();
    return true;
}

// ---- Money ----

void Boss::DropMoney(Vector2 direction, int32_t moneyAmount) {
    BossWorld& world = World();
    // An amount below 1 asks for everything the boss still holds.
    if (moneyAmount < 1) moneyAmount = _money;
    // With a direction, coins scatter up to 80 degrees to either side of it and length is ignored.
    // Without one they fly anywhere round the circle at the given length.
    auto coinDirection = [&](float length) {
        if (direction != Vector2::Zero()) return Vector2Extensions::Rotate(direction, world.NextFloat() * 2.792527f - 1.3962635f);
        return Vector2Extensions::Rotate(Vector2(length, 0), world.NextFloat() * 6.2831855f);
    };
    // Greedy in the largest coins that fit, and never more than the boss still holds.
    int32_t k = SkillPointCoin;
    while (moneyAmount >= 1 && _money > 0) {
        const int32_t value = world.MoneyValue(k);
        // If kinds 1 to 4 were worth 1, 10, 50 and 200, then 60 would fall as one 50 and one 10.
        // The search stops at kind 1, because kind 0 is the worthless coin dropped below.
        if (k > 1 && (moneyAmount < value || _money < value)) {
            --k;
            continue;
        }
        world.AddCoin(k, _position, coinDirection(1));
        moneyAmount -= value;
        _money -= value;
    }
    // The amount is still at its largest only if the loop took nothing off, that is, if the boss
    // had no money.
    if (moneyAmount == LargestMoney) world.AddCoin(SkillPointCoin, _position, coinDirection(1));
    // These coins are for show and fall with every call, even one that pays nothing.
    const int32_t worthless = world.Next(4, 8);
    for (int32_t i = 0; i < worthless; ++i) world.AddCoin(0, _position, coinDirection(0.75f));
}

// ---- Services ----

void Boss::CancelAttack() {
    for (BossWeapon* weapon : _weaponsById) World().CancelAttack(*weapon);
}

void Boss::StopSounds() {
    for (BossSound& sound : _sounds) sound.Stop();
}

void Boss::CheckSoundInstance() {
    for (BossSound& sound : _sounds) sound.CheckSoundInstance();
}

// Pairs with FinishSpecial, which resumes the sounds paused here. Lasers are cancelled outright;
// the other weapons just stop being updated, since Step returns early during the special attack.
void Boss::PrepareSpecial() {
    for (BossWeapon* weapon : _weaponsById)
        if (World().IsLaser(*weapon)) World().CancelAttack(*weapon);
    _currentTimeBeforeNextBlink = _currentHitBlinkTime = _currentHitBlinkFrameTime = 0;
    _currentHitBlinkFrame = 0;
    // Cleared so that damage left from an earlier special attack isn't applied again.
    _specialAttackDamage = _specialDamageTime = 0;
    for (BossSound& sound : _sounds) sound.Pause();
}

// Step counts the delay down and then applies _specialAttackDamage, so that value has to be in
// place by the time the delay ends.
void Boss::FinishSpecial(float delayDamage) {
    _specialDamageTime = delayDamage;
    for (BossSound& sound : _sounds) sound.Resume();
    // Keeps BounceOffEnemies from trying another boss's circles while the flag is set.
    _bouncedOffBoss = true;
}

}  // namespace qv

// A drop's model, its launch and shop display, and its per-frame life: delays, animation clocks, the fall and
// the bounces, and reading a mod item's description.
#include "drops/Drop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "gfx/TextureManager.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

const InterfaceAtlas& Atlas() { return TextureManager::Instance(); }

// A missing list counts as zero frames, which makes StepAnimation put the icon back to frame 0 on
// each step.
size_t FrameCount(const FrameList* list) { return list ? list->size() : 0; }

// Room size in pixels, used by StepPhysics for the wrap-around and for the bounce at the outer
// edges.
constexpr float RoomWidth = 336.0f, RoomHeight = 240.0f;
// In rooms of these two tilesets a drop that leaves by one edge comes back at the opposite one.
constexpr int WarpTileset = 6, WarpTilesetBis = 7;
// Moves shorter than this get a single collision test. At the top falling speed of 285 pixels a
// second, a 60 Hz frame moves 4.75 pixels, so the pixel walk is for long frames and hard throws.
constexpr float SubStepLength = 8.0f;

// None passes as valid, so a weapon with free slots can be restored.
bool IsValidMod(PlayerWeaponMod mod) { return mod >= PlayerWeaponMod::None && mod < PlayerWeaponMod::Count; }

// A saved mod rotation is used only when whole and made of known mods.
std::optional<std::vector<PlayerWeaponMod>> CheckedRotation(const std::optional<std::vector<PlayerWeaponMod>>& r) {
    if (!r || r->size() != size_t(Drop::ShopRotationLength)) return std::nullopt;
    if (!std::all_of(r->begin(), r->end(), IsValidMod)) return std::nullopt;
    return r;
}

}  // namespace

Drop::Drop(int32_t type, Vector2 position, DropState state, DropPriceType priceType, bool challengeDrop,
           const DropLinks& links)
    : _links(links),
      _type(IsDropIndex(type) ? type : 0),
      _priceType(priceType),
      _position(position),
      _state(state),
      _challengeDrop(challengeDrop) {
    _backgroundType = GameSettings::Instance().GetDropBackground(_type);
    if (IsWeapon()) {
        // Drops launched after a fight and cursed-shop weapons come fully modded; money-shop weapons keep a slot.
        const bool fullyModded = state == DropState::NotDropped || priceType == DropPriceType::HP;
        for (int slot = 0; slot < 3; ++slot) _weaponMods[size_t(slot)] = RollMod(Weapon(), slot, fullyModded);
    }
    // Only a drop created already lying in the room falls at once; the others get physics from
    // SpawnDrop.
    _hasPhysics = state == DropState::Dropped;
}

// Item values are drop indices as they stand; the weapon constructor below has to add
// WeaponDropIndex first.
Drop::Drop(DropItemType type, Vector2 position, DropState state, DropPriceType priceType, bool challengeDrop,
           const DropLinks& links)
    : Drop(int32_t(type), position, state, priceType, challengeDrop, links) {}

Drop::Drop(DropWeaponType type, Vector2 position, DropState state, DropPriceType priceType, bool challengeDrop,
           const DropLinks& links)
    : Drop(WeaponDropIndex + int32_t(type), position, state, priceType, challengeDrop, links) {}

// Each roll sees the mods of the slots before it, so a weapon never carries one mod twice.
PlayerWeaponMod Drop::RollMod(DropWeaponType weapon, int slot, bool fullyModded) const {
    // Slots from the rolled one upwards are passed as None, so when a weapon is rolled again its
    // old mods do not limit the new ones.
    std::array<PlayerWeaponMod, 3> seen{PlayerWeaponMod::None, PlayerWeaponMod::None, PlayerWeaponMod::None};
    for (int i = 0; i < slot; ++i) seen[size_t(i)] = _weaponMods[size_t(i)];
    return GameSettings::Instance().GetWeaponMod(weapon, seen[0], seen[1], seen[2], fullyModded, false);
}

// The background kind depends on the type and has to change with it. Mods are left alone, so a
// caller that switches weapons must set them itself.
void Drop::SetType(int32_t type) {
    if (!IsDropIndex(type)) return;
    _type = type;
    _backgroundType = GameSettings::Instance().GetDropBackground(type);
}

// Computed on each call, so a change of type or price modifier shows at once.
int32_t Drop::Price() const { return GameSettings::Instance().GetDropPrice(_type, _priceType, _priceModifier); }

// Restarts the appear animation. The touch flag, the tooltip and the price tag keep their state;
// SpawnShop resets the tag itself.
void Drop::ResetFrames() {
    _animationState = DropAnimationState::Appear;
    _currentBackgroundFrame = _currentIconFrame = 0;
    _currentFrameTime = 0;
    _weaponIdleSkip = 0;
    _weaponBackgroundState = DropWeaponBackgroundAnimationState::Idle;
    _weaponBackgroundFrame = 0;
}

// The particle is placed at the current position, so callers must have settled the position first.
void Drop::Show(DropState state) {
    _links.Feedback->AddParticle(ParticleType::DropAppear, _position);
    _state = state;
    _links.Feedback->Play(_challengeDrop && state == DropState::Dropped ? SoundEvent::ChallengeItemSpawn
                                                                         : SoundEvent::ItemAppear);
}

void Drop::SpawnDrop(Vector2 position, Vector2 direction, float delayTime) {
    _position = position;
    ResetFrames();
    if (direction == Vector2::Zero()) {
        // The spread is 2.356194 radians, or 135 degrees, centred on straight up: a draw of 0
        // gives -67.5 degrees, 0.5 gives 0. Y grows downwards, so up is (0, -1).
        const float angle = Randomizer::Instance().NextFloat() * 2.356194f - 1.178097f;
        direction = Vector2Extensions::Rotate({0.0f, -1.0f}, angle);
    }
    _speed = direction * 100.0f;  // not normalised: a longer direction throws harder
    _currentTimeBeforeLoot = _timeBeforeLootSpawn;
    _hasPhysics = true;
    // Keeps the whole circle out of the 16 pixel border: with radius 13 the centre stays between
    // 29 and 307. A drop launched at X = 20 starts at 29.
    if (_position.X - ColliderRadius < 16) _position.X = 29;
    else if (_position.X + ColliderRadius > 320) _position.X = 307;
    // The same border vertically: 240 - 16 - 13 gives 211 as the lowest centre.
    if (_position.Y - ColliderRadius < 16) _position.Y = 29;
    else if (_position.Y + ColliderRadius > 224) _position.Y = 211;
    // With a delay the drop stays hidden as NotDropped, already holding its position and speed,
    // until Update has counted the time down and shows it.
    _currentTimeBeforeSpawn = delayTime;
    if (delayTime > 0) _state = DropState::NotDropped;
    else Show(DropState::Dropped);
}

void Drop::SpawnShop(float delayTime) {
    ResetFrames();
    // -1 holds the price tag back; StepAnimation starts it once the appear animation has ended.
    _moneyFrameState = -1;
    _currentTimeBeforeLoot = _timeBeforeLoot;
    _currentTimeBeforeSpawn = delayTime;
    if (delayTime > 0) _state = DropState::NotPurchaseable;
    else Show(DropState::Purchaseable);
}

bool Drop::IsPurchaseable(const IRoomGrid& room) const {
    // The merchant rules apply only to a real Room that is a shop. Another kind of grid or room
    // goes straight to the state test below.
    if (const auto* shop = dynamic_cast<const Room*>(&room); shop && shop->Type() == RoomType::Shop) {
        const GameStates& states = GameStates::Instance();
        switch (shop->GetShopType()) {
            case ShopType::Normal:
                // Either condition is enough here: having talked to the merchant or having beaten
                // the greed boss.
                if (!states.HasFirstTalkedToMerchant() && !states.HasBeatGreedBoss()) return false;
                break;
            case ShopType::Weapon:
                if (!states.HasFirstTalkedToMerchant2()) return false;
                break;
            case ShopType::Cursed:
                if (!states.HasFirstTalkedToMerchant3()) return false;
                break;
        }
    }
    // An offer still waiting for its spawn delay counts as purchaseable too.
    return _state == DropState::NotPurchaseable || _state == DropState::Purchaseable;
}

void Drop::SetTouchByPlayer(bool touched) {
    // Runs only when contact begins, so the tooltip and its sound start once and not on every
    // frame the player stays there.
    if (_state == DropState::Purchaseable && touched && !_isTouched) {
        // Set before the call, so that Touch already runs with the drop marked as touched.
        _isTouched = true;
        Touch(Vector2::Zero(), CollisionAttackType::None);
        _currentTooltipFrame = 0;
        _currentToolTipFrameTime = 0;
        _links.Feedback->Play(SoundEvent::ItemTooltip);
        return;
    }
    _isTouched = touched;
}

void Drop::Update(float gameTime, IRoomGrid& room, const DropList& otherDrops) {
    if (_state == DropState::NotPurchaseable && _currentTimeBeforeSpawn > 0) {
        _currentTimeBeforeSpawn -= gameTime;
        // Returning here freezes the animation, physics and loot clocks, so they start only when
        // the drop appears.
        if (_currentTimeBeforeSpawn > 0) return;
        Show(DropState::Purchaseable);
    }
    if (_state == DropState::NotDropped && _currentTimeBeforeSpawn > 0) {
        _currentTimeBeforeSpawn -= gameTime;
        if (_currentTimeBeforeSpawn > 0) return;
        Show(DropState::Dropped);
    }
    _currentFrameTime += gameTime;
    // At most one animation step per update, with the rest carried over: after a 0.2 s frame 0.12
    // s remain, and the next update steps again.
    if (_currentFrameTime >= _frameTime) {
        _currentFrameTime -= _frameTime;
        StepAnimation();
    }
    _currentToolTipFrameTime += gameTime;
    // Unlike the animation, the tooltip catches up in one go: 0.12 s advance it two frames and
    // leave 0.02 s. It stops at frame 3.
    while (_currentToolTipFrameTime >= _tooltipFrameTime) {
        _currentToolTipFrameTime -= _tooltipFrameTime;
        _currentTooltipFrame = std::min(_currentTooltipFrame + 1, 3);
    }
    // A zero-length frame moves nothing, so it must not run the collision and bounce rules either.
    if (_state == DropState::Dropped && gameTime > 0 && _hasPhysics) StepPhysics(gameTime, room, otherDrops);
    // Stops once below zero. Until it runs out, StepPhysics ignores contact with other drops, so
    // loot launched together from one spot does not collide at once.
    if (_currentTimeBeforeLoot >= 0) _currentTimeBeforeLoot -= gameTime;
    // Looking at a mod makes it known, so later weapons may come with it.
    if (_isTouched && _type >= int32_t(DropItemType::BleedingMod) && _type <= int32_t(DropItemType::UnsettleingMod))
        GameStates::Instance().SetReadWeaponMod(PlayerWeaponMod(_type - 41));
}

// One animation step of 0.08 s. The background goes first because the end of its frame list
// decides the animation state, and the icon and weapon background below are then read for the new
// state.
void Drop::StepAnimation() {
    const InterfaceAtlas& atlas = Atlas();
    ++_currentBackgroundFrame;
    ++_currentIconFrame;
    // Runs from 0 to 3 and stays there; -1 means the tag has not started.
    if (_moneyFrameState >= 0 && _moneyFrameState < 3) ++_moneyFrameState;

    // Clamped because it is used as an array index.
    const size_t kind = size_t(std::clamp(_backgroundType, 0, InterfaceAtlas::DropBackgroundKindCount - 1));
    const FrameList& background = atlas.DropBackgroundFrames()[kind][size_t(_animationState)];
    if (size_t(_currentBackgroundFrame) >= background.size()) {
        _currentBackgroundFrame = 0;
        switch (_animationState) {
            case DropAnimationState::Appear:
                _animationState = DropAnimationState::Idle;
                _weaponIdleSkip = 0;
                _weaponBackgroundState = DropWeaponBackgroundAnimationState::Idle;
                _weaponBackgroundFrame = 0;
                // The price tag of an offer starts only now, after the item has fully appeared.
                if (_state == DropState::Purchaseable && _moneyFrameState < 0) _moneyFrameState = 0;
                // Contact made during the appear animation takes effect here, without an idle
                // cycle in between.
                if (_isTouched) {
                    _animationState = DropAnimationState::Touched;
                    _weaponBackgroundState = DropWeaponBackgroundAnimationState::Touched;
                }
                break;
            case DropAnimationState::Hit:
                _animationState = _isTouched ? DropAnimationState::Touched : DropAnimationState::Idle;
                _weaponIdleSkip = 0;
                break;
            case DropAnimationState::Touched:
                // Checked only when the background cycle ends, so the touched look finishes its
                // loop after the player has left.
                if (!_isTouched) {
                    _animationState = DropAnimationState::Idle;
                    _weaponIdleSkip = 0;
                    _weaponBackgroundState = DropWeaponBackgroundAnimationState::Idle;
                    _weaponBackgroundFrame = 0;
                }
                break;
            case DropAnimationState::NoMoney:
                _animationState = _isTouched ? DropAnimationState::Touched : DropAnimationState::Idle;
                break;
            // Other states loop: the frame is already back at 0 and the state stays.
            default: break;
        }
    }

    if (IsWeapon()) {
        const size_t n = atlas.WeaponBackgroundFrames()[size_t(_weaponBackgroundState)].size();
        // The test on n avoids a modulo by zero when the state has no frames.
        _weaponBackgroundFrame = n ? (_weaponBackgroundFrame + 1) % int(n) : 0;
        // Glitch plays once: the wrap to frame 0 marks its end and hands over to the touched or
        // idle look.
        if (_weaponBackgroundFrame == 0 && _weaponBackgroundState == DropWeaponBackgroundAnimationState::Glitch)
            _weaponBackgroundState =
                _isTouched ? DropWeaponBackgroundAnimationState::Touched : DropWeaponBackgroundAnimationState::Idle;
    }

    // The icon frame is not reset on a change of state, so it is checked against the length of the
    // new state's list.
    const size_t icons = FrameCount(atlas.DropFrames()[size_t(_type)][size_t(_animationState)]);
    if (_weaponIdleSkip > 0) {
        --_weaponIdleSkip;
        _currentIconFrame = 0;
    } else if (size_t(_currentIconFrame) >= icons) {
        _currentIconFrame = 0;
        // After each full cycle a weapon's icon rests for a random number of steps from 5 up,
        // roughly 0.4 to 3.5 seconds. Items loop without a pause.
        if (IsWeapon() &&
            (_animationState == DropAnimationState::Idle || _animationState == DropAnimationState::Touched))
            _weaponIdleSkip = Randomizer::Instance().Next(5, 45);
    }
    // A touched weapon shows a still icon, which also keeps the glitch below from starting.
    if (IsWeapon() && _isTouched) _currentIconFrame = 0;
    // Frame 1 with no rest left means the icon has just begun to move, so the glitch starts
    // together with it.
    if (IsWeapon() && !_isTouched && _weaponIdleSkip == 0 && _currentIconFrame == 1) {
        _weaponBackgroundState = DropWeaponBackgroundAnimationState::Glitch;
        _weaponBackgroundFrame = 0;
    }
}

// Two drops that meet push apart sideways; the upper one keeps half of its fall.
void Drop::Bounce(Drop& other) {
    // Only signs are forced, left drop to the left and right drop to the right. A pair that still
    // overlaps on the next frame therefore keeps separating and does not flip back.
    if (_position.X < other._position.X) {
        if (_speed.X > 0) _speed.X = -_speed.X;
        if (other._speed.X < 0) other._speed.X = -other._speed.X;
    } else {
        if (_speed.X < 0) _speed.X = -_speed.X;
        if (other._speed.X > 0) other._speed.X = -other._speed.X;
    }
    if (_position.Y < other._position.Y) {
        if (_speed.Y > 0) _speed.Y = -_speed.Y;
        if (other._speed.Y < 0) other._speed.Y = -other._speed.Y;
        // The first flip made the speed upward or zero, so this one turns it down at half size: a
        // fall of 200 becomes -200 and then 100.
        _speed.Y = -_speed.Y * 0.5f;
    } else {
        if (_speed.Y < 0) _speed.Y = -_speed.Y;
        if (other._speed.Y > 0) other._speed.Y = -other._speed.Y;
        other._speed.Y = -other._speed.Y * 0.5f;
    }
    // The timer is shared with the landing sound in StepPhysics, so this drop makes at most one
    // bounce sound per 0.1 s.
    if (_currentSoundBounceTime <= 0) {
        _currentSoundBounceTime = _soundBounceTime;
        _links.Feedback->Play(SoundEvent::ItemBounce);
    }
}

void Drop::StepPhysics(float dt, IRoomGrid& room, const DropList& otherDrops) {
    if (_currentTimeBeforeLoot <= 0) {
        for (const auto& entry : otherDrops) {
            // Null entries and other IDrop types come out as null and are skipped. The list may
            // hold this drop as well, hence the test against this.
            auto* other = dynamic_cast<Drop*>(entry.get());
            if (!other || other == this || other->_state != DropState::Dropped || !other->_hasPhysics ||
                other->_currentTimeBeforeLoot > 0)
                continue;
            if (ColliderHelper::CollideCircle(_position, ColliderRadius, other->_position, ColliderRadius))
                Bounce(*other);
        }
    }

    // Kept as the start of the move, which the collision correction and the pixel walk both need.
    const Vector2 previous = _position;
    // Takes off 90% of the sideways speed per second: at 100 and a 0.02 s step, 1.8 is lost.
    _speed.X -= _speed.X * 0.9f * dt;  // air drag
    // Uses the speed from before this step's gravity; the half-acceleration term makes up for it,
    // so the fall hardly depends on the frame rate.
    _position += _speed * dt + (_acceleration * 0.5f) * dt * dt;
    _speed += _acceleration * dt;
    // Limits falling only; a throw upwards may be faster.
    _speed.Y = std::min(_speed.Y, _maxFallingSpeed);

    // A 26 pixel square centred on the position, as wide as the drop's circle of radius 13.
    const RectangleCollider collider(-13, -13, 26, 26);
    Collision collision;
    const Vector2 step = _position - previous;
    if (step.Length() < SubStepLength) {
        collision = ColliderHelper::CollideAndCorrectMovement(_position, previous, collider, room, CollisionType::Drop);
        _position = collision.Position;
    } else {
        // A fast drop is walked a pixel at a time so it cannot pass through a thin floor.
        const Vector2 target = _position;
        // Rounded up so that no step is longer than a pixel: a move of 12.3 pixels is walked in 13
        // steps.
        const int n = std::max(1, int(std::ceil(step.Length())));
        _position = previous;
        for (int i = 1; i <= n; ++i) {
            // The last point is the target itself, free of the rounding in the fraction.
            const Vector2 point = i == n ? target : previous + step * (float(i) / float(n));
            collision = ColliderHelper::CollideAndCorrectMovement(point, previous, collider, room, CollisionType::Drop);
            // A corrected point means something was hit. The walk ends there, and collision keeps
            // that hit's flags for the bounces below.
            if (collision.Position != point) {
                _position = collision.Position;
                break;
            }
            if (i == n) _position = target;
        }
    }

    // Must come before the edge tests below, or a drop leaving a wrapping room would bounce
    // instead. X = 338 comes back as 2.
    if (room.Tileset() == WarpTileset || room.Tileset() == WarpTilesetBis) {
        if (_position.X < 0) _position.X += RoomWidth;
        else if (_position.X > RoomWidth) _position.X -= RoomWidth;
        if (_position.Y < 0) _position.Y += RoomHeight;
        else if (_position.Y > RoomHeight) _position.Y -= RoomHeight;
    }

    if (collision.WallCollision || _position.X >= RoomWidth || _position.X <= 0) _speed.X = -_speed.X;
    // The drop loses its rise and does not rebound; gravity pulls it down from the next step.
    if (collision.CeilingCollision || _position.Y <= 0) _speed.Y = 0;
    if (collision.FloorCollision || _position.Y >= RoomHeight) {
        // Each landing returns half the speed: a fall of 200 goes back up at 100.
        _speed.Y = -_speed.Y * 0.5f;
        _speed.X -= _speed.X * 0.975f * dt;  // floor friction
    }

    if (_currentSoundBounceTime > 0) _currentSoundBounceTime -= dt;
    if (collision.HasCollision() && _currentSoundBounceTime <= 0) {
        _currentSoundBounceTime = _soundBounceTime;
        _links.Feedback->Play(SoundEvent::ItemBounce);
    }
    // Tested after the bounce has halved the speed, so a straight fall of 64 or less comes to
    // rest. From then on Update skips the physics and other drops no longer bounce off this one.
    if (collision.FloorCollision && _speed.LengthSquared() <= _speedThreshold * _speedThreshold) _hasPhysics = false;
}

void Drop::RestoreShopState(int32_t currentRotation, const std::optional<std::vector<int32_t>>& shopRotation,
                            int32_t priceModifier, PlayerWeaponMod mod1, PlayerWeaponMod mod2, PlayerWeaponMod mod3,
                            const std::optional<std::vector<PlayerWeaponMod>>& mod1Rotation,
                            const std::optional<std::vector<PlayerWeaponMod>>& mod2Rotation,
                            const std::optional<std::vector<PlayerWeaponMod>>& mod3Rotation) {
    // A saved value out of range is left out rather than trusted as an index.
    _currentShopRotation = currentRotation >= 0 && currentRotation < ShopRotationLength ? currentRotation : 0;
    // Needs exactly three entries, all of them drop indices, because entries 1 and 2 are read
    // directly below. A rotation that fails leaves the current one in place.
    if (shopRotation && shopRotation->size() == size_t(ShopRotationLength) &&
        std::all_of(shopRotation->begin(), shopRotation->end(), IsDropIndex))
        _shopRotation = shopRotation;
    _priceModifier = std::max(priceModifier, 0);
    const std::array<PlayerWeaponMod, 3> mods{mod1, mod2, mod3};
    for (size_t slot = 0; slot < 3; ++slot)
        _weaponMods[slot] = IsValidMod(mods[slot]) ? mods[slot] : PlayerWeaponMod::None;
    _weaponModShopRotations = {CheckedRotation(mod1Rotation), CheckedRotation(mod2Rotation),
                               CheckedRotation(mod3Rotation)};
    // One missing or refused rotation is enough to roll all three again, so the slots of an entry
    // always belong together.
    const bool missing = std::any_of(_weaponModShopRotations.begin(), _weaponModShopRotations.end(),
                                     [](const auto& r) { return !r.has_value(); });
    // Runs saved before the mod rotations were kept: the weapon's mods are rolled afresh, as when it was made,
    // and the other entries for the rotation's weapons. An entry that is no weapon has no mods to roll.
    if (IsWeapon() && _shopRotation && missing && (*_shopRotation)[1] >= WeaponDropIndex &&
        (*_shopRotation)[2] >= WeaponDropIndex) {
        // The same rule as in the constructor, applied to the state and price type the drop has
        // now.
        const bool fullyModded = _state == DropState::NotDropped || _priceType == DropPriceType::HP;
        for (int slot = 0; slot < 3; ++slot) _weaponMods[size_t(slot)] = RollMod(Weapon(), slot, fullyModded);
        // Must follow the rolls above, since entry 0 is copied from the weapon's mods.
        BuildModRotations((*_shopRotation)[1], (*_shopRotation)[2]);
    }
}

// Entry 0 holds the current mods; entry 1 the first reroll's, keeping a free slot; entry 2 the second's, fully
// modded. Each roll sees the slots of its entry rolled before it.
void Drop::BuildModRotations(int32_t weapon1, int32_t weapon2) {
    // Indexed by mod slot first and shop entry second.
    std::array<std::vector<PlayerWeaponMod>, 3> rotations;
    // Everything starts as None because the rolls below pass all three slots of an entry,
    // including those not rolled yet.
    for (auto& r : rotations) r.assign(size_t(ShopRotationLength), PlayerWeaponMod::None);
    GameSettings& settings = GameSettings::Instance();
    for (size_t slot = 0; slot < 3; ++slot) {
        rotations[slot][0] = _weaponMods[slot];
        // The entry is a drop index, so the weapon offset is taken off: with weapons starting at
        // 52, 55 is weapon 3. For slot 1 the call sees slot 0's new mod and two None.
        rotations[slot][1] = settings.GetWeaponMod(DropWeaponType(weapon1 - WeaponDropIndex), rotations[0][1],
                                                   rotations[1][1], rotations[2][1], false, false);
        rotations[slot][2] = settings.GetWeaponMod(DropWeaponType(weapon2 - WeaponDropIndex), rotations[0][2],
                                                   rotations[1][2], rotations[2][2], true, false);
    }
    for (size_t slot = 0; slot < 3; ++slot) _weaponModShopRotations[slot] = rotations[slot];
}

std::unique_ptr<IDrop> DropFactory::Create(int32_t type, Vector2 position, DropState state, DropPriceType priceType,
                                           bool challengeDrop) const {
    // The constructor would turn a bad index into item 0; here the caller gets null and has to
    // check for it.
    if (!Drop::IsDropIndex(type)) return nullptr;
    return std::make_unique<Drop>(type, position, state, priceType, challengeDrop, _links);
}

}  // namespace qv

// One item or weapon of a room: lying on the floor after a launch, or offered in a shop. It falls and bounces,
// is taken with a slash, bought, bet on, gambled or broken into coins, and draws itself with its price tag and
// its tooltip. A drop index below 52 is an item (DropItemType), from 52 a weapon (52 + DropWeaponType).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "drops/DropAnimationTypes.h"
#include "drops/DropLinks.h"
#include "rooms/RoomDropSeams.h"

namespace qv {

class BMFont;

class Drop final : public IDrop {
public:
    static constexpr float ColliderRadius = 13.0f;
    static constexpr int ShopRotationLength = 3;

    // The type must be a drop index (IsDropIndex); the factory refuses others.
    Drop(int32_t type, Vector2 position, DropState state, DropPriceType priceType, bool challengeDrop,
         const DropLinks& links = DropLinks::Game());
    Drop(DropItemType type, Vector2 position, DropState state, DropPriceType priceType, bool challengeDrop,
         const DropLinks& links = DropLinks::Game());
    Drop(DropWeaponType type, Vector2 position, DropState state, DropPriceType priceType, bool challengeDrop,
         const DropLinks& links = DropLinks::Game());

    static bool IsDropIndex(int32_t type) { return type >= 0 && type < WeaponDropIndex + DropWeaponCount; }

    // --- Life (Drop.cpp) ---------------------------------------------------------------------------------------
    void SpawnDrop(Vector2 position, Vector2 direction, float delayTime) override;
    void SpawnShop(float delayTime) override;
    bool IsPurchaseable(const IRoomGrid& room) const override;
    void Update(float gameTime, IRoomGrid& room, const DropList& otherDrops) override;
    void RestoreShopState(int32_t currentRotation, const std::optional<std::vector<int32_t>>& shopRotation,
                          int32_t priceModifier, PlayerWeaponMod mod1, PlayerWeaponMod mod2, PlayerWeaponMod mod3,
                          const std::optional<std::vector<PlayerWeaponMod>>& mod1Rotation,
                          const std::optional<std::vector<PlayerWeaponMod>>& mod2Rotation,
                          const std::optional<std::vector<PlayerWeaponMod>>& mod3Rotation) override;
    void SetTouchByPlayer(bool touched) override;
    void SetIsAlone(bool alone) override { _isAlone = alone; }

    // --- Taking, buying, betting, breaking (DropTouch.cpp) -------------------------------------------------
    bool Touch(Vector2 attackDirection, CollisionAttackType touchType) override;
    void Smash(Vector2 direction);
    void Destroy(Vector2 direction);
    void DropMoney(int money, Vector2 direction);

    // --- The effect (DropAcquire.cpp) ----------------------------------------------------------------------
    void Acquire();

    // --- Drawing (DropDraw.cpp) ------------------------------------------------------------------------------
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const override;
    void DrawTooltip(SpriteBatch& spriteBatch, Vector2 scenePosition) const override;
    // Where the tooltip box of a W x H text block goes over a drop at `position` (room pixels, before the scene
    // offset): the box's text corner, kept inside the room.
    static Point TooltipCorner(Vector2 position, int width, int height, int verticalOffset);
    static int PriceDigits(int price);  // decimal digits of a price; 0 has one

    // --- State -----------------------------------------------------------------------------------------------
    int32_t Type() const override { return _type; }
    bool Droppable() const override { return _state == DropState::NotDropped; }
    bool IsAlive() const override { return _state != DropState::Acquired; }
    bool IsAcquired() const { return _state == DropState::Acquired; }
    bool IsDropped() const override {
        return _state == DropState::Dropped || (_state == DropState::NotDropped && _currentTimeBeforeSpawn > 0);
    }
    bool IsTouchByPlayer() const override { return _isTouched; }
    bool IsAlone() const { return _isAlone; }
    Vector2 Position() const override { return _position; }
    int32_t PriceModifier() const { return _priceModifier; }
    PlayerWeaponMod WeaponMod1() const { return _weaponMods[0]; }
    PlayerWeaponMod WeaponMod2() const { return _weaponMods[1]; }
    PlayerWeaponMod WeaponMod3() const { return _weaponMods[2]; }
    const std::optional<std::vector<PlayerWeaponMod>>& WeaponModShopRotation(int slot) const {
        return _weaponModShopRotations[size_t(slot)];
    }
    int32_t CurrentShopRotation() const { return _currentShopRotation; }
    const std::optional<std::vector<int32_t>>& ShopRotation() const { return _shopRotation; }
    DropState State() const { return _state; }
    DropPriceType PriceType() const { return _priceType; }
    DropAnimationState AnimationState() const { return _animationState; }
    Vector2 Speed() const { return _speed; }
    bool HasPhysics() const { return _hasPhysics; }
    float TimeBeforeLoot() const { return _currentTimeBeforeLoot; }
    int MoneyFrameState() const { return _moneyFrameState; }
    int TooltipFrame() const { return _currentTooltipFrame; }
    int BackgroundFrame() const { return _currentBackgroundFrame; }
    int IconFrame() const { return _currentIconFrame; }
    bool IsWeapon() const { return _type >= WeaponDropIndex; }
    int32_t Price() const;  // in the offer's currency, bets included

private:
    static constexpr float _frameTime = 0.08f;
    static constexpr float _gravity = 500.0f;
    static constexpr float _maxFallingSpeed = 285.0f;
    static constexpr float _speedThreshold = 32.0f;
    static constexpr float _tooltipSpeedThreshold = 48.0f;
    static constexpr float _timeBeforeLootSpawn = 1.0f;
    static constexpr float _timeBeforeLoot = 0.25f;
    static constexpr float _tooltipFrameTime = 0.05f;
    static constexpr float _soundBounceTime = 0.1f;

    bool IsItem() const { return !IsWeapon(); }
    DropWeaponType Weapon() const { return DropWeaponType(_type - WeaponDropIndex); }
    void SetType(int32_t type);
    void ResetFrames();
    void Show(DropState state);  // the appear particle and sound, and the new state
    void StepAnimation();
    void StepPhysics(float gameTime, IRoomGrid& room, const DropList& otherDrops);
    void Bounce(Drop& other);
    bool PassesModGate() const;
    PlayerWeaponMod RollMod(DropWeaponType weapon, int slot, bool fullyModded) const;
    void BuildModRotations(int32_t weapon1, int32_t weapon2);
    void Buy();
    void Bet();
    bool Gamble(Vector2 attackDirection);
    void Refuse(bool gatePassed);
    void ApplyItem(DropItemType item);
    void Heal(int amount);
    void RaiseMaxLife(int amount);
    void Feedback(BonusFeedbackType type);
    void RebuildWeapon();

    // Drawing helpers (DropDraw.cpp).
    const Texture2D* Texture(int id) const;
    Vector2 ShakeOffset() const;
    void DrawPriceTag(SpriteBatch& spriteBatch, Vector2 scenePosition) const;

    DropLinks _links;
    int32_t _type;
    DropPriceType _priceType;
    std::optional<std::vector<int32_t>> _shopRotation;
    int32_t _currentShopRotation = 0;
    int32_t _backgroundType = 0;
    Vector2 _position;
    DropState _state;
    std::array<PlayerWeaponMod, 3> _weaponMods{PlayerWeaponMod::None, PlayerWeaponMod::None, PlayerWeaponMod::None};
    std::array<std::optional<std::vector<PlayerWeaponMod>>, 3> _weaponModShopRotations;
    bool _challengeDrop;
    DropAnimationState _animationState = DropAnimationState::Appear;
    int _currentBackgroundFrame = 0, _currentIconFrame = 0;
    float _currentFrameTime = 0;
    bool _isTouched = false;
    bool _isAlone = false;
    Vector2 _speed;
    Vector2 _acceleration{0, _gravity};
    bool _hasPhysics = false;
    float _currentTimeBeforeLoot = 0;
    float _currentTimeBeforeSpawn = 0;
    int _moneyFrameState = 0;
    int _currentTooltipFrame = 0;
    float _currentToolTipFrameTime = 0;
    float _currentSoundBounceTime = 0;
    int _weaponIdleSkip = 0;
    DropWeaponBackgroundAnimationState _weaponBackgroundState = DropWeaponBackgroundAnimationState::Idle;
    int _weaponBackgroundFrame = 0;
    int32_t _priceModifier = 0;
};

// Makes the real drops for the rooms; refuses (null) a type that is no drop index.
class DropFactory final : public IDropFactory {
public:
    explicit DropFactory(const DropLinks& links) : _links(links) {}
    std::unique_ptr<IDrop> Create(int32_t type, Vector2 position, DropState state, DropPriceType priceType,
                                  bool challengeDrop) const override;

private:
    const DropLinks& _links;
};

}  // namespace qv

// What the player stands at: the characters and props the action button talks to or uses, which the world step
// reads back through the touching flags, and the two things that act on their own when touched: the portals and
// the upgrade tower, which lifts the player into its spin.
//
// Characters and props are touched only on the ground and while the level is not being left; a drop under the
// player takes precedence over the help character and the props beside it.
#include <cmath>

#include "app/EasingHelper.h"
#include "player/Player.h"
#include "rooms/FixedPlaces.h"
#include "rooms/Room.h"
#include "state/GameStates.h"

namespace qv {

namespace {

constexpr int32_t MainHubRoomId = 0;
// Computers and stelas are placed in cells of 8 pixels, chests in tiles of 16: a column of 5 means
// 40 pixels for the former and 80 for the latter.
constexpr float ColliderCell = 8, Tile = 16;
constexpr float TowerLift = 6;
using P = FixedPlaces;

}  // namespace

void Player::TouchObjects(float gameTime, Room& room) {
    // The flags are cleared at the start of each step, so a set flag means a touch in this very
    // step and nothing has to reset it when the player walks away.
    _touchingShopNPC = _touchingBossNPC = _touchingHubNPC = _touchingHelpNPC = false;
    _touchingSkillStone = _touchingLogComputer = _touchingStela = _touchingChest = _touchingSink = false;

    IPlayerWorld& world = *_services.World;
    // Taken before TouchPortals may move the player, so the tower test further down still uses the
    // place where this call began.
    const RectangleCollider body{_position.X + _collider.X, _position.Y + _collider.Y, _collider.Width,
                                 _collider.Height};
    const bool leaving = world.ShouldGoToNextLevel();
    const bool grounded = _physicsState == PlayerState::OnGround;
    const bool reachable = !leaving && grounded;
    const bool onDrop = _previousTouchedDrop != nullptr;  // the drop TouchDrops found under the player this step
    const RoomType type = room.Type();
    const bool mainHub = type == RoomType::Hub && room.Id() == MainHubRoomId;

    auto touches = [&](float x, float y, float width, float height) {
        return RectangleCollider(x, y, width, height).Intersects(body);
    };

    if (type == RoomType::Shop && reachable)
        _touchingShopNPC = touches(P::ShopNPCX, float(room.ShopNPCY()), P::NPCSize, P::NPCSize);
    if (type == RoomType::Boss && world.IsGreedBlocking() && reachable)
        _touchingBossNPC = touches(P::BossNPCX, P::BossNPCY, P::NPCSize, P::NPCSize);
    if (mainHub && reachable) _touchingHubNPC = P::HubNPCBox.Intersects(body);
    if (!onDrop && type == RoomType::Spawn && room.HasHelpNPC() && reachable)
        _touchingHelpNPC = touches(float(room.SpawnHelpNPCX()), float(room.SpawnHelpNPCY()), P::NPCSize, P::NPCSize);
    if (mainHub && reachable) _touchingSkillStone = P::SkillStoneBox.Intersects(body);
    if (!onDrop && room.HasComputer() && reachable && world.HasFinishedBattle())
        _touchingLogComputer = touches(float(room.ComputerX()) * ColliderCell, float(room.ComputerY()) * ColliderCell,
                                       P::ComputerWidth, P::ComputerHeight);
    if (!onDrop && room.HasStela() && reachable && world.HasFinishedBattle())
        _touchingStela = touches(float(room.StelaX()) * ColliderCell, float(room.StelaY()) * ColliderCell,
                                 P::StelaSize, P::StelaSize);
    if (!onDrop && room.HasActivableChest() && reachable)
        _touchingChest = touches(float(room.ChestX()) * Tile, float(room.ChestY()) * Tile, P::ChestWidth,
                                 P::ChestHeight);

    TouchPortals(room);

    // Only the height is compared, with both ends of the two bands included; the horizontal
    // position plays no part.
    if (type == RoomType::Sink && grounded) {
        const float y = _position.Y;
        _touchingSink =
            (y >= P::SinkFloorTop && y <= P::SinkFloorBottom) || (y >= P::SinkRimTop && y <= P::SinkRimBottom);
    }

    // Both the tower and the player must be at rest. Without the test on _upgradeState the
    // sequence could begin again while the player is already spinning.
    if (room.UpgradeState() == UpgradeTowerState::Idle && _upgradeState == PlayerUpgradeState::None && grounded) {
        const bool upgradeRoom = type == RoomType::Upgrade;
        const RectangleCollider& tower = upgradeRoom ? P::UpgradeRoomTowerBox : P::OtherTowerBox;
        if (tower.Intersects(body)) {
            const Vector2 target = upgradeRoom ? P::UpgradeRoomTowerTarget : P::OtherTowerTarget;
            _physicsState = PlayerState::Jumping;
            _upgradeState = PlayerUpgradeState::SpinningToTarget;
            world.HideMap();
            // The lift has to precede the stored origin: the easing rebuilds the position from
            // that origin on every step and would otherwise undo it.
            _position.Y -= TowerLift;
            _upgradeTransitionOrigin = _position;
            _upgradeTransitionDiff = target - _position;
            _currentUpgradeTransitionTime = 0;
            // The duration follows from the distance, so 60 pixels at a speed of 120 take 0.5. A
            // distance of 0 gives a time of 0, and the first update then goes straight to the
            // target without dividing by it.
            _upgradeTransitionTime = _upgradeTransitionDiff.Length() / _upgradeTransitionSpeed;
            _currentUpgradeSpinningFrameTime = 0;
            _currentUpgradeSpinningFrame = 0;
            _services.Sound->Play(SoundEvent::AltarFloatStart);
        }
    }

    // Called in the same step that starts the sequence, so the flight to the tower begins without
    // a step of delay.
    UpdateUpgradeSequence(gameTime, room);
}

void Player::TouchPortals(Room& room) {
    IPlayerWorld& world = *_services.World;
    GameStates& state = *_services.State;
    const RectangleCollider body{_position.X + _collider.X, _position.Y + _collider.Y, _collider.Width,
                                 _collider.Height};
    // The sound depends on the post-game flag and the vanishing on the position, so callers set
    // the position first and change the flag afterwards.
    auto leaveLevel = [&] {
        _services.Sound->Play(state.IsPostGame() ? SoundEvent::HubRootPortalActivate : SoundEvent::HubPortalActivate);
        world.GoToNextLevel();
        world.DisappearToNextLevel(_position);
    };

    if (room.Type() == RoomType::Hub && !world.ShouldGoToNextLevel()) {
        const float y = float(room.HubPortalY());
        if (P::HubPortalBox(room.HubPortalY()).Intersects(body)) {
            // The player is held at this place on every step of contact, even while a panel is
            // open; the test on the interface below merely keeps the roots panel from being opened
            // again.
            _position = Vector2(P::HubPortalPlayerX, y);
            _currentFloatVelocityTime = 0;  // the swim stops in the portal
            if (room.Id() == MainHubRoomId) {
                leaveLevel();
                state.SetIsPostGame(false);
            } else if (!world.IsShowingUI()) {
                // The roots' portal leaves through the roots panel, which sets up the post-game run.
                state.SetIsPostGame(true);
                world.OpenRootsUI();
            }
        }
    }

    if (room.PortalState() == BossPortalState::Idle && !world.ShouldGoToNextLevel() && !world.IsShowingUI()) {
        // The drop affects where the player is placed, not the contact box, which takes the
        // portal's own height.
        const float y = float(room.BossPortalY()) + P::BossPortalDrop;
        if (P::BossPortalBox(room.BossPortalY()).Intersects(body)) {
            _position = Vector2(P::BossPortalPlayerX, y + 8);
            leaveLevel();
        }
    }
}

// Runs every step after the touches, on the step's time.
void Player::UpdateUpgradeSequence(float gameTime, Room& room) {
    switch (_upgradeState) {
        case PlayerUpgradeState::SpinningToTarget:
            _currentUpgradeTransitionTime += gameTime;
            // Arrival sets the exact target whatever time was overshot. Testing it first also
            // means the easing never receives a time beyond the duration, or a duration of 0.
            if (_currentUpgradeTransitionTime >= _upgradeTransitionTime) {
                _position = _upgradeTransitionOrigin + _upgradeTransitionDiff;
                _upgradeState = PlayerUpgradeState::Spinning;
            } else {
                const float t = _currentUpgradeTransitionTime, d = _upgradeTransitionTime;
                // A quadratic start from rest: after half the time the player has covered a
                // quarter of the way.
                _position.X = EasingHelper::Quad::In(t, _upgradeTransitionOrigin.X, _upgradeTransitionDiff.X, d);
                _position.Y = EasingHelper::Quad::In(t, _upgradeTransitionOrigin.Y, _upgradeTransitionDiff.Y, d);
            }
            // The frames already turn during the flight, but with false they cannot activate the
            // upgrade. The arrival step passes false too, so activation waits for a later step.
            AdvanceUpgradeSpinning(gameTime, false, room);
            break;
        case PlayerUpgradeState::Spinning: AdvanceUpgradeSpinning(gameTime, true, room); break;
        case PlayerUpgradeState::Upgrading:
        case PlayerUpgradeState::None: break;
    }
}

void Player::AdvanceUpgradeSpinning(float gameTime, bool canActivate, Room& room) {
    _currentUpgradeSpinningFrameTime += gameTime;
    if (_currentUpgradeSpinningFrameTime < _upgradeSpinningFrameTime) return;
    // The remainder is carried over to keep the pace even: with 0.05 per frame, 0.06 leaves 0.01.
    // At most one frame is advanced per call, however long the step was.
    _currentUpgradeSpinningFrameTime -= _upgradeSpinningFrameTime;
    _currentUpgradeSpinningFrame = (_currentUpgradeSpinningFrame + 1) % int32_t(_upgradeSpinningFrames.Count);
    // Reached only when the frame has just changed, so the activation is asked for once per turn
    // and not on each step the frame is shown. It is asked for again on the next turn if the
    // player is still spinning.
    if (canActivate && _currentUpgradeSpinningFrame == _upgradeSpinningActivationFrame) room.ActivateUpgrade();
}

}  // namespace qv

// The level's player as the world step sees it: the player model behind the step's player seam, made by the
// level load, and the same model as the scene draws it.
#pragma once

#include <memory>

#include "player/Player.h"
#include "projectiles/BulletSeams.h"
#include "rooms/RoomDropSeams.h"
#include "rooms/RoomEnemySeams.h"
#include "world/SceneDrawing.h"
#include "world/WorldSeams.h"

namespace qv {

// It is also the body the enemies' bullets hit and the one the upgrade altar takes in.
class LevelPlayer final : public PlayerSeam, public IExitPlayer, public BulletPlayerSeam, public IRoomUpdatePlayer {
public:
    explicit LevelPlayer(Vector2 position, const PlayerServices& services = PlayerServices::Game())
        : _player(position, services), _onScene(_player) {}

    qv::Player& Model() { return _player; }
    const qv::Player& Model() const { return _player; }

    void Update(float gameTime, float nonFreezedGameTime, Vector2 moveDirection, Vector2 moveAimDirection,
                Vector2 aimingDirection, bool fire, bool jump, bool slash, bool smash, bool dash, bool blockMove,
                bool special, Room& room) override {
        _player.Update(gameTime, nonFreezedGameTime, moveDirection, moveAimDirection, aimingDirection, fire, jump,
                       slash, smash, dash, blockMove, special, room);
    }
    Vector2 Position() const override { return _player.Position(); }
    RectangleCollider Collider() const override { return _player.Collider(); }
    Vector2 PreviousPosition() const override { return _player.PreviousPosition(); }
    bool IsSpecialAttacking() const override { return _player.IsSpecialAttacking(); }
    bool IsInvulnerable() const override { return _player.IsInvulnerable(); }
    bool HasDived() const override { return _player.HasDived(); }
    bool IsOnGround() const override { return _player.IsOnGround(); }
    bool IsUpgrading() const override { return _player.IsUpgrading(); }
    void AvoidOutOfBound() override { _player.AvoidOutOfBound(); }
    void InitRoom(Vector2 position, Room& room, DoorType entrance) override { _player.InitRoom(position, &room, entrance); }
    void Ground(const ColliderGrid& collisions) override { _player.Ground(collisions); }
    void Land(bool groundPound, bool normalPound, const ColliderGrid& collisions, const Room* room) override {
        _player.Land(groundPound, normalPound, collisions, room);
    }
    const ScenePlayerSeam* OnScene() const override { return &_onScene; }
    void PauseSounds() override { _player.PauseSounds(); }
    void ResumeSounds() override { _player.ResumeSounds(); }
    bool Hit(HitSource source) override { return _player.Hit(source); }
    void ResetInvulnerability() override { _player.ResetInvulnerability(); }
    void CheckSoundInstances() override { _player.CheckSoundInstances(); }
    bool IsStill() const override { return _player.IsStill(); }
    void DialogCooldown() override { _player.DialogCooldown(); }
    void StartUpgrade() override { _player.StartUpgrade(); }
    void FinishUpgrade() override { _player.FinishUpgrade(); }

private:
    qv::Player _player;
    PlayerOnScene _onScene;
};

// The room's door queries need the player's body; a player seam that is not the model itself lends its position
// and the model's standard body.
class PlayerExitView final : public IExitPlayer {
public:
    explicit PlayerExitView(const PlayerSeam& player) : _player(player) {}
    Vector2 Position() const override { return _player.Position(); }
    RectangleCollider Collider() const override;

private:
    const PlayerSeam& _player;
};

inline PlayerExitView ExitView(const PlayerSeam& player) { return PlayerExitView(player); }

PlayerFactorySeam& GamePlayerFactory();  // LevelPlayers over the game's services

}  // namespace qv

// The level's player as the world step sees it: the player model behind the step's player seam, made by the
// level load. The player's own step (movement, attacks, animation) is not part of this yet: Update leaves the
// player standing where room entry put it.
#pragma once

#include <memory>

#include "player/Player.h"
#include "rooms/RoomDropSeams.h"
#include "world/WorldSeams.h"

namespace qv {

class LevelPlayer final : public PlayerSeam, public IExitPlayer {
public:
    explicit LevelPlayer(Vector2 position, const PlayerServices& services = PlayerServices::Game())
        : _player(position, services) {}

    qv::Player& Model() { return _player; }
    const qv::Player& Model() const { return _player; }

    void Update(float, float, Vector2, Vector2, Vector2, bool, bool, bool, bool, bool, bool, bool, Room&) override {}
    Vector2 Position() const override { return _player.Position(); }
    RectangleCollider Collider() const override { return _player.Collider(); }
    Vector2 PreviousPosition() const override { return _player.PreviousPosition(); }
    bool IsSpecialAttacking() const override { return _player.IsSpecialAttacking(); }
    bool IsInvulnerable() const override { return _player.IsInvulnerable(); }
    bool HasDived() const override { return _player.HasDived(); }
    bool IsOnGround() const override { return _player.IsOnGround(); }
    void AvoidOutOfBound() override { _player.AvoidOutOfBound(); }
    void InitRoom(Vector2 position, Room& room, DoorType entrance) override { _player.InitRoom(position, &room, entrance); }
    void Ground(const ColliderGrid& collisions) override { _player.Ground(collisions); }
    void PauseSounds() override { _player.PauseSounds(); }
    void ResumeSounds() override { _player.ResumeSounds(); }

private:
    qv::Player _player;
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

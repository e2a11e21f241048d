// The room-to-room transition over the play field. Walking through a door sweeps a wipe across the 336 x 240
// field in the direction of travel while a short beam plays at the door; a teleport (and the start of a level)
// skips the wipe and strikes a bolt down on the player that lands as a ground pound.
//
// The world manager drives it: Disappear when the room is left, the room swap once IsHidingScene holds, Appear
// when the next room is set up, Update from its step with the frozen time. The scene drawing calls Draw over the
// room while IsShowingScene is false.
//
// Game thread, except the Appear of a level load, which runs on the loading task while the world step and the
// scene drawing stand idle (the world manager's published flag is the hand-over).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "app/TransitionManager.h"
#include "audio/SoundEvent.h"
#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "rooms/DoorTypes.h"
#include "world/WorldSeams.h"

namespace qv {

class GameStates;
class ScreenShaker;
class TextureManager;
class WorldManager;

// Which half of a door move a beam belongs to.
enum class TransitionType : int32_t { Out = 0, In = 1 };

// What the transition reaches of the rest of the game.
struct RoomTransitionServices {
    std::function<void(SoundEvent)> PlaySound;
    ScreenShaker* Shaker = nullptr;
    const GameStates* States = nullptr;       // the tileset: the hub and the tutorial differ
    const TextureManager* Textures = nullptr;  // the sprites: Common texture 0
    std::function<WorldManager*()> World;      // the level a teleport lands in; may answer null

    static RoomTransitionServices Game();
};

class RoomTransitionManager final : public RoomTransitionManagerSeam {
public:
    static constexpr float _transitionTime = 0.225f;
    static constexpr int _beamFrames = 6;
    static constexpr int _beamFixedFrames = 2;
    static constexpr float _beamFrameTime = 0.08f;
    static constexpr int _teleportFrames = 9;
    static constexpr float _teleportFrameTime = 0.05f;
    static constexpr int _textureId = 0;
    static constexpr int _teleportLandingFrame = 2;   // the bolt hits the ground
    static constexpr int _teleportingFrames = 6;      // frames during which the world keeps the player still
    static constexpr Vector2 _teleportOrigin{35, 231};  // the bolt's foot in its frame
    static constexpr int FieldWidth = 336, FieldHeight = 240;

    static RoomTransitionManager& Instance();  // created on first use, over the game's services

    explicit RoomTransitionManager(RoomTransitionServices services);

    // whereTo = None for a teleport, which hides the scene at once.
    void Disappear(DoorType whereTo, Point doorPosition, float playerDistanceFromDoor) override;
    // whereFrom = None for a teleport arrival and the start of a level, doorPosition then being the player's.
    void Appear(DoorType whereFrom, Point doorPosition, float playerDistanceFromDoor) override;
    void Update(float gameTime) override;
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) override;

    bool IsHidingScene() const override;   // the rooms may be swapped
    bool IsShowingScene() const override;  // nothing of the transition is on screen
    bool Teleporting() const override;     // the bolt is still coming down

    TransitionState State() const { return _state; }
    int BeamFrame() const { return _currentBeamFrame; }
    int TeleportFrame() const { return _currentTeleportFrame; }

private:
    void UpdateWipe(float dt);
    void UpdateBeam(float dt);
    void UpdateTeleport(float dt);
    void Land();
    bool InTileset(int tileset) const;
    void DrawCover(SpriteBatch& sb, const Texture2D& texture, int sx, int sy, bool hub) const;
    void DrawWipe(SpriteBatch& sb, const Texture2D& texture, int sx, int sy, bool hub) const;
    void DrawBeam(SpriteBatch& sb, const Texture2D& texture, int sx, int sy) const;

    RoomTransitionServices _services;

    TransitionState _state = TransitionState::None;
    DoorType _doorOrigin = DoorType::None;
    float _currentTransitionTime = 0;
    Point _doorPosition;
    float _playerDistanceFromDoor = 0;
    TransitionType _beamType = TransitionType::Out;
    int _currentBeamFrame = -1;
    float _currentBeamFrameTime = 0;
    int _currentTeleportFrame = -1;
    float _currentTeleportFrameTime = 0;
    // The full cover must have been on screen through one whole step before the rooms may swap: an update
    // that ends covered sets it, a cover started between two updates (a teleport) clears it.
    bool _coverShown = false;

    std::array<Rectangle, 4> _rectangles;
    std::array<std::array<std::array<Rectangle, _beamFrames>, 2>, 4> _beamRectangles;
    std::array<std::array<SpriteEffects, 2>, 4> _beamOrientation;
    std::array<Rectangle, _teleportFrames> _teleportRectangles;
};

}  // namespace qv

// The player's two rings of short-lived sword effects: the slash arcs and the ground-pound waves. Ten slots each,
// filled at construction and never grown; a new effect takes slot (start + count) mod 10 and, when all ten are
// live, replaces the oldest; a finished one is swapped with the last live one.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "player/SlashModel.h"

namespace qv {

class Player;
class Room;
class SpriteBatch;
class IPlayerTextures;

struct Slash {
    const SlashModel* Model = nullptr;
    float Rotation = 0;  // radians
    float CurrentFrameTime = 0;
    int32_t CurrentFrame = 0;
    SpriteEffects Orientation = SpriteEffects::None;

    // An arc turned past a quarter turn either way is mirrored vertically so that it never shows upside down.
    void Init(float rotation, const SlashModel& model);
    bool Update(float gameTime);  // true once the last frame has shown
};

class SlashPool {
public:
    static constexpr int32_t Size = 10;

    int32_t Count() const { return _activeSlashes; }
    int32_t Start() const { return _startSlash; }
    const Slash& At(int32_t ringIndex) const { return _slashes[size_t(ringIndex % Size)]; }
    void Add(const SlashModel& model, float rotation);
    void Update(float gameTime);
    // position is the player's centre in room pixels; every arc is drawn there, turned about its own centre.
    void Draw(SpriteBatch& spriteBatch, const IPlayerTextures& textures, Vector2 position, Vector2 scenePosition) const;
    void Clear() { _activeSlashes = 0; }  // the start stays: the next effect fills the slot at the start

private:
    std::array<Slash, Size> _slashes{};
    int32_t _activeSlashes = 0;
    int32_t _startSlash = 0;
};

class PoundSlash {
public:
    static constexpr float ColliderRadius = 10;
    static constexpr float _particleTime = 0.1f;
    static constexpr float Speed = 150;
    static constexpr float MaxTravel = 40;
    static constexpr float FloorProbeAhead = 17;
    static constexpr float WallProbeLift = 2;

    // One number per ground pound, shared by both of its waves so that an enemy caught by both is hit once.
    static void RegisterNewAttack();
    static uint32_t SharedId() { return _sharedPointId; }
    static void SetSharedId(uint32_t id) { _sharedPointId = id; }

    void Init(const SlashModel& model, SpriteEffects orientation, Vector2 position);
    bool Update(float gameTime, Room& room, Player& player);  // true when the wave ends
    void Draw(SpriteBatch& spriteBatch, const Texture2D& texture, Vector2 scenePosition) const;

    Vector2 Position() const { return _position; }
    uint32_t PoundId() const { return _poundId; }
    SpriteEffects Orientation() const { return _orientation; }
    int32_t TextureId() const { return _model ? _model->TextureId : 0; }

private:
    static inline uint32_t _sharedPointId = 0;

    float _currentFrameTime = 0;
    int32_t _currentFrame = 0;
    float _currentParticleTime = 0;
    SpriteEffects _orientation = SpriteEffects::None;  // None travels left, FlipHorizontally right
    Vector2 _position;
    uint32_t _poundId = 0;
    const SlashModel* _model = nullptr;
    float _startX = 0;
};

class PoundSlashPool {
public:
    static constexpr int32_t Size = 10;

    int32_t Count() const { return _activePoundSlashes; }
    int32_t Start() const { return _startPoundSlash; }
    const PoundSlash& At(int32_t ringIndex) const { return _poundSlashes[size_t(ringIndex % Size)]; }
    void Add(const SlashModel& model, Vector2 position, SpriteEffects orientation);
    void Update(float gameTime, Room& room, Player& player);
    void Draw(SpriteBatch& spriteBatch, const IPlayerTextures& textures, Vector2 scenePosition) const;
    void Clear() { _activePoundSlashes = 0; }

private:
    std::array<PoundSlash, Size> _poundSlashes{};
    int32_t _activePoundSlashes = 0;
    int32_t _startPoundSlash = 0;
};

}  // namespace qv

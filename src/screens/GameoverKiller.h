// Who ended the run, as the end-of-run screen shows it: the catalog template of the enemy or boss that dealt
// the last hit, or the kind of trap, or nobody. Chosen from the last hit and the tileset it happened in; the
// picture, the name and the description follow from it.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/StringKeys.h"
#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"

namespace qv {

class Boss;
struct EnemyRecord;

enum class GameoverTrapType : int32_t { None = 0, W1Spikes, W3ToxicJet, W3ToxicCloud, W6Block, Count };

// The catalogs as the screen reads them: a template that does not exist is null, never an out-of-range read.
class IGameoverCatalogs {
public:
    virtual ~IGameoverCatalogs() = default;
    virtual const EnemyRecord* EnemyTemplate(EnemySize size, int32_t id) const = 0;
    virtual const Boss* BossTemplate(int32_t id) const = 0;
};

struct GameoverKiller {
    const EnemyRecord* Enemy = nullptr;  // an enemy template, or
    const Boss* BossTemplate = nullptr;  // a boss template, or
    GameoverTrapType Trap = GameoverTrapType::None;
    EnemySize Size = EnemySize::Small;  // the template's own size class (Boss for a boss)
    int32_t CatalogID = -1;             // within its size group, or the boss catalog

    bool IsCreature() const { return Enemy || BossTemplate; }
    bool Exists() const { return IsCreature() || Trap != GameoverTrapType::None; }
    // The string keys of its name and description; nothing to show without a killer.
    bool TextKeys(GameplayString& name, GameplayString& description) const;

    // A stale id (outside its catalog) gives no killer: the run still gets its statistics.
    static GameoverKiller Choose(HitSource lastHit, int tileset, const IGameoverCatalogs& catalogs);
    // Only these tilesets carry trap animations; a trap hit elsewhere names nobody.
    static GameoverTrapType TrapFor(int tileset, int32_t tileId);
};

// A trap's looping animation: frames side by side in one row of the tileset's background texture.
struct GameoverTrapAnimation {
    int FrameCount = 0;
    Point FrameSize;
    float FrameTime = 0;
    Point Offset;  // where the sprite sits inside the killer frame, from its top-left corner
    Point Row;     // the first frame's top-left corner in the background texture
    Rectangle Frame(int i) const { return {Row.X + i * FrameSize.X, Row.Y, FrameSize.X, FrameSize.Y}; }
};

inline constexpr std::array<GameoverTrapAnimation, size_t(GameoverTrapType::Count)> GameoverTrapAnimations{{
    {},
    {17, {80, 48}, 0.08f, {0, 37}, {0, 960}},
    {22, {48, 80}, 0.05f, {-5, 0}, {0, 1072}},
    {20, {80, 48}, 0.05f, {0, 37}, {0, 1008}},
    {10, {16, 16}, 0.08f, {33, 33}, {0, 1056}},
}};

// The looping death-screen pose of an enemy template: its game-over animation, drawn from the bestiary
// texture, on the template's own frame clock. Bosses show their still icon instead.
struct GameoverPose {
    // At most one frame a step, as every enemy animation.
    static void Update(const EnemyRecord& enemy, float gameTime);
    // The current frame's source in the bestiary texture; empty when the animation has no frames.
    static Rectangle Source(const EnemyRecord& enemy);
};

}  // namespace qv

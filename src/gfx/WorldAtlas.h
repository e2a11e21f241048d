// Where the world's sprites lie in their textures: doors and boss doors, the room fixtures (characters,
// altars, sink, portal, hub parts, computers, stelae, chests), room background tints, the spawner and the
// effects drawn on enemies and bosses. Built once; drawing only reads.
//
// Textures: "door" tables are in the world's Doors texture, "tileset" tables in its Tileset texture, the
// rest in the common texture named beside them. Positions are texture pixels; centres are pixels from
// the frame's top-left corner.
//
// Jagged tables: a `const Frames*` entry is null where the table has no picture (the caller has nothing to
// draw) and points to a possibly empty list otherwise. Every accessor returns the stored list itself.
#pragma once

#include <array>
#include <deque>
#include <vector>

#include "platform/MathTypes.h"
#include "rooms/DoorTypes.h"
#include "rooms/RoomPropTypes.h"

namespace qv {

using Frames = std::vector<Rectangle>;

class WorldAtlas {
public:
    static constexpr int TilesetCount = 8;
    static constexpr int DoorOrientationCount = 4;      // west, east, north, south
    static constexpr int BossDoorOrientationCount = 3;  // north and south, west, east
    static constexpr int RoomBackgroundColorCount = 14;
    static constexpr int HubPartsCount = 43;

    static constexpr int SpawnerFramesCount = 13;
    static constexpr int SpawnerChargeFramesCount = 4;
    static constexpr int StunEffectFrameCount = 11;
    static constexpr int BossStunEffectFrameCount = 11;
    static constexpr int MarkFrameCount = 13;
    static constexpr int BossMarkFrameCount = 13;
    static constexpr int WarningFrameCount = 7;
    static constexpr int BossWarningFrameCount = 7;
    static constexpr int TargetFrameCount = 6;
    static constexpr int HitParticleFrameCount = 7;
    static constexpr int DoorArrawFrames = 5;

    WorldAtlas();
    // The jagged tables point into the atlas itself, so it is never copied.
    WorldAtlas(const WorldAtlas&) = delete;
    WorldAtlas& operator=(const WorldAtlas&) = delete;

    // Doors (door texture).
    const Frames& GetDoorRectangles(DoorType type, DoorState state) const;  // throws std::out_of_range
    int32_t GetDoorRectanglesCount(DoorState state) const;                  // throws std::out_of_range
    const Frames& GetDoorArrowRectangles(DoorType type) const;
    // Null where the part has no picture in that state; throws std::out_of_range past the table.
    const Frames* GetBossDoorRectangle(DoorType type, BossDoorPart part, BossDoorLockState state) const;

    // Room fixtures (door texture unless said).
    const Frames* GetNPCFrames(NPCType npc, NPCPartType part) const;  // null when absent or beyond the table
    const Frames& NPCCanTalkRectangles() const { return _npcCanTalkRectangles; }
    const std::array<Frames, 5>& UpgradeTowerFrames() const { return _upgradeTowerFrames; }
    const std::array<Frames, 5>& MiniUpgradeTowerFrames() const { return _miniUpgradeTowerFrames; }
    const std::array<Frames, 5>& UpgradeBloodFrames() const { return _upgradeBloodFrames; }
    Rectangle SinkRectangle() const { return _sinkRectangle; }
    const Frames& SinkMeterRectangles() const { return _sinkMeterRectangles; }
    const Frames& SinkWaterRectangles() const { return _sinkWaterRectangles; }
    const std::array<Frames, 4>& BossPortalFrames() const { return _bossPortalFrames; }
    const Frames& HubPartsFrames() const { return _hubPartsFrames; }  // tileset texture
    // Tileset texture, by tileset: [0] while the computer lives, [1] once destroyed; empty for the tutorial.
    const std::array<std::vector<Frames>, TilesetCount>& RoomComputerRectangles() const { return _roomComputerRectangles; }
    const std::array<Frames, TilesetCount>& RoomStelaRectangles() const { return _roomStelaRectangles; }
    // Tileset texture, by tileset then ChestState.
    const std::array<std::vector<Frames>, TilesetCount>& RoomChestRectangles() const { return _roomChestRectangles; }
    // Seven pairs of tints (fill, picture) per tileset.
    const std::array<std::array<Color, RoomBackgroundColorCount>, TilesetCount>& RoomBackgroundColors() const {
        return _roomBackgroundColors;
    }

    // Spawner (common 0).
    const Frames& GetSpawnerRectangles(bool charging) const { return charging ? _spawnerChargeFrames : _spawnerFrames; }
    Vector2 SpawnerRotationCenter() const { return _spawnerRotationCenter; }

    // Effects on enemies and bosses. Stun and mark frames lie in every enemy's and every boss's own texture.
    const Frames& StunEffectFrames() const { return _stunEffectFrames; }
    Vector2 StunEffectRotationCenter() const { return _stunEffectRotationCenter; }
    const Frames& BossStunEffectFrames() const { return _bossStunEffectFrames; }
    Vector2 BossStunEffectRotationCenter() const { return _bossStunEffectRotationCenter; }
    const Frames& MarkFrames() const { return _markFrames; }
    Vector2 MarkRotationCenter() const { return _markRotationCenter; }
    const Frames& BossMarkFrames() const { return _bossMarkFrames; }
    Vector2 BossMarkRotationCenter() const { return _bossMarkRotationCenter; }
    const Frames& WarningFrames() const { return _warningFrames; }  // common 0
    Vector2 WarningRotationCenter() const { return _warningRotationCenter; }
    const Frames& BossWarningFrames() const { return _bossWarningFrames; }  // common 0
    Vector2 BossWarningRotationCenter() const { return _bossWarningRotationCenter; }
    const Frames& TargetFrames() const { return _targetFrames; }  // common 0
    Vector2 TargetRotationCenter() const { return _targetRotationCenter; }
    const std::array<Frames, 2>& HitParticleFrames() const { return _hitParticleFrames; }  // common 0
    Vector2 HitParticleRotationCenter() const { return _hitParticleRotationCenter; }
    // Common 6, by EnemySize up to Boss; index Count has no glow (null) and centre (0, 0).
    const std::array<const Frames*, 5>& EnemyGlowRectangles() const { return _enemyGlowRectangles; }
    const std::array<Vector2, 5>& EnemyGlowCenters() const { return _enemyGlowCenters; }
    const std::array<Frames, 2>& EnemyTranquilizedRectangles() const { return _enemyTranquilizedRectangles; }  // common 6
    Vector2 EnemyTranquilizedCenter() const { return _enemyTranquilizedCenter; }

private:
    static constexpr int _doorsBeginX = 0;
    static constexpr int _doorsBeginY = 0;
    static constexpr int _doorsSpaceWidth = 432;
    static constexpr int _openingFrames = 10;
    static constexpr int _closingFrames = 6;
    static constexpr int _closedFrames = 1;
    static constexpr int _openedFrames = 1;
    static constexpr int _singleBlinkingFrames = 3;

    using BossDoorStates = std::array<const Frames*, int(BossDoorLockState::Count)>;
    using BossDoorParts = std::array<BossDoorStates, int(BossDoorPart::Count)>;
    using NPCParts = std::array<const Frames*, int(NPCPartType::Count)>;

    const Frames* Keep(Frames frames);  // stores a list of a jagged table for the atlas's lifetime
    void BuildDoors();
    void BuildBossDoors();
    void BuildBossDoorOrientation(int orientation);
    void BuildNPCs();
    void BuildRoomFixtures();
    void BuildRoomProps();
    void BuildEnemyEffects();

    std::deque<Frames> _jaggedStore;  // a deque never moves what it holds, so the pointers below stay valid

    std::array<std::array<Frames, int(DoorState::Count)>, DoorOrientationCount> _doorsRectangles;
    std::array<Frames, 2> _doorArrowRectangles;
    std::array<BossDoorParts, BossDoorOrientationCount> _bossDoorRectangles{};
    std::array<NPCParts, int(NPCType::Count)> _npcRectangles{};
    Frames _npcCanTalkRectangles;
    std::array<Frames, 5> _upgradeTowerFrames, _miniUpgradeTowerFrames, _upgradeBloodFrames;
    Rectangle _sinkRectangle;
    Frames _sinkMeterRectangles, _sinkWaterRectangles;
    std::array<Frames, 4> _bossPortalFrames;
    Frames _hubPartsFrames;
    std::array<std::vector<Frames>, TilesetCount> _roomComputerRectangles;
    std::array<Frames, TilesetCount> _roomStelaRectangles;
    std::array<std::vector<Frames>, TilesetCount> _roomChestRectangles;
    std::array<std::array<Color, RoomBackgroundColorCount>, TilesetCount> _roomBackgroundColors{};

    Frames _spawnerChargeFrames, _spawnerFrames;
    Vector2 _spawnerRotationCenter;
    Frames _stunEffectFrames, _bossStunEffectFrames, _markFrames, _bossMarkFrames;
    Frames _warningFrames, _bossWarningFrames, _targetFrames;
    Vector2 _stunEffectRotationCenter, _bossStunEffectRotationCenter, _markRotationCenter, _bossMarkRotationCenter;
    Vector2 _warningRotationCenter, _bossWarningRotationCenter, _targetRotationCenter;
    std::array<Frames, 2> _hitParticleFrames;
    Vector2 _hitParticleRotationCenter;
    std::array<const Frames*, 5> _enemyGlowRectangles{};
    std::array<Vector2, 5> _enemyGlowCenters{};
    std::array<Frames, 2> _enemyTranquilizedRectangles;
    Vector2 _enemyTranquilizedCenter;
};

// n frames of w×h side by side from (x, y): the notation every table uses.
Frames Strip(int n, int w, int h, int x, int y);

}  // namespace qv

// Where the world's sprites lie in their textures: doors and boss doors, the room fixtures (characters,
// altars, sink, portal, hub parts, computers, stelae, chests), room background tints, the spawner and the
// effects drawn on enemies and bosses. Built once; drawing only reads.
//
// Textures: "door" tables are in the world's Doors texture, "tileset" tables in its Tileset texture, the
// rest in the common texture named beside them. Positions are texture pixels; centres are pixels from
// the frame's top-left corner.
//
// Jagged tables: a `const FrameList*` entry is null where the table has no picture (the caller has nothing to
// draw) and points to a possibly empty list otherwise. Every accessor returns the stored list itself.
#pragma once

#include <array>
#include <deque>
#include <vector>

#include "platform/MathTypes.h"
#include "rooms/DoorTypes.h"
#include "rooms/RoomPropTypes.h"

namespace qv {

using FrameList = std::vector<Rectangle>;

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
    const FrameList& GetDoorRectangles(DoorType type, DoorState state) const;  // throws std::out_of_range
    int32_t GetDoorRectanglesCount(DoorState state) const;                  // throws std::out_of_range
    const FrameList& GetDoorArrowRectangles(DoorType type) const;
    // Null where the part has no picture in that state; throws std::out_of_range past the table.
    const FrameList* GetBossDoorRectangle(DoorType type, BossDoorPart part, BossDoorLockState state) const;

    // Room fixtures (door texture unless said).
    const FrameList* GetNPCFrames(NPCType npc, NPCPartType part) const;  // null when absent or beyond the table
    const FrameList& NPCCanTalkRectangles() const { return _npcCanTalkRectangles; }
    const std::array<FrameList, 5>& UpgradeTowerFrames() const { return _upgradeTowerFrames; }
    const std::array<FrameList, 5>& MiniUpgradeTowerFrames() const { return _miniUpgradeTowerFrames; }
    const std::array<FrameList, 5>& UpgradeBloodFrames() const { return _upgradeBloodFrames; }
    Rectangle SinkRectangle() const { return _sinkRectangle; }
    const FrameList& SinkMeterRectangles() const { return _sinkMeterRectangles; }
    const FrameList& SinkWaterRectangles() const { return _sinkWaterRectangles; }
    const std::array<FrameList, 4>& BossPortalFrames() const { return _bossPortalFrames; }
    const FrameList& HubPartsFrames() const { return _hubPartsFrames; }  // tileset texture
    // Tileset texture, by tileset: [0] while the computer lives, [1] once destroyed; empty for the tutorial.
    const std::array<std::vector<FrameList>, TilesetCount>& RoomComputerRectangles() const {
        return _roomComputerRectangles;
    }
    const std::array<FrameList, TilesetCount>& RoomStelaRectangles() const { return _roomStelaRectangles; }
    // Tileset texture, by tileset then ChestState.
    const std::array<std::vector<FrameList>, TilesetCount>& RoomChestRectangles() const { return _roomChestRectangles; }
    // Seven pairs of tints (fill, picture) per tileset.
    const std::array<std::array<Color, RoomBackgroundColorCount>, TilesetCount>& RoomBackgroundColors() const {
        return _roomBackgroundColors;
    }

    // Spawner (common 0).
    const FrameList& GetSpawnerRectangles(bool charging) const {
        return charging ? _spawnerChargeFrames : _spawnerFrames;
    }
    Vector2 SpawnerRotationCenter() const { return _spawnerRotationCenter; }

    // Effects on enemies and bosses. Stun and mark frames lie in every enemy's and every boss's own texture.
    const FrameList& StunEffectFrames() const { return _stunEffectFrames; }
    Vector2 StunEffectRotationCenter() const { return _stunEffectRotationCenter; }
    const FrameList& BossStunEffectFrames() const { return _bossStunEffectFrames; }
    Vector2 BossStunEffectRotationCenter() const { return _bossStunEffectRotationCenter; }
    const FrameList& MarkFrames() const { return _markFrames; }
    Vector2 MarkRotationCenter() const { return _markRotationCenter; }
    const FrameList& BossMarkFrames() const { return _bossMarkFrames; }
    Vector2 BossMarkRotationCenter() const { return _bossMarkRotationCenter; }
    const FrameList& WarningFrames() const { return _warningFrames; }  // common 0
    Vector2 WarningRotationCenter() const { return _warningRotationCenter; }
    const FrameList& BossWarningFrames() const { return _bossWarningFrames; }  // common 0
    Vector2 BossWarningRotationCenter() const { return _bossWarningRotationCenter; }
    const FrameList& TargetFrames() const { return _targetFrames; }  // common 0
    Vector2 TargetRotationCenter() const { return _targetRotationCenter; }
    const std::array<FrameList, 2>& HitParticleFrames() const { return _hitParticleFrames; }  // common 0
    Vector2 HitParticleRotationCenter() const { return _hitParticleRotationCenter; }
    // Common 6, by EnemySize up to Boss; index Count has no glow (null) and centre (0, 0).
    const std::array<const FrameList*, 5>& EnemyGlowRectangles() const { return _enemyGlowRectangles; }
    const std::array<Vector2, 5>& EnemyGlowCenters() const { return _enemyGlowCenters; }
    // Common 6: the marks at the left and at the right of a tranquilized enemy.
    const std::array<FrameList, 2>& EnemyTranquilizedRectangles() const { return _enemyTranquilizedRectangles; }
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

    using BossDoorStates = std::array<const FrameList*, int(BossDoorLockState::Count)>;
    using BossDoorParts = std::array<BossDoorStates, int(BossDoorPart::Count)>;
    using NPCParts = std::array<const FrameList*, int(NPCPartType::Count)>;

    const FrameList* Keep(FrameList frames);  // stores a list of a jagged table for the atlas's lifetime
    void BuildDoors();
    void BuildBossDoors();
    void BuildBossDoorOrientation(int orientation);
    void BuildNPCs();
    void BuildRoomFixtures();
    void BuildRoomProps();
    void BuildEnemyEffects();

    std::deque<FrameList> _jaggedStore;  // a deque never moves what it holds, so the pointers below stay valid

    std::array<std::array<FrameList, int(DoorState::Count)>, DoorOrientationCount> _doorsRectangles;
    std::array<FrameList, 2> _doorArrowRectangles;
    std::array<BossDoorParts, BossDoorOrientationCount> _bossDoorRectangles{};
    std::array<NPCParts, int(NPCType::Count)> _npcRectangles{};
    FrameList _npcCanTalkRectangles;
    std::array<FrameList, 5> _upgradeTowerFrames, _miniUpgradeTowerFrames, _upgradeBloodFrames;
    Rectangle _sinkRectangle;
    FrameList _sinkMeterRectangles, _sinkWaterRectangles;
    std::array<FrameList, 4> _bossPortalFrames;
    FrameList _hubPartsFrames;
    std::array<std::vector<FrameList>, TilesetCount> _roomComputerRectangles;
    std::array<FrameList, TilesetCount> _roomStelaRectangles;
    std::array<std::vector<FrameList>, TilesetCount> _roomChestRectangles;
    std::array<std::array<Color, RoomBackgroundColorCount>, TilesetCount> _roomBackgroundColors{};

    FrameList _spawnerChargeFrames, _spawnerFrames;
    Vector2 _spawnerRotationCenter;
    FrameList _stunEffectFrames, _bossStunEffectFrames, _markFrames, _bossMarkFrames;
    FrameList _warningFrames, _bossWarningFrames, _targetFrames;
    Vector2 _stunEffectRotationCenter, _bossStunEffectRotationCenter, _markRotationCenter, _bossMarkRotationCenter;
    Vector2 _warningRotationCenter, _bossWarningRotationCenter, _targetRotationCenter;
    std::array<FrameList, 2> _hitParticleFrames;
    Vector2 _hitParticleRotationCenter;
    std::array<const FrameList*, 5> _enemyGlowRectangles{};
    std::array<Vector2, 5> _enemyGlowCenters{};
    std::array<FrameList, 2> _enemyTranquilizedRectangles;
    Vector2 _enemyTranquilizedCenter;
};

// n frames of w×h side by side from (x, y): the notation every table uses.
FrameList FrameStrip(int n, int w, int h, int x, int y);

}  // namespace qv

/*
 * Turns a designed room into an in-memory object and back. A room starts blank, Load overwrites
 * its design fields from a checked RoomRecord, and Record gathers the same fields into a new one.
 * Run state such as the wave being played, drops or door states does not go into the record. The
 * rest answers small questions about the designed spawns and the characters' places, and empties
 * the computer and stela slots.
 */
#include "rooms/Room.h"

#include <algorithm>

#include "rooms/FixedPlaces.h"
#include "state/GameStates.h"

namespace qv {

namespace {

// Boss spawns pass before their id is looked at. For the other sizes the range test must come
// first, so that HideFromBestiary is asked only about ids inside the group: with 5 templates, ids
// 0 to 4 reach it.
bool IsUnusable(const SpawnSequence& spawn, const IEnemyTemplates& enemies) {
    if (spawn.Size == EnemySize::Boss) return false;
    if (spawn.Id < 0 || spawn.Id >= enemies.TemplateCount(spawn.Size)) return true;
    return enemies.HideFromBestiary(spawn.Size, spawn.Id);
}

}  // namespace

Room::Room(int32_t textureId, int32_t backgroundId, ColliderType defaultCollider, const RoomServices& services)
    : _services(&services),
      _textureId(textureId),
      _backgroundId(backgroundId),
      _northDoor(DoorType::North, Point::Zero()),
      _southDoor(DoorType::South, Point::Zero()),
      _westDoor(DoorType::West, Point::Zero()),
      _eastDoor(DoorType::East, Point::Zero()) {
    _tiles.fill(-1);
    // A zero or negative collider value falls back to Empty, so only positive values fill the
    // grid.
    _collisions.fill(int8_t(defaultCollider) > 0 ? defaultCollider : ColliderType::Empty);
    RemoveComputer();
    RemoveStela();
}

void Room::Load(BinaryReader& reader, int32_t id) {
    SpecialTileTables tables{_services->CommonParticles->ModelCount(), _services->Emitters->ModelCount()};
    RoomRecord record = ReadRoomRecord(reader, tables);
    // Everything is checked: from here on nothing can fail halfway.
    _roomId = id;
    _textureId = record.TextureId;
    _backgroundId = record.BackgroundId;
    _tiles = record.Tiles;
    _collisions = record.Collisions;
    // Each door is built anew, which draws another random number per door, here with east before
    // west, unlike the constructor.
    _northDoor = Door(DoorType::North, record.NorthDoor);
    _southDoor = Door(DoorType::South, record.SouthDoor);
    _eastDoor = Door(DoorType::East, record.EastDoor);
    _westDoor = Door(DoorType::West, record.WestDoor);
    _baseWaveSpawnSequences = std::move(record.BaseWaves);
    _timedSpawnSequences = std::move(record.Timed);
    _reinforcementSequences = std::move(record.Reinforcements);
    _bossPhaseSequences = std::move(record.BossPhases);
    _dontExport = record.DontExport;
    _type = record.Type;
    _shopType = record.Shop;
    // Tower and blood start in the same state: Idle in an upgrade room, None elsewhere.
    const UpgradeTowerState tower = _type == RoomType::Upgrade ? UpgradeTowerState::Idle : UpgradeTowerState::None;
    _upgradeTowerState = _upgradeBloodState = tower;
    _chestX = record.ChestX;
    _chestY = record.ChestY;
    for (auto& tile : _specialTiles) tile.reset();
    PlaceSpecialTiles(record.SpecialTiles, *_services, _specialTiles);
}

RoomRecord Room::Record() const {
    RoomRecord record;
    record.TextureId = _textureId;
    record.BackgroundId = _backgroundId;
    record.Tiles = _tiles;
    record.Collisions = _collisions;
    record.NorthDoor = _northDoor.Position;
    record.SouthDoor = _southDoor.Position;
    record.EastDoor = _eastDoor.Position;
    record.WestDoor = _westDoor.Position;
    record.BaseWaves = _baseWaveSpawnSequences;
    record.Timed = _timedSpawnSequences;
    record.Reinforcements = _reinforcementSequences;
    record.BossPhases = _bossPhaseSequences;
    record.DontExport = _dontExport;
    record.Type = _type;
    record.Shop = _shopType;
    record.ChestX = _chestX;
    record.ChestY = _chestY;
    // One group per properties instance, in the order the grid first meets it.
    std::vector<const SpecialTileProperties*> seen;
    // Tiles sharing one properties instance share a group, and seen[i] always belongs to
    // record.SpecialTiles[i]. Instances met as A, B, A give two groups: A with two tiles, B with
    // one. Comparison is by pointer, so equal properties in separate instances stay separate
    // groups.
    for (int32_t cell = 0; cell < SpecialTileCount; ++cell) {
        const auto& object = _specialTiles[size_t(cell)];
        if (!object) continue;
        const SpecialTileProperties* properties = object->Properties().get();
        auto found = std::find(seen.begin(), seen.end(), properties);
        if (found == seen.end()) {
            seen.push_back(properties);
            record.SpecialTiles.push_back({properties->Record(), {}});
            // push_back may have moved the vector's storage, so the iterator is taken again.
            found = seen.end() - 1;
        }
        record.SpecialTiles[size_t(found - seen.begin())].Tiles.push_back(
            {cell % SpecialTileColumns, cell / SpecialTileColumns, object->StartTile(), object->ObjectX(),
             object->ObjectY()});
    }
    return record;
}

// Tileset 5 gives 144; tileset 1 has no row and takes the fallback's 192.
int Room::ShopNPCY() const { return FixedPlaces::In(GameStates::Instance().Tileset()).ShopY; }
int Room::SpawnHelpNPCX() const { return FixedPlaces::In(GameStates::Instance().Tileset()).HelpX; }
int Room::SpawnHelpNPCY() const { return FixedPlaces::In(GameStates::Instance().Tileset()).HelpY; }

bool Room::HasUnfinishedEnenmies(const IEnemyTemplates& enemies) const {
    for (const auto* list : {&_baseWaveSpawnSequences, &_reinforcementSequences, &_timedSpawnSequences})
        for (const SpawnSequence& spawn : *list)
            if (IsUnusable(spawn, enemies)) return true;
    return false;
}

void Room::RemoveComputer() {
    _isComputerAlive = false;
    _currentComputerFrameTime = 0;
    _currentComputerFrame = 0;
    // Cell 0 is a real position, so -1 has to mark absence.
    _computerX = _computerY = -1;
}

void Room::RemoveStela() {
    _currentStelaFrameTime = 0;
    _currentStelaFrame = 0;
    _stelaX = _stelaY = -1;
}

}  // namespace qv

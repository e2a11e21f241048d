// The live room: made from a template for one level, entered by the player, given its props (the log computer
// and the stela) and its textures.
#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "app/Randomizer.h"
#include "gfx/TextureManager.h"
#include "rooms/FixedPlaces.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int CellCount = Room::RoomColliderWidth * Room::RoomColliderHeight;  // 1260
constexpr int PropWidth = 6;  // collider cells, computer and stela alike

bool HasSide(DoorType mask, DoorType side) { return (int32_t(mask) & int32_t(side)) != 0; }

bool IsPresent(const Door& door) { return door.State != DoorState::None && door.Position != Point::Zero(); }

bool IsSolid(ColliderType cell) { return cell == ColliderType::Wall || cell == ColliderType::SoftWall; }

}  // namespace

const LiveRoomSeams& Room::Live() const {
    return _services->Live ? *_services->Live : *RoomServices::Game().Live;
}

// ---- Copy ----

std::unique_ptr<Room> Room::Copy(DoorType requiredDoorsMask, DoorType sealedDoorsMask, DoorType bossDoor) const {
    auto room = std::make_unique<Room>(_textureId, _backgroundId, ColliderType::Empty, *_services);
    room->_roomId = _roomId;
    room->_type = _type;
    room->_shopType = _shopType;
    room->_collisions = _collisions;
    room->_tiles = _tiles;
    room->CopySpecialTiles(*this);

    room->_timedSpawnSequences = _timedSpawnSequences;
    for (const SpawnSequence& spawn : _timedSpawnSequences) room->_timedSpawnEnemies.push_back(BuildEnemy(spawn));

    room->_baseWaveSpawnSequences = _baseWaveSpawnSequences;
    room->_currentWaveSpawnSequences.assign(_baseWaveSpawnSequences.size(), SpawnSequence{});
    room->_waveSpawnEnemies.assign(_baseWaveSpawnSequences.size(), nullptr);
    room->InitEnemyDifficulty(RoomDifficulty::Normal);

    room->_bossPhaseSequences = _bossPhaseSequences;
    for (const SpawnSequence& spawn : _bossPhaseSequences)
        room->_bossPhaseEnemies.push_back(Live().Enemies->CopyBoss(spawn.Id));

    // Reinforcements start parked, dead until an enemy or boss calls their group in.
    room->_reinforcementSequences = _reinforcementSequences;
    for (const SpawnSequence& spawn : _reinforcementSequences) {
        std::shared_ptr<IEnemy> enemy = BuildEnemy(spawn);
        if (enemy) enemy->InitGameplay(/*alive=*/false, nullptr, /*fromSpawner=*/false);
        room->_reinforcementEnemies.push_back(std::move(enemy));
    }

    room->_northDoor = _northDoor;
    room->_southDoor = _southDoor;
    room->_eastDoor = _eastDoor;
    room->_westDoor = _westDoor;
    for (DoorType side : {DoorType::North, DoorType::East, DoorType::West, DoorType::South}) {
        Door& door = *room->DoorOn(side);
        const bool required = HasSide(requiredDoorsMask, side);
        if (!required && door.Position != Point::Zero()) door.State = DoorState::None;
        door.IsBossDoor = required && side == bossDoor;
        if (!required) continue;
        // A side the level asks for is sealed or opened whether or not the template has a door there: one it
        // lacks never counts as sealed, so the three tiles at its position are cleared.
        if (HasSide(sealedDoorsMask, side)) door.Seal();
        if (!door.IsSealed()) room->ClearDoorTiles(door);  // a sealed door keeps its wall tiles
    }

    if (_type == RoomType::Upgrade) room->_upgradeTowerState = room->_upgradeBloodState = UpgradeTowerState::Idle;
    room->_chestX = _chestX;
    room->_chestY = _chestY;
    if (_type == RoomType::Challenge) {
        room->_chestState = ChestState::Idle;
        // Only the chest's tiles inside the room: a template may put it partly or wholly outside.
        const int64_t top = std::max<int64_t>(_chestY, 0), left = std::max<int64_t>(_chestX, 0);
        const int64_t bottom = std::min<int64_t>(int64_t(_chestY) + ChestHeight, RoomTileHeight);
        const int64_t right = std::min<int64_t>(int64_t(_chestX) + ChestWidth, RoomTileWidth);
        for (int64_t y = top; y < bottom; ++y)
            for (int64_t x = left; x < right; ++x) room->_tiles[size_t(y * RoomTileWidth + x)] = -1;
    }
    return room;
}

// The tiles of one placed object share one properties instance in the copy as in the template: a tile joins
// an already copied tile of the same type whose object starts at the same cell; two objects of the same type
// stay independent.
void Room::CopySpecialTiles(const Room& from) {
    for (int row = 0; row < RoomTileHeight; ++row) {
        for (int column = 0; column < RoomTileWidth; ++column) {
            const auto& tile = from._specialTiles[size_t(row * RoomTileWidth + column)];
            if (!tile) continue;
            if (!tile->Properties()) throw std::runtime_error("Special tile properties can't be null");
            const Rectangle range = tile->Range();
            const SpecialTileCells cells = ObjectCells(column, row, range);
            std::shared_ptr<SpecialTileProperties> shared;
            for (int x = cells.Left; x < cells.Right; ++x) {
                for (int y = cells.Top; y < cells.Bottom; ++y) {
                    if (x == column && y == row) continue;
                    const auto& other = _specialTiles[size_t(y * RoomTileWidth + x)];
                    if (!other || other->Properties()->ID() != tile->Properties()->ID()) continue;
                    const Rectangle otherRange = other->Range();
                    if (otherRange.X == int64_t(column) + range.X - x && otherRange.Y == int64_t(row) + range.Y - y)
                        shared = other->Properties();
                }
            }
            _specialTiles[size_t(row * RoomTileWidth + column)] = tile->Copy(shared);
        }
    }
}

// ---- Entry ----

void Room::Init(DoorType entrance, DoorType unsealedDoors, bool hasClearedLevel) {
    const GameStates& state = GameStates::Instance();
    const int tileset = state.Tileset();

    for (DoorType side : {DoorType::North, DoorType::East, DoorType::West, DoorType::South}) {
        Door& door = *DoorOn(side);
        if (!HasSide(unsealedDoors, side) || !IsPresent(door)) continue;
        door.Unseal();
        ClearDoorTiles(door);
    }

    const bool closeDoors = !IsRoomCleared() || (_type == RoomType::Upgrade && tileset == GameSettings::TutorialTileset) ||
                            (_type == RoomType::PreBoss && !Live().World->CanUnlockDoor());
    if (closeDoors) {
        CloseDoors(entrance, /*locked=*/true);
        // Battle loot is drawn once per room: a room left and entered again keeps what it had.
        if (!HasDropList()) {
            if (_type == RoomType::Normal && hasClearedLevel && tileset != GameSettings::TutorialTileset)
                GenerateBonusDrops();
            else if (_type == RoomType::Normal) GenerateRandomDrops();
            else if (_type == RoomType::MiniBoss) GenerateMiniBossDrops();
            else if (_type == RoomType::Boss) GenerateBossDrops();
        }
    } else {
        for (DoorType side : {DoorType::North, DoorType::South, DoorType::East, DoorType::West})
            DoorOn(side)->Open(/*immediate=*/entrance != DoorType::None);
    }
    // The shop, the chest's prizes and the secret's item wait whether or not the doors closed.
    if (!HasDropList()) {
        if (_type == RoomType::Shop) GenerateShop();
        else if (_type == RoomType::Challenge) GenerateChallengeDrops();
        else if (_type == RoomType::Secret) GenerateSecret(/*speedrun=*/false);
    }

    for (const auto& tile : _specialTiles)
        if (tile) tile->Properties()->ResetAnimation();

    _hasHelpNPC = false;
    if (_textureId == GameSettings::HubTileset) {
        InitHubBells();
    } else if (_type == RoomType::Spawn) {
        _hasHelpNPC = state.ShouldHelpPlayer();
    }

    const bool wraps = tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis;
    _bossPortalY = wraps ? FixedPlaces::WrappingBossPortalY : FixedPlaces::BossPortalY;
    _hubPortalY = _roomId > 0 ? FixedPlaces::RootsHubPortalY : FixedPlaces::MainHubPortalY;

    if (_type == RoomType::Shop && HasMetMerchant(tileset)) InitShop();

    _currentHitBlinkFrameTime = 0;
    _currentHitBlinkFrame = -1;
    _challengeMoneyToDrop = 0;
    _currentChallengeMoneyTime = 0;
    _currentTotalChallengeMoneyTime = 0;
    _currentTimeBeforeEnding = 0;
    _hasAskedEnding = false;
    _currentNPCPromptFrameTime = 0;
    _currentNPCPromptFrame = 0;
}

bool Room::HasMetMerchant(int tileset) const {
    const GameStates& state = GameStates::Instance();
    switch (_shopType) {
        case ShopType::Normal: return state.HasFirstTalkedToMerchant() || tileset == 7 || state.HasBeatGreedBoss();
        case ShopType::Cursed: return state.HasFirstTalkedToMerchant3();
        case ShopType::Weapon: return state.HasFirstTalkedToMerchant2();
    }
    return false;
}

// The offers appear one after the other.
void Room::InitShop() {
    if (_type != RoomType::Shop || !HasDropList()) return;
    const DropList& offers = GetDrops();
    for (size_t i = 0; i < offers.size(); ++i)
        if (offers[i] && offers[i]->IsPurchaseable(*this)) offers[i]->SpawnShop(0.5f + 0.15f * float(i));
}

// ---- Props ----

bool Room::PropFits(int x, int y, int height) const {
    if (x > RoomColliderWidth - PropWidth || y > RoomColliderHeight - 1 - height) return false;
    for (int column = x; column < x + PropWidth; ++column) {
        if (!IsSolid(_collisions[size_t((y + height) * RoomColliderWidth + column)])) return false;  // its floor
        for (int row = y; row < y + height; ++row)
            if (_collisions[size_t(row * RoomColliderWidth + column)] != ColliderType::Empty) return false;
    }
    // Not in front of the south door's opening.
    if (IsPresent(_southDoor) && 2 * _southDoor.Position.Y == y + height) {
        const int first = 2 * _southDoor.Position.X, last = first + 6;
        if ((x >= first && x <= last) || (x + PropWidth >= first && x + PropWidth <= last)) return false;
    }
    // Not on a trap.
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= height / 2; ++j) {
            const auto& tile = _specialTiles[size_t((y / 2 + j) * RoomTileWidth + x / 2 + i)];
            if (tile && tile->Properties()->IsTrap()) return false;
        }
    }
    return true;
}

// Visits every cell once, column by column from a random start.
int Room::PlacementScan(int height) {
    const int start = _services->Random->Next(CellCount);
    for (int a = 0; a < RoomColliderWidth; ++a) {
        for (int b = 0; b < RoomColliderHeight; ++b) {
            const int cell = (start + b * RoomColliderWidth + a) % CellCount;
            if (PropFits(cell % RoomColliderWidth, cell / RoomColliderWidth, height)) return cell;
        }
    }
    return -1;
}

bool Room::FitComputer() {
    const GameStates& state = GameStates::Instance();
    if (state.Tileset() == GameSettings::HubTileset) {
        _computerX = FixedPlaces::HubComputerColumn;
        _computerY = FixedPlaces::HubComputerRow;
        _isComputerAlive = state.HasInstalledComputer();
        return true;
    }
    if (_type != RoomType::Normal || !state.CanDropLog()) {
        RemoveComputer();
        return false;
    }
    if (_computerX >= 0 && _computerY >= 0) return true;
    const int cell = PlacementScan(ComputerHeight);
    if (cell < 0) {
        RemoveComputer();
        return false;
    }
    _isComputerAlive = true;
    _currentComputerFrameTime = 0;
    _currentComputerFrame = 0;
    _currentComputerTimeBeforeGlitch =
        _minComputerTimeBeforeGlitch + (_maxComputerTimeBeforeGlitch - _minComputerTimeBeforeGlitch) * _services->Random->NextFloat();
    _computerX = cell % RoomColliderWidth;
    _computerY = cell / RoomColliderWidth;
    return true;
}

bool Room::FitStela() {
    if (_type != RoomType::Normal) {
        RemoveStela();
        return false;
    }
    if (_stelaX >= 0 && _stelaY >= 0) return true;
    const int cell = PlacementScan(StelaHeight);
    if (cell < 0) {
        RemoveStela();
        return false;
    }
    _currentStelaFrameTime = 0;
    _currentStelaFrame = 0;
    _stelaX = cell % RoomColliderWidth;
    _stelaY = cell / RoomColliderWidth;
    return true;
}

// A saved run's cell is trusted only inside the grid: the prop is drawn and collided at it.
void Room::SetComputerPosition(int x, int y) {
    if (x < 0 || y < 0 || x > RoomColliderWidth - ComputerWidth || y > RoomColliderHeight - ComputerHeight) {
        RemoveComputer();
        return;
    }
    _computerX = x;
    _computerY = y;
}

void Room::SetStelaPosition(int x, int y) {
    if (x < 0 || y < 0 || x > RoomColliderWidth - StelaWidth || y > RoomColliderHeight - StelaHeight) {
        RemoveStela();
        return;
    }
    _stelaX = x;
    _stelaY = y;
}

void Room::ForceDestoryComputer() {
    _isComputerAlive = false;
    _currentComputerFrame = 0;
}

void Room::DestroyComputer(Vector2 attackDirection) {
    // The hub's computer is the installed one and cannot be broken.
    if (!_isComputerAlive || GameStates::Instance().Tileset() == GameSettings::HubTileset) return;
    _isComputerAlive = false;
    _currentComputerFrame = 0;
    // The computer item (until the player owns one) and then a log (while the world has one left) fly out of
    // the terminal's centre, the item a little later; they join the room's drops after the ones it has.
    const GameStates& state = GameStates::Instance();
    const Vector2 centre(float(_computerX * ColliderSize + 24), float(_computerY * ColliderSize + 16));
    DropList fresh;
    if (!state.HasAcquiredComputer()) {
        fresh.push_back(Item(DropItemType::Computer));
        if (fresh.back()) fresh.back()->SpawnDrop(centre, attackDirection, 0.15f);
    }
    if (state.CanDropLog()) {
        fresh.push_back(Item(DropItemType::ComputerLog));
        if (fresh.back()) fresh.back()->SpawnDrop(centre, attackDirection, 0.0f);
    }
    AppendDrops(std::move(fresh));
}

// ---- Assets ----

void Room::LoadAssets() {
    TextureManager& textures = TextureManager::Instance();
    // A template may name a texture no family holds: the room then draws without one.
    for (TextureType type : {TextureType::Tileset, TextureType::Background, TextureType::Doors})
        if (TextureManager::HasSlot(_textureId, type)) textures.LoadTexture(_textureId, type);
    if (_textureId == GameSettings::HubTileset) {
        Live().Interface->LoadSkillTutorial();
        textures.LoadTexture(14, TextureType::Common);
        textures.LoadTexture(2, TextureType::Common);
    }
    for (const EnemyList* enemies : {&_timedSpawnEnemies, &_waveSpawnEnemies, &_bossPhaseEnemies, &_reinforcementEnemies})
        for (const auto& enemy : *enemies)
            if (enemy) enemy->LoadAssets();
}

}  // namespace qv

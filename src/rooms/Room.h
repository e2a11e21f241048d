// One screen of a level: 21 x 15 tiles of 16 pixels over a 42 x 30 grid of 8-pixel collider cells, up to four
// doors, special tiles, planned enemies and, once played, its drops and fixtures. The room catalog holds one
// template per designed room; a level never plays a template but a live copy of it.
//
// Grouped by concern, each with its own source file: the model, its constants, constructor, record loading and
// simple accessors (Room.cpp); the live room's copy, entry and props (RoomEntry.cpp); waves, difficulty and
// spawning (RoomWaves.cpp); drops, shop, secret and challenge (RoomDrops.cpp); doors and exits
// (RoomExits.cpp); the per-step update (RoomUpdate.cpp); drawing (RoomDraw.cpp). What the room reaches outside
// itself comes through RoomServices.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/BinaryIO.h"
#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "rooms/Door.h"
#include "rooms/FixedPlaces.h"
#include "rooms/IDoorRoom.h"
#include "rooms/RoomDropSeams.h"
#include "rooms/RoomEnemySeams.h"
#include "rooms/RoomGrid.h"
#include "rooms/RoomPropTypes.h"
#include "rooms/RoomRecord.h"
#include "rooms/RoomServices.h"
#include "rooms/RoomUpdateSeams.h"
#include "rooms/SpawnSequence.h"
#include "rooms/SpecialTileObject.h"
#include "state/NeighbourTypes.h"

namespace qv {

struct DropRunState;

// What a room asks of the enemy catalog to tell whether its designed spawns can be used.
class IEnemyTemplates {
public:
    virtual ~IEnemyTemplates() = default;
    virtual int TemplateCount(EnemySize size) const = 0;           // templates in the Small, Medium or Large group
    virtual bool HideFromBestiary(EnemySize size, int id) const = 0;  // an unfinished template
};

// A room is what its doors see (IDoorRoom) and what the collision queries see (IRoomGrid).
class Room : public IDoorRoom, public IRoomGrid {
public:
    // --- Geometry --------------------------------------------------------------------------------------
    static constexpr int TileSize = 16;
    static constexpr int RoomTileWidth = RoomTileColumns;    // 21
    static constexpr int RoomTileHeight = RoomTileRows;      // 15
    static constexpr int ColliderSize = ColliderCellSize;    // 8: a tile is 2 x 2 cells
    static constexpr int RoomColliderWidth = ColliderGridWidth;    // 42
    static constexpr int RoomColliderHeight = ColliderGridHeight;  // 30
    static constexpr int32_t MaxEnemyCountPerWave = 15;
    static constexpr float MaxRoomTraversalLength = 355.0f;
    static constexpr Vector2 Center{168, 120};

    // --- Fixture constants (pixels unless marked; seconds) --------------------------------------------
    static constexpr float _hitBlinkFrameTime = 0.075f;
    static constexpr float _backgroundFrameTime = 0.05f;
    static constexpr int _backgroundFrameCount = 41;
    static constexpr int UpgradeTowerX = 140, UpgradeTowerY = 128;
    static constexpr int MiniUpgradeTowerX = 60, MiniUpgradeTowerY = 200;
    static constexpr float _upgradeFrameTime = 0.08f;
    static constexpr int _upgradeBloodPlayerDisappearFrame = 4;
    static constexpr int _upgradeUIStartFrame = 10;
    static constexpr int HubPortalX = 167, HubPortalSize = 14;
    static constexpr int HubSkillStoneX = 72, HubSkillStoneY = 152, HubSkillStoneSize = 32;
    static constexpr float _waterFrameTime = 0.08f;
    static constexpr float _sinkWaterFrameTime = 0.08f, _sinkMeterFrameTime = 0.08f, _sinkBoilParticleTime = 0.02f;
    static constexpr float _NPCFrameTime = 0.1f, _npcPromptFirstFrameTime = 2.0f, _npcPromptFrameTime = 0.05f;
    // The keeper's picture (48 pixels tall, soles on its bottom row) stands on the step the hub's tiles lay on
    // its floor line (the step's top is 8 pixels above the floor at y 208).
    static constexpr int HubNPCPictureX = 250, HubNPCPictureY = 152, NPCPictureHeight = 48;
    // The touch boxes are the fixed places' own: drawing and touching cannot drift apart.
    static constexpr int HubNPCX = int(FixedPlaces::HubNPCBox.X), HubNPCY = int(FixedPlaces::HubNPCBox.Y),
                         HubNPCSize = int(FixedPlaces::NPCSize), HubNPCXPrompt = 24, HubNPCYPrompt = -16;
    static constexpr int ShopNPCX = int(FixedPlaces::ShopNPCX), ShopNPCSize = int(FixedPlaces::NPCSize),
                         ShopNPCXPrompt = 8, ShopNPCYPrompt = -24;
    static constexpr int BossNPCX = int(FixedPlaces::BossNPCX), BossNPCSize = int(FixedPlaces::NPCSize),
                         BossNPCXPrompt = 16, BossNPCYPrompt = -16;
    static constexpr int SpawnHelpNPCSize = 32, SpawnHelpNPCXPrompt = 16, SpawnHelpNPCYPrompt = -4;
    static constexpr int ComputerWidth = 6, ComputerHeight = 4;  // collider cells
    static constexpr float _computerFrameTime = 0.05f;
    static constexpr float _minComputerTimeBeforeGlitch = 1.0f, _maxComputerTimeBeforeGlitch = 5.0f;
    static constexpr int StelaWidth = 6, StelaHeight = 6;  // collider cells
    static constexpr float _stelaFrameTime = 0.08f;
    static constexpr int ChestWidth = 3, ChestHeight = 2;  // tiles
    static constexpr float _chestFrameTime = 0.05f, _challengeMoneyTime = 0.02f;
    static constexpr int BossPortalX = 120, BossPortalWidth = 96, BossPortalHeight = 128;
    static constexpr float _portalFrameTime = 0.08f, _portalTimeBeforeAppearing = 2.5f, _timeBeforeEnding = 2.0f;

    // --- Model -----------------------------------------------------------------------------------------
    // An empty room: no tiles, every cell `defaultCollider` (Empty leaves them empty), no doors, empty spawn
    // lists. Draws four random numbers, one per door. `services` reach the special tiles it will hold.
    Room(int32_t textureId, int32_t backgroundId, ColliderType defaultCollider,
         const RoomServices& services = RoomServices::Game());
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    // Reads one room record from the reader's position, whole and checked, and takes `id` as its id. On an
    // error (a FormatError naming the file) the room is left as it was.
    void Load(BinaryReader& reader, int32_t id);
    // The record this room would be written as; the catalog writer and the tests use it.
    RoomRecord Record() const;

    int32_t Id() const { return _roomId; }
    int32_t TextureId() const { return _textureId; }
    int32_t BackgroundId() const { return _backgroundId; }
    RoomType Type() const { return _type; }
    ShopType GetShopType() const { return _shopType; }
    void SetShopType(ShopType shopType) { _shopType = shopType; }
    RoomDifficulty Difficulty() const { return _difficulty; }
    UpgradeTowerState UpgradeState() const { return _upgradeTowerState; }
    UpgradeTowerState UpgradeBloodState() const { return _upgradeBloodState; }
    BossPortalState PortalState() const { return _portalState; }
    const RoomTileLayer& Tiles() const { return _tiles; }
    ColliderGrid& Collisions() override { return _collisions; }
    const ColliderGrid& Collisions() const override { return _collisions; }
    SpecialTileGrid* SpecialTiles() override { return &_specialTiles; }  // never null: a room always has its grid
    const SpecialTileGrid* SpecialTiles() const { return &_specialTiles; }
    // North, south, east, west: the order of the record.
    const Door& NorthDoor() const { return _northDoor; }
    const Door& SouthDoor() const { return _southDoor; }
    const Door& EastDoor() const { return _eastDoor; }
    const Door& WestDoor() const { return _westDoor; }
    const std::vector<SpawnSequence>& BaseWaveSpawnSequences() const { return _baseWaveSpawnSequences; }
    const std::vector<SpawnSequence>& CurrentWaveSpawnSequences() const { return _currentWaveSpawnSequences; }
    const std::vector<SpawnSequence>& TimedSpawnSequences() const { return _timedSpawnSequences; }
    const std::vector<SpawnSequence>& ReinforcementSequences() const { return _reinforcementSequences; }
    const std::vector<SpawnSequence>& BossPhaseSequences() const { return _bossPhaseSequences; }
    int HubPortalY() const { return _hubPortalY; }
    int BossPortalY() const { return _bossPortalY; }
    bool HasHelpNPC() const { return _hasHelpNPC; }
    int ComputerX() const { return _computerX; }
    int ComputerY() const { return _computerY; }
    int StelaX() const { return _stelaX; }
    int StelaY() const { return _stelaY; }
    int ChestX() const { return _chestX; }
    int ChestY() const { return _chestY; }
    ChestState GetChestState() const { return _chestState; }
    int HitBlinkFrame() const { return _currentHitBlinkFrame; }
    int WaterFrame() const { return _currentWaterFrame; }
    bool UpdateTickTock() const { return _updateTickTock; }

    bool HasComputer() const { return _computerX >= 0 && _computerY >= 0 && _isComputerAlive; }
    bool HasStela() const { return _stelaX >= 0 && _stelaY >= 0; }
    bool HasActivableChest() const { return _chestX >= 0 && _chestY >= 0 && _chestState == ChestState::Idle; }

    // Characters' places by the current tileset (the game state's), pixels.
    int ShopNPCY() const;
    int SpawnHelpNPCX() const;
    int SpawnHelpNPCY() const;
    static constexpr int BossNPCY() { return int(FixedPlaces::BossNPCY); }

    // The designed spawns name an enemy that cannot be used: an id outside its group, or a template hidden from
    // the bestiary. Boss-size spawns and the boss-phase list are not examined.
    bool HasUnfinishedEnenmies(const IEnemyTemplates& enemies) const;
    // The level generator skips this template.
    bool DontExport(const IEnemyTemplates& enemies) const { return _dontExport || HasUnfinishedEnenmies(enemies); }
    bool IsMarkedDontExport() const { return _dontExport; }

    // --- Live room: copy, entry and props -------------------------------------------------------------
    // A live room made from this template: its own grids, special tiles (one properties instance per placed
    // object), spawn lists and fighters, with the doors the level needs: `requiredDoorsMask` the sides leading
    // to a neighbour, `sealedDoorsMask` those hidden behind a seal, `bossDoor` the side leading to the boss.
    std::unique_ptr<Room> Copy(DoorType requiredDoorsMask, DoorType sealedDoorsMask, DoorType bossDoor) const;
    // The player enters: broken seals open, doors close for a battle or open, first drops, shop, NPCs, portals.
    void Init(DoorType entrance, DoorType unsealedDoors, bool hasClearedLevel);
    void InitShop();  // a shop's buyable offers appear one after the other
    void SetComputerPosition(int x, int y);  // a restored run's cell; one outside the grid means no computer
    void SetStelaPosition(int x, int y);     // likewise for the stela
    bool FitComputer();  // true when the room has a computer afterwards
    bool FitStela();     // true when the room has a stela afterwards
    void RemoveComputer();  // no terminal: coordinates -1, animation reset
    void RemoveStela();     // no stela: coordinates -1, animation reset
    void ForceDestoryComputer();  // counts as broken, without drops or effects (restored runs)
    void DestroyComputer(Vector2 attackDirection);  // the player broke it: the computer item and a log fly out
    void LoadAssets();  // textures of the tileset, background and doors, and the fighters' own
    float ComputerTimeBeforeGlitch() const { return _currentComputerTimeBeforeGlitch; }
    // --- Waves, difficulty and spawning ---------------------------------------------------------------
    // Chooses the waves played this run (the band of `difficulty`, usually one left out) and builds their enemies.
    void InitEnemyDifficulty(RoomDifficulty difficulty);
    int PickWave(bool a, bool b, bool c);  // 0-2 among the waves still available
    bool HasHarderWaves() const;    // a designed wave 3-5 exists
    bool HasEasierWaves() const;    // a designed wave 6-8 exists
    bool HasHarderEnemies() const;  // the harder band is being played
    int GetMiniBossID() const;      // the first large enemy of a MiniBoss room, else -1
    int GetBossID() const;          // the first boss-phase spawn's id, 0 when none
    // Hand the first wave (or boss phase) numbered `wave` or higher that still has a live fighter to the combat
    // manager, at once when `instant`, else through spawners. Its number, or -1 when none is left.
    int InitEnemyWave(int wave, Vector2 playerPosition, bool instant);
    int InitBossPhase(int wave, Vector2 playerPosition, bool instant);
    // An enemy or boss calls in reinforcement group `wave`; nothing while any reinforcement is alive.
    void InitReinforcementsWave(int wave, Vector2 playerPosition);
    // Spawns the timed enemies due by `elapsedTime` from `startingEnemy` on; the index to resume from.
    int TrySpawnTimedSquence(float elapsedTime, int startingEnemy, Vector2 playerPosition);
    bool IsRoomCleared() const;
    bool AreReinforcementsCleared() const;
    void ClearRoom();  // a restored run's finished room: nothing left to fight or to open
    using EnemyList = std::vector<std::shared_ptr<IEnemy>>;  // parallel to a spawn list; null = not played
    const EnemyList& WaveSpawnEnemies() const { return _waveSpawnEnemies; }
    const EnemyList& TimedSpawnEnemies() const { return _timedSpawnEnemies; }
    const EnemyList& BossPhaseEnemies() const { return _bossPhaseEnemies; }
    const EnemyList& ReinforcementEnemies() const { return _reinforcementEnemies; }
    // --- Drops, shop, secret and challenge ------------------------------------------------------------
    // Generators. Each replaces the drop list with a new one, except a random or tutorial draw that gives
    // nothing, and the boss loot of the last world's boss rooms other than the greed boss's, which leave it alone.
    void GenerateRandomDrops();    // after a battle: nothing or one drop; in the tutorial the health it lacks
    void GenerateBonusDrops();     // a battle once every normal room was seen: two or three drops
    void GenerateMiniBossDrops();  // a drop and a full reload
    void GenerateBossDrops();
    void GenerateChallengeDrops(); // the chest's six prizes
    void GenerateShop();           // three offers in a row, not buyable until the merchant shows them
    void GenerateSecret(bool speedrun);  // one drop lying in the room, or waiting to be launched for a speedrun
    void GenerateHelpDrops();      // the help character's gifts
    void GenerateHPAssistDrops();  // one small health item
    // A saved run's drops. A state that does not fit together (lengths or entries) restores nothing for this
    // room and says so on stderr; an empty state leaves the list alone.
    void RestoreDrops(const DropRunState* state);
    void SpawnMiniUpgrade();  // the small altar and its cells
    void StartChallenge();
    void EndChallenge();
    // Coins out of the chest: up to moneyAmount (everything left when below 1), never more than is left, largest
    // coins first; then two or three worthless coins for show.
    void DropMoney(int32_t moneyAmount);

    bool HasDropList() const { return _drops.has_value(); }  // false until something was generated or restored
    const DropList& GetDrops() const;                          // empty while there is no list
    void SetDrops(DropList drops);
    void AppendDrops(DropList drops);  // after the present slots; makes the list when there is none
    // For the map: a drop lies on the floor, else the altar, the chest or the terminal still waits.
    bool HasDrops() const;
    int32_t ChallengeMoneyToDrop() const { return _challengeMoneyToDrop; }
    float ChallengeMoneyTime() const { return _currentChallengeMoneyTime; }
    float TotalChallengeMoneyTime() const { return _currentTotalChallengeMoneyTime; }
    Vector2 ChestCenter() const;

    // The blood sink, from the blood given and the blood required: a requirement of 0 or less counts as met
    // (full), never as a division by zero.
    static bool IsSinkFull(int32_t currentValue, int32_t requirement);
    static int SinkMeterLevel(int32_t currentValue, int32_t requirement);  // 0 to 12 pixels the meters rose
    // --- Doors and exits ------------------------------------------------------------------------------
    DoorType GetDoorType() const;  // the present doors' sides
    DoorType BossDoorType() const;  // the boss door's side, None without one
    void InitBossDoor(int miniBossCount);
    void CloseDoors(DoorType entrance, bool locked);  // the entrance animates shut, the others snap shut
    void UnlockDoors();  // one door per call; a boss room opens its portal or starts the ending prompt instead
    void OpenPortal();
    bool IsLocked() const;
    bool IsInDoor(int32_t x, int32_t y) const override;  // collider cell
    bool IsInDoor(const IExitPlayer& player) const;
    void ShakeDoorSeal();
    void CheckDoorCollision(Vector2 position, float radius, PlayerAttackType attack, float damage);
    // The player crossed into `door`'s exit zone through its inner edge on this step.
    bool CheckExit(DoorType door, Vector2 playerPosition, Vector2 previousPlayerPosition) const;
    Point GetDoorPosition(DoorType door) const;  // pixels of the door's first tile
    float GetExitDistance(DoorType exit, const IExitPlayer& player) const;  // offset along the exit door
    // Where the player starts after entering through `entrance`, keeping the offset measured at the exit.
    Vector2 GetEntranceDistance(DoorType entrance, const IExitPlayer& player, float lastDistance) const;
    void TouchAllSpecialTiles() override;
    void StopSounds();
    float TimeBeforeEnding() const { return _currentTimeBeforeEnding; }
    bool HasAskedEnding() const { return _hasAskedEnding; }

    // What the doors reach through the room.
    int ActiveEnemyCount() const override;
    void AddParticle(int modelId, Vector2 position, SpriteEffects effects) override;
    Rectangle ParticleFirstFrame(int modelId) const override;
    Vector2 ParticleRotationCenter(int modelId) const override;
    // What the collision queries reach through the room (with Collisions, SpecialTiles and IsInDoor above).
    std::span<IRoomDrop* const> Drops() override { return _dropViews; }  // the drop list's slots, index order
    int32_t Tileset() const override;  // the current level's (the game state's), not the room's texture
    const RoomServices& Services() const override { return *_services; }
    // --- Update ---------------------------------------------------------------------------------------
    // One gameplay step of the current room. gameTime is the step after hit-stop, nonFreezedGameTime the same
    // step before it (the background blink runs through hit-stop); the mini-boss counts go to the doors.
    void Update(float gameTime, float nonFreezedGameTime, int miniBossCount, int beatenMiniBoss);
    void ActivateUpgrade();    // the player steps into an idle altar; ignored while the altar works
    void DeactivateUpgrade();  // the chosen upgrade was taken
    void InitHubBells();       // each skill bell of the hub rings only while its skill is owned
    void BlinkBackground(BackgroundBlinkType blink);  // replaces a running blink; LowHP only when the player wants it
    // The character this room shows, None when it shows none, and the picture of its body.
    NPCType GetNPCType() const;
    NPCPartType GetNPCPart() const;
    int NPCFrame() const { return _currentNPCFrame; }
    int NPCDroneFrame() const { return _currentNPCDroneFrame; }
    int NPCPromptFrame() const { return _currentNPCPromptFrame; }
    int BackgroundFrame() const { return _currentBackgroundFrame; }
    int SinkWaterFrame() const { return _currentSinkWaterFrame; }
    int SinkMeterFrame() const { return _currentSinkMeterFrame; }
    int TowerFrame() const { return _currentTowerFrame; }
    int BloodFrame() const { return _currentBloodFrame; }
    int PortalFrame() const { return _currentPortalFrame; }
    int ComputerFrame() const { return _currentComputerFrame; }
    int StelaFrame() const { return _currentStelaFrame; }
    int ChestFrame() const { return _currentChestFrame; }
    // --- Drawing --------------------------------------------------------------------------------------
    // The play field's top-left corner on the canvas is `scenePosition`, truncated to whole pixels. Drawing
    // reads the room and changes nothing; a texture not loaded leaves its part out.
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition, bool drawTiles, bool drawDoors) const;
    void DrawOverlay(SpriteBatch& spriteBatch, Vector2 scenePosition) const;       // over the actors
    void DrawLevelOverlay(SpriteBatch& spriteBatch, Vector2 scenePosition) const;  // hub water, sink water
    void DrawUpgradeBlood(SpriteBatch& spriteBatch, Vector2 scenePosition) const;
    bool ShouldDrawUpgradeBloodIdle() const { return _upgradeBloodState != UpgradeTowerState::Activating; }
    bool ShouldDrawUpgradeBloodActivating() const { return _upgradeBloodState == UpgradeTowerState::Activating; }

private:
    const RoomServices* _services;

    // Model fields, in declaration order.
    int32_t _roomId = 0;
    int32_t _textureId = 0;
    int32_t _backgroundId = 0;
    RoomTileLayer _tiles{};
    ColliderGrid _collisions{};
    SpecialTileGrid _specialTiles;
    RoomType _type = RoomType::Normal;
    ShopType _shopType = ShopType::Normal;
    RoomDifficulty _difficulty = RoomDifficulty::Normal;
    int32_t _currentHitBlinkFrame = -1;  // -1 = no blink
    float _currentHitBlinkFrameTime = 0;
    // Built in this order, which is the order of their random draws.
    Door _northDoor, _southDoor, _westDoor, _eastDoor;
    std::vector<SpawnSequence> _timedSpawnSequences;
    std::vector<SpawnSequence> _baseWaveSpawnSequences, _currentWaveSpawnSequences;
    std::vector<SpawnSequence> _bossPhaseSequences;
    std::vector<SpawnSequence> _reinforcementSequences;
    float _currentBackgroundFrameTime = 0;
    int32_t _currentBackgroundFrame = 0;
    UpgradeTowerState _upgradeTowerState = UpgradeTowerState::None;
    float _currentTowerFrameTime = 0;
    int32_t _currentTowerFrame = 0;
    UpgradeTowerState _upgradeBloodState = UpgradeTowerState::None;
    float _currentBloodFrameTime = 0;
    int32_t _currentBloodFrame = 0;
    int32_t _hubPortalY = 116;
    float _currentWaterFrameTime = 0;
    int32_t _currentWaterFrame = 3;
    float _currentSinkWaterFrameTime = 0;
    int32_t _currentSinkWaterFrame = 0;
    float _currentSinkMeterFrameTime = 0;
    int32_t _currentSinkMeterFrame = 0;
    float _currentSinkBoilParitlceTime = 0;
    int32_t _currentNPCFrame = 0, _currentNPCDroneFrame = 0;
    float _currentNPCFrameTime = 0, _currentNPCDroneFrameTime = 0;
    float _currentNPCPromptFrameTime = 0;
    int32_t _currentNPCPromptFrame = 0;
    bool _hasHelpNPC = false;
    int32_t _computerX = -1, _computerY = -1;  // collider cells; -1 = none
    bool _isComputerAlive = false;
    float _currentComputerFrameTime = 0;
    int32_t _currentComputerFrame = 0;
    float _currentComputerTimeBeforeGlitch = 0;
    int32_t _stelaX = -1, _stelaY = -1;  // collider cells; -1 = none
    float _currentStelaFrameTime = 0;
    int32_t _currentStelaFrame = 0;
    int32_t _chestX = 0, _chestY = 0;  // tiles
    ChestState _chestState = ChestState::None;
    float _currentChestFrameTime = 0;
    int32_t _currentChestFrame = 0;
    int32_t _challengeMoneyToDrop = 0;
    float _currentChallengeMoneyTime = 0, _currentTotalChallengeMoneyTime = 0;
    float _currentTimeBeforeEnding = 0;
    bool _hasAskedEnding = false;
    int32_t _currentPortalFrame = 0;
    BossPortalState _portalState = BossPortalState::Hidden;
    float _currentPortalFrameTime = 0;
    int32_t _bossPortalY = 56;
    bool _dontExport = false;
    bool _updateTickTock = true;

    // --- Live room: copy, entry, props, waves ------------------------------------------------------------
    // Fighters built from the timed, played-wave, boss-phase and reinforcement lists; empty in a template.
    EnemyList _timedSpawnEnemies, _waveSpawnEnemies, _bossPhaseEnemies, _reinforcementEnemies;

    // The services' seam groups, or the game's own for a group the services do not bring.
    const LiveRoomSeams& Live() const;
    void CopySpecialTiles(const Room& from);
    std::shared_ptr<IEnemy> BuildEnemy(const SpawnSequence& spawn) const;
    int PlacementScan(int height);  // the first fitting cell index for a 6 x height prop, -1 when none
    bool PropFits(int x, int y, int height) const;
    void InitChallengeWaves();
    void InitBandWaves(RoomDifficulty difficulty);
    int StartWave(const std::vector<SpawnSequence>& spawns, const EnemyList& enemies, int wave,
                  Vector2 playerPosition, bool instant);
    bool BulletsCarryMoneyOrEnemy() const;
    bool HasMetMerchant(int tileset) const;  // the merchant of this shop's kind

    // --- Drops, shop, secret, challenge, doors and exits ------------------------------------------------
    std::optional<DropList> _drops;  // empty optional: nothing generated yet
    std::vector<IRoomDrop*> _dropViews;

    const RoomDropServices& DropSide() const;
    std::unique_ptr<IDrop> Item(DropItemType type, bool challengeDrop = false) const;
    std::unique_ptr<IDrop> Weapon(DropWeaponType type, bool challengeDrop = false) const;
    bool WeaponRoll();
    DropWeaponType RollWeapon(RoomType roomType);
    DropItemType RollItem(RoomType roomType, DropItemFamily family, const DropList* exclude, int32_t upgrades = 0);
    void PlaceShopOffer(DropList& offers, int32_t index, int32_t type, DropPriceType price) const;
    void UpdateDropViews();
    std::array<Door*, 4> DoorsInOrder();  // north, south, east, west
    std::array<const Door*, 4> DoorsInOrder() const;
    const Door* DoorOn(DoorType side) const;  // null unless `side` is exactly one side
    Door* DoorOn(DoorType side);
    void ClearDoorTiles(const Door& door);  // the three tiles under a door become empty
    void UnlockNextDoor();  // the first door that unlocks, north, south, east, west; its sound

    // --- Update and drawing --------------------------------------------------------------------------------
    friend struct RoomUpdateTestAccess;  // tests set up fixtures' states the other concerns bring about

    const RoomUpdateSeams& UpdateSeams() const;
    bool ShowsNPC() const;
    bool IsGreedBossRoom() const;
    void UpdateBackgroundBlink(float nonFreezedGameTime);
    void UpdateDoors(float gameTime, int beatenMiniBoss);
    void UpdateHubWater(float gameTime);
    void UpdateSink(float gameTime);
    void UpdateSpecialTiles(float gameTime);
    void UpdateNPC(float gameTime);
    void UpdateHubBackground(float gameTime);
    void UpdateUpgradeTower(float gameTime);
    void UpdateUpgradeBlood(float gameTime);
    void UpdatePortal(float gameTime);
    void FinishPortalAppearing();
    void UpdateChallengePayout(float gameTime);
    void UpdateComputer(float gameTime);
    void UpdateStela(float gameTime);
    void UpdateChest(float gameTime);
    void UpdateEndingPrompt(float gameTime);
    void DrawBackground(SpriteBatch& spriteBatch, Point scene, bool drawTiles) const;
    void DrawTiles(SpriteBatch& spriteBatch, Point scene) const;
    void DrawFixtures(SpriteBatch& spriteBatch, Point scene) const;
    void DrawNPC(SpriteBatch& spriteBatch, Point scene) const;
    void DrawUpgradeTower(SpriteBatch& spriteBatch, Point scene) const;
    void DrawSink(SpriteBatch& spriteBatch, Point scene) const;
    void DrawPortal(SpriteBatch& spriteBatch, Point scene) const;
    void DrawHubWings(SpriteBatch& spriteBatch, Point scene) const;
    void DrawHubWater(SpriteBatch& spriteBatch, Point scene) const;

    bool AreTrapsDisarmed() const;  // the room's waves and the enemy pool agree the fight is over
    void UpdateDrops(float gameTime);
    void DrawDrops(SpriteBatch& spriteBatch, Vector2 scenePosition) const;         // touched drops last
    void DrawDropTooltips(SpriteBatch& spriteBatch, Vector2 scenePosition) const;  // index order
};

}  // namespace qv

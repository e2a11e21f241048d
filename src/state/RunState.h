// The suspended-run snapshot and the time split shown on clocks. Grids are [x, y]: x the room column.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"
#include "state/UpgradeTypes.h"
#include "state/WeaponModTypes.h"

namespace qv {

class BinaryReader;
class BinaryWriter;

// Whether a catalog id names a room of a tileset. The game reads saves against its room catalog; an empty check
// (a reader with no catalog at hand) lets every id pass.
using RoomIdCheck = std::function<bool(int32_t tileset, int32_t roomId)>;

template <typename T>
class Grid {
public:
    Grid(int width, int height) : _width(width), _height(height), _cells(size_t(width) * size_t(height)) {}
    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
    T& At(int x, int y) { return _cells[size_t(x) * size_t(_height) + size_t(y)]; }
    const T& At(int x, int y) const { return _cells[size_t(x) * size_t(_height) + size_t(y)]; }

private:
    int _width, _height;
    std::vector<T> _cells;
};

// The drop slots of one room, one element per slot. A slot's rotations exist only once its shop offer was bet on.
struct DropRunState {
    std::vector<int32_t> Items;  // -1 for an empty slot or a drop already taken
    std::vector<int32_t> CurrentShopRotations;
    std::vector<Vector2> Positions;
    std::vector<std::optional<std::vector<int32_t>>> ShopRotations;
    std::vector<int32_t> PriceModifier;
    std::vector<PlayerWeaponMod> WeaponMod1, WeaponMod2, WeaponMod3;
    std::vector<std::optional<std::vector<PlayerWeaponMod>>> WeaponMod1ShopRotation, WeaponMod2ShopRotation,
        WeaponMod3ShopRotation;

    // The record inside the save file; saveVersion picks the layout (price and mods from version 28).
    void Save(BinaryWriter& writer, int saveVersion) const;
    void Load(BinaryReader& reader, int saveVersion);  // throws FormatError on a damaged record
    std::string Problem() const;                       // why the slots cannot be rebuilt; empty when they can
};

// Copies share grids and arrays, as the snapshot is handed around by value.
struct RunState {
    Vector2 PlayerPosition;
    int32_t PlayerLevelX = 0, PlayerLevelY = 0;
    std::shared_ptr<Grid<int32_t>> Level;
    std::shared_ptr<Grid<MapRoomState>> Map;
    std::shared_ptr<Grid<uint8_t>> RoomClearState;  // bytes, not vector<bool>: cells are addressed by reference
    int32_t CursedShopX = 0, CursedShopY = 0, WeaponShopX = 0, WeaponShopY = 0;
    int32_t ComputerX = 0, ComputerY = 0, ComputerPosX = 0, ComputerPosY = 0;
    bool ComputerDestoryed = false;
    int32_t StelaX = 0, StelaY = 0, StelaPosX = 0, StelaPosY = 0;
    std::shared_ptr<Grid<RoomDifficulty>> Difficulty;
    std::shared_ptr<Grid<std::shared_ptr<DropRunState>>> Drops;
    int32_t Seed = 0, PlayerHP = 0, PlayerMaxHP = 0, PlayerShield = 0, PlayerMaxShield = 0;
    bool ShouldHelpPlayer = false, ShouldSpawnEasyRooms = false;
    int32_t PlayerMoney = 0, PlayerPendingMoney = 0, PlayerPendingSkillPoints = 0, PlayerHighCombo = 0,
            PlayerLowCombo = 0;
    float PlayerSpecialProgress = 0;
    int32_t PlayerSpecialSlash = 0;
    float PlayerFury = 0;
    int32_t PlayerAmmo = 0;
    DropWeaponType PlayerWeapon{};
    std::shared_ptr<std::vector<UnsettlingState>> PlayerUnsettlingStates;
    int32_t PlayerMaxAmmoBonus = 0, PlayerReloadBonus = 0, PlayerSwordDmgBonus = 0, PlayerDroneDmgBonus = 0,
            PlayerStunDmgBonus = 0, PlayerSpecialCooldownBonus = 0;
    PlayerWeaponMod PlayerWeaponMod1 = PlayerWeaponMod::None, PlayerWeaponMod2 = PlayerWeaponMod::None,
                    PlayerWeaponMod3 = PlayerWeaponMod::None;
    UpgradeType Upgrades = UpgradeType::None;
    std::shared_ptr<std::vector<int32_t>> UpgradesOrder;
    int32_t UpgradeJugglerCount = 0, CrystallizedSkillPoints = 0, VampireMoney = 0;
    float GambleChance = 0;
    int32_t CursedUpgradeTileset = 0, HighConfidenceCombo = 0, CurrentTileset = 0;
    float CurrentGameTime = 0, CurrentPausedGameTime = 0, CurrentTilesetTime = 0;
    bool IsPostGame = false;
    std::shared_ptr<std::vector<uint8_t>> GeneratedMiniBoss;
    int32_t CurrentStatsJudges = 0, CurrentStatsMoney = 0, CurrentStatsSkillPoints = 0,
            CurrentStatsExploredRooms = 0, CurrentStatsTotalRooms = 0, CurrentEnemyKO = 0;
    float CurrentDamageDealt = 0;
    bool HasBeenHitLevel = false, HasBeenHitBoss = false;
    int32_t EnemiesKO = 0;
    bool HasUsedHPItem = false, HasUsedUpgrade = false;

    static constexpr int MaxLevelSide = 80;  // the map generator's work grid
    static constexpr float RoomPixelsWide = 336, RoomPixelsHigh = 240;  // where the player can stand in a room
    static constexpr float EdgeStep = 16;  // how far past a room's edge one step takes the player: a tile

    // A reset snapshot names no tileset, so it is never usable.
    void Reset() { CurrentTileset = -1; }

    // The record inside the save file, read with the file's version. Load throws FormatError when the record
    // is damaged (cut short, a negative or absurd count, a grid larger than any level).
    void Save(BinaryWriter& writer, int saveVersion) const;
    void Load(BinaryReader& reader, int saveVersion);
    // Why a usable-looking snapshot would break the level build or the run: a value outside its table, a
    // cell outside the grid, an unknown room. Empty when every value is in range.
    std::string Problem(const RoomIdCheck& isRoom) const;
    bool HasGrids() const { return Level && Map && RoomClearState && Difficulty && Drops; }
    bool IsValid() const {
        return HasGrids() && PlayerLevelX >= 0 && PlayerLevelY >= 0 &&
               PlayerHP > 0 && CurrentTileset >= 0 && CurrentTileset != 1 && CurrentTileset != 4;
    }
};

// A time in seconds split for display; built in single precision like the timers it shows.
struct ClockState {
    int32_t Milliseconds = 0, Seconds = 0, Minutes = 0;

    static ClockState FromSeconds(float t) {
        ClockState c;
        c.Minutes = int32_t(t / 60.0f);
        float r = std::fmod(t, 60.0f);
        c.Seconds = int32_t(r);
        c.Milliseconds = int32_t(std::fmod(r, 1.0f) * 1000.0f);
        return c;
    }
};

}  // namespace qv

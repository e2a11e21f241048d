// The run snapshot's records inside the save file, and the range checks that keep a damaged or foreign
// snapshot from reaching the level build.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/BinaryIO.h"
#include "state/RunState.h"
#include "state/UpgradeTypes.h"
#include "tuning/DropTypes.h"

namespace qv {

namespace {

// Writes and reads the suspended run as one flat binary record, then judges whether the values
// read could rebuild a level. Fields carry no tags, so each Save and its Load must visit the same
// fields in the same order with the same widths. A run's record holds the five level grids cell by
// cell, and a cell that has drops nests a drop record, the one part whose layout depends on the
// save version. Load casts enumerations unchecked; the Problem methods judge them afterwards and
// return the first fault as text, or an empty string.
constexpr int FirstVersionWithShopMods = 28;
constexpr size_t ShopRotationLength = 3;  // a bet cycles an offer through three entries
// A room's cells are 8 pixels: 42 x 30 in a room of 21 x 15 tiles.
constexpr int RoomCellsWide = 42, RoomCellsHigh = 30;
// Items and weapons share one numbering here: with 10 items and 5 weapons the valid indices would
// be 0 to 14.
constexpr int32_t LastDropIndex = DropItemCount + DropWeaponCount - 1;
constexpr int TilesetCount = 8;

// Bytes a slot record takes at the least: item, rotation place, position, rotation flag.
constexpr size_t MinDropSlotBytes = 4 + 4 + 8 + 1;
// Bytes a level cell takes at the least: id, map state, cleared, difficulty, drop flag.
constexpr size_t MinCellBytes = 4 + 4 + 1 + 4 + 1;

// U lets the caller pick the type it gets back: Save asks for int32_t to write an enumeration as a
// number, and the conversion happens here.
template <class T, class U = T>
U ValueAt(const std::vector<T>& values, size_t k, U fallback = U{}) {
    return k < values.size() ? U(values[k]) : fallback;
}

// Folds "array too short" and "slot has no rotation" into one null. The result points into the
// caller's vector, so it holds only until that vector is resized; two dereferences reach the inner
// vector.
template <class T>
const std::optional<std::vector<T>>* OptionalAt(const std::vector<std::optional<std::vector<T>>>& values, size_t k) {
    return k < values.size() && values[k] ? &values[k] : nullptr;
}

// A null list and an empty one both go out as a count of 0, so the difference does not survive a
// save.
void WriteInt32List(BinaryWriter& writer, const std::vector<int32_t>* values) {
    writer.WriteInt32(values ? int32_t(values->size()) : 0);
    if (values)
        for (int32_t v : *values) writer.WriteInt32(v);
}

std::vector<int32_t> ReadInt32List(BinaryReader& reader) {
    // The count is checked against 4 bytes per entry before the vector is sized from it, so a
    // damaged count cannot ask for a huge allocation.
    size_t count = reader.CheckCount(reader.ReadInt32(), 4);
    std::vector<int32_t> values(count);
    for (int32_t& v : values) v = reader.ReadInt32();
    return values;
}

// Both ends are inclusive, which is why callers pass a count minus one as the upper bound.
bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }
bool IsDropIndex(int32_t v) { return InRange(v, 0, LastDropIndex); }
bool IsWeaponMod(PlayerWeaponMod m) { return InRange(int32_t(m), 0, int32_t(PlayerWeaponMod::Count) - 1); }

// Having no rotation is fine, since a slot gets one only after a bet; one that exists must hold
// exactly three known mods.
bool IsModRotation(const std::optional<std::vector<PlayerWeaponMod>>& rotation) {
    if (!rotation) return true;
    if (rotation->size() != ShopRotationLength) return false;
    for (PlayerWeaponMod m : *rotation)
        if (!IsWeaponMod(m)) return false;
    return true;
}

}  // namespace

// ---- DropRunState ----

// Every parallel array is read at the slot's index with a zero fallback, so a capture that left an array
// short still writes a whole record.
void DropRunState::Save(BinaryWriter& writer, int saveVersion) const {
    // Items alone decides how many slots are written. Entries the other arrays hold past its size
    // are dropped.
    writer.WriteInt32(int32_t(Items.size()));
    for (size_t k = 0; k < Items.size(); ++k) {
        writer.WriteInt32(Items[k]);
        writer.WriteInt32(ValueAt(CurrentShopRotations, k));
        Vector2 position = ValueAt(Positions, k);
        writer.WriteSingle(position.X);
        writer.WriteSingle(position.Y);
        const auto* rotation = OptionalAt(ShopRotations, k);
        // The flag tells the reader whether a list follows, so a slot without a rotation costs one
        // byte here.
        writer.WriteBoolean(rotation != nullptr);
        if (rotation) WriteInt32List(writer, &**rotation);
        // In the older layout the slot ends here. Load skips at the same point; moving one without
        // the other would shift everything read after it.
        if (saveVersion < FirstVersionWithShopMods) continue;
        writer.WriteInt32(ValueAt(PriceModifier, k));
        writer.WriteInt32(ValueAt<PlayerWeaponMod, int32_t>(WeaponMod1, k));
        writer.WriteInt32(ValueAt<PlayerWeaponMod, int32_t>(WeaponMod2, k));
        writer.WriteInt32(ValueAt<PlayerWeaponMod, int32_t>(WeaponMod3, k));
        const auto* r1 = OptionalAt(WeaponMod1ShopRotation, k);
        const auto* r2 = OptionalAt(WeaponMod2ShopRotation, k);
        const auto* r3 = OptionalAt(WeaponMod3ShopRotation, k);
        // One flag covers all three mod rotations, so a slot that has only one or two of them is
        // written as having none.
        writer.WriteBoolean(r1 && r2 && r3);
        if (!(r1 && r2 && r3)) continue;
        // The three rotations of a slot have one length; the shortest bounds the entries written.
        size_t m = std::min({(*r1)->size(), (*r2)->size(), (*r3)->size()});
        // Entries are interleaved: the first mod of each rotation, then the second of each, and so
        // on. With lengths 3, 3 and 2, m is 2 and six numbers follow.
        writer.WriteInt32(int32_t(m));
        for (size_t j = 0; j < m; ++j) {
            writer.WriteInt32(int32_t((**r1)[j]));
            writer.WriteInt32(int32_t((**r2)[j]));
            writer.WriteInt32(int32_t((**r3)[j]));
        }
    }
}

void DropRunState::Load(BinaryReader& reader, int saveVersion) {
    // Checked before the reset below, so a refused count leaves the old contents in place; a
    // failure later on leaves a partly filled record. The minimum is 17 bytes per slot, the size
    // in the older layout, so it holds for both layouts.
    size_t n = reader.CheckCount(reader.ReadInt32(), MinDropSlotBytes);
    *this = DropRunState{};
    // Every array gets the full length up front. The loop can then assign by index, and whatever a
    // record leaves out keeps its zero, None or missing rotation.
    Items.assign(n, 0);
    CurrentShopRotations.assign(n, 0);
    Positions.assign(n, Vector2{});
    ShopRotations.assign(n, std::nullopt);
    PriceModifier.assign(n, 0);
    WeaponMod1.assign(n, PlayerWeaponMod::None);
    WeaponMod2.assign(n, PlayerWeaponMod::None);
    WeaponMod3.assign(n, PlayerWeaponMod::None);
    WeaponMod1ShopRotation.assign(n, std::nullopt);
    WeaponMod2ShopRotation.assign(n, std::nullopt);
    WeaponMod3ShopRotation.assign(n, std::nullopt);
    for (size_t k = 0; k < n; ++k) {
        Items[k] = reader.ReadInt32();
        CurrentShopRotations[k] = reader.ReadInt32();
        Positions[k].X = reader.ReadSingle();
        Positions[k].Y = reader.ReadSingle();
        if (reader.ReadBoolean()) ShopRotations[k] = ReadInt32List(reader);
        // Slots from before version 28 keep a price modifier of 0 and no mods, as set by the
        // assigns above.
        if (saveVersion < FirstVersionWithShopMods) continue;
        PriceModifier[k] = reader.ReadInt32();
        WeaponMod1[k] = PlayerWeaponMod(reader.ReadInt32());
        WeaponMod2[k] = PlayerWeaponMod(reader.ReadInt32());
        WeaponMod3[k] = PlayerWeaponMod(reader.ReadInt32());
        if (!reader.ReadBoolean()) continue;
        // Each entry is three 4-byte mods, hence 12 bytes.
        size_t m = reader.CheckCount(reader.ReadInt32(), 12);
        std::vector<PlayerWeaponMod> r1(m), r2(m), r3(m);
        for (size_t j = 0; j < m; ++j) {
            r1[j] = PlayerWeaponMod(reader.ReadInt32());
            r2[j] = PlayerWeaponMod(reader.ReadInt32());
            r3[j] = PlayerWeaponMod(reader.ReadInt32());
        }
        WeaponMod1ShopRotation[k] = std::move(r1);
        WeaponMod2ShopRotation[k] = std::move(r2);
        WeaponMod3ShopRotation[k] = std::move(r3);
    }
}

// The room rebuilds a shop offer from these: the rotation is indexed by its place and by 1 and 2.
std::string DropRunState::Problem() const {
    // Only slots that Items knows are checked, with the same fallbacks Save uses, so an array left
    // short is judged by what would be written for it.
    size_t n = Items.size();
    for (size_t k = 0; k < n; ++k) {
        std::string slot = "drop slot " + std::to_string(k) + ": ";
        // -1 stands for an empty or taken slot and must pass before the index test, which starts
        // at 0.
        if (Items[k] != -1 && !IsDropIndex(Items[k])) return slot + "unknown drop " + std::to_string(Items[k]);
        // The place is an index into three entries, so 0, 1 and 2 pass. It is checked even when
        // the slot has no rotation.
        if (!InRange(ValueAt(CurrentShopRotations, k), 0, int32_t(ShopRotationLength) - 1))
            return slot + "rotation place out of range";
        if (const auto* rotation = OptionalAt(ShopRotations, k)) {
            if ((*rotation)->size() != ShopRotationLength) return slot + "rotation of the wrong length";
            for (int32_t drop : **rotation)
                if (!IsDropIndex(drop)) return slot + "unknown drop in rotation";
        }
        for (const auto* mods : {&WeaponMod1, &WeaponMod2, &WeaponMod3})
            if (!IsWeaponMod(ValueAt(*mods, k, PlayerWeaponMod::None))) return slot + "unknown weapon mod";
        // The size test guards the indexing: these arrays may be shorter than Items.
        for (const auto* rotations : {&WeaponMod1ShopRotation, &WeaponMod2ShopRotation, &WeaponMod3ShopRotation})
            if (k < rotations->size() && !IsModRotation((*rotations)[k])) return slot + "bad weapon mod rotation";
    }
    return {};
}

// ---- RunState ----

void RunState::Save(BinaryWriter& writer, int saveVersion) const {
    writer.WriteSingle(PlayerPosition.X);
    writer.WriteSingle(PlayerPosition.Y);
    writer.WriteInt32(PlayerLevelX);
    writer.WriteInt32(PlayerLevelY);
    // One missing grid makes the size 0 x 0. HasGrids comes first because Level may be null.
    int w = HasGrids() ? Level->Width() : 0, h = HasGrids() ? Level->Height() : 0;
    // Grids of different sizes cannot be written cell by cell: they go out as absent, like missing ones.
    if (HasGrids() && (Map->Width() != w || RoomClearState->Width() != w || Difficulty->Width() != w ||
                       Drops->Width() != w || Map->Height() != h || RoomClearState->Height() != h ||
                       Difficulty->Height() != h || Drops->Height() != h))
        w = h = 0;
    // The size is written even when it is 0 x 0: ReadGrids then returns at once and the fields
    // after the grids are still found where Load expects them.
    writer.WriteInt32(w);
    writer.WriteInt32(h);
    // The file goes row by row, although Grid stores its cells column by column. ReadGrids uses
    // the same nesting; swapping the loops in one of them would transpose the level.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            writer.WriteInt32(Level->At(x, y));
            writer.WriteInt32(int32_t(Map->At(x, y)));
            writer.WriteBoolean(RoomClearState->At(x, y) != 0);
            writer.WriteInt32(int32_t(Difficulty->At(x, y)));
            const std::shared_ptr<DropRunState>& drops = Drops->At(x, y);
            // A cell without drops is a null pointer and takes just this flag.
            writer.WriteBoolean(drops != nullptr);
            if (drops) drops->Save(writer, saveVersion);
        }
    }
    // The order inside these lists is the file layout. Load repeats the lists with pointers to the
    // same members, so a reordering has to be made in both.
    for (int32_t v : {CursedShopX, CursedShopY, WeaponShopX, WeaponShopY, ComputerX, ComputerY, ComputerPosX,
                      ComputerPosY})
        writer.WriteInt32(v);
    writer.WriteBoolean(ComputerDestoryed);
    for (int32_t v : {StelaX, StelaY, StelaPosX, StelaPosY, Seed, PlayerHP, PlayerMaxHP, PlayerShield, PlayerMaxShield})
        writer.WriteInt32(v);
    writer.WriteBoolean(ShouldHelpPlayer);
    writer.WriteBoolean(ShouldSpawnEasyRooms);
    for (int32_t v : {PlayerMoney, PlayerPendingMoney, PlayerPendingSkillPoints, PlayerHighCombo, PlayerLowCombo})
        writer.WriteInt32(v);
    writer.WriteSingle(PlayerSpecialProgress);
    writer.WriteInt32(PlayerSpecialSlash);
    writer.WriteSingle(PlayerFury);
    writer.WriteInt32(PlayerAmmo);
    writer.WriteInt32(int32_t(PlayerWeapon));
    // Same shape as WriteInt32List, written out because the elements are enumerations; Load reads
    // it back with ReadInt32List.
    writer.WriteInt32(PlayerUnsettlingStates ? int32_t(PlayerUnsettlingStates->size()) : 0);
    if (PlayerUnsettlingStates)
        for (UnsettlingState state : *PlayerUnsettlingStates) writer.WriteInt32(int32_t(state));
    for (int32_t v : {PlayerMaxAmmoBonus, PlayerReloadBonus, PlayerSwordDmgBonus, PlayerDroneDmgBonus,
                      PlayerStunDmgBonus, PlayerSpecialCooldownBonus, int32_t(PlayerWeaponMod1),
                      int32_t(PlayerWeaponMod2), int32_t(PlayerWeaponMod3)})
        writer.WriteInt32(v);
    // Upgrades is a set of bits 64 wide, so it does not go through the int32 lists.
    writer.WriteUInt64(uint64_t(Upgrades));
    WriteInt32List(writer, UpgradesOrder.get());
    for (int32_t v : {UpgradeJugglerCount, CrystallizedSkillPoints, VampireMoney}) writer.WriteInt32(v);
    writer.WriteSingle(GambleChance);
    for (int32_t v : {CursedUpgradeTileset, HighConfidenceCombo, CurrentTileset}) writer.WriteInt32(v);
    for (float v : {CurrentGameTime, CurrentPausedGameTime, CurrentTilesetTime}) writer.WriteSingle(v);
    writer.WriteBoolean(IsPostGame);
    // A missing list is written as a count of 0 and comes back as an empty list, not as null.
    writer.WriteInt32(GeneratedMiniBoss ? int32_t(GeneratedMiniBoss->size()) : 0);
    if (GeneratedMiniBoss)
        for (uint8_t generated : *GeneratedMiniBoss) writer.WriteBoolean(generated != 0);
    for (int32_t v : {CurrentStatsJudges, CurrentStatsMoney, CurrentStatsSkillPoints, CurrentStatsExploredRooms,
                      CurrentStatsTotalRooms, CurrentEnemyKO})
        writer.WriteInt32(v);
    writer.WriteSingle(CurrentDamageDealt);
    writer.WriteBoolean(HasBeenHitLevel);
    writer.WriteBoolean(HasBeenHitBoss);
    writer.WriteInt32(EnemiesKO);
    writer.WriteBoolean(HasUsedHPItem);
    writer.WriteBoolean(HasUsedUpgrade);
}

namespace {

// Creates all five grids or none, so HasGrids answers for the set. With a size of zero or less it
// touches nothing, and grids already in s would stay.
void ReadGrids(RunState& s, BinaryReader& reader, int saveVersion) {
    int32_t w = reader.ReadInt32(), h = reader.ReadInt32();
    if (w <= 0 || h <= 0) return;  // absent grids: the snapshot is not usable, but the record goes on
    // At most 80 x 80, or 6400 cells. This and the byte check below both come before the grids are
    // allocated.
    if (w > RunState::MaxLevelSide || h > RunState::MaxLevelSide)
        reader.Fail("level grid of " + std::to_string(w) + " x " + std::to_string(h) + " rooms");
    // Called for its check alone. The product is taken in 64 bits, and a cell needs at least 14
    // bytes, so an 80 x 80 level must have 89,600 bytes left.
    reader.CheckCount(int64_t(w) * h, MinCellBytes);
    s.Level = std::make_shared<Grid<int32_t>>(w, h);
    s.Map = std::make_shared<Grid<MapRoomState>>(w, h);
    s.RoomClearState = std::make_shared<Grid<uint8_t>>(w, h);
    s.Difficulty = std::make_shared<Grid<RoomDifficulty>>(w, h);
    s.Drops = std::make_shared<Grid<std::shared_ptr<DropRunState>>>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s.Level->At(x, y) = reader.ReadInt32();
            s.Map->At(x, y) = MapRoomState(reader.ReadInt32());
            s.RoomClearState->At(x, y) = reader.ReadBoolean() ? 1 : 0;
            s.Difficulty->At(x, y) = RoomDifficulty(reader.ReadInt32());
            // The cell's pointer is null from the grid's construction, so a cell without drops
            // needs no assignment.
            if (!reader.ReadBoolean()) continue;
            auto drops = std::make_shared<DropRunState>();
            drops->Load(reader, saveVersion);
            s.Drops->At(x, y) = std::move(drops);
        }
    }
}

}  // namespace

// Expects a fresh snapshot: a record without grids does not clear old ones, which is why the save
// reader assigns an empty RunState first. A throw midway leaves the fields read so far in place.
void RunState::Load(BinaryReader& reader, int saveVersion) {
    PlayerPosition.X = reader.ReadSingle();
    PlayerPosition.Y = reader.ReadSingle();
    PlayerLevelX = reader.ReadInt32();
    PlayerLevelY = reader.ReadInt32();
    ReadGrids(*this, reader, saveVersion);
    for (int32_t* v : {&CursedShopX, &CursedShopY, &WeaponShopX, &WeaponShopY, &ComputerX, &ComputerY,
                       &ComputerPosX, &ComputerPosY})
        *v = reader.ReadInt32();
    ComputerDestoryed = reader.ReadBoolean();
    for (int32_t* v : {&StelaX, &StelaY, &StelaPosX, &StelaPosY, &Seed, &PlayerHP, &PlayerMaxHP, &PlayerShield,
                       &PlayerMaxShield})
        *v = reader.ReadInt32();
    ShouldHelpPlayer = reader.ReadBoolean();
    ShouldSpawnEasyRooms = reader.ReadBoolean();
    for (int32_t* v : {&PlayerMoney, &PlayerPendingMoney, &PlayerPendingSkillPoints, &PlayerHighCombo, &PlayerLowCombo})
        *v = reader.ReadInt32();
    PlayerSpecialProgress = reader.ReadSingle();
    PlayerSpecialSlash = reader.ReadInt32();
    PlayerFury = reader.ReadSingle();
    PlayerAmmo = reader.ReadInt32();
    // Any number is accepted here and in the other enumeration casts; RunValueProblem and
    // GridProblem refuse the unknown ones later.
    PlayerWeapon = DropWeaponType(reader.ReadInt32());
    std::vector<int32_t> states = ReadInt32List(reader);
    PlayerUnsettlingStates = std::make_shared<std::vector<UnsettlingState>>(states.size());
    for (size_t i = 0; i < states.size(); ++i) (*PlayerUnsettlingStates)[i] = UnsettlingState(states[i]);
    for (int32_t* v : {&PlayerMaxAmmoBonus, &PlayerReloadBonus, &PlayerSwordDmgBonus, &PlayerDroneDmgBonus,
                       &PlayerStunDmgBonus, &PlayerSpecialCooldownBonus})
        *v = reader.ReadInt32();
    // The mods are enumerations and cannot join the int32_t pointer list above, though Save writes
    // them in one list with the bonuses. The bytes are the same.
    PlayerWeaponMod1 = PlayerWeaponMod(reader.ReadInt32());
    PlayerWeaponMod2 = PlayerWeaponMod(reader.ReadInt32());
    PlayerWeaponMod3 = PlayerWeaponMod(reader.ReadInt32());
    Upgrades = UpgradeType(reader.ReadUInt64());
    UpgradesOrder = std::make_shared<std::vector<int32_t>>(ReadInt32List(reader));
    for (int32_t* v : {&UpgradeJugglerCount, &CrystallizedSkillPoints, &VampireMoney}) *v = reader.ReadInt32();
    GambleChance = reader.ReadSingle();
    for (int32_t* v : {&CursedUpgradeTileset, &HighConfidenceCombo, &CurrentTileset}) *v = reader.ReadInt32();
    for (float* v : {&CurrentGameTime, &CurrentPausedGameTime, &CurrentTilesetTime}) *v = reader.ReadSingle();
    IsPostGame = reader.ReadBoolean();
    // One byte per flag is the smallest size for the count check.
    size_t miniBosses = reader.CheckCount(reader.ReadInt32(), 1);
    GeneratedMiniBoss = std::make_shared<std::vector<uint8_t>>(miniBosses);
    for (uint8_t& generated : *GeneratedMiniBoss) generated = reader.ReadBoolean() ? 1 : 0;
    for (int32_t* v : {&CurrentStatsJudges, &CurrentStatsMoney, &CurrentStatsSkillPoints, &CurrentStatsExploredRooms,
                       &CurrentStatsTotalRooms, &CurrentEnemyKO})
        *v = reader.ReadInt32();
    CurrentDamageDealt = reader.ReadSingle();
    HasBeenHitLevel = reader.ReadBoolean();
    HasBeenHitBoss = reader.ReadBoolean();
    EnemiesKO = reader.ReadInt32();
    HasUsedHPItem = reader.ReadBoolean();
    HasUsedUpgrade = reader.ReadBoolean();
}

namespace {

// A marked cell (shop, computer, stela) is -1 on both axes or a cell of the level.
bool IsCellOrNone(const RunState& s, int32_t x, int32_t y) {
    // Half-set pairs are refused: (-1, -1) passes, while (-1, 3) fails both tests because Contains
    // rejects negatives.
    return (x == -1 && y == -1) || s.Level->Contains(x, y);
}

// Counted in 8-pixel cells: 336 x 240 pixels give x from 0 to 41 and y from 0 to 29.
bool IsRoomPosition(int32_t x, int32_t y) { return InRange(x, 0, RoomCellsWide - 1) && InRange(y, 0, RoomCellsHigh - 1); }

// The caller must have checked HasGrids. Equal sizes are tested first because Grid::At has no
// bounds check and the loops index all five grids by Level's size.
std::string GridProblem(const RunState& s, const RoomIdCheck& isRoom) {
    int w = s.Level->Width(), h = s.Level->Height();
    if (s.Map->Width() != w || s.Map->Height() != h || s.RoomClearState->Width() != w ||
        s.RoomClearState->Height() != h || s.Difficulty->Width() != w || s.Difficulty->Height() != h ||
        s.Drops->Width() != w || s.Drops->Height() != h)
        return "grids of different sizes";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::string cell = "cell (" + std::to_string(x) + ", " + std::to_string(y) + "): ";
            int32_t id = s.Level->At(x, y);
            // A negative id is a cell without a room and is not looked up. The tileset passed on
            // is already known to be in range, as RunValueProblem runs first.
            if (id >= 0 && isRoom && !isRoom(s.CurrentTileset, id)) return cell + "unknown room " + std::to_string(id);
            // Visited is the highest state accepted, so a state added after it needs this bound
            // moved; the same goes for All in the difficulty test.
            if (!InRange(int32_t(s.Map->At(x, y)), 0, int32_t(MapRoomState::Visited))) return cell + "bad map state";
            if (!InRange(int32_t(s.Difficulty->At(x, y)), 0, int32_t(RoomDifficulty::All)))
                return cell + "bad difficulty";
            if (const auto& drops = s.Drops->At(x, y)) {
                if (std::string problem = drops->Problem(); !problem.empty()) return cell + problem;
            }
        }
    }
    // Contains has to come first, since it keeps At from reading outside the grid. The player's
    // cell must also hold a room.
    if (!s.Level->Contains(s.PlayerLevelX, s.PlayerLevelY) || s.Level->At(s.PlayerLevelX, s.PlayerLevelY) < 0)
        return "the player's room is not in the level";
    if (!IsCellOrNone(s, s.CursedShopX, s.CursedShopY) || !IsCellOrNone(s, s.WeaponShopX, s.WeaponShopY) ||
        !IsCellOrNone(s, s.ComputerX, s.ComputerY) || !IsCellOrNone(s, s.StelaX, s.StelaY))
        return "a shop, computer or stela outside the level";
    // Runs after the cell test, so a column of 0 or more means the computer is placed. For an
    // absent one the position inside the room is ignored.
    if (s.ComputerX >= 0 && !IsRoomPosition(s.ComputerPosX, s.ComputerPosY)) return "computer outside its room";
    if (s.StelaX >= 0 && !IsRoomPosition(s.StelaPosX, s.StelaPosY)) return "stela outside its room";
    return {};
}

// Covers the values that can be judged without the grids, so it also works on a snapshot that has
// none.
std::string RunValueProblem(const RunState& s) {
    if (!InRange(s.CurrentTileset, 0, TilesetCount - 1)) return "unknown tileset";
    // This index counts weapons only, from 0, unlike the drop slots, whose range spans items and
    // weapons together.
    if (!InRange(int32_t(s.PlayerWeapon), 0, DropWeaponCount - 1)) return "unknown weapon";
    for (PlayerWeaponMod mod : {s.PlayerWeaponMod1, s.PlayerWeaponMod2, s.PlayerWeaponMod3})
        if (!IsWeaponMod(mod)) return "unknown weapon mod";
    if (s.PlayerUnsettlingStates) {
        // An absent list passes, as does one shorter than the magazine; only a longer one is
        // refused.
        if (s.PlayerUnsettlingStates->size() > size_t(MaxMagazineBullets)) return "too many bullet states";
        for (UnsettlingState state : *s.PlayerUnsettlingStates)
            if (!InRange(int32_t(state), 0, int32_t(UnsettlingState::Low))) return "unknown bullet state";
    }
    // Compares the whole bit set with the first value past the known bits. If Count were 8, any
    // mix of the three lower bits (0 to 7) would pass and 8 would not.
    if (uint64_t(s.Upgrades) >= uint64_t(UpgradeType::Count)) return "unknown upgrade";
    if (s.UpgradesOrder) {
        // There may be no more entries than upgrade bits, and each is a bit's index or -1.
        if (s.UpgradesOrder->size() > size_t(UpgradeBitCount)) return "too many upgrade places";
        for (int32_t place : *s.UpgradesOrder)
            if (!InRange(place, -1, UpgradeBitCount - 1)) return "upgrade place out of range";
    }
    return {};
}

}  // namespace

std::string RunState::Problem(const RoomIdCheck& isRoom) const {
    if (std::string problem = RunValueProblem(*this); !problem.empty()) return problem;
    // Has to precede the range test: comparisons with a NaN are false, so a NaN would slip through
    // it.
    if (!std::isfinite(PlayerPosition.X) || !std::isfinite(PlayerPosition.Y))
        return "the player's position is not a number";
    // The edges themselves count as inside: X of 336 passes, 336.5 does not. When a save is read,
    // ClampRun has already moved a position up to 16 pixels outside back onto the edge, so -10
    // arrives here as 0 while -20 is refused.
    if (PlayerPosition.X < 0 || PlayerPosition.X > RoomPixelsWide || PlayerPosition.Y < 0 ||
        PlayerPosition.Y > RoomPixelsHigh)
        return "the player is outside the room";
    // Missing grids are not reported as a problem; IsValid refuses such a snapshot, so callers
    // need both answers.
    if (!HasGrids()) return {};
    return GridProblem(*this, isRoom);
}

}  // namespace qv

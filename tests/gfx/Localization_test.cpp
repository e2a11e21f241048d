/*
 * Checks how string tables are read and how texts are looked up by key. Some tests build the bytes
 * in memory and hand them to Localization through a BinaryReader; others write language files to a
 * temporary folder and load them by language, which brings in the cache and the language change
 * handler. A lookup that finds no text is mostly expected to give a fixed marker instead of
 * failing, while damaged data must throw. The last tests tie drop numbers, weapon mods and enum
 * values to their positions in the tables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "gfx/Localization.h"
#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"

namespace qv {
namespace {

// Spelled out here instead of taken from the class, so a changed marker makes these tests fail.
const std::string NotLoaded = "NOT_LOADED_STRING";

// Records beyond those given are empty ones for table -1, so that the file holds `tableCount` records.
Localization Read(int32_t tableCount, std::vector<StringTableRecord> records) {
    while (records.size() < size_t(tableCount)) records.push_back({-1, 0, {}});
    // The count is passed apart from the records, so a case can announce fewer records than it
    // supplies and check that the rest are ignored.
    std::vector<uint8_t> bytes = WriteStringTableRecords(tableCount, records);
    BinaryReader reader(bytes, "strings");
    Localization strings;
    strings.Load(reader);
    return strings;
}

// `index` is the table's number and `count` its size. In the cases below the count equals the
// number of entries, including those whose key is out of range and gets dropped.
StringTableRecord Record(int32_t index, int32_t count, std::vector<std::pair<int32_t, std::string>> entries) {
    return {index, count, std::move(entries)};
}

TEST(Localization, NothingLoadedReadsNotLoaded) {
    Localization strings;
    EXPECT_EQ(strings[GameplayString::Map_SPAWN], NotLoaded);
    EXPECT_EQ(strings.GetDropName(3), NotLoaded);
    EXPECT_EQ(strings.GetDropDesc(64), NotLoaded);
    EXPECT_EQ(strings.GetWeaponModTitle(2), NotLoaded);
    // Mod 0 gives an empty text even with nothing loaded, where the other lookups here give the
    // marker.
    EXPECT_EQ(strings.GetWeaponModDesc(0), "");
}

// Each case reads one file and looks one key up.
TEST(Localization, ReadingRules) {
    struct Case {
        const char* name;
        int32_t tableCount;
        std::vector<StringTableRecord> records;
        StringType table;
        int32_t key;
        std::string expected;
    };
    // Two entries for a two-entry table: `key`, and one under -1 that is dropped.
    auto skills = [](int32_t key) { return std::vector<std::pair<int32_t, std::string>>{{key, "skill"}, {-1, "x"}}; };
    // With a count of 2, keys 0 and 1 are valid and 2 is the first one dropped. In the replacement
    // cases the second record has a count of 1, so key 1 must read as not loaded instead of
    // keeping "first" from the larger table before it.
    const Case cases[] = {
        {"a stored entry", 9, {Record(5, 2, skills(1))}, StringType::SKILLS, 1, "skill"},
        {"a key the table lacks", 9, {Record(5, 2, skills(1))}, StringType::SKILLS, 0, NotLoaded},
        {"a key beyond the table", 9, {Record(5, 2, skills(1))}, StringType::SKILLS, 2, NotLoaded},
        {"a table the file lacks", 9, {Record(5, 2, skills(1))}, StringType::ITEMS, 0, NotLoaded},
        {"a table beyond the table count", 3, {Record(5, 2, skills(1))}, StringType::SKILLS, 1, NotLoaded},
        {"an entry key at the count is dropped", 9, {Record(5, 2, skills(2))}, StringType::SKILLS, 2, NotLoaded},
        {"a negative entry key is dropped", 9, {Record(5, 1, {{-1, "x"}})}, StringType::SKILLS, 0, NotLoaded},
        {"a record for table 12 is read and dropped, the next follows", 2,
         {Record(12, 2, {{0, "x"}, {1, "y"}}), Record(1, 1, {{0, "settings"}})}, StringType::SETTINGS, 0, "settings"},
        {"a record for table -1 is read and dropped", 2,
         {Record(-1, 1, {{0, "x"}}), Record(1, 1, {{0, "settings"}})}, StringType::SETTINGS, 0, "settings"},
        {"a dropped record still counts as a record", 1, {Record(-1, 1, {{0, "x"}}), Record(0, 1, {{0, "item"}})},
         StringType::ITEMS, 0, NotLoaded},
        {"a second record replaces the first", 9,
         {Record(5, 2, {{0, "first"}, {1, "first"}}), Record(5, 1, {{0, "second"}})}, StringType::SKILLS, 1,
         NotLoaded},
        {"the second record's entries are current", 9,
         {Record(5, 2, {{0, "first"}, {1, "first"}}), Record(5, 1, {{0, "second"}})}, StringType::SKILLS, 0,
         "second"},
        {"UTF-8 texts pass unchanged", 9, {Record(3, 1, {{0, "マップ"}})}, StringType::GAMEPLAY, 0, "マップ"},
    };
    for (const Case& c : cases) {
        Localization strings = Read(c.tableCount, c.records);
        std::string got;
        // Each table has its own key type, so the lookup has to be picked by table. Tables without
        // a branch go to skills; a case for another table needs a branch of its own.
        switch (c.table) {
            case StringType::ITEMS: got = strings[ItemsString(c.key)]; break;
            case StringType::SETTINGS: got = strings[SettingsString(c.key)]; break;
            case StringType::GAMEPLAY: got = strings[GameplayString(c.key)]; break;
            default: got = strings[SkillsString(c.key)]; break;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(Localization, DamagedFilesFailAndCountsAreCheckedBeforeAllocating) {
    struct Case { const char* name; std::vector<uint8_t> bytes; };
    BinaryWriter hugeTables, hugeEntries, negativeEntries, shortFile;
    // Announces 2147483647 tables with no data behind the number.
    hugeTables.WriteInt32(0x7FFFFFFF);
    // One record for table 0 that announces 2147483647 entries and then ends.
    hugeEntries.WriteInt32(1);
    hugeEntries.WriteInt32(0);
    hugeEntries.WriteInt32(0x7FFFFFFF);
    negativeEntries.WriteInt32(1);
    negativeEntries.WriteInt32(0);
    negativeEntries.WriteInt32(-1);
    // Two records are announced, but the data ends after one empty record for table 0.
    shortFile.WriteInt32(2);
    shortFile.WriteInt32(0);
    shortFile.WriteInt32(0);
    const Case cases[] = {
        {"table count beyond the data", hugeTables.Take()},
        {"entry count beyond the data", hugeEntries.Take()},
        {"negative entry count of an accepted table", negativeEntries.Take()},
        {"file ends before the last record", shortFile.Take()},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        BinaryReader reader(c.bytes, "strings");
        Localization strings;
        // Only FormatError passes. If a huge count reached an allocation first, the resulting
        // memory or length error would be of another type and fail the case.
        EXPECT_THROW(strings.Load(reader), FormatError) << c.name;
    }
}

// Language files in a temporary content folder; each names its language in SETTINGS entry LANGUAGE_NAME.
class LocalizationFiles : public ::testing::Test {
protected:
    LocalizationFiles() {
        // The random number keeps folders of separate fixtures and runs apart.
        _root = std::filesystem::temp_directory_path() / ("qv_strings_" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(_root / "Localizations");
        for (const char* code : {"EN", "FR"}) Write(code, code);
        // The handler belongs to the class, not to one object, so it counts changes from whichever
        // Localization a test creates. It holds a pointer to this fixture.
        Localization::SetLanguageChangedHandler([this] { ++_changes; });
    }
    ~LocalizationFiles() override {
        // Must be cleared before the fixture is gone, or a later load in another test would call
        // into a destroyed object.
        Localization::SetLanguageChangedHandler({});
        std::filesystem::remove_all(_root);
    }
    // Returns void because ASSERT_TRUE needs that. A failed write ends only this function, and the
    // caller goes on.
    void Write(const std::string& code, const std::string& name) {
        StringTables tables(static_cast<size_t>(StringType::Count));
        // Creates the settings table at full size with its entries absent. Only the language name
        // is then filled in, and the other tables stay absent.
        tables[size_t(StringType::SETTINGS)].emplace(size_t(SettingsString::Count));
        (*tables[size_t(StringType::SETTINGS)])[size_t(SettingsString::LANGUAGE_NAME)] = name;
        ASSERT_TRUE(WriteFileAtomic(_root / "Localizations" / code, WriteStringTableFile(tables)));
    }
    std::filesystem::path _root;
    // Number of handler calls since the fixture was set up.
    int _changes = 0;
};

TEST_F(LocalizationFiles, EachLanguageIsReadOnceAndCached) {
    Localization strings(_root);
    strings.Load(Language::EN);
    EXPECT_EQ(strings[SettingsString::LANGUAGE_NAME], "EN");
    EXPECT_EQ(strings[SettingsString::LANGUAGE], NotLoaded);  // written as absent
    strings.Load(Language::FR);
    EXPECT_EQ(strings[SettingsString::LANGUAGE_NAME], "FR");
    // The file now differs from what was read, so getting "EN" again below proves the text came
    // from the cache.
    Write("EN", "changed on disk");
    strings.Load(Language::EN);
    EXPECT_EQ(strings[SettingsString::LANGUAGE_NAME], "EN");
    // Three loads but two files read; the handler still ran for all three.
    EXPECT_EQ(strings.FilesRead(), 2);
    EXPECT_EQ(_changes, 3);  // a cache hit tells the conversation box too
}

TEST_F(LocalizationFiles, MissingOrDamagedFilesThrowAndCacheNothing) {
    Localization strings(_root);
    EXPECT_ANY_THROW(strings.Load(Language::JP));
    ASSERT_TRUE(WriteFileAtomic(_root / "Localizations" / "DE", std::string("not gzip")));
    EXPECT_ANY_THROW(strings.Load(Language::DE));
    // A failed load must not report a language change.
    EXPECT_EQ(_changes, 0);
    // The same object then loads a good file for the same language, which would fail if the
    // earlier failure had been remembered.
    Write("DE", "DE");
    strings.Load(Language::DE);
    EXPECT_EQ(strings[SettingsString::LANGUAGE_NAME], "DE");
}

TEST(Localization, DropAndWeaponModTexts) {
    StringTables tables(static_cast<size_t>(StringType::Count));
    // emplace gives a reference to the new table inside `tables`; it stays valid because `tables`
    // isn't resized afterwards.
    auto& items = tables[size_t(StringType::ITEMS)].emplace(size_t(ItemsString::Count));
    auto& weapons = tables[size_t(StringType::WEAPONS)].emplace(size_t(WeaponsString::Count));
    // Items are filled with their own index and weapons with their key's name, so an expected text
    // shows directly which entry was looked up.
    for (size_t i = 0; i < items.size(); ++i) items[i] = "item " + std::to_string(i);
    for (size_t i = 0; i < weapons.size(); ++i) weapons[i] = std::string(WeaponsStringNames[i]);
    std::vector<uint8_t> bytes = WriteStringTables(tables);
    BinaryReader reader(bytes, "strings");
    Localization strings;
    strings.Load(reader);

    struct Case { std::string got, expected; };
    // Drop n below 52 has its name at item 2n and its description at 2n + 1, so drop 3 gives 6 and
    // 7. From 52 on, the number less 52 picks the weapon. Mod descriptions also lie two apart: mod
    // 2 is item 87, and mod 9 is 87 + 2 * 7 = 101. Numbers out of range give the marker for drops,
    // but an empty text for mod 10.
    const Case cases[] = {
        {strings.GetDropName(3), "item 6"},
        {strings.GetDropDesc(3), "item 7"},
        {strings.GetDropName(52), "BasicShotgun_NAME"},
        {strings.GetDropDesc(53), "StraightShotgun_DESCRIPTION"},
        {strings.GetDropName(64), "Firecracker_NAME"},
        {strings.GetDropName(66), "AirStrike_NAME"},
        {strings.GetDropName(69), "MasterRevolder_NAME"},
        {strings.GetDropName(71), "AssaultRifle_NAME"},
        {strings.GetDropDesc(71), "AssaultRifle_DESCRIPTION"},
        {strings.GetDropName(72), NotLoaded},  // the starting-only weapon is never a drop: no row, no words
        {strings.GetDropDesc(72), NotLoaded},
        {strings.GetDropName(73), NotLoaded},  // no such weapon kind
        {strings.GetDropName(-1), NotLoaded},
        {strings.GetWeaponModTitle(0), ""},
        {strings.GetWeaponModDesc(0), ""},
        {strings.GetWeaponModTitle(10), ""},
        {strings.GetWeaponModTitle(1), "WeaponSlot_FREE"},
        {strings.GetWeaponModDesc(1), "WeaponSlot_FREE"},
        {strings.GetWeaponModTitle(2), "WeaponSlot_BLEEDING"},
        {strings.GetWeaponModDesc(2), "item 87"},
        {strings.GetWeaponModTitle(9), "WeaponSlot_UNSETTLING"},
        {strings.GetWeaponModDesc(9), "item 101"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Localization, KeysSitWhereOtherSubsystemsExpectThem) {
    EXPECT_EQ(int(GameplayString::Achievement_COMPLETED), 49);
    // From 21 to 104 there are 84 keys, a name and a description for each of 42 achievements. A
    // key inserted before or among them would shift these numbers.
    EXPECT_EQ(int(PlatformsString::ACHIEVEMENTS_NAME_1), 21);
    EXPECT_EQ(int(PlatformsString::ACHIEVEMENTS_DESC_42), 104);
    EXPECT_EQ(int(ItemsString::UnsettleingMod_DESCRIPTION), 101);
    EXPECT_EQ(int(WeaponsString::WeaponSlot_UNSETTLING), 61);
    EXPECT_EQ(int(WeaponsString::Count), 62) << "the weapon table ends with the mod slots";
    EXPECT_EQ(int(SkillsString::Thornhide_NAME), 32);
    EXPECT_EQ(int(UpgradesString::BloodBullet_DESCRIPTION), 89);
    // Checks that the list of names is in the same order as the enum, as a key's value is used to
    // find its name.
    EXPECT_EQ(SettingsStringNames[size_t(SettingsString::FLASH_REDUCTION_WARNING)], "FLASH_REDUCTION_WARNING");
}

}  // namespace
}  // namespace qv

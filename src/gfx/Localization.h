// Every text the game shows, in the current language: nine string tables per language, read from one gzip file
// per language ("Localizations/<code>" under the content folder) and kept for the rest of the run. Lookups never
// fail: anything not loaded reads "NOT_LOADED_STRING".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/StringKeys.h"
#include "tuning/DropTypes.h"
#include "state/PreferenceTypes.h"

namespace qv {

class BinaryReader;

enum class StringType : int32_t { ITEMS = 0, SETTINGS, WEAPONS, GAMEPLAY, UPGRADES, SKILLS, DIALOGS, PLATFORMS, STATIC, Count };

inline constexpr std::array<std::string_view, size_t(Language::Count)> LanguageCodes{
    "EN", "FR", "IT", "DE", "SP", "RU", "PB", "CN", "JP", "KR", "PL", "CHT"};
inline constexpr std::array<std::string_view, size_t(StringType::Count)> StringTypeNames{
    "ITEMS", "SETTINGS", "WEAPONS", "GAMEPLAY", "UPGRADES", "SKILLS", "DIALOGS", "PLATFORMS", "STATIC"};

// The largest string table file read (compressed; each is some KiB).
constexpr size_t MaxStringTableFileBytes = size_t(16) << 20;

// One language's tables as read: a table or an entry may be absent.
using StringTable = std::vector<std::optional<std::string>>;
using StringTables = std::vector<std::optional<StringTable>>;

class Localization {
public:
    static constexpr const char* _notLoadedString = "NOT_LOADED_STRING";

    static Localization& Instance();  // reads from "Content" beside the executable
    explicit Localization(std::filesystem::path contentRoot = "Content");

    // Makes `language` current, reading its file the first time; then tells the conversation box.
    // Throws (missing file, damaged gzip, short or malformed data); a failed read caches nothing.
    void Load(Language language);
    void Load(BinaryReader& reader);  // one decompressed file; replaces the current tables as it reads
    bool HasFile(Language language) const;  // the language's file is in the content folder (or already read)

    const std::string& operator[](ItemsString id) const { return Lookup(StringType::ITEMS, int32_t(id)); }
    const std::string& operator[](SettingsString id) const { return Lookup(StringType::SETTINGS, int32_t(id)); }
    const std::string& operator[](WeaponsString id) const { return Lookup(StringType::WEAPONS, int32_t(id)); }
    const std::string& operator[](GameplayString id) const { return Lookup(StringType::GAMEPLAY, int32_t(id)); }
    const std::string& operator[](UpgradesString id) const { return Lookup(StringType::UPGRADES, int32_t(id)); }
    const std::string& operator[](SkillsString id) const { return Lookup(StringType::SKILLS, int32_t(id)); }
    const std::string& operator[](DialogsString id) const { return Lookup(StringType::DIALOGS, int32_t(id)); }
    const std::string& operator[](PlatformsString id) const { return Lookup(StringType::PLATFORMS, int32_t(id)); }
    const std::string& operator[](StaticString id) const { return Lookup(StringType::STATIC, int32_t(id)); }

    const std::string& GetDropName(int type) const;  // 0-51 items, 52-71 weapon kinds 0-19
    const std::string& GetDropDesc(int type) const;
    // `mod` is a PlayerWeaponMod value: FreeSlot 1 ... Unsettling 9; anything else reads "".
    const std::string& GetWeaponModTitle(int32_t mod) const;
    const std::string& GetWeaponModDesc(int32_t mod) const;

    // Seams: where the content folder is, and who hears of a language change (the conversation box).
    void SetContentRoot(std::filesystem::path contentRoot) { _contentRoot = std::move(contentRoot); }
    static void SetLanguageChangedHandler(std::function<void()> handler);
    int FilesRead() const { return _filesRead; }  // how many language files were read from disk

private:
    const std::string& Lookup(StringType table, int32_t key) const;
    // The weapon kinds that shops and drops can hold, 0 to 19: the starting-only kind after them is never a drop.
    static constexpr size_t WeaponTextRows = 20;
    const std::string& WeaponText(const std::array<WeaponsString, WeaponTextRows>& keys, int type) const;

    std::filesystem::path _contentRoot;
    std::shared_ptr<StringTables> _strings;
    std::array<std::shared_ptr<StringTables>, size_t(Language::Count)> _stringsCache;
    int _filesRead = 0;
    static const std::array<WeaponsString, WeaponTextRows> _weaponNames;
    static const std::array<WeaponsString, WeaponTextRows> _weaponDescritpions;
};

// The writer of the string-table format. A record as stored: its table index, its entry count and the entries
// (key, text), written as given, so that a writer can also produce what the reader must drop.
struct StringTableRecord {
    int32_t Index = 0;
    int32_t Count = 0;
    std::vector<std::pair<int32_t, std::string>> Entries;  // exactly Count of them are read back
};
std::vector<uint8_t> WriteStringTableRecords(int32_t tableCount, const std::vector<StringTableRecord>& records);
// The decompressed bytes of whole tables, then the gzip file.
std::vector<uint8_t> WriteStringTables(const StringTables& tables);
std::vector<uint8_t> WriteStringTableFile(const StringTables& tables);

}  // namespace qv

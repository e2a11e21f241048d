/*
 * Turns a language's gzip file into tables of optional strings, serves texts from them by table
 * and key, and writes the same format back. Loading a language takes its tables from the cache or
 * decompresses and parses its file, makes them current and then calls the change handler. The
 * getters for drops and weapon mods first turn a game value into a key, then go through the same
 * lookup as the rest. A lookup before the first load, or one that misses, gives a placeholder text
 * instead of failing.
 */
#include "gfx/Localization.h"

#include "platform/BinaryIO.h"
#include "platform/ContentManager.h"
#include "platform/FileSystem.h"

namespace qv {

namespace {
// The static string lets lookups return a reference even on a miss, with no temporary that could
// dangle.
const std::string& NotLoaded() {
    static const std::string text = Localization::_notLoadedString;
    return text;
}
const std::string& Empty() {
    static const std::string text;
    return text;
}
// One handler serves all Localization objects. As a function-local static it is constructed at
// first use, so it can be set even while other static objects are still being initialised.
std::function<void()>& LanguageChanged() {
    static std::function<void()> handler;
    return handler;
}

// Weapon-mod texts by PlayerWeaponMod value 1 to 9: a free slot uses its title as its description; the
// others are described by their mod item.
constexpr std::array<WeaponsString, 9> ModTitles{
    WeaponsString::WeaponSlot_FREE,     WeaponsString::WeaponSlot_BLEEDING,      WeaponsString::WeaponSlot_PHASING,
    WeaponsString::WeaponSlot_BANISHING, WeaponsString::WeaponSlot_STUNNING,     WeaponsString::WeaponSlot_PIERCING,
    WeaponsString::WeaponSlot_BOUNCING, WeaponsString::WeaponSlot_TRANQUILIZING, WeaponsString::WeaponSlot_UNSETTLING};
// Starts at mod value 2, since the free slot has no item, so the index is mod - 2 where ModTitles
// uses mod - 1.
constexpr std::array<ItemsString, 8> ModItemDescriptions{
    ItemsString::BleedingMod_DESCRIPTION, ItemsString::PhasingMod_DESCRIPTION,
    ItemsString::BanishingMod_DESCRIPTION, ItemsString::StunningMod_DESCRIPTION,
    ItemsString::PiercingMod_DESCRIPTION, ItemsString::BouncingMod_DESCRIPTION,
    ItemsString::TranquilizingMod_DESCRIPTION, ItemsString::UnsettleingMod_DESCRIPTION};
}  // namespace

// Name keys by weapon kind 0 to 19 (the kinds shops and drops can hold); each description key is the next one.
const std::array<WeaponsString, Localization::WeaponTextRows> Localization::_weaponNames{
    WeaponsString::BasicShotgun_NAME,     WeaponsString::StraightShotgun_NAME, WeaponsString::DoubleShotgun_NAME,
    WeaponsString::SurgeShotgun_NAME,     WeaponsString::MachineGun_NAME,      WeaponsString::MiniGun_NAME,
    WeaponsString::TripleMachineGun_NAME, WeaponsString::DoubleMinigun_NAME,   WeaponsString::PulseLaser_NAME,
    WeaponsString::HeavyLaser_NAME,       WeaponsString::RapidLaser_NAME,      WeaponsString::DoubleHeavyLaser_NAME,
    WeaponsString::Firecracker_NAME,      WeaponsString::MiniNuke_NAME,        WeaponsString::AirStrike_NAME,
    WeaponsString::DoubleHeavyRocket_NAME, WeaponsString::BasicRevolver_NAME,  WeaponsString::MasterRevolder_NAME,
    WeaponsString::DoubleGun_NAME,        WeaponsString::AssaultRifle_NAME};
// A key inserted in WeaponsString between a weapon's name and its description would make this
// table point at the wrong text.
const std::array<WeaponsString, Localization::WeaponTextRows> Localization::_weaponDescritpions = [] {
    std::array<WeaponsString, WeaponTextRows> keys{};
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = WeaponsString(int32_t(_weaponNames[i]) + 1);
    return keys;
}();

// Constructing the instance reads no file; until a Load succeeds in filling the tables, lookups
// give the placeholder.
Localization& Localization::Instance() {
    static Localization instance(ContentManager::TitleDirectory() / "Content");  // beside the executable
    return instance;
}

Localization::Localization(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}

void Localization::SetLanguageChangedHandler(std::function<void()> handler) { LanguageChanged() = std::move(handler); }

void Localization::Load(Language language) {
    auto slot = size_t(language);
    if (slot >= _stringsCache.size()) throw std::out_of_range("no such language");
    if (_stringsCache[slot]) {
        // Shares the cached tables, so returning to a language already read needs no disk access.
        _strings = _stringsCache[slot];
    } else {
        std::string name = "Localizations/" + std::string(LanguageCodes[slot]);
        std::vector<uint8_t> packed = ReadContentFile(_contentRoot / name, MaxStringTableFileBytes);
        std::vector<uint8_t> bytes = GzipDecompress(packed, name);
        BinaryReader reader(bytes, name);
        // Counted before parsing, so a file whose records turn out malformed still counts as read.
        ++_filesRead;
        Load(reader);
        // Reached only if parsing did not throw, so a language with a damaged file stays uncached
        // and the next Load reads it again.
        _stringsCache[slot] = _strings;
    }
    // Runs for cached languages too, and after _strings is set, so the handler can already look up
    // the new texts. Calling an empty std::function would throw, hence the test.
    if (LanguageChanged()) LanguageChanged()();
}

bool Localization::HasFile(Language language) const {
    const auto slot = size_t(language);
    if (slot >= _stringsCache.size()) return false;
    if (_stringsCache[slot]) return true;
    std::error_code error;
    // The error_code overload makes a file system error read as false instead of throwing. The
    // file's content is not checked.
    return std::filesystem::exists(_contentRoot / "Localizations" / std::string(LanguageCodes[slot]), error);
}

// Records of tables outside 0..N-1 and entries outside 0..C-1 are read and dropped; a second record for a
// table replaces the first. Counts are checked against the bytes left before anything is sized by them.
void Localization::Load(BinaryReader& reader) {
    int32_t tableCount = reader.ReadInt32();
    // A new object, not a cleared one: the cache may share the old tables for the previous
    // language, and clearing them would empty that entry as well.
    _strings = std::make_shared<StringTables>(reader.CheckCount(tableCount, 8));  // index and count per record
    StringTables& tables = *_strings;
    for (int32_t record = 0; record < tableCount; ++record) {
        int32_t index = reader.ReadInt32();
        int32_t count = reader.ReadInt32();
        // Stays null for an index out of range. The entries are still read then, because the next
        // record begins right after them.
        StringTable* table = nullptr;
        if (index >= 0 && index < tableCount) {
            tables[size_t(index)].emplace(reader.CheckCount(count, 5));  // a key and a length byte per entry
            table = &*tables[size_t(index)];
        }
        for (int32_t n = 0; n < count; ++n) {
            int32_t key = reader.ReadInt32();
            std::string text = reader.ReadString();
            // With a count of 3, keys 0 to 2 are stored in whatever order they come, and keys -1
            // or 3 are dropped. A repeated key keeps its last text; a slot that gets no key stays
            // absent.
            if (table && key >= 0 && key < count) (*table)[size_t(key)] = std::move(text);
        }
    }
}

// The reference points into the current tables. Those of a cached language live as long as this
// object, but tables read directly from a BinaryReader are freed once another load replaces them.
const std::string& Localization::Lookup(StringType table, int32_t key) const {
    if (!_strings) return NotLoaded();
    // A negative value becomes a huge one here, so the single size comparison below rejects it
    // too.
    auto t = size_t(table);
    if (_strings->size() <= t || !(*_strings)[t]) return NotLoaded();
    const StringTable& entries = *(*_strings)[t];
    if (key < 0 || size_t(key) >= entries.size() || !entries[size_t(key)]) return NotLoaded();
    return *entries[size_t(key)];
}

const std::string& Localization::WeaponText(const std::array<WeaponsString, WeaponTextRows>& keys, int type) const {
    // With 52 items, type 52 is kind 0 and type 71 is kind 19; type 72 gives kind 20, past the end
    // of the keys.
    int kind = type - DropItemCount;
    if (kind < 0 || size_t(kind) >= keys.size()) return NotLoaded();  // no such drop: nothing to name
    return (*this)[keys[size_t(kind)]];
}

const std::string& Localization::GetDropName(int type) const {
    // Item keys alternate name and description: type 3 has its name at key 6 and its description
    // at key 7.
    if (type < DropItemCount) return type < 0 ? NotLoaded() : (*this)[ItemsString(2 * type)];
    return WeaponText(_weaponNames, type);
}

const std::string& Localization::GetDropDesc(int type) const {
    if (type < DropItemCount) return type < 0 ? NotLoaded() : (*this)[ItemsString(2 * type + 1)];
    return WeaponText(_weaponDescritpions, type);
}

const std::string& Localization::GetWeaponModTitle(int32_t mod) const {
    if (mod < 1 || mod > 9) return Empty();
    return (*this)[ModTitles[size_t(mod - 1)]];
}

const std::string& Localization::GetWeaponModDesc(int32_t mod) const {
    if (mod < 1 || mod > 9) return Empty();
    if (mod == 1) return (*this)[ModTitles[0]];
    // Mod 2 takes the first description and mod 9 the eighth, the last.
    return (*this)[ModItemDescriptions[size_t(mod - 2)]];
}

std::vector<uint8_t> WriteStringTableRecords(int32_t tableCount, const std::vector<StringTableRecord>& records) {
    BinaryWriter w;
    w.WriteInt32(tableCount);
    for (const StringTableRecord& record : records) {
        w.WriteInt32(record.Index);
        w.WriteInt32(record.Count);
        for (const auto& [key, text] : record.Entries) {
            w.WriteInt32(key);
            w.WriteString(text);
        }
    }
    return w.Take();
}

// The format stores every table slot's record and every entry of a table; an absent table becomes an empty
// record, an absent entry one under key -1, which the reader drops, so the slot still reads as not loaded.
std::vector<uint8_t> WriteStringTables(const StringTables& tables) {
    std::vector<StringTableRecord> records;
    for (size_t t = 0; t < tables.size(); ++t) {
        StringTableRecord& record = records.emplace_back();
        record.Index = int32_t(t);
        // Leaves Count at 0 with no entries; the reader makes an empty table of it, in which every
        // key misses.
        if (!tables[t]) continue;
        // Counts absent entries too, as the reader uses this number both for how many entries
        // follow and as the limit for keys. Three slots with the middle one absent are written as
        // count 3 with keys 0, -1 and 2, so key 2 is still accepted.
        record.Count = int32_t(tables[t]->size());
        for (size_t key = 0; key < tables[t]->size(); ++key) {
            const auto& text = (*tables[t])[key];
            record.Entries.emplace_back(text ? int32_t(key) : -1, text.value_or(""));
        }
    }
    return WriteStringTableRecords(int32_t(tables.size()), records);
}

std::vector<uint8_t> WriteStringTableFile(const StringTables& tables) { return GzipCompress(WriteStringTables(tables)); }

}  // namespace qv

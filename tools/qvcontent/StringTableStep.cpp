// Content/Localizations/<code>: the gzip string-table file of each language, from content/strings/.
#include "qvcontent/StringTableStep.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "gfx/BMFont.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/Json.h"
#include "qvcontent/SourceLines.h"

namespace qv::tools {

namespace {

// Finds the index by a linear scan of the key names. Slots with an empty name are skipped, so an
// empty key gives -1 instead of matching the first unnamed slot.
template <size_t N>
int KeyIndex(const std::array<std::string_view, N>& names, const std::string& key) {
    for (size_t i = 0; i < N; ++i)
        if (!names[i].empty() && names[i] == key) return int(i);
    return -1;
}

// The reverse lookup, bounds-checked: an index at or past the end gives an empty view, the same
// result as a slot that has no name.
template <size_t N>
std::string_view KeyName(const std::array<std::string_view, N>& names, size_t index) {
    return index < N ? names[index] : std::string_view();
}

// The key's entry index in table `type`, or -1 when the table has no such key.
int KeyIndex(StringType type, const std::string& key) {
    // Each table has its own name array of its own length, hence one template call per type. A
    // table type without a case here would have every one of its keys reported as unknown by
    // ApplyTexts.
    switch (type) {
        case StringType::ITEMS: return KeyIndex(ItemsStringNames, key);
        case StringType::SETTINGS: return KeyIndex(SettingsStringNames, key);
        case StringType::WEAPONS: return KeyIndex(WeaponsStringNames, key);
        case StringType::GAMEPLAY: return KeyIndex(GameplayStringNames, key);
        case StringType::UPGRADES: return KeyIndex(UpgradesStringNames, key);
        case StringType::SKILLS: return KeyIndex(SkillsStringNames, key);
        case StringType::DIALOGS: return KeyIndex(DialogsStringNames, key);
        case StringType::PLATFORMS: return KeyIndex(PlatformsStringNames, key);
        case StringType::STATIC: return KeyIndex(StaticStringNames, key);
        default: return -1;
    }
}

// The lengths stand in the order of the StringType values, because the type is used directly as
// the index. The array is sized by StringType::Count, so a type added without a length here would
// silently get 0, and EmptyTables would give it no entries. Passing Count itself would read past
// the end.
size_t TableLength(StringType type) {
    constexpr std::array<size_t, size_t(StringType::Count)> lengths{
        size_t(ItemsString::Count),    size_t(SettingsString::Count), size_t(WeaponsString::Count),
        size_t(GameplayString::Count), size_t(UpgradesString::Count), size_t(SkillsString::Count),
        size_t(DialogsString::Count),  size_t(PlatformsString::Count), size_t(StaticString::Count)};
    return lengths[size_t(type)];
}

// Every table is present and at full length, with each entry still unset. ApplyTexts can therefore
// write by index without resizing, and an entry that no file defines stays empty.
StringTables EmptyTables() {
    StringTables tables(static_cast<size_t>(StringType::Count));
    for (size_t t = 0; t < tables.size(); ++t) tables[t].emplace(TableLength(StringType(t)));
    return tables;
}

int LanguageIndex(const std::string& code) {
    for (size_t i = 0; i < LanguageCodes.size(); ++i)
        if (LanguageCodes[i] == code) return int(i);
    return -1;
}

std::string Where(const TextOrigin& origin) {
    return origin.Line > 0 ? origin.File + ", line " + std::to_string(origin.Line) : origin.File;
}

std::string QualifiedKey(size_t table, size_t key) {
    return std::string(StringTypeNames[table]) + "." + std::string(StringKeyName(StringType(table), key));
}

// One source file: its parsed texts and where each value stands.
struct Source {
    std::string File;
    nlohmann::json Json;
    SourceLines Lines;
};

// The file is read twice: once parsed for its values, and once as raw text from which SourceLines
// finds the line of a value, so that errors can point at it.
Source ReadSource(const std::filesystem::path& path) {
    Source s;
    s.File = path.string();
    s.Json = LoadJson(path);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    s.Lines = SourceLines(text.str());
    return s;
}

using Defined = std::vector<std::vector<bool>>;  // by table and key

Defined NoneDefined() {
    Defined d(static_cast<size_t>(StringType::Count));
    for (size_t t = 0; t < d.size(); ++t) d[t].assign(TableLength(StringType(t)), false);
    return d;
}

// Writes one file's texts over whatever the tables already hold, so calling it for a base first
// and the derived language after lets the later file win. The origin is overwritten together with
// the text, which keeps error messages pointing at the file that supplied the final value.
// `defined` only ever gains keys, so it collects the union over several calls.
void ApplyTexts(StringTables& tables, std::vector<std::vector<TextOrigin>>& origins, Defined& defined,
                const Source& source) {
    for (const auto& [tableName, entries] : source.Json.items()) {
        // BasedOn sits beside the tables at the top level but names a base language.
        // ReadStringSources follows it, and without this skip it would be refused as an unknown
        // table.
        if (tableName == "BasedOn") continue;
        int t = -1;
        for (size_t i = 0; i < StringTypeNames.size(); ++i)
            if (StringTypeNames[i] == tableName) t = int(i);
        const TextOrigin tableOrigin{source.File, source.Lines.LineOf("/" + tableName)};
        // A known table whose value is not an object is refused here too, with the same message as
        // an unknown name.
        if (t < 0 || !entries.is_object())
            throw std::runtime_error(Where(tableOrigin) + ": unknown table \"" + tableName + "\"");
        for (const auto& [key, text] : entries.items()) {
            const TextOrigin origin{source.File, source.Lines.LineOf("/" + tableName + "/" + key)};
            int k = KeyIndex(StringType(t), key);
            if (k < 0) throw std::runtime_error(Where(origin) + ": " + tableName + " has no key \"" + key + "\"");
            if (!text.is_string())
                throw std::runtime_error(Where(origin) + ": " + tableName + "." + key + " is not a string");
            (*tables[size_t(t)])[size_t(k)] = text.get<std::string>();
            origins[size_t(t)][size_t(k)] = origin;
            defined[size_t(t)][size_t(k)] = true;
        }
    }
}

// The name that a description key describes, in the same table: X_DESCRIPTION, X_DESCRIPTION1... name
// X_NAME; ACHIEVEMENTS_DESC_n names ACHIEVEMENTS_NAME_n.
std::string NameKeyOf(std::string_view key) {
    // Tested first because these keys carry DESC in the middle and their number at the end, so the
    // general rule below would find no _DESCRIPTION in them.
    constexpr std::string_view achievement = "ACHIEVEMENTS_DESC_";
    if (key.starts_with(achievement)) return "ACHIEVEMENTS_NAME_" + std::string(key.substr(achievement.size()));
    const size_t at = key.rfind("_DESCRIPTION");
    if (at == std::string_view::npos) return {};
    // 12 is the length of "_DESCRIPTION". Only digits may follow it: X_DESCRIPTION2 leads to
    // X_NAME, while X_DESCRIPTION_LONG gives an empty result, meaning that the key describes
    // nothing.
    for (char c : key.substr(at + 12))
        if (c < '0' || c > '9') return {};
    return std::string(key.substr(0, at)) + "_NAME";
}

// Runs on the merged tables, so a description is compared with the name the language ends up with,
// even when one of the two comes from a base. Descriptions without a matching name key, or whose
// name has no text, are passed over. The first offender throws.
void RefusePlaceholders(const StringTables& tables, const std::vector<std::vector<TextOrigin>>& origins) {
    for (size_t t = 0; t < tables.size(); ++t) {
        const StringTable& table = *tables[t];
        for (size_t k = 0; k < table.size(); ++k) {
            if (!table[k] || origins[t][k].File.empty()) continue;
            const std::string nameKey = NameKeyOf(StringKeyName(StringType(t), k));
            if (nameKey.empty()) continue;
            const int n = KeyIndex(StringType(t), nameKey);
            if (n < 0 || !table[size_t(n)]) continue;
            if (IsPlaceholderDescription(*table[size_t(n)], *table[k]))
                throw std::runtime_error(Where(origins[t][k]) + ": " + QualifiedKey(t, k) + " \"" + *table[k] +
                                         "\" only repeats its name \"" + *table[size_t(n)] +
                                         "\": say what it is or does");
        }
    }
}

// Russian writes hit points "ОЗ"; in the pixel font its О and З are the shapes of 0 and 3, so "максимум ОЗ на 1"
// reads "максимум 03 на 1", and "2 ОЗ" reads "2 03". Russian says health in words.
bool WritesHitPoints(const std::u16string& text) { return text.find(u"\u041E\u0417") != std::u16string::npos; }

// Looks at the merged Russian tables, so a text inherited from a base is refused as well. `file`
// is named only when an entry has no recorded origin.
void RefuseHitPoints(const StringTables& tables, const std::vector<std::vector<TextOrigin>>& origins,
                     const std::string& file) {
    for (size_t t = 0; t < tables.size(); ++t) {
        const StringTable& table = *tables[t];
        for (size_t k = 0; k < table.size(); ++k) {
            if (!table[k] || !WritesHitPoints(BMFont::ToUtf16(*table[k]))) continue;
            const TextOrigin origin = origins[t][k].File.empty() ? TextOrigin{file, 0} : origins[t][k];
            throw std::runtime_error(Where(origin) + ": RU " + QualifiedKey(t, k) + " \"" + *table[k] +
                                     "\" writes \"\u041E\u0417\", which the pixel font reads as 03: "
                                     "say health in words (\"\u0437\u0434\u043E\u0440\u043E\u0432\u044C\u0435\")");
        }
    }
}

// Checks default to on: a missing checks.json or an absent switch gives true. The whole file is
// validated before the answer, so a misspelt switch is an error and cannot leave a check on
// unnoticed. A new switch has to be added to the comparison below.
bool SwitchOn(const std::filesystem::path& folder, const char* name) {
    const std::filesystem::path file = folder / "checks.json";
    if (!std::filesystem::exists(file)) return true;
    const nlohmann::json checks = LoadJson(file);
    if (!checks.is_object()) throw std::runtime_error(file.string() + ": not an object of switches");
    for (const auto& [key, value] : checks.items()) {
        if (key != "EveryLanguageHasEveryEnglishKey")
            throw std::runtime_error(file.string() + ": unknown switch \"" + key + "\"");
        if (!value.is_boolean()) throw std::runtime_error(file.string() + ": " + key + " is not true or false");
    }
    return checks.value(name, true);
}

// Lower case for the scripts the tables use, enough to compare a name with a description.
char16_t Lower(char16_t c) {
    // Latin-1 capitals and the Cyrillic letters from 0x410 to 0x42F lie 0x20 below their small
    // forms. 0xD7 is the multiplication sign, which has no case.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
        return char16_t(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);
    // In this block capital and small letters alternate. Capitals are even in most of it but odd
    // in the two runs named by oddUpper: 0x104 becomes 0x105, and 0x141 becomes 0x142. The
    // excluded code points do not follow the pairing.
    if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178) {
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper == bool(c & 1)) return char16_t(c + 1);
    }
    return c;
}

// Kana, Han characters and Hangul syllables. Korean text is thus also counted syllable by
// syllable, and falls under the spaceless limit in IsPlaceholderDescription.
bool IsSpaceless(char16_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

bool IsWordCharacter(char16_t c) {
    if (IsSpaceless(c)) return true;
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    // Below 0xC0 only ASCII letters and digits count. Above it everything does, except the
    // multiplication and division signs and the general, CJK and full-width punctuation ranges;
    // full-width digits (0xFF10 to 0xFF19) remain word characters.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    return !(c >= 0x2000 && c <= 0x206F) && !(c >= 0x3000 && c <= 0x303F) && !(c >= 0xFF00 && c <= 0xFF0F) &&
           !(c >= 0xFF1A && c <= 0xFF20);
}

// Words in lower case; every character of a script written without spaces is a word of its own.
std::vector<std::u16string> Words(std::string_view text) {
    std::vector<std::u16string> words;
    std::u16string word;
    auto end = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    // Punctuation and spaces only end a word, so "Double-Jump!" gives "double" and "jump". A
    // spaceless character first closes the word before it, which means that no word mixes the two
    // kinds and its first character tells which kind it is.
    for (char16_t c : BMFont::ToUtf16(std::string(text))) {
        if (!IsWordCharacter(c)) {
            end();
        } else if (IsSpaceless(c)) {
            end();
            words.push_back(std::u16string(1, c));
        } else {
            word += Lower(c);
        }
    }
    end();
    return words;
}

}  // namespace

std::string_view StringKeyName(StringType type, size_t index) {
    switch (type) {
        case StringType::ITEMS: return KeyName(ItemsStringNames, index);
        case StringType::SETTINGS: return KeyName(SettingsStringNames, index);
        case StringType::WEAPONS: return KeyName(WeaponsStringNames, index);
        case StringType::GAMEPLAY: return KeyName(GameplayStringNames, index);
        case StringType::UPGRADES: return KeyName(UpgradesStringNames, index);
        case StringType::SKILLS: return KeyName(SkillsStringNames, index);
        case StringType::DIALOGS: return KeyName(DialogsStringNames, index);
        case StringType::PLATFORMS: return KeyName(PlatformsStringNames, index);
        case StringType::STATIC: return KeyName(StaticStringNames, index);
        default: return {};
    }
}

// True when the description holds the name as consecutive words and adds at most one spaced word
// and three spaceless characters. For the name "Double Jump", "The double jump." leaves one word
// over and is a placeholder; "Press jump twice for a double jump" leaves five and is not.
bool IsPlaceholderDescription(std::string_view name, std::string_view description) {
    const std::vector<std::u16string> n = Words(name), d = Words(description);
    // A name with no word characters would match at every position, so it is never treated as
    // repeated.
    if (n.empty() || d.size() < n.size()) return false;
    for (size_t at = 0; at + n.size() <= d.size(); ++at) {
        if (!std::equal(n.begin(), n.end(), d.begin() + ptrdiff_t(at))) continue;
        int spaced = 0, spaceless = 0;
        for (size_t i = 0; i < d.size(); ++i) {
            if (i >= at && i < at + n.size()) continue;
            (IsSpaceless(d[i][0]) ? spaceless : spaced) += 1;
        }
        // The first match decides. Another match would remove the same words and leave the same
        // counts.
        return spaced <= 1 && spaceless <= 3;
    }
    return false;
}

// Reads every language's file, then builds each language by laying its chain of bases down from
// the furthest to itself, checking the merged result. The comparison with English comes last
// because it needs the keys of all languages. Any problem throws, so a returned result has passed
// every check that is switched on.
StringSources ReadStringSources(const std::filesystem::path& folder) {
    std::array<Source, size_t(Language::Count)> sources;
    // All files are loaded before any chain is followed, since a language may be based on one that
    // comes later in the order.
    for (size_t l = 0; l < sources.size(); ++l)
        sources[l] = ReadSource(folder / (std::string(LanguageCodes[l]) + ".json"));
    const bool everyKey = SwitchOn(folder, "EveryLanguageHasEveryEnglishKey");
    StringSources result;
    std::array<Defined, size_t(Language::Count)> ownKeys;  // given a text by a file other than English's
    const size_t english = size_t(Language::EN);
    for (size_t l = 0; l < sources.size(); ++l) {
        // The chain of bases, the language itself last.
        std::vector<size_t> chain{l};
        while (sources[chain.back()].Json.contains("BasedOn")) {
            const nlohmann::json& base = sources[chain.back()].Json["BasedOn"];
            int b = base.is_string() ? LanguageIndex(base.get<std::string>()) : -1;
            // A chain without a loop holds each language at most once, so one longer than the
            // number of languages must have come round again. This also catches a language based
            // on itself.
            if (b < 0 || chain.size() > sources.size())
                throw std::runtime_error(sources[chain.back()].File + ": \"BasedOn\" names no language or loops");
            chain.push_back(size_t(b));
        }
        result.Tables[l] = EmptyTables();
        auto& origins = result.Origins[l];
        origins.assign(size_t(StringType::Count), {});
        for (size_t t = 0; t < origins.size(); ++t) origins[t].resize(TableLength(StringType(t)));
        ownKeys[l] = NoneDefined();
        Defined ignored = NoneDefined();
        // Walks from the furthest base to the language itself, so nearer files override. Keys from
        // the English file go to `ignored`: a text inherited from English fills the table but does
        // not count as translated, while one inherited from any other base does.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            ApplyTexts(result.Tables[l], origins, *it == english ? ignored : ownKeys[l], sources[*it]);
        RefusePlaceholders(result.Tables[l], origins);
        if (Language(l) == Language::RU) RefuseHitPoints(result.Tables[l], origins, sources[l].File);
    }
    if (!everyKey) return result;
    // English's own texts are the full set every other language must give in its own words.
    const Defined englishKeys = [&] {
        // English's file is applied alone to scratch tables, so keys it might take from a base of
        // its own are not demanded of the others. Only the key flags are kept.
        StringTables tables = EmptyTables();
        std::vector<std::vector<TextOrigin>> origins(static_cast<size_t>(StringType::Count));
        for (size_t t = 0; t < origins.size(); ++t) origins[t].resize(TableLength(StringType(t)));
        Defined keys = NoneDefined();
        ApplyTexts(tables, origins, keys, sources[english]);
        return keys;
    }();
    for (size_t l = 0; l < sources.size(); ++l) {
        if (l == english) continue;
        std::vector<std::string> missing;
        for (size_t t = 0; t < englishKeys.size(); ++t)
            for (size_t k = 0; k < englishKeys[t].size(); ++k)
                if (englishKeys[t][k] && !ownKeys[l][t][k]) missing.push_back(QualifiedKey(t, k));
        if (missing.empty()) continue;
        std::string list;
        // Names at most five keys and counts the rest: with seven missing, five are listed,
        // followed by "and 2 more".
        for (size_t i = 0; i < missing.size() && i < 5; ++i) list += (i ? ", " : "") + missing[i];
        if (missing.size() > 5) list += " and " + std::to_string(missing.size() - 5) + " more";
        throw std::runtime_error(sources[l].File + ": the " + std::string(LanguageCodes[l]) + " table lacks " +
                                 std::to_string(missing.size()) + " key" + (missing.size() > 1 ? "s" : "") +
                                 " of the English one: " + list);
    }
    return result;
}

// For callers that need only the texts; the origins are dropped after the checks have used them.
LanguageTables LoadStringSources(const std::filesystem::path& folder) { return ReadStringSources(folder).Tables; }

bool UsesCjkFont(Language language) {
    return language == Language::CN || language == Language::CHT || language == Language::JP ||
           language == Language::KR;
}

namespace {

void Build(const ContentStepContext& ctx) {
    if (!std::filesystem::exists(ctx.Source / "strings")) return;  // a content folder without texts
    // All languages are loaded and checked before the first file is written, so a bad text in any
    // of them stops the step with no table output.
    LanguageTables languages = LoadStringSources(ctx.Source / "strings");
    for (size_t l = 0; l < languages.size(); ++l)
        WriteOutput(ctx, std::filesystem::path("Localizations") / std::string(LanguageCodes[l]),
                    WriteStringTableFile(languages[l]));
}

// Build has no direct caller here; this object's constructor, run during static initialisation,
// hands it over under the step name "Strings".
ContentStepRegistration registration("Strings", &Build);

}  // namespace

}  // namespace qv::tools

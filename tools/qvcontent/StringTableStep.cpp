// Content/Localizations/<code>: the gzip string-table file of each language, from content/strings/.
#include "qvcontent/StringTableStep.h"

#include <stdexcept>

#include "qvcontent/ContentStep.h"
#include "qvcontent/Json.h"

namespace qv::tools {

namespace {

template <size_t N>
int KeyIndex(const std::array<std::string_view, N>& names, const std::string& key) {
    for (size_t i = 0; i < N; ++i)
        if (!names[i].empty() && names[i] == key) return int(i);
    return -1;
}

// The key's entry index in table `type`, or -1 when the table has no such key.
int KeyIndex(StringType type, const std::string& key) {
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

size_t TableLength(StringType type) {
    constexpr std::array<size_t, size_t(StringType::Count)> lengths{
        size_t(ItemsString::Count),    size_t(SettingsString::Count), size_t(WeaponsString::Count),
        size_t(GameplayString::Count), size_t(UpgradesString::Count), size_t(SkillsString::Count),
        size_t(DialogsString::Count),  size_t(PlatformsString::Count), size_t(StaticString::Count)};
    return lengths[size_t(type)];
}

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

void ApplyTexts(StringTables& tables, const nlohmann::json& source, const std::string& file) {
    for (const auto& [tableName, entries] : source.items()) {
        if (tableName == "BasedOn") continue;
        int t = -1;
        for (size_t i = 0; i < StringTypeNames.size(); ++i)
            if (StringTypeNames[i] == tableName) t = int(i);
        if (t < 0 || !entries.is_object()) throw std::runtime_error(file + ": unknown table \"" + tableName + "\"");
        for (const auto& [key, text] : entries.items()) {
            int k = KeyIndex(StringType(t), key);
            if (k < 0) throw std::runtime_error(file + ": " + tableName + " has no key \"" + key + "\"");
            if (!text.is_string()) throw std::runtime_error(file + ": " + tableName + "." + key + " is not a string");
            (*tables[size_t(t)])[size_t(k)] = text.get<std::string>();
        }
    }
}

void Build(const ContentStepContext& ctx) {
    if (!std::filesystem::exists(ctx.Source / "strings")) return;  // a content folder without texts
    LanguageTables languages = LoadStringSources(ctx.Source / "strings");
    for (size_t l = 0; l < languages.size(); ++l)
        WriteOutput(ctx, std::filesystem::path("Localizations") / std::string(LanguageCodes[l]),
                    WriteStringTableFile(languages[l]));
}

ContentStepRegistration registration("Strings", &Build);

}  // namespace

LanguageTables LoadStringSources(const std::filesystem::path& folder) {
    std::array<nlohmann::json, size_t(Language::Count)> sources;
    std::array<std::string, size_t(Language::Count)> files;
    for (size_t l = 0; l < sources.size(); ++l) {
        files[l] = (folder / (std::string(LanguageCodes[l]) + ".json")).string();
        sources[l] = LoadJson(files[l]);
    }
    LanguageTables result;
    for (size_t l = 0; l < sources.size(); ++l) {
        // The chain of bases, the language itself last.
        std::vector<size_t> chain{l};
        while (sources[chain.back()].contains("BasedOn")) {
            int base = LanguageIndex(sources[chain.back()]["BasedOn"].get<std::string>());
            if (base < 0 || chain.size() > sources.size())
                throw std::runtime_error(files[chain.back()] + ": \"BasedOn\" names no language or loops");
            chain.push_back(size_t(base));
        }
        result[l] = EmptyTables();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) ApplyTexts(result[l], sources[*it], files[*it]);
    }
    return result;
}

bool UsesCjkFont(Language language) {
    return language == Language::CN || language == Language::CHT || language == Language::JP ||
           language == Language::KR;
}

}  // namespace qv::tools

// The readable sources of the string tables: content/strings/<language code>.json, one per language.
//   { "SETTINGS": { "BACK": "Back", ... }, "GAMEPLAY": { ... }, ... }
// A file may start from another language's texts with "BasedOn": "EN" and override some of them.
// Every check is on. While new English texts wait for their translations, a file checks.json beside the tables may
// turn the missing-key check off for a while: { "EveryLanguageHasEveryEnglishKey": false } (a switch it leaves out
// is on). The game ships none: a JSON file in this folder reads as a language table to whoever looks.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/Localization.h"

namespace qv::tools {

using LanguageTables = std::array<StringTables, size_t(Language::Count)>;

// Where a text was written, for the messages of the steps that check what the texts need.
struct TextOrigin {
    std::string File;
    int Line = 0;
};

struct StringSources {
    LanguageTables Tables;
    // By language, table and key, parallel to Tables; empty File where no source gives the key a text.
    std::array<std::vector<std::vector<TextOrigin>>, size_t(Language::Count)> Origins;
};

// Every language's tables, by Language; throws naming the file (and the line where there is one) on a missing
// language, an unknown table or key, a text that is not a string, a "BasedOn" chain that loops, a description
// that only repeats its name (a name with at most a label such as "Skill:" around it), and, while the switch
// is on, a language other than English that leaves a key of the English table to English.
StringSources ReadStringSources(const std::filesystem::path& folder);
LanguageTables LoadStringSources(const std::filesystem::path& folder);

// Whether a description only repeats its name: what is left of it once the name is taken out is at most one
// word, or at most three characters of a script written without spaces.
bool IsPlaceholderDescription(std::string_view name, std::string_view description);

// Whether the language's text is drawn with the high-definition font and its supplement only.
bool UsesCjkFont(Language language);

// The name of key `index` of table `type`; empty when the table has no such key.
std::string_view StringKeyName(StringType type, size_t index);

}  // namespace qv::tools

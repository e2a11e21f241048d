// The readable sources of the string tables: content/strings/<language code>.json, one per language.
//   { "SETTINGS": { "BACK": "Back", ... }, "GAMEPLAY": { ... }, ... }
// A file may start from another language's texts with "BasedOn": "EN" and override some of them.
#pragma once

#include <array>
#include <filesystem>

#include "gfx/Localization.h"

namespace qv::tools {

using LanguageTables = std::array<StringTables, size_t(Language::Count)>;

// Every language's tables, by Language; throws naming the file on a missing language, an unknown table or key,
// a text that is not a string or a "BasedOn" chain that loops.
LanguageTables LoadStringSources(const std::filesystem::path& folder);

// Whether the language's text is drawn with the high-definition font and its supplement only.
bool UsesCjkFont(Language language);

}  // namespace qv::tools

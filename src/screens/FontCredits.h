// The fonts the credits roll names: "Content/FontCredits", one catalog (see world/CatalogContainer.h) that the
// content build writes from the fonts it paints the game's text from. A group of credits; each credit is the
// font's name, then its licence: a name written as its authors write it, or, for a licence said in words, the key
// of those words in the string tables.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/StringKeys.h"

namespace qv {

struct FontCredit {
    static constexpr GameplayString NoKey = GameplayString::Count;

    std::string Font;
    std::string Licence;                 // empty when LicenceKey says it
    GameplayString LicenceKey = NoKey;
};

constexpr const char* FontCreditsName = "FontCredits";
constexpr size_t MaxFontCredits = 64;
constexpr size_t MaxFontCreditText = 120;  // bytes of a font's name or licence: one line of the roll

std::vector<uint8_t> WriteFontCredits(const std::vector<FontCredit>& credits);
// The credits of <contentRoot>/FontCredits. Throws CatalogError naming the file when it is damaged: no credit,
// more than MaxFontCredits, an empty or over-long text, a credit with both or neither of a licence and a key, or a
// key outside the table; FileReadError when it cannot be read.
std::vector<FontCredit> ReadFontCredits(const std::filesystem::path& contentRoot);

}  // namespace qv

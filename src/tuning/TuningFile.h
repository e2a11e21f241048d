// Reading "Content/GameSettings.ini": text with byte-order-mark detection, one "Key=value" per line, and the two
// number syntaxes its values use. Both passes of GameSettings walk the same file through ForEachTuningEntry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// All 583 keys with long values come to some 30 kB; a file beyond this is no tuning file.
constexpr size_t MaxTuningFileBytes = size_t(16) << 20;

// The file's text as UTF-8, whatever its mark (UTF-8, UTF-16 or UTF-32, either byte order; none means UTF-8),
// cut into lines at "\n", "\r" or "\r\n". Undecodable units become U+FFFD.
std::vector<std::string> DecodeTuningLines(std::string_view bytes);

// Real syntax: white space, a sign, digits with "," group separators in the whole part, "." and a fraction, an
// exponent, white space; or the names Infinity / NaN. Rounded once to float; beyond the range gives an infinity.
std::optional<float> ParseTuningReal(std::string_view text);

// Integer syntax: white space, "+" or "-", decimal digits, white space; must fit in 32 signed bits.
std::optional<int32_t> ParseTuningInteger(std::string_view text);

// An integer-kind value given in real syntax keeps its whole part (toward zero). Out of range saturates, NaN is 0.
int32_t TruncateTuningReal(float value);

// Calls `entry(key, value, lineNumber)` for every line made of exactly two "="-separated pieces, in file order.
// Returns false (and calls nothing) when the file does not exist. A file that exists but cannot be read raises
// TuningFileError.
bool ForEachTuningEntry(const std::filesystem::path& file,
                        const std::function<void(std::string_view key, std::string_view value, int32_t line)>& entry);

}  // namespace qv

/*
 * Turns the raw bytes of a tuning file into key and value pieces, and value text into numbers.
 * ForEachTuningEntry reads the file, DecodeTuningLines brings its text to UTF-8 and cuts it, and
 * the callback receives views into those lines, neither trimmed nor parsed. The two parsers stand
 * apart from that walk: they trim for themselves and answer nullopt on malformed text rather than
 * throw. Character tests are spelled out and the float conversion is tied to one locale, so the
 * process's locale has no say in the result.
 */
#include "tuning/TuningFile.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <system_error>

#include "platform/FileSystem.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr char32_t ReplacementChar = 0xFFFD;

// Surrogates and values past U+10FFFF are replaced first, so the four branches can only write
// well-formed UTF-8. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = ReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Builds the value from its most significant byte down; for little-endian input the index
// therefore runs backward. The bytes 41 00 read that way give 0x0041. There is no bounds check:
// the caller must have made sure that `width` bytes lie at `at`.
uint32_t ReadUnit(std::string_view bytes, size_t at, size_t width, bool bigEndian) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) {
        const uint32_t b = static_cast<unsigned char>(bytes[at + (bigEndian ? i : width - 1 - i)]);
        v = (v << 8) | b;
    }
    return v;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    size_t i = 0;
    while (i + 2 <= bytes.size()) {
        char32_t c = ReadUnit(bytes, i, 2, bigEndian);
        i += 2;
        if (c >= 0xD800 && c <= 0xDBFF && i + 2 <= bytes.size()) {
            const char32_t low = ReadUnit(bytes, i, 2, bigEndian);
            // The second unit is consumed only when it completes the pair; otherwise it is decoded
            // on its own in the next round, so a stray high surrogate does not swallow the
            // character after it.
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);  // a lone surrogate becomes the replacement character
    }
    // An odd byte at the end is half a unit and still leaves a visible mark in the text.
    if (i < bytes.size()) AppendUtf8(out, ReplacementChar);
    return out;
}

std::string DecodeUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) AppendUtf8(out, ReadUnit(bytes, i, 4, bigEndian));
    if (i < bytes.size()) AppendUtf8(out, ReplacementChar);
    return out;
}

// substr stops at the end of the text, so input shorter than the mark compares unequal instead of
// reading past it.
bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

std::string DecodeText(std::string_view bytes) {
    using namespace std::string_view_literals;
    // The UTF-32 little-endian mark begins with the UTF-16 one (FF FE), so it has to be tested
    // first. The sv suffix keeps the zero bytes inside the literals; a plain C string would end at
    // the first.
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv)) return DecodeUtf32(bytes.substr(4), false);
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) return DecodeUtf32(bytes.substr(4), true);
    if (StartsWith(bytes, "\xFF\xFE"sv)) return DecodeUtf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF"sv)) return DecodeUtf16(bytes.substr(2), true);
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) bytes.remove_prefix(3);
    // Invalid UTF-8 is kept as it stands: such bytes can match no key and parse as no number either way.
    return std::string(bytes);
}

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only the ASCII letters, which is enough for the fixed names it is compared with.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::optional<float> ParseSpecialName(std::string_view s) {
    const float inf = std::numeric_limits<float>::infinity();
    if (EqualsIgnoreCase(s, "Infinity") || EqualsIgnoreCase(s, "+Infinity")) return inf;
    if (EqualsIgnoreCase(s, "-Infinity")) return -inf;
    if (EqualsIgnoreCase(s, "NaN") || EqualsIgnoreCase(s, "+NaN") || EqualsIgnoreCase(s, "-NaN"))
        return std::numeric_limits<float>::quiet_NaN();
    return std::nullopt;
}

// Conversion in the "C" locale whatever the process's locale is: "." is always the decimal point.
float ConvertCanonical(const std::string& canonical) {
    // Created once, on the first call, and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // No end pointer is needed: ParseTuningReal passes only text whose syntax it has already
    // checked.
    return strtof_l(canonical.c_str(), nullptr, cLocale);  // overflow gives an infinity, underflow 0
}

}  // namespace

std::vector<std::string> DecodeTuningLines(std::string_view bytes) {
    const std::string text = DecodeText(bytes);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text, start, i - start);
        // Steps over the second half of "\r\n", which would otherwise count as an empty line and
        // shift the line numbers after it.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Keeps a last line without a line end; text that does end in one gets no extra empty line.
    if (start < text.size()) lines.emplace_back(text, start, text.size() - start);
    return lines;
}

std::optional<float> ParseTuningReal(std::string_view text) {
    const std::string_view s = Trim(text);
    if (auto special = ParseSpecialName(s)) return special;

    // The text is copied without its group separators, in a form strtof reads whole: "-1,234.5e2"
    // becomes "-1234.5e2", which is -123450.
    std::string canonical;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) canonical += s[i++];
    bool digits = false, decimal = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            digits = true;
            canonical += c;
        } else if (c == '.' && !decimal) {
            decimal = true;
            canonical += c;
        } else if (c == ',' && digits && !decimal) {
            // group separator: only in the whole part, after a digit, and it carries no meaning
        } else {
            break;
        }
    }
    // A sign or a point alone is no number, nor is empty text; ".5" and "5." both pass.
    if (!digits) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        // The exponent is taken only when it has a digit. In "1e" or "1e+" the index stays on the
        // "e", and the check for leftover text refuses the whole value.
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) exponent += s[j++];
            canonical += exponent;
            i = j;
        }
    }
    if (i != s.size()) return std::nullopt;
    return ConvertCanonical(canonical);
}

std::optional<int32_t> ParseTuningInteger(std::string_view text) {
    const std::string_view s = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) return std::nullopt;
        magnitude = magnitude * 10 + (s[i] - '0');
        // Stopping here also keeps the sum from overflowing: the magnitude is at most 2^31 before
        // each multiplication by ten, well within 64 bits.
        if (magnitude > int64_t{1} << 31) return std::nullopt;  // beyond 32 signed bits whatever follows
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // Of the magnitudes let through, only +2147483648 fails here; -2147483648 is the lowest 32-bit
    // value and passes.
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

int32_t TruncateTuningReal(float value) {
    // NaN compares false with both limits and would reach the cast, which is undefined for it and
    // for values out of range.
    if (std::isnan(value)) return 0;
    // 2^31 is exact as a float, while the largest int32_t is not, so the limit is written as the
    // first value that no longer fits.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

bool ForEachTuningEntry(const std::filesystem::path& file,
                        const std::function<void(std::string_view, std::string_view, int32_t)>& entry) {
    const DataFile read = ReadDataFile(file, MaxTuningFileBytes);
    if (read.State == DataFileState::Missing) return false;
    // Only a missing file means "no overrides": one that is there but cannot be read (a folder in its place, a
    // link to nothing) would otherwise play the game with tuning its designer did not choose.
    if (read.State == DataFileState::Unreadable) throw TuningFileError(file.string(), 0, "", read.Problem);
    const std::string_view bytes(reinterpret_cast<const char*>(read.Bytes.data()), read.Bytes.size());

    // The callback's views point into this vector, so they hold only during the call; a callback
    // that keeps a key or value must copy it.
    const std::vector<std::string> lines = DecodeTuningLines(bytes);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        const size_t eq = line.find('=');
        // "a=b=c" is skipped like a line with no "=", without an error, and still counts in the
        // numbering. "=5" does reach the callback, with an empty key.
        if (eq == std::string_view::npos || line.find('=', eq + 1) != std::string_view::npos) continue;
        entry(line.substr(0, eq), line.substr(eq + 1), static_cast<int32_t>(n + 1));
    }
    return true;
}

}  // namespace qv

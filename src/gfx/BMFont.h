// The game's bitmap fonts: glyph metrics and kerning read from a binary font file (format version 3), glyph
// images from page textures, and the measuring, line breaking and drawing of text.
// Sizes, positions, bounds and scroll offsets are canvas units (480×270) whichever font is active; with the
// high-definition font, measuring scales its metrics by 0.25 and drawing works in four-times units on the
// 1920×1080 text targets. Text is UTF-8; indices (start, end, the typewriter's count) are UTF-16 code units.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/MathTypes.h"
#include "state/PreferenceTypes.h"

namespace qv {

class BinaryReader;
class SpriteBatch;
class Texture2D;

// The largest font file read (the glyph and kerning tables; the pages are pictures): the CJK one is some tens of KiB.
constexpr size_t MaxFontFileBytes = size_t(16) << 20;

enum class FontType : uint32_t { Smooth = 1, Unicode = 2, Italic = 4, Bold = 8, FixedHeight = 16 };  // bit field as read
enum class PageType : uint32_t { Packed = 64 };                                                         // bit field as read
enum class TextAlignment : int32_t { Left = 0, Centered = 1, Right = 2 };

// One glyph. Offsets and advance are font pixels; Glyph is the source rectangle on page `Page`.
struct CharInfo {
    uint32_t Id = 0;
    Rectangle Glyph;
    int32_t XOffset = 0, YOffset = 0, XAdvance = 0;
    uint32_t Page = 0;  // below the font's page count: the reader refuses a font otherwise
    uint32_t Chnl = 0;  // kept as read, unused
    bool operator==(const CharInfo&) const = default;
};

// What the text operations read from the player's preferences, afresh at every call.
struct TextSettings {
    bool HDFont = false;
    qv::Language Language = qv::Language::EN;
};

// Loads a page texture by content name (e.g. "Fonts/highdef_00"); an empty loader loads nothing.
using PageLoader = std::function<std::shared_ptr<Texture2D>(const std::string& assetName)>;

using KerningTable = std::unordered_map<char16_t, std::unordered_map<char16_t, int32_t>>;

class BMFont {
public:
    static constexpr float CharTime = 0.025f;                // typewriter seconds per character
    static constexpr std::array<float, 2> _charYAnimation{-3, -1};  // pop of a fresh character, first and second CharTime
    static constexpr float _cursorXThreshold = -1000;        // a line offset not measured yet
    static constexpr const char* UnsupportedCharacterText = "Character is not supported by the font.";

    explicit BMFont(std::string pathIdentifier);

    // Reads contentRoot/<path>.fnt, loads its pages through `content`, then merges the supplement if given.
    static std::unique_ptr<BMFont> Load(const std::string& pathIdentifier, const std::filesystem::path& contentRoot,
                                        const PageLoader& content,
                                        const std::optional<std::string>& supplementPath = std::nullopt);
    void Load(BinaryReader& reader, const PageLoader& content);  // a whole font file; throws FormatError
    void AddSupplement(const std::string& pathIdentifier, const std::filesystem::path& contentRoot,
                       const PageLoader& content);
    void AddSupplement(BMFont&& supplement);                      // the merge itself, for a font already read
    void Dispose();                                               // disposes the page textures, clears the entries

    uint32_t LineHeight() const { return _lineHeight; }          // font pixels, not converted
    bool HasGlyph(char16_t c) const { return _chars.contains(c); }
    const CharInfo* Glyph(char16_t c) const;
    std::optional<int32_t> Kerning(char16_t first, char16_t second) const;
    bool HasKerningTable() const { return _kerningPairs.has_value(); }
    size_t GlyphCount() const { return _chars.size(); }
    const std::vector<std::shared_ptr<Texture2D>>& PageTextures() const { return _pageTextures; }
    const std::string& PathIdentifier() const { return _pathIdentifier; }
    static std::string PageTextureName(const std::string& pathIdentifier, uint32_t page);  // P_00, P_09, P_10, P_123

    // Measuring (canvas units). A text whose data() is null measures (0, 0).
    Vector2 MeasureString(std::string_view text, Vector2 boundSize, int startIndex, int endIndex,
                          bool stopAtNewLine, float scale) const;
    Vector2 MeasureString(std::u16string_view text, Vector2 boundSize, int startIndex, int endIndex,
                          bool stopAtNewLine, float scale) const;
    // Character-buffer form: no right-edge rule, breaks on overflow alone; stops at the first U+0000.
    Vector2 MeasureString(std::span<const char16_t> text, Vector2 boundSize, int startIndex, int endIndex,
                          float scale) const;
    bool ShouldBreak(std::u16string_view text, int lastBreak, int i, float positionX, float boundSizeX,
                     float scale) const;
    Vector2 MeasureInt32(int value, float scale) const;  // (width, line height in font pixels)

    // Drawing: glyphs go to TextRenderer's queue under its current layer; the sprite batch is not used.
    void DrawString(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color,
                    Vector2 boundSize, TextAlignment alignment, float time, float scrolling, float scale) const;
    void DrawString(SpriteBatch& spriteBatch, std::span<const char16_t> text, Vector2 position, Color color,
                    Vector2 boundSize, float scrolling, float scale) const;
    // One filled box per laid-out line, drawn at once into `spriteBatch` (begun by the caller), canvas units.
    void DrawStringShadow(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color,
                          Vector2 boundSize, TextAlignment alignment, float time, float scrolling,
                          float scale) const;
    int GetVisibleCharCount(std::string_view text, Vector2 boundSize, float scrolling, float scale) const;
    void DrawInt32(SpriteBatch& spriteBatch, int value, Vector2 position, Color color, float scale) const;

    // Seams to the rest of the game, set once at start-up (defaults: pixel font, English, no shadow texture).
    static void SetSettingsSource(std::function<TextSettings()> source);
    static void SetShadowPixel(const Texture2D* texture, Rectangle whitePixel);  // common texture 0, its white pixel
    static TextSettings CurrentSettings();
    // Points the settings source at UserPreferences::Instance() (its HDFont and Language, read at every call).
    static void UseUserPreferences();

    static std::u16string ToUtf16(std::string_view utf8);  // invalid bytes become U+FFFD
    static void AppendUtf16(std::string_view utf8, std::u16string& out);

private:
    friend class FontLayout;
    const CharInfo& GlyphOrFallback(char16_t& c) const;
    Vector2 Measure(std::u16string_view text, Vector2 boundSize, int startIndex, int endIndex, bool stopAtNewLine,
                    float scale, bool bufferForm) const;
    float KerningAmount(char16_t previous, char16_t c) const;

    void ReadHeader(BinaryReader& reader);
    uint8_t ReadBlock(BinaryReader& reader, const PageLoader& content);  // returns the block's type
    void LoadInfoBlock(BinaryReader& reader);
    void LoadCommonBlock(BinaryReader& reader);
    void LoadPagesBlock(BinaryReader& reader, const PageLoader& content);
    void LoadCharsBlock(BinaryReader& reader, size_t numChar);
    void LoadKerningPairsBlock(BinaryReader& reader, size_t numPair);
    static std::string ReadNullTerminatedString(BinaryReader& reader);

    std::string _pathIdentifier;
    int32_t _fontSize = 0;
    FontType _fontType{};
    uint32_t _characterSet = 0, _stretchH = 0, _aa = 0, _paddingUp = 0, _paddingRight = 0, _paddingDown = 0,
             _paddingLeft = 0, _spacingHoriz = 0, _spacingVert = 0, _outline = 0;
    std::string _fontName;
    uint32_t _lineHeight = 0, _base = 0, _scaleW = 0, _scaleH = 0, _pages = 0;
    PageType _pageType{};
    uint32_t _alphaChnl = 0, _redChnl = 0, _greenChnl = 0, _blueChnl = 0;
    std::vector<std::shared_ptr<Texture2D>> _pageTextures;
    std::unordered_map<char16_t, CharInfo> _chars;
    std::optional<KerningTable> _kerningPairs;
};

// A font file as written: the raw records, so that a writer can also produce what a reader must refuse.
struct BMFontKerningRecord {
    uint32_t First = 0, Second = 0;
    int16_t Amount = 0;
};
struct BMFontFile {
    int16_t FontSize = 0;
    uint8_t FontType = 0, CharacterSet = 0;
    uint16_t StretchH = 100;
    uint8_t Aa = 1, PaddingUp = 0, PaddingRight = 0, PaddingDown = 0, PaddingLeft = 0, SpacingHoriz = 0,
            SpacingVert = 0, Outline = 0;
    std::string FontName;
    uint16_t LineHeight = 0, Base = 0, ScaleW = 0, ScaleH = 0;
    uint8_t PageType = 0, AlphaChnl = 0, RedChnl = 0, GreenChnl = 0, BlueChnl = 0;
    std::vector<std::string> PageNames;          // the common block's page count is their number
    std::vector<CharInfo> Chars;                 // one 20-byte record each (x, y, size as u16; offsets as i16)
    std::vector<BMFontKerningRecord> KerningPairs;
    bool WriteKerningBlock = true;
    uint32_t CharsTrailingBytes = 0;             // zero bytes after the glyph records, counted in the block size
};
// The header and the blocks in their published order: info, common, pages, chars, kerning pairs.
std::vector<uint8_t> WriteBMFont(const BMFontFile& file);

}  // namespace qv

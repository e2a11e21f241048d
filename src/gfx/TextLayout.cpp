// Measuring, line breaking and drawing of text with a BMFont. Measuring and drawing share the breaking rules
// and call each other's measures, so that a measured text and a drawn text agree to the pixel.
#include <algorithm>
#include <cfloat>
#include <stdexcept>

#include "gfx/BMFont.h"
#include "gfx/LineBreakSets.h"
#include "gfx/TextRenderer.h"
#include "platform/Graphics.h"

namespace qv {

const Texture2D* ShadowTextureForFonts();
Rectangle ShadowWhitePixelForFonts();

namespace {

constexpr float HDFactor = 4.0f;  // high-definition metrics are four times canvas units

float UnitFactor(const TextSettings& settings) { return settings.HDFont ? HDFactor : 1.0f; }

// The end of the word that follows the space at `i`: the next space or U+0000 (a newline does not end it).
int WordEnd(std::u16string_view text, int i) {
    for (int j = i + 1; j < int(text.size()); ++j)
        if (text[size_t(j)] == u' ' || text[size_t(j)] == u'\0') return j;
    return int(text.size());
}

// Up to four UTF-16 units of one integer's digits, most significant first, with a minus sign when negative.
struct IntDigits {
    std::array<char16_t, 12> Chars{};
    int Count = 0;
    explicit IntDigits(int value) {
        int64_t v = value;
        bool negative = v < 0;
        if (negative) v = -v;  // in 64 bits, so the smallest int has a magnitude too
        std::array<char16_t, 11> reversed{};
        int n = 0;
        do {
            reversed[size_t(n++)] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v > 0);
        if (negative) Chars[size_t(Count++)] = u'-';
        while (n > 0) Chars[size_t(Count++)] = reversed[size_t(--n)];
    }
};

// The UTF-16 form of a text being measured or drawn, in a buffer reused from call to call, so that text drawn
// every frame allocates nothing once the buffer has grown. Only the UTF-8 entry points fill it, and none of
// them runs inside another.
std::u16string_view Decode(std::string_view utf8) {
    thread_local std::u16string buffer;
    buffer.clear();
    BMFont::AppendUtf16(utf8, buffer);
    return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Glyph lookup

// A character the font lacks is drawn as the font's "?"; only a font without "?" fails.
const CharInfo& BMFont::GlyphOrFallback(char16_t& c) const {
    if (const CharInfo* info = Glyph(c)) return *info;
    c = u'?';
    if (const CharInfo* info = Glyph(c)) return *info;
    throw std::runtime_error(UnsupportedCharacterText);
}

float BMFont::KerningAmount(char16_t previous, char16_t c) const {
    std::optional<int32_t> amount = Kerning(previous, c);
    return amount ? float(*amount) : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------------
// Measuring

Vector2 BMFont::MeasureString(std::string_view text, Vector2 boundSize, int startIndex, int endIndex,
                              bool stopAtNewLine, float scale) const {
    if (text.data() == nullptr) return {0, 0};
    return Measure(Decode(text), boundSize, startIndex, endIndex, stopAtNewLine, scale, false);
}

Vector2 BMFont::MeasureString(std::u16string_view text, Vector2 boundSize, int startIndex, int endIndex,
                              bool stopAtNewLine, float scale) const {
    if (text.data() == nullptr) return {0, 0};
    return Measure(text, boundSize, startIndex, endIndex, stopAtNewLine, scale, false);
}

Vector2 BMFont::MeasureString(std::span<const char16_t> text, Vector2 boundSize, int startIndex, int endIndex,
                              float scale) const {
    if (text.data() == nullptr) return {0, 0};
    return Measure(std::u16string_view(text.data(), text.size()), boundSize, startIndex, endIndex, false, scale,
                   true);
}

// The width is the largest pen position after an advance, except that the last character of the whole text,
// and the last glyph of a line that a newline or a wrap ends, count with their right edge (the buffer form has
// no right-edge rule). The character rule starts at index 2 of the whole text.
Vector2 BMFont::Measure(std::u16string_view text, Vector2 boundSize, int startIndex, int endIndex,
                        bool stopAtNewLine, float scale, bool bufferForm) const {
    TextSettings settings = CurrentSettings();
    float k = UnitFactor(settings);
    float s = settings.HDFont ? scale * 0.25f : scale;
    float lineHeight = float(_lineHeight);
    float penX = 0, penY = 0, width = 0, extent = 0;
    bool lineStart = true;
    int lineBegin = startIndex;
    char16_t previous = 0;
    const int length = int(text.size());
    if (endIndex < 1) endIndex = length;
    endIndex = std::min(endIndex, length);
    auto newLine = [&](int begin) {
        penX = 0;
        penY += lineHeight * s;
        lineStart = true;
        lineBegin = begin;
        if (!bufferForm) width = extent;  // the buffer form keeps the widest pen position of every line
    };
    for (int i = std::max(startIndex, 0); i < endIndex; ++i) {
        char16_t c = text[size_t(i)];
        if (c == u'\0') break;
        if (c == u'\r') continue;
        if (boundSize.X > 0 && c == u' ') {
            float word = Measure(text, {}, i, WordEnd(text, i), false, s * k, bufferForm).X;
            if (penX + word > boundSize.X) {
                if (stopAtNewLine) break;
                newLine(i + 1);
                continue;
            }
        } else if (boundSize.X > 0 && i > 1) {
            float line = Measure(text, {}, lineBegin, i + 1, false, s * k, bufferForm).X;
            bool wrap = line > boundSize.X || (!bufferForm && ShouldBreak(text, lineBegin, i + 1, 0, boundSize.X, s));
            if (wrap) {
                if (stopAtNewLine) break;
                newLine(i);
            }
        }
        if (c == u'\n') {
            if (!bufferForm) width = extent;
            if (stopAtNewLine) break;
            newLine(i + 1);
            continue;
        }
        const CharInfo& glyph = GlyphOrFallback(c);
        if (!lineStart) penX += KerningAmount(previous, c) * s;
        if (!bufferForm) extent = std::max(width, penX + float(glyph.XOffset + glyph.Glyph.Width) * s);
        penX += float(glyph.XAdvance) * s;
        width = std::max(width, penX);
        if (!bufferForm && i == length - 1) width = extent;
        previous = c;
        lineStart = false;
    }
    return {width, penY + lineHeight * s};
}

// Chinese, Japanese and Korean: when the line through the character at i would overflow, the character being
// placed moves to the next line if the one at i may not begin a line or if it may not end one itself.
bool BMFont::ShouldBreak(std::u16string_view text, int lastBreak, int i, float positionX, float boundSizeX,
                         float scale) const {
    TextSettings settings = CurrentSettings();
    const LineBreakSets* sets = LineBreakSetsFor(settings.Language);
    if (!sets) return false;
    float width = Measure(text, {}, lastBreak, i + 1, false, scale, false).X * UnitFactor(settings);
    if (!(positionX + width > positionX + boundSizeX)) return false;
    const int length = int(text.size());
    if (i >= 0 && i < length && sets->ForbiddenStart(text[size_t(i)])) return true;
    if (i - 1 >= 0 && i - 1 < length && sets->ForbiddenEnd(text[size_t(i - 1)])) return true;
    return false;
}

Vector2 BMFont::MeasureInt32(int value, float scale) const {
    float s = CurrentSettings().HDFont ? scale * 0.25f : scale;
    IntDigits digits(value);
    float penX = 0, width = 0;
    char16_t previous = 0;
    for (int n = 0; n < digits.Count; ++n) {
        char16_t c = digits.Chars[size_t(n)];
        const CharInfo& glyph = GlyphOrFallback(c);
        penX += KerningAmount(previous, c) * s;
        penX += float(glyph.XAdvance) * s;
        width = std::max(width, penX);
        previous = c;
    }
    return {width, float(_lineHeight)};
}

// ---------------------------------------------------------------------------------------------------------------
// Layout for drawing

// Receives what a layout produces: each glyph that clipping keeps, and the end of every line (before each new
// line, where the typewriter stops, and at the end of the text).
class GlyphSink {
public:
    virtual ~GlyphSink() = default;
    virtual void Glyph(const CharInfo& glyph, Vector2 position, Rectangle source, float lineTop) = 0;
    virtual void LineEnd() {}
};

struct LayoutRequest {
    Vector2 Position;
    Vector2 BoundSize;
    TextAlignment Alignment = TextAlignment::Left;
    float Time = -1;
    float Scrolling = 0;
    float Scale = 1;
    bool BufferForm = false;  // no typewriter, no alignment, breaks on overflow alone
};

class FontLayout {
public:
    FontLayout(const BMFont& font, std::u16string_view text, const LayoutRequest& request, GlyphSink& sink)
        : _font(font), _text(text), _r(request), _sink(sink), _k(UnitFactor(BMFont::CurrentSettings())) {
        _givenBound = _r.BoundSize;
        _r.Position *= _k;
        _r.BoundSize *= _k;
        _r.Scrolling *= _k;
        _penX = _r.Position.X;
        _penY = _r.Position.Y;
    }

    void Run() {
        const int length = int(_text.size());
        for (int i = 0; i < length; ++i) {
            char16_t c = _text[size_t(i)];
            if (c == u'\0') break;
            if (c == u'\r') continue;
            float pop = 0;
            if (_r.Time >= 0 && !Reveal(i, pop)) return _sink.LineEnd();
            if (BreaksBefore(i, c)) continue;
            if (c == u'\n') {
                NewLine(i + 1);
                continue;
            }
            PlaceGlyph(c, pop);
        }
        _sink.LineEnd();
    }

private:
    // Every index costs one CharTime, spaces, newlines and U+000D included.
    bool Reveal(int i, float& pop) const {
        float appear = float(i + 1) * BMFont::CharTime;
        if (appear > _r.Time) return false;
        int k = int((_r.Time - appear) / BMFont::CharTime);
        if (k < 2) pop = BMFont::_charYAnimation[size_t(k)] * _r.Scale * _k;
        return true;
    }

    // The word and character rules; true when the character is a space dropped at a wrap.
    bool BreaksBefore(int i, char16_t c) {
        if (_r.BoundSize.X <= 0) return false;
        float right = _r.Position.X + _r.BoundSize.X;
        if (c == u' ') {
            float word = Measure(i, WordEnd(_text, i)) * _k;
            if (_penX + word > right) {
                NewLine(i + 1);
                return true;
            }
        } else if (i > 1) {
            float line = Measure(_lineBegin, i + 1) * _k;
            bool wrap = _r.Position.X + line > right ||
                        (!_r.BufferForm &&
                         _font.ShouldBreak(_text, _lineBegin, i + 1, _r.Position.X, _r.BoundSize.X, _r.Scale));
            if (wrap) NewLine(i);
        }
        return false;
    }

    float Measure(int begin, int end) const {
        return _font.Measure(_text, {}, begin, end, false, _r.Scale, _r.BufferForm).X;
    }

    void NewLine(int begin) {
        _sink.LineEnd();
        _penX = _r.Position.X;
        _penY += float(_font._lineHeight) * _r.Scale;
        _lineStart = true;
        _lineBegin = begin;
        _lineOffset = BMFont::_cursorXThreshold;
    }

    void PlaceGlyph(char16_t c, float pop) {
        const CharInfo& glyph = _font.GlyphOrFallback(c);
        if (!_lineStart) _penX += _font.KerningAmount(_previous, c) * _r.Scale;
        Vector2 position(_penX + float(glyph.XOffset) * _r.Scale,
                         _penY + float(glyph.YOffset) * _r.Scale - _r.Scrolling);
        Rectangle source = glyph.Glyph;
        if (!ClipVertically(position, source)) {
            position.X += AlignmentOffset();
            position.Y += pop;
            _sink.Glyph(glyph, position, source, _penY);
        }
        _penX += float(glyph.XAdvance) * _r.Scale;  // hidden glyphs advance too
        _previous = c;
        _lineStart = false;
    }

    // Trims the glyph to the box [position y, position y + bound y] in source rows; true when it is hidden.
    bool ClipVertically(Vector2& position, Rectangle& source) const {
        if (_r.BoundSize.Y <= 0) return false;
        float top = _r.Position.Y, bottom = _r.Position.Y + _r.BoundSize.Y;
        float y = position.Y, h = float(source.Height);
        if (top > y && y + h >= top) {
            float d = top - y;
            source.Y += int(d);
            source.Height -= int(d);
            position.Y += d;
        } else if (bottom >= y && y + h > bottom) {
            source.Height -= int(y + h - bottom);
        } else if (y > bottom || top > y + h) {
            return true;
        }
        return false;
    }

    // Measured once per line, at its first drawn glyph, up to the line's own end; only the offset is whole.
    float AlignmentOffset() {
        if (_r.BufferForm || _r.BoundSize.X <= 0 || _r.Alignment == TextAlignment::Left) return 0;
        if (_lineOffset <= BMFont::_cursorXThreshold) {
            float w = _font.Measure(_text, _givenBound, _lineBegin, int(_text.size()), true, _r.Scale, false).X * _k;
            _lineOffset = _r.Alignment == TextAlignment::Centered ? (_r.BoundSize.X - w) * 0.5f : _r.BoundSize.X - w;
        }
        return float(int(_lineOffset));
    }

    const BMFont& _font;
    std::u16string_view _text;
    LayoutRequest _r;
    GlyphSink& _sink;
    float _k;
    Vector2 _givenBound;
    float _penX, _penY;
    bool _lineStart = true;
    int _lineBegin = 0;
    float _lineOffset = BMFont::_cursorXThreshold;
    char16_t _previous = 0;
};

namespace {

class QueueSink : public GlyphSink {
public:
    QueueSink(const std::vector<std::shared_ptr<Texture2D>>& pages, Color color, float scale)
        : _pages(pages), _color(color), _scale(scale) {}
    void Glyph(const CharInfo& glyph, Vector2 position, Rectangle source, float) override {
        const Texture2D* page = glyph.Page < _pages.size() ? _pages[glyph.Page].get() : nullptr;
        TextRenderer::Instance().AddChar(page, position, source, _color, _scale);
    }

private:
    const std::vector<std::shared_ptr<Texture2D>>& _pages;
    Color _color;
    float _scale;
};

class CountSink : public GlyphSink {
public:
    void Glyph(const CharInfo&, Vector2, Rectangle, float) override { ++Count; }
    int Count = 0;
};

// Grows one box per line around the line's glyphs (3 units of margin each side, a line height tall) and paints
// it, in canvas units, when the line ends.
class ShadowSink : public GlyphSink {
public:
    ShadowSink(SpriteBatch& batch, Color color, float scale, float lineHeight, bool hd)
        : _batch(batch), _color(color), _scale(scale), _lineHeight(lineHeight), _toCanvas(hd ? 0.25f : 1.0f) {}

    void Glyph(const CharInfo&, Vector2 position, Rectangle source, float lineTop) override {
        float x = position.X * _toCanvas, y = lineTop * _toCanvas;
        float width = float(source.Width) * _scale * _toCanvas;
        float height = _lineHeight * _scale * _toCanvas;
        _top = std::min(_top, y);
        _height = std::max(_height, height);
        _left = std::min(_left, x - 3);
        _right = std::max(_right, x + width + 3);
        _any = true;
    }

    void LineEnd() override {
        const Texture2D* texture = ShadowTextureForFonts();
        if (_any && texture)
            _batch.Draw(*texture, Rectangle(int(_left), int(_top), int(_right - _left), int(_height)),
                        ShadowWhitePixelForFonts(), _color);
        _left = _top = FLT_MAX;
        _right = _height = 0;
        _any = false;
    }

private:
    SpriteBatch& _batch;
    Color _color;
    float _scale, _lineHeight, _toCanvas;
    float _left = FLT_MAX, _top = FLT_MAX, _right = 0, _height = 0;
    bool _any = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void BMFont::DrawString(SpriteBatch&, std::string_view text, Vector2 position, Color color, Vector2 boundSize,
                        TextAlignment alignment, float time, float scrolling, float scale) const {
    if (text.data() == nullptr) return;
    std::u16string_view units = Decode(text);
    QueueSink sink(_pageTextures, color, scale);
    FontLayout(*this, units, {position, boundSize, alignment, time, scrolling, scale, false}, sink).Run();
}

void BMFont::DrawString(SpriteBatch&, std::span<const char16_t> text, Vector2 position, Color color,
                        Vector2 boundSize, float scrolling, float scale) const {
    if (text.data() == nullptr) return;
    QueueSink sink(_pageTextures, color, scale);
    std::u16string_view units(text.data(), text.size());
    FontLayout(*this, units, {position, boundSize, TextAlignment::Left, -1, scrolling, scale, true}, sink).Run();
}

void BMFont::DrawStringShadow(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color,
                              Vector2 boundSize, TextAlignment alignment, float time, float scrolling,
                              float scale) const {
    if (text.data() == nullptr) return;
    std::u16string_view units = Decode(text);
    ShadowSink sink(spriteBatch, color, scale, float(_lineHeight), CurrentSettings().HDFont);
    FontLayout(*this, units, {position, boundSize, alignment, time, scrolling, scale, false}, sink).Run();
}

int BMFont::GetVisibleCharCount(std::string_view text, Vector2 boundSize, float scrolling, float scale) const {
    if (text.data() == nullptr) return 0;
    std::u16string_view units = Decode(text);
    CountSink sink;
    FontLayout(*this, units, {{0, 0}, boundSize, TextAlignment::Left, -1, scrolling, scale, false}, sink).Run();
    return sink.Count;
}

// One line, no wrapping, clipping, alignment or typewriter; the first digit is kerned against U+0000.
void BMFont::DrawInt32(SpriteBatch&, int value, Vector2 position, Color color, float scale) const {
    position *= UnitFactor(CurrentSettings());
    IntDigits digits(value);
    float penX = position.X;
    char16_t previous = 0;
    for (int n = 0; n < digits.Count; ++n) {
        char16_t c = digits.Chars[size_t(n)];
        const CharInfo& glyph = GlyphOrFallback(c);
        penX += KerningAmount(previous, c) * scale;
        const Texture2D* page = glyph.Page < _pageTextures.size() ? _pageTextures[glyph.Page].get() : nullptr;
        TextRenderer::Instance().AddChar(
            page, {penX + float(glyph.XOffset) * scale, position.Y + float(glyph.YOffset) * scale}, glyph.Glyph,
            color, scale);
        penX += float(glyph.XAdvance) * scale;
        previous = c;
    }
}

// ---------------------------------------------------------------------------------------------------------------

std::u16string BMFont::ToUtf16(std::string_view utf8) {
    std::u16string out;
    AppendUtf16(utf8, out);
    return out;
}

void BMFont::AppendUtf16(std::string_view utf8, std::u16string& out) {
    size_t i = 0;
    while (i < utf8.size()) {
        auto b = uint8_t(utf8[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + size_t(extra) < utf8.size() + (extra == 0 ? 1 : 0);
        for (int n = 1; ok && n <= extra; ++n) {
            auto cont = uint8_t(utf8[i + size_t(n)]);
            if ((cont >> 6) != 2) ok = false;
            else cp = (cp << 6) | (cont & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
}

}  // namespace qv

// A small synthetic font for the text tests, built with the font writer so that tests read real font bytes.
// Metrics (font pixels): line height 10; most glyphs are 5 wide, 8 high, offset (0, 1), advance 6; "i" is 1 wide at
// offset 1 with advance 3; the CJK glyphs are 10 wide with advance 10. Each glyph's source x is its code × 8,
// so a queued glyph tells which character it is.
#pragma once

#include <functional>

#include "gfx/BMFont.h"
#include "platform/BinaryIO.h"

namespace qv::test {

inline CharInfo MakeGlyph(uint32_t id, int width, int xOffset, int advance, uint32_t page = 0) {
    CharInfo c;
    c.Id = id;
    c.Glyph = Rectangle(int(id % 8000) * 8, 0, width, 8);
    c.XOffset = xOffset;
    c.YOffset = 1;
    c.XAdvance = advance;
    c.Page = page;
    return c;
}

inline BMFontFile TestFontFile() {
    BMFontFile f;
    f.FontName = "test";
    f.FontSize = 10;
    f.LineHeight = 10;
    f.Base = 8;
    f.ScaleW = f.ScaleH = 256;
    f.PageNames = {"test_0.png"};
    for (uint32_t c = 32; c < 127; ++c) f.Chars.push_back(c == 'i' ? MakeGlyph(c, 1, 1, 3) : MakeGlyph(c, 5, 0, 6));
    for (uint32_t c : {0x3042u, 0x3002u, 0x300Cu, 0xFF01u, 0x4E2Du}) f.Chars.push_back(MakeGlyph(c, 10, 0, 10));
    f.Chars.push_back(MakeGlyph(0x2212, 5, 0, 6));  // the minus sign, as wide as the plus
    f.KerningPairs = {{'A', 'V', -2}, {'1', '2', -1}, {'2', '0', -1}, {'0', '2', -2}};
    return f;
}

inline BMFont LoadFont(const BMFontFile& file, const PageLoader& pages = {}, const std::string& path = "Fonts/test") {
    std::vector<uint8_t> bytes = WriteBMFont(file);
    BinaryReader reader(bytes, path + ".fnt");
    BMFont font(path);
    font.Load(reader, pages);
    return font;
}

// Sets the text preferences for one test and restores the defaults afterwards.
class ScopedTextSettings {
public:
    explicit ScopedTextSettings(TextSettings settings) {
        BMFont::SetSettingsSource([settings] { return settings; });
    }
    ~ScopedTextSettings() { BMFont::SetSettingsSource({}); }
};

}  // namespace qv::test

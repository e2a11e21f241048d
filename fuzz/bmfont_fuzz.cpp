// Feeds arbitrary bytes to the font reader; a font that loads is then measured and laid out.
// Properties: no crash, no allocation beyond what the data can back, every read failure a FormatError, and a
// loaded font's glyphs all sit on one of its pages.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "gfx/BMFont.h"
#include "gfx/TextRenderer.h"
#include "platform/BinaryIO.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void Exercise(const qv::BMFont& font) {
    for (char16_t c = 0; c < 0x200; ++c)
        if (const qv::CharInfo* glyph = font.Glyph(c)) Check(glyph->Page < font.PageTextures().size());
    try {
        font.MeasureString("Ab c\nde fghij", {12, 0}, 0, 0, false, 1);
        font.MeasureInt32(-2024, 1);
        font.GetVisibleCharCount("Ab c\nde fghij", {12, 8}, 3, 1);
    } catch (const std::runtime_error& e) {
        Check(std::string(e.what()) == qv::BMFont::UnsupportedCharacterText);  // a font without "?"
    }
    qv::TextRenderer::Instance().Flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::BMFont font("Fonts/fuzz");
    try {
        qv::BinaryReader reader(std::span<const uint8_t>(data, size), "fuzz.fnt");
        font.Load(reader, {});
    } catch (const qv::FormatError&) {
        return 0;
    }
    Exercise(font);
    return 0;
}

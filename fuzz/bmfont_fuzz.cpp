// Feeds arbitrary bytes to the font reader; a font that loads is then measured, laid out and drawn through the
// recording back end. Properties: no crash, no allocation beyond what the data can back, every read failure a
// FormatError, and every glyph drawn is drawn from one of the font's pages (a font with a glyph on a page it
// lacks is refused).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>

#include "gfx/BMFont.h"
#include "gfx/TextRenderer.h"
#include "platform/BinaryIO.h"
#include "platform/Graphics.h"
#include "platform/RecordingBackend.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Drawing {
    qv::RecordingBackend* Recorder;
    qv::GraphicsDevice Device;
    qv::SpriteBatch Batch{Device};
    explicit Drawing(std::unique_ptr<qv::RecordingBackend> recorder)
        : Recorder(recorder.get()), Device(std::move(recorder)) {}
};

Drawing& Screen() {
    static Drawing drawing(std::make_unique<qv::RecordingBackend>(1920, 1080));
    return drawing;
}

// Every page of a fuzzed font is this one picture.
const std::shared_ptr<qv::Texture2D>& Page() {
    static const std::shared_ptr<qv::Texture2D> page = qv::Texture2D::SolidColor(4, 4, qv::Color::White(), "page");
    return page;
}

void Exercise(const qv::BMFont& font) {
    try {
        font.MeasureString("Ab c\nde fghij", {12, 0}, 0, 0, false, 1);
        font.MeasureInt32(-2024, 1);
        font.GetVisibleCharCount("Ab c\nde fghij", {12, 8}, 3, 1);
        qv::TextRenderer::Instance().Flush();
        Drawing& screen = Screen();
        qv::TextRenderer::Instance().SetLayer(qv::CharDrawLayer::Gameplay);
        font.DrawString(screen.Batch, "Ab c\nde fghij", {0, 0}, qv::Color::White(), {12, 0}, qv::TextAlignment::Left, -1,
                        0, 1);
        font.DrawInt32(screen.Batch, -2024, {0, 0}, qv::Color::White(), 1);
        screen.Recorder->Reset();
        qv::TextRenderer::Instance().Draw(screen.Batch, qv::CharDrawLayer::Gameplay);
        for (const qv::SpriteRecord& sprite : screen.Recorder->Sprites()) Check(sprite.Texture == Page().get());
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
        font.Load(reader, [](const std::string&) { return Page(); });
    } catch (const qv::FormatError&) {
        return 0;
    }
    Exercise(font);
    return 0;
}

// The composed frame, read back from the OpenGL back end: the composer's frame (text targets sized by the
// font, only the targets drawn into cleared and stacked, with the pixel font stacked at the canvas size and
// scaled up once) against the frame built the plain way (every target cleared and stacked straight onto the
// window, text targets always 1920×1080 with the used part cut out). Needs a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "app/FrameComposer.h"
#include "app/FrameLayout.h"
#include "platform/GlBackend.h"

using namespace qv;

namespace {

constexpr int WindowWidth = 1366, WindowHeight = 768;  // not 16:9, and not a whole multiple of the canvas
const Color Background(31, 24, 51);
constexpr FrameLayer Layers[3] = {FrameLayer::Gameplay, FrameLayer::Menus, FrameLayer::Settings};

// What one frame draws: per layer, sprites for the picture and for the text, in that target's pixels.
struct Sprite {
    Vector2 Position;
    Rectangle Source;
    Color Tint;
    float Scale;
    BlendMode Blend;
};
struct FrameContent {
    std::vector<Sprite> Picture[3], Text[3];
};

// A 16×16 atlas of opaque, half-transparent and clear texels.
std::shared_ptr<Texture2D> MakeAtlas() {
    std::mt19937 rng(7);
    std::vector<uint32_t> pixels(16 * 16);
    for (uint32_t& p : pixels) {
        const uint32_t a = std::array<uint32_t, 3>{255, 128, 0}[rng() % 3];
        auto c = [&] { return (rng() % 256) * a / 255; };
        p = c() | (c() << 8) | (c() << 16) | (a << 24);
    }
    return std::make_shared<Texture2D>(16, 16, std::move(pixels), "atlas");
}

// Sprites over the whole of a target of `width`×`height`, some reaching past its right and bottom edges.
std::vector<Sprite> Scatter(unsigned seed, int count, int width, int height) {
    std::mt19937 rng(seed);
    std::vector<Sprite> sprites;
    for (int i = 0; i < count; ++i) {
        const int x = int(rng() % 16), y = int(rng() % 16);
        sprites.push_back({Vector2(float(rng() % unsigned(width + 20)) - 10, float(rng() % unsigned(height + 20)) - 10),
                           Rectangle(x, y, 1 + int(rng() % unsigned(16 - x)), 1 + int(rng() % unsigned(16 - y))),
                           rng() % 4 ? Color::White() : Color::White() * 0.5f, float(1 + rng() % 3),
                           rng() % 5 ? BlendMode::AlphaBlend : BlendMode::Additive});
    }
    return sprites;
}

class ComposedFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowSettings w;
        w.Width = WindowWidth;
        w.Height = WindowHeight;
        w.VSync = false;
        w.Hidden = true;
        auto backend = std::make_unique<GlBackend>(w);
        gl = backend.get();
        device = new GraphicsDevice(std::move(backend));
    }
    static void TearDownTestSuite() {
        delete device;
        device = nullptr;
    }

    void Draw(const std::vector<Sprite>& sprites) {
        for (const Sprite& s : sprites) {
            batch.Begin(SpriteSortMode::Deferred, s.Blend);
            batch.Draw(*atlas, s.Position, s.Source, s.Tint, 0, {}, s.Scale, SpriteEffects::None, 0);
            batch.End();
        }
    }

    // The frame built the plain way, as the game built it before the composer.
    std::vector<Color> PlainFrame(const FrameContent& content, int textScale, Rectangle viewport) {
        device->SetRenderTarget(nullptr);
        device->Clear(Color::Black());
        for (int layer = 0; layer < 3; ++layer) {
            device->SetRenderTarget(plainPictures[layer].get());
            device->Clear(layer == 0 ? Background : Color::Transparent());
            Draw(content.Picture[layer]);
            device->SetRenderTarget(plainTexts[layer].get());
            device->Clear(Color::Transparent());
            Draw(content.Text[layer]);
        }
        device->SetRenderTarget(nullptr);
        device->Clear(Background);
        const Rectangle textSource(0, 0, 480 * textScale, 270 * textScale);
        batch.Begin(SpriteSortMode::Deferred, BlendMode::AlphaBlend, SamplerMode::PointWrap);
        for (int layer = 0; layer < 3; ++layer) {
            batch.Draw(*plainPictures[layer], viewport, Color::White());
            batch.Draw(*plainTexts[layer], viewport, textSource, Color::White());
        }
        batch.End();
        return gl->ReadPixels({0, 0, WindowWidth, WindowHeight});
    }

    std::vector<Color> ComposedByTheComposer(FrameComposer& composer, const FrameContent& content, Rectangle viewport) {
        for (int layer = 0; layer < 3; ++layer) {
            composer.BeginPicture(Layers[layer], layer == 0 ? Background : Color::Transparent());
            Draw(content.Picture[layer]);
            composer.BeginText(Layers[layer]);
            Draw(content.Text[layer]);
        }
        composer.Compose(batch, viewport, Background);
        return gl->ReadPixels({0, 0, WindowWidth, WindowHeight});
    }

    static inline GlBackend* gl = nullptr;
    static inline GraphicsDevice* device = nullptr;
    SpriteBatch batch{*device};
    std::shared_ptr<Texture2D> atlas = MakeAtlas();
    std::unique_ptr<RenderTarget2D> plainPictures[3], plainTexts[3];
};

}  // namespace

TEST_F(ComposedFrame, LooksTheSameAsEveryTargetClearedAndStacked) {
    // Frames in a row: what a layer drew in one frame must not show in the next when it draws nothing.
    struct Frame {
        const char* name;
        bool layers[3];  // which layers draw
        Vector2 shake;
        bool pixelPerfect = false;
    };
    const std::vector<Frame> frames = {
        {"every layer used", {true, true, true}, {}},
        {"menus now empty", {true, false, true}, {}},
        {"only the settings layer, shaken", {false, false, true}, {1.5f, -0.5f}},
        {"nothing at all", {false, false, false}, {}},
        {"every layer again", {true, true, true}, {-2, 1}},
        {"every layer, whole multiples of the canvas", {true, true, true}, {}, true},
        {"the gameplay layer alone", {true, false, false}, {0.5f, 0.5f}},
    };
    for (int textScale : {1, 4}) {
        for (int layer = 0; layer < 3; ++layer) {
            plainPictures[layer] = std::make_unique<RenderTarget2D>(*device, 480, 270, "plain picture");
            plainTexts[layer] = std::make_unique<RenderTarget2D>(*device, 1920, 1080, "plain text");
        }
        FrameComposer composer(*device, textScale);
        EXPECT_EQ(composer.Text(FrameLayer::Menus).Bounds(), Rectangle(0, 0, 480 * textScale, 270 * textScale));
        unsigned seed = 1;
        for (const Frame& f : frames) {
            SCOPED_TRACE(std::string(f.name) + ", text scale " + std::to_string(textScale));
            FrameContent content;
            for (int layer = 0; layer < 3; ++layer) {
                if (!f.layers[layer]) continue;
                content.Picture[layer] = Scatter(seed++, 40, 480, 270);
                // Pixel-font text is written past 480×270 too: the plain frame cut that part off.
                content.Text[layer] = Scatter(seed++, 60, 480 * textScale, 270 * textScale);
                if (textScale == 1) content.Text[layer].push_back({Vector2(600, 300), Rectangle(0, 0, 16, 16), Color::White(), 3, BlendMode::AlphaBlend});
            }
            const Rectangle viewport =
                PlaceCanvas({0, 0, WindowWidth, WindowHeight}, f.pixelPerfect, f.shake).Viewport;
            const std::vector<Color> plain = PlainFrame(content, textScale, viewport);
            const std::vector<Color> composed = ComposedByTheComposer(composer, content, viewport);
            size_t differing = 0, first = 0;
            for (size_t i = 0; i < plain.size(); ++i)
                if (plain[i] != composed[i] && differing++ == 0) first = i;
            EXPECT_EQ(differing, 0u) << "first at " << first % WindowWidth << "," << first / WindowWidth;
            const bool drawn = f.layers[0] || f.layers[1] || f.layers[2];
            const auto shown = std::count_if(composed.begin(), composed.end(), [](Color c) { return c != Background; });
            EXPECT_EQ(shown > 10000, drawn) << shown << " pixels differ from the background";
            for (int layer = 0; layer < 3; ++layer) {
                EXPECT_EQ(composer.DrawnThisFrame(Layers[layer], false), f.layers[layer]);
                EXPECT_EQ(composer.DrawnThisFrame(Layers[layer], true), f.layers[layer]);
            }
        }
        composer.Dispose();
    }
}

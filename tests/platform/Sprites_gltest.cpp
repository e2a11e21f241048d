// Pixels drawn by the OpenGL back end, read back exactly. Needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <numbers>
#include <thread>

#include "platform/GlBackend.h"
#include "platform/Graphics.h"
#include "platform/PngFixture.h"

using namespace qv;

namespace {

// The 4×2 fixture atlas, every texel its own opaque colour.
const Color A(255, 0, 0), B(0, 255, 0), C(0, 0, 255), D(255, 255, 0);
// A to D form the atlas's upper row and E to H the lower one, so Rectangle(1, 0, 2, 2) cuts out B
// C above F G, and Rectangle(3, 1, 1, 1) is H alone.
const Color E(255, 0, 255), F(0, 255, 255), G(255, 255, 255), H(40, 80, 120);
const Color None = Color::Transparent();

// Shares one hidden 960×540 window and its device across the suite, while the canvas, sprite batch
// and atlas are made anew for every test. Drawing goes to the cleared 480×270 canvas until a test
// sets another render target, and the read helpers then see that target instead.
class GlSprites : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowSettings w;
        w.Width = 960;
        w.Height = 540;
        w.VSync = false;
        w.Hidden = true;
        auto backend = std::make_unique<GlBackend>(w);
        // The raw pointer has to be taken before the move, which hands the backend to the device.
        // It stays usable for as long as the device lives.
        gl = backend.get();
        device = new GraphicsDevice(std::move(backend));
    }
    static void TearDownTestSuite() {
        delete device;
        device = nullptr;
    }
    void SetUp() override {
        canvas = std::make_unique<RenderTarget2D>(*device, 480, 270, "canvas");
        batch = std::make_unique<SpriteBatch>(*device);
        atlas = Texture2D::FromPngBytes(test::EncodePng(4, 2, {A, B, C, D, E, F, G, H}), "atlas");
        device->SetRenderTarget(canvas.get());
        device->Clear(None);
    }
    // Unbinds the canvas while it still exists: the fixture's members are destroyed after
    // TearDown, and the device outlives them.
    void TearDown() override { device->SetRenderTarget(nullptr); }

    // Pixels come back row by row, top row first, so pixel (x, y) of the area is at index y *
    // width + x.
    static std::vector<Color> Read(Rectangle area) { return gl->ReadPixels(area); }
    static Color At(int x, int y) { return gl->ReadPixels({x, y, 1, 1})[0]; }

    static inline GlBackend* gl = nullptr;
    static inline GraphicsDevice* device = nullptr;
    std::unique_ptr<RenderTarget2D> canvas;
    std::unique_ptr<SpriteBatch> batch;
    std::shared_ptr<Texture2D> atlas;
};

}  // namespace

TEST_F(GlSprites, SourceRectanglesAndFlips) {
    struct Case {
        SpriteEffects effects;
        std::vector<Color> expected;  // the 2×2 block, rows top first
    };
    const std::vector<Case> cases = {
        {SpriteEffects::None, {B, C, F, G}},
        {SpriteEffects::FlipHorizontally, {C, B, G, F}},
        {SpriteEffects::FlipVertically, {F, G, B, C}},
        {SpriteEffects::FlipBoth, {G, F, C, B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.effects));
        // Without this clear, pixels left by the previous flip could satisfy or spoil the checks
        // of the next.
        device->Clear(None);
        batch->Begin();
        // The source starts at column 1, with A and E to its left and D and H to its right, so
        // sampling one texel too far brings in a colour that no expected block contains.
        batch->Draw(*atlas, Vector2(10, 10), Rectangle(1, 0, 2, 2), Color::White(), 0, {}, 1.0f, c.effects, 0);
        batch->End();
        EXPECT_EQ(Read({10, 10, 2, 2}), c.expected);
        // Covers the row just above the block, from x = 9 to 12; the next check takes the pixel
        // just right of it.
        EXPECT_EQ(Read({9, 9, 4, 1}), std::vector<Color>(4, None)) << "nothing outside the source";
        EXPECT_EQ(At(12, 10), None);
    }
}

TEST_F(GlSprites, RotationTurnsAboutTheOrigin) {
    const float quarter = std::numbers::pi_v<float> / 2, half = std::numbers::pi_v<float>;
    batch->Begin();
    // A B about its top-left corner, a quarter turn clockwise on screen: A above B, left of x = 20.
    batch->Draw(*atlas, Vector2(20, 20), Rectangle(0, 0, 2, 1), Color::White(), quarter, Vector2(0, 0), 1.0f,
                SpriteEffects::None, 0);
    // A B / E F about its centre, half a turn: F E / B A around (40, 40).
    batch->Draw(*atlas, Vector2(40, 40), Rectangle(0, 0, 2, 2), Color::White(), half, Vector2(1, 1), 1.0f,
                SpriteEffects::None, 0);
    batch->End();
    // With y pointing down, a clockwise quarter turn takes (x, y) to (-y, x). The centre of A,
    // (0.5, 0.5), goes to (-0.5, 0.5) and lands in pixel (19, 20); B, from (1.5, 0.5), lands in
    // (19, 21).
    EXPECT_EQ(Read({19, 20, 1, 2}), (std::vector<Color>{A, B}));
    EXPECT_EQ(At(20, 20), None);
    // The origin is given in source texels, so (1, 1) is the middle of the 2×2 block. A's centre
    // lies at (-0.5, -0.5) from it, turns to (0.5, 0.5) and fills pixel (40, 40), the last of the
    // four read.
    EXPECT_EQ(Read({39, 39, 2, 2}), (std::vector<Color>{F, E, B, A}));
}

TEST_F(GlSprites, ScalingSamplesPointsWithoutSmoothing) {
    batch->Begin();
    batch->Draw(*atlas, Vector2(100, 100), Rectangle(0, 0, 2, 2), Color::White(), 0, {}, 4.0f, SpriteEffects::None, 0);
    // Asks for the same 8×8 result through a destination rectangle instead of a scale factor, so
    // both overloads are held to one expectation.
    batch->Draw(*atlas, Rectangle(200, 100, 8, 8), Rectangle(0, 0, 2, 2), Color::White());
    batch->End();
    for (int x0 : {100, 200}) {
        SCOPED_TRACE(x0);
        std::vector<Color> got = Read({x0, 100, 8, 8});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // At four times the size a texel covers a 4×4 block with hard edges: x = 3 is
                // still A and x = 4 is already B. Linear filtering would mix the two near that
                // border.
                Color want = y < 4 ? (x < 4 ? A : B) : (x < 4 ? E : F);
                ASSERT_EQ(got[y * 8 + x], want) << "at " << x << "," << y;
            }
    }
}

TEST_F(GlSprites, TheTransformMovesAndScalesTheBatch) {
    // Scale applies first, then the move: the sprite's corners (0, 0) and (1, 1) go to (5, 7) and
    // (7, 9). In the other order the sprite would start at (10, 14).
    batch->Begin(SpriteSortMode::Deferred, BlendMode::AlphaBlend, SamplerMode::PointClamp,
                 Matrix::CreateScale(2) * Matrix::CreateTranslation(5, 7));
    batch->Draw(*atlas, Vector2(0, 0), Rectangle(3, 1, 1, 1), Color::White());
    batch->End();
    EXPECT_EQ(Read({5, 7, 2, 2}), std::vector<Color>(4, H));
    EXPECT_EQ(At(7, 7), None);
}

TEST_F(GlSprites, BlendingIsPremultiplied) {
    const Color blue(0, 0, 255, 255);
    auto halfRed = Texture2D::FromPngBytes(test::EncodePng(1, 1, {Color(255, 0, 0, 128)}), "half red");  // (128,0,0,128)
    auto white = Texture2D::SolidColor(1, 1, Color::White(), "white");
    struct Case {
        const char* name;
        BlendMode blend;
        const Texture2D* texture;
        Color tint, expected;
    };
    // Alpha blending adds the source to the target times (1 - source alpha): blue becomes 255 *
    // 127/255 = 127, and alpha 128 + 127 = 255. The additive case weighs the source by its alpha
    // once more, so red is 128 * 128/255 = 64. Opaque replaces all four channels, alpha included.
    const std::vector<Case> cases = {
        {"alpha", BlendMode::AlphaBlend, halfRed.get(), Color::White(), {128, 0, 127, 255}},
        {"faded tint", BlendMode::AlphaBlend, white.get(), Color::White() * 0.5f, {127, 127, 255, 255}},
        {"additive", BlendMode::Additive, halfRed.get(), Color::White(), {64, 0, 255, 255}},
        {"opaque", BlendMode::Opaque, halfRed.get(), Color::White(), {128, 0, 0, 128}},
        // An opaque draw turns blending off: the next blended draw must turn it on again.
        {"alpha after an opaque draw", BlendMode::AlphaBlend, halfRed.get(), Color::White(), {128, 0, 127, 255}},
    };
    // The order of the cases matters, since they share one batch and device and the last one tests
    // the state that the opaque case leaves behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(blue);
        batch->Begin(SpriteSortMode::Deferred, c.blend);
        batch->Draw(*c.texture, Vector2(3, 3), c.tint);
        batch->End();
        EXPECT_EQ(At(3, 3), c.expected);
        EXPECT_EQ(At(4, 3), blue);
    }
}

// Four different corner colours expose a flip on either axis. The window is twice the canvas in
// both directions, so a canvas pixel must come out as a 2×2 block.
TEST_F(GlSprites, ACanvasScalesOntoTheBackBufferTheRightWayUp) {
    batch->Begin();
    batch->Draw(*atlas, Vector2(0, 0), Rectangle(0, 0, 1, 1), Color::White());      // A top-left
    batch->Draw(*atlas, Vector2(479, 0), Rectangle(1, 0, 1, 1), Color::White());    // B top-right
    batch->Draw(*atlas, Vector2(0, 269), Rectangle(2, 0, 1, 1), Color::White());    // C bottom-left
    batch->Draw(*atlas, Vector2(479, 269), Rectangle(3, 1, 1, 1), Color::White());  // H bottom-right
    batch->End();
    // The canvas must stop being the target before it is drawn from: OpenGL leaves the result
    // undefined when a texture is sampled while being rendered to.
    device->SetRenderTarget(nullptr);
    EXPECT_EQ(device->ViewportBounds(), Rectangle(0, 0, 960, 540));
    EXPECT_EQ(gl->DrawableSize(), Point(960, 540));
    device->Clear(Color::Black());
    // With wrapping, a coordinate that strays past an edge would fetch the opposite side, which
    // the corner reads below would show.
    batch->Begin(SpriteSortMode::Deferred, BlendMode::AlphaBlend, SamplerMode::PointWrap);
    batch->Draw(*canvas, Rectangle(0, 0, 960, 540), Color::White());
    batch->End();
    EXPECT_EQ(Read({0, 0, 2, 2}), std::vector<Color>(4, A));
    EXPECT_EQ(Read({958, 0, 2, 2}), std::vector<Color>(4, B));
    EXPECT_EQ(Read({0, 538, 2, 2}), std::vector<Color>(4, C));
    EXPECT_EQ(Read({958, 538, 2, 2}), std::vector<Color>(4, H));
    // Window pixel (2, 2) comes from canvas pixel (1, 1), which is transparent, so the black clear
    // must show through.
    EXPECT_EQ(At(2, 2), Color(0, 0, 0, 255));
    // Presenting comes after the reads because a buffer swap may leave the back buffer's contents
    // undefined.
    device->Present();
}

TEST_F(GlSprites, ATextureDecodedOnAnotherThreadDraws) {
    auto png = test::EncodePng(2, 1, {D, E});
    std::shared_ptr<Texture2D> loaded;
    // An OpenGL context is current on one thread at a time, and this thread has none, so decoding
    // must manage without GL calls. The join makes the finished texture visible to the drawing
    // thread.
    std::thread loader([&] { loaded = Texture2D::FromPngBytes(png, "loaded elsewhere"); });
    loader.join();
    batch->Begin();
    batch->Draw(*loaded, Vector2(50, 60), Color::White());
    batch->End();
    EXPECT_EQ(Read({50, 60, 2, 1}), (std::vector<Color>{D, E}));
}

TEST_F(GlSprites, ManyBatchesOfOneAtlasAllLand) {
    // 3000 sprites: three batches of the sprite batch, one per 1024.
    batch->Begin();
    // Sprites fill the canvas as text fills a page: number 485 goes to x = 5, y = 1. As 480 is a
    // multiple of 4, the colours A B C D start afresh on each row.
    for (int i = 0; i < 3000; ++i)
        batch->Draw(*atlas, Vector2(float(i % 480), float(i / 480)), Rectangle(i % 4, 0, 1, 1), Color::White());
    batch->End();
    const Color row0[4] = {A, B, C, D};
    std::vector<Color> got = Read({0, 0, 480, 7});
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(got[(i / 480) * 480 + i % 480], row0[i % 4]) << "sprite " << i;
    // 3000 sprites are six full rows and 120 more, so pixel 120 of row 6 is the first one left
    // empty.
    EXPECT_EQ(got[6 * 480 + 120], None);
}

TEST_F(GlSprites, EachFullBatchOfOneAtlasCostsOneDrawCall) {
    auto other = Texture2D::SolidColor(1, 1, Color::White(), "other");
    struct Case {
        const char* name;
        int sprites;
        bool alternate;  // every other sprite from another texture
        uint64_t drawCalls;
    };
    // 10,000 sprites are 9 * 1024 = 9216 and a rest of 784, hence ten calls. Alternating textures
    // lets no two neighbours share a call, so six sprites cost six.
    const std::vector<Case> cases = {
        {"10,000 sprites: nine full batches and the rest", 10000, false, 10},
        {"exactly one batch", 1024, false, 1},
        {"one sprite more", 1025, false, 2},
        {"a texture change draws what waits", 6, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(None);
        // The counter runs on across cases and tests, so the difference from this value is what
        // gets compared.
        const uint64_t before = gl->DrawCalls();
        batch->Begin();
        for (int i = 0; i < c.sprites; ++i) {
            const Texture2D& texture = c.alternate && i % 2 ? *other : *atlas;
            batch->Draw(texture, Vector2(float(i % 480), float(i / 480 % 270)), Rectangle(i % 4, 0, 1, 1), Color::White());
        }
        batch->End();
        // This read has to come before the count, or calls still waiting would be missed. Of
        // 10,000 sprites the last is number 9999, at x = 399, y = 20.
        const Color last = Read({(c.sprites - 1) % 480, (c.sprites - 1) / 480 % 270, 1, 1})[0];  // draws what waits
        EXPECT_NE(last, None) << "the last sprite landed";
        EXPECT_EQ(gl->DrawCalls() - before, c.drawCalls);
    }
}

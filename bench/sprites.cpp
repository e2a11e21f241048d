// Frame time of 10,000 sprites from one atlas: our sprite batch against the window system's own 2D renderer
// drawing the same sprites in the same run. Each frame clears, draws, reads one pixel back (so the GPU work
// is inside the measured time) and presents. Run under a display (make bench wraps it in Xvfb).
//
// The baseline needs the window system's renderer itself, so this file (not the game) includes SDL.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include <SDL.h>

#include "platform/GlBackend.h"
#include "platform/Graphics.h"

using namespace qv;

namespace {

constexpr int SpriteCount = 10000;
constexpr int Width = 1280, Height = 720, AtlasSize = 256, Cell = 16;

struct Sprite {
    Rectangle Source;
    Vector2 Position;
};

std::vector<Sprite> MakeSprites() {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> cell(0, AtlasSize / Cell - 1), x(0, Width - Cell), y(0, Height - Cell);
    std::vector<Sprite> sprites(SpriteCount);
    for (Sprite& s : sprites) s = {{cell(rng) * Cell, cell(rng) * Cell, Cell, Cell}, {float(x(rng)), float(y(rng))}};
    return sprites;
}

std::vector<uint32_t> MakeAtlas() {
    std::mt19937 rng(99);
    std::vector<uint32_t> pixels(AtlasSize * AtlasSize);
    for (uint32_t& p : pixels) {
        uint32_t a = (rng() & 1) ? 255 : 128;
        auto c = [&] { return (rng() % 256) * a / 255; };
        p = c() | (c() << 8) | (c() << 16) | (a << 24);
    }
    return pixels;
}

const std::vector<Sprite>& Sprites() {
    static const std::vector<Sprite> sprites = MakeSprites();
    return sprites;
}

void OurSpriteBatch(benchmark::State& state) {
    WindowSettings w;
    w.Width = Width;
    w.Height = Height;
    w.VSync = false;
    w.Hidden = true;
    auto backend = std::make_unique<GlBackend>(w);
    GlBackend& gl = *backend;
    GraphicsDevice device(std::move(backend));
    SpriteBatch batch(device);
    auto atlas = std::make_shared<Texture2D>(AtlasSize, AtlasSize, MakeAtlas(), "atlas");
    for (auto _ : state) {
        device.SetRenderTarget(nullptr);
        device.Clear(Color::Black());
        batch.Begin();
        for (const Sprite& s : Sprites()) batch.Draw(*atlas, s.Position, s.Source, Color::White());
        batch.End();
        benchmark::DoNotOptimize(gl.ReadPixels({0, 0, 1, 1}));
        device.Present();
    }
    state.counters["sprites"] = SpriteCount;
}

struct SdlRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* atlas = nullptr;

    SdlRenderer() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window = SDL_CreateWindow("baseline", 0, 0, Width, Height, SDL_WINDOW_HIDDEN);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) throw std::runtime_error(SDL_GetError());
        atlas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, AtlasSize, AtlasSize);
        auto pixels = MakeAtlas();
        SDL_UpdateTexture(atlas, nullptr, pixels.data(), AtlasSize * 4);
        // The same premultiplied blending as ours.
        SDL_SetTextureBlendMode(atlas, SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        name = info.name;
    }
    ~SdlRenderer() {
        SDL_DestroyTexture(atlas);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Finish() {
        uint32_t pixel;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
        SDL_RenderPresent(renderer);
    }
    std::string name;
};

void SdlRenderCopy(benchmark::State& state) {
    SdlRenderer sdl;
    state.SetLabel(sdl.name);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        for (const Sprite& s : Sprites()) {
            SDL_Rect src{s.Source.X, s.Source.Y, s.Source.Width, s.Source.Height};
            SDL_FRect dst{s.Position.X, s.Position.Y, float(s.Source.Width), float(s.Source.Height)};
            SDL_RenderCopyF(sdl.renderer, sdl.atlas, &src, &dst);
        }
        sdl.Finish();
    }
    state.counters["sprites"] = SpriteCount;
}

void SdlRenderGeometry(benchmark::State& state) {
    SdlRenderer sdl;
    state.SetLabel(sdl.name);
    std::vector<SDL_Vertex> vertices(SpriteCount * 4);
    std::vector<int> indices(SpriteCount * 6);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        const float t = 1.0f / AtlasSize;
        size_t i = 0;
        for (const Sprite& s : Sprites()) {
            float x0 = s.Position.X, y0 = s.Position.Y, x1 = x0 + s.Source.Width, y1 = y0 + s.Source.Height;
            float u0 = s.Source.X * t, v0 = s.Source.Y * t, u1 = s.Source.Right() * t, v1 = s.Source.Bottom() * t;
            SDL_Color white{255, 255, 255, 255};
            vertices[i * 4 + 0] = {{x0, y0}, white, {u0, v0}};
            vertices[i * 4 + 1] = {{x1, y0}, white, {u1, v0}};
            vertices[i * 4 + 2] = {{x0, y1}, white, {u0, v1}};
            vertices[i * 4 + 3] = {{x1, y1}, white, {u1, v1}};
            int v = int(i * 4), q[6] = {v, v + 1, v + 2, v + 1, v + 3, v + 2};
            std::copy(q, q + 6, indices.begin() + i * 6);
            ++i;
        }
        SDL_RenderGeometry(sdl.renderer, sdl.atlas, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        sdl.Finish();
    }
    state.counters["sprites"] = SpriteCount;
}

// Prints the usual table, then each baseline's frame time over ours.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The best repetition: other work on the machine only ever adds time.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ours = times.find("OurSpriteBatch");
        if (ours == times.end()) return;
        for (const auto& [name, t] : times)
            if (name != ours->first)
                std::printf("%s / OurSpriteBatch frame time: %.2f (ours %.3f ms, theirs %.3f ms)\n", name.c_str(),
                            t / ours->second, ours->second, t);
    }
    std::map<std::string, double> times;
};

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", Min);
}

BENCHMARK(OurSpriteBatch)->Apply(Configure);
BENCHMARK(SdlRenderCopy)->Apply(Configure);
BENCHMARK(SdlRenderGeometry)->Apply(Configure);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

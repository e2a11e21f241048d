// Sprites from one atlas: our sprite batch against the window system's own 2D renderer (SDL_RenderCopyF and
// SDL_RenderGeometry) drawing the same sprites in the same run, at 1k, 10k and 50k sprites.
//
// Frames: each contender clears, draws, reads one pixel back (so the GPU work is inside the measured time) and
// presents. The contenders take turns frame by frame, so a slow spell of the machine hits all of them alike;
// each reports its median frame and its 99th percentile (a hitch shows there).
// Submission: the CPU time of handing the sprites over, before any GL work. Ours is the sprite batch over a
// back end that only writes the vertices the GL back end would stream; SDL's renderers queue their commands
// and touch GL only when flushed, so their draw calls alone are timed.
//
// Run under a display (make bench wraps it in Xvfb). The baseline needs the window system's renderer
// itself, so this file (not the game) includes SDL.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include <SDL.h>

#include "platform/GlBackend.h"
#include "platform/Graphics.h"

using namespace qv;

namespace {

constexpr int Width = 1280, Height = 720, AtlasSize = 256, Cell = 16;
constexpr int MaxSprites = 50000;

struct Sprite {
    Rectangle Source;
    Vector2 Position;
};

std::vector<Sprite> MakeSprites() {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> cell(0, AtlasSize / Cell - 1), x(0, Width - Cell), y(0, Height - Cell);
    std::vector<Sprite> sprites(MaxSprites);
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

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Takes the time of `work` on `clock`, in milliseconds.
template <class Work> double Timed(clockid_t clock, Work&& work) {
    const double start = Seconds(clock);
    work();
    return (Seconds(clock) - start) * 1e3;
}

// What a back end does with sprites before it touches GL: find the runs of one texture and write their
// vertices into a buffer of one batch. Nothing is drawn.
class SubmitOnlyBackend final : public IGraphicsBackend {
public:
    void SetRenderTarget(RenderTarget2D*) override {}
    void Clear(Color) override {}
    Rectangle ViewportBounds() const override { return {0, 0, Width, Height}; }
    uint32_t UploadTexture(const Texture2D&, std::span<const uint32_t>) override { return ++_handles; }
    void DrawSprites(const SpriteBatchState& state, std::span<const SpriteItem> sprites) override {
        const Matrix* transform = state.Transform == Matrix::Identity() ? nullptr : &state.Transform;
        for (const SpriteItem& s : sprites) {
            if (_used == std::size(_vertices)) _used = 0;
            WriteSpriteQuad(s, transform, &_vertices[_used]);
            _used += 4;
        }
        benchmark::DoNotOptimize(_vertices);
    }
    uint32_t CreateRenderTarget(RenderTarget2D&) override { return ++_handles; }
    void ReleaseTexture(uint32_t) override {}
    void Present() override {}

private:
    SpriteVertex _vertices[4096];
    size_t _used = 0;
    uint32_t _handles = 0;
};

class Ours {
public:
    Ours() {
        WindowSettings w;
        w.Width = Width;
        w.Height = Height;
        w.VSync = false;
        w.Hidden = true;
        auto backend = std::make_unique<GlBackend>(w);
        _gl = backend.get();
        _device = std::make_unique<GraphicsDevice>(std::move(backend));
        _batch = std::make_unique<SpriteBatch>(*_device);
        _submitDevice = std::make_unique<GraphicsDevice>(std::make_unique<SubmitOnlyBackend>());
        _submitBatch = std::make_unique<SpriteBatch>(*_submitDevice);
    }
    void Frame(int count) {
        _gl->MakeCurrent();
        _device->SetRenderTarget(nullptr);
        _device->Clear(Color::Black());
        Submit(*_batch, *_atlas, count);
        benchmark::DoNotOptimize(_gl->ReadPixels({0, 0, 1, 1}));
        _device->Present();
    }
    double SubmitCpu(int count) {
        return Timed(CLOCK_THREAD_CPUTIME_ID, [&] { Submit(*_submitBatch, *_submitAtlas, count); });
    }

private:
    static void Submit(SpriteBatch& batch, const Texture2D& atlas, int count) {
        batch.Begin();
        for (int i = 0; i < count; ++i) batch.Draw(atlas, Sprites()[i].Position, Sprites()[i].Source, Color::White());
        batch.End();
    }
    GlBackend* _gl = nullptr;
    std::unique_ptr<GraphicsDevice> _device, _submitDevice;
    std::unique_ptr<SpriteBatch> _batch, _submitBatch;
    std::shared_ptr<Texture2D> _atlas = std::make_shared<Texture2D>(AtlasSize, AtlasSize, MakeAtlas(), "atlas");
    std::shared_ptr<Texture2D> _submitAtlas = std::make_shared<Texture2D>(AtlasSize, AtlasSize, MakeAtlas(), "atlas");
};

class Sdl {
public:
    Sdl() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        _window = SDL_CreateWindow("baseline", 0, 0, Width, Height, SDL_WINDOW_HIDDEN);
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        if (!_renderer) throw std::runtime_error(SDL_GetError());
        SDL_RenderSetVSync(_renderer, 0);
        _atlas = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, AtlasSize, AtlasSize);
        auto pixels = MakeAtlas();
        SDL_UpdateTexture(_atlas, nullptr, pixels.data(), AtlasSize * 4);
        // The same premultiplied blending as ours.
        SDL_SetTextureBlendMode(_atlas, SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
        SDL_RendererInfo info;
        SDL_GetRendererInfo(_renderer, &info);
        Name = info.name;
        _vertices.resize(MaxSprites * 4);
        _indices.resize(MaxSprites * 6);
    }
    ~Sdl() {
        SDL_DestroyTexture(_atlas);
        SDL_DestroyRenderer(_renderer);
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // One frame; returns the milliseconds of CPU spent handing the sprites over.
    double Frame(bool geometry, int count) {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        const double submit = Timed(CLOCK_THREAD_CPUTIME_ID, [&] { geometry ? Geometry(count) : Copies(count); });
        uint32_t pixel;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(_renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
        SDL_RenderPresent(_renderer);
        return submit;
    }
    std::string Name;

private:
    void Copies(int count) {
        for (int i = 0; i < count; ++i) {
            const Sprite& s = Sprites()[i];
            SDL_Rect src{s.Source.X, s.Source.Y, s.Source.Width, s.Source.Height};
            SDL_FRect dst{s.Position.X, s.Position.Y, float(s.Source.Width), float(s.Source.Height)};
            SDL_RenderCopyF(_renderer, _atlas, &src, &dst);
        }
    }
    void Geometry(int count) {
        const float t = 1.0f / AtlasSize;
        const SDL_Color white{255, 255, 255, 255};
        for (int i = 0; i < count; ++i) {
            const Sprite& s = Sprites()[i];
            float x0 = s.Position.X, y0 = s.Position.Y, x1 = x0 + s.Source.Width, y1 = y0 + s.Source.Height;
            float u0 = s.Source.X * t, v0 = s.Source.Y * t, u1 = s.Source.Right() * t, v1 = s.Source.Bottom() * t;
            _vertices[i * 4 + 0] = {{x0, y0}, white, {u0, v0}};
            _vertices[i * 4 + 1] = {{x1, y0}, white, {u1, v0}};
            _vertices[i * 4 + 2] = {{x0, y1}, white, {u0, v1}};
            _vertices[i * 4 + 3] = {{x1, y1}, white, {u1, v1}};
            int v = i * 4, q[6] = {v, v + 1, v + 2, v + 1, v + 3, v + 2};
            std::copy(q, q + 6, _indices.begin() + i * 6);
        }
        SDL_RenderGeometry(_renderer, _atlas, _vertices.data(), count * 4, _indices.data(), count * 6);
    }
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _atlas = nullptr;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
};

struct Samples {
    std::vector<double> Ms;
    double Quantile(double q) const {
        std::vector<double> v = Ms;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
    }
    double Median() const { return Quantile(0.5); }
    double P99() const { return Quantile(0.99); }
};

enum Contender { OurBatch, SdlCopy, SdlGeometry, ContenderCount };
const char* const ContenderNames[] = {"ours", "SDL_RenderCopyF", "SDL_RenderGeometry"};

struct Result {
    Samples Frame[ContenderCount], Submit[ContenderCount];
};
std::map<int, Result>& Results() {
    static std::map<int, Result> results;
    return results;
}
std::string& SdlName() {
    static std::string name;
    return name;
}

int RoundsFor(int count) { return count <= 1000 ? 600 : count <= 10000 ? 300 : 120; }

void BM_Sprites(benchmark::State& state) {
    const int count = int(state.range(0));
    Ours ours;
    Sdl sdl;
    SdlName() = sdl.Name;
    Result result;
    for (auto _ : state) {
        const int rounds = RoundsFor(count);
        for (int warm = 0; warm < 5; ++warm) {
            ours.Frame(count);
            sdl.Frame(false, count);
            sdl.Frame(true, count);
        }
        // Frames: the contenders take turns within every round.
        for (int r = 0; r < rounds; ++r) {
            result.Frame[OurBatch].Ms.push_back(Timed(CLOCK_MONOTONIC, [&] { ours.Frame(count); }));
            double submit = 0;
            result.Frame[SdlCopy].Ms.push_back(Timed(CLOCK_MONOTONIC, [&] { submit = sdl.Frame(false, count); }));
            result.Submit[SdlCopy].Ms.push_back(submit);
            result.Frame[SdlGeometry].Ms.push_back(Timed(CLOCK_MONOTONIC, [&] { submit = sdl.Frame(true, count); }));
            result.Submit[SdlGeometry].Ms.push_back(submit);
            result.Submit[OurBatch].Ms.push_back(ours.SubmitCpu(count));
        }
        state.SetIterationTime(result.Frame[OurBatch].Median() / 1e3);
    }
    for (int c = 0; c < ContenderCount; ++c) {
        state.counters[std::string(ContenderNames[c]) + " ms"] = result.Frame[c].Median();
    }
    state.SetLabel(sdl.Name);
    Results()[count] = std::move(result);
}
BENCHMARK(BM_Sprites)->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintResults() {
    std::printf("\nSprites from one atlas, %dx%d, SDL renderer \"%s\"; frames interleaved round by round\n", Width,
                Height, SdlName().c_str());
    std::printf("%7s %-19s %10s %10s %10s %11s | %13s %13s\n", "sprites", "contender", "median ms", "p99 ms",
                "p99/median", "frame/ours", "submit us", "submit/ours");
    for (const auto& [count, r] : Results()) {
        const double oursFrame = r.Frame[OurBatch].Median(), oursSubmit = r.Submit[OurBatch].Median();
        for (int c = 0; c < ContenderCount; ++c) {
            const double median = r.Frame[c].Median(), p99 = r.Frame[c].P99(), submit = r.Submit[c].Median();
            std::printf("%7d %-19s %10.3f %10.3f %10.2f %11.2f | %13.1f %13.2f\n", count, ContenderNames[c], median,
                        p99, p99 / median, median / oursFrame, submit * 1e3, submit / oursSubmit);
        }
    }
    std::printf("Goals: ours' median frame <= each SDL renderer's (frame/ours >= 1), p99/median <= 1.5, "
                "submission >= 2x faster (submit/ours >= 2).\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintResults();
    return 0;
}

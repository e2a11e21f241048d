// The start of the real program, in a window: the time from constructing the game to the first frame
// drawn on the title screen, and that time's parts measured one by one in the same run (window and GL
// context, shaders, texture decode of the initial load, its upload, the sound bank). The baseline is
// creating one bare window with a GL context; each part is reported as a ratio against it at the end.
// Run under a display (make bench wraps it in Xvfb); sound goes to SDL's dummy driver unless one is set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>

#include "app/QuillvaneGame.h"
#include "audio/SoundHelper.h"
#include "gfx/BMFont.h"
#include "gfx/TextureManager.h"
#include "platform/GlBackend.h"

using namespace qv;

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::map<std::string, double> g_seconds;  // mean per part, filled as the benchmarks run

void Record(benchmark::State& state, const std::string& part, double seconds) {
    state.SetIterationTime(seconds);
    g_seconds[part] += seconds / double(state.max_iterations);
}

WindowSettings HiddenWindow() {
    WindowSettings w;
    w.Width = 1280;
    w.Height = 720;
    w.Hidden = true;
    return w;
}

// The baseline: a window and an OpenGL 3.3 core context, nothing else.
void BM_BareWindow(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (context) glFinish();
        Record(state, "window + context (baseline)", Since(start));
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!context) state.SkipWithError(SDL_GetError());
    }
}

// The game's back end: the same window and context, then its shaders, buffers and samplers.
void BM_BackendWithShaders(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        auto backend = std::make_unique<GlBackend>(HiddenWindow());
        backend->Finish();
        Record(state, "window + context + shaders", Since(start));
    }
}

// Decoding what the initial load reads: both fonts' pages and the persistent common textures, on a
// texture manager with no device (nothing is uploaded).
void BM_DecodeInitialTextures(benchmark::State& state) {
    for (auto _ : state) {
        TextureManager textures;
        textures.Initialize("Content", nullptr);
        const auto start = Clock::now();
        textures.LoadFont();
        textures.LoadPersistantTextures();
        Record(state, "decode (fonts + persistent)", Since(start));
        textures.Unload(true);
    }
}

// Uploading those textures to the GPU, with the GPU's work finished inside the measured time.
void BM_UploadInitialTextures(benchmark::State& state) {
    GlBackend backend(HiddenWindow());
    TextureManager textures;
    textures.Initialize("Content", nullptr);
    textures.LoadFont();
    textures.LoadPersistantTextures();
    std::vector<std::pair<const Texture2D*, std::vector<uint32_t>>> all;
    auto add = [&](const Texture2D* t) { all.emplace_back(t, t->Pixels()); };
    for (int id : {0, 1, 2, 3, 6, 10}) add(textures.Get(id, TextureType::Common));
    for (BMFont* font : {textures.PixelatedFont(), textures.HighdefFont()})
        for (const auto& page : font->PageTextures()) add(page.get());
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<uint32_t> handles;
        for (const auto& [t, pixels] : all) handles.push_back(backend.UploadTexture(*t, pixels));
        backend.Finish();
        Record(state, "upload", Since(start));
        for (uint32_t h : handles) backend.ReleaseTexture(h);
    }
    textures.Unload(true);
}

// Starting the sound engine and loading the master bank until its samples are in memory.
void BM_SoundBank(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            SoundHelper sound;
            if (!sound.Initialize()) {
                state.SkipWithError("no sound device");
                return;
            }
            sound.LoadBank(SoundBank::Master);
            while (sound.IsLoading()) {
                sound.Update();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            Record(state, "sound bank", Since(start));
            sound.Dispose();
        }
    }
}

class FirstTitleFrame : public QuillvaneGame {
public:
    Clock::time_point Start = Clock::now();
    double TitleFrameAt = -1;

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        if (CurrentScreen() != ScreenType::Title || TitleFrameAt >= 0) return;
        glFinish();  // the frame's GPU work is done, not only queued
        TitleFrameAt = Since(Start);
        Exit();
    }
};

// The whole start in the real game object: window, content, initial load, the wipe, the first title frame.
void StartToTitle(benchmark::State& state, bool sound, const char* part) {
    for (auto _ : state) {
        QuillvaneGame::NoSound = !sound;
        FirstTitleFrame game;
        game.Run();
        Record(state, part, game.TitleFrameAt);
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double base = g_seconds["window + context (baseline)"];
        std::printf("\nStart-up parts against one bare window + context (%.1f ms), same run:\n", base * 1e3);
        for (const auto& [part, s] : g_seconds) std::printf("  %-32s %9.1f ms  x%6.2f\n", part.c_str(), s * 1e3, s / base);
        const double window = g_seconds["window + context + shaders"];
        std::printf("  %-32s %9.1f ms\n", "shaders (difference)", (window - base) * 1e3);
    }
};

}  // namespace

BENCHMARK(BM_BareWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackendWithShaders)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeInitialTextures)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadInitialTextures)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoundBank)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToTitle, no_sound, false, "start to first title frame, -noSound")
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToTitle, sound, true, "start to first title frame, sound")
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// The cost of an empty title frame of the real game, in its real window, against the least a frame can cost:
// one clear and present of that window. Both kinds of frame alternate round by round, each ending with the
// GPU finished, and are timed in wall time and in the whole process's CPU time (a software GL driver draws
// on threads of its own). Run under a display (make bench wraps it in Xvfb); the settings are the defaults
// (a temporary home folder) and the content is the build's Content/.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "app/QuillvaneGame.h"
#include "app/TransitionManager.h"
#include "gfx/TextureManager.h"
#include "platform/GlBackend.h"

using namespace qv;

namespace {

constexpr int Rounds = 300;

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Samples {
    std::vector<double> Wall, Cpu;  // milliseconds
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

class TitleFrameGame : public QuillvaneGame {
public:
    Samples Title, ClearOnly;
    Rectangle Window;

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        // The title once the wipe has opened over it: nothing moves on it but what the game itself draws.
        if (CurrentScreen() != ScreenType::Title || !TransitionManager::Instance().IsShowingScene() || ++_settled < 30)
            return;
        GraphicsDevice& device = *Device();
        auto& gl = dynamic_cast<GlBackend&>(device.Backend());
        device.SetRenderTarget(nullptr);
        Window = device.ViewportBounds();
        for (int r = 0; r < Rounds; ++r) {
            Measure(Title, gl, [&] { QuillvaneGame::Draw(time); });
            Measure(ClearOnly, gl, [&] {
                device.SetRenderTarget(nullptr);
                device.Clear(TextureManager::BackgroundColor());
            });
        }
        Exit();
    }

private:
    template <class Frame> void Measure(Samples& into, GlBackend& gl, Frame&& frame) {
        const double wall = Seconds(CLOCK_MONOTONIC), cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        frame();
        gl.Finish();
        Device()->Present();
        gl.Finish();
        into.Wall.push_back((Seconds(CLOCK_MONOTONIC) - wall) * 1e3);
        into.Cpu.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 1e3);
    }
    int _settled = 0;
};

void BM_EmptyTitleFrame(benchmark::State& state) {
    TitleFrameGame game;
    for (auto _ : state) {
        QuillvaneGame::NoSound = true;
        game.Run();
        state.SetIterationTime(Samples::Median(game.Title.Wall) / 1e3);
    }
    const double titleWall = Samples::Median(game.Title.Wall), clearWall = Samples::Median(game.ClearOnly.Wall);
    const double titleCpu = Samples::Median(game.Title.Cpu), clearCpu = Samples::Median(game.ClearOnly.Cpu);
    state.counters["title ms"] = titleWall;
    state.counters["clear ms"] = clearWall;
    state.counters["ratio"] = titleWall / clearWall;
    std::printf("\nEmpty title frame in a %dx%d window, median of %d interleaved rounds (goal: title/clear <= 2)\n",
                game.Window.Width, game.Window.Height, Rounds);
    std::printf("  %-26s %10s %10s\n", "", "wall ms", "cpu ms");
    std::printf("  %-26s %10.3f %10.3f\n", "title frame", titleWall, titleCpu);
    std::printf("  %-26s %10.3f %10.3f\n", "one clear and present", clearWall, clearCpu);
    std::printf("  %-26s %10.2f %10.2f\n", "title / clear", titleWall / clearWall, titleCpu / clearCpu);
}
BENCHMARK(BM_EmptyTitleFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The content lives beside the executable; the preferences go to a home folder of our own.
void PrepareProcess() {
    std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe").parent_path());
    static std::string home = (std::filesystem::temp_directory_path() / ("qv-bench-home-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

int main(int argc, char** argv) {
    PrepareProcess();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(getenv("HOME"), ignored);
    return 0;
}

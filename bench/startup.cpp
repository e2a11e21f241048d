// The program's start to the title screen with the sample content, and the CPU cost of composing one
// frame there, both headless over the recording back end. The baseline for a frame is the same frame
// with nothing but the six target clears, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "app/QuillvaneGame.h"
#include "platform/RecordingBackend.h"

using namespace qv;

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class TimedGame : public QuillvaneGame {
public:
    bool ClearsOnly = false;
    double TitleAt = -1;          // wall seconds from construction to the title
    double DrawCpu = 0;           // CPU seconds spent in Draw on the title screen
    int TitleFrames = 0;
    int FramesWanted = 0;
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();

protected:
    void Update(const GameTime& time) override {
        QuillvaneGame::Update(time);
        if (CurrentScreen() == ScreenType::Title && TitleAt < 0)
            TitleAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        if (TitleAt < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the load run
        if (TitleFrames >= FramesWanted) Exit();
    }
    void Draw(const GameTime& time) override {
        if (TitleAt < 0) {
            QuillvaneGame::Draw(time);
            return;
        }
        double before = CpuSeconds();
        if (ClearsOnly) {
            GraphicsDevice& device = *Device();
            for (int i = 0; i < 6; ++i) device.Clear(Color::Transparent());
        } else {
            QuillvaneGame::Draw(time);
        }
        DrawCpu += CpuSeconds() - before;
        ++TitleFrames;
        if (Recorder()) Recorder()->Reset();
    }
};

void RunGame(TimedGame& game) {
    GraphicsAdapter::SetDefaultAdapter(GraphicsAdapter({{1920, 1080}}, {1920, 1080}));
    QuillvaneGame::NoSound = true;
    game.RunHeadless(std::vector<HeadlessFrame>(100000, HeadlessFrame{1.0 / 60}));
}

void BM_StartToTitle(benchmark::State& state) {
    for (auto _ : state) {
        TimedGame game;
        game.FramesWanted = 1;
        RunGame(game);
        state.SetIterationTime(game.TitleAt);
    }
}
BENCHMARK(BM_StartToTitle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void FrameCost(benchmark::State& state, bool clearsOnly) {
    for (auto _ : state) {
        TimedGame game;
        game.ClearsOnly = clearsOnly;
        game.FramesWanted = 600;
        RunGame(game);
        state.SetIterationTime(game.DrawCpu / game.TitleFrames);
    }
}
void BM_ComposedFrameCpu(benchmark::State& state) { FrameCost(state, false); }
void BM_BaselineClearsOnlyFrameCpu(benchmark::State& state) { FrameCost(state, true); }
BENCHMARK(BM_BaselineClearsOnlyFrameCpu)->UseManualTime()->Iterations(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposedFrameCpu)->UseManualTime()->Iterations(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

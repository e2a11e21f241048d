// Mixing cost of 64 playing voices, reported as a fraction of real time (the share of one core the mixer
// needs to keep up). Baseline: the same mixer with no voice, measured in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "platform/AudioEngine.h"
#include "platform/BankFile.h"
#include "platform/FileSystem.h"

using namespace qv;

namespace {

constexpr size_t BlockFrames = 512;

struct Mixer {
    std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qv_bench_mix_" + std::to_string(getpid()));
    AudioSystem System;

    explicit Mixer(int voices) {
        std::filesystem::create_directories(Dir);
        BankFile bank, strings;
        bank.Buses = {BankPathId("bus:/")};
        std::vector<int16_t> frames(22050);
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = int16_t(std::lround(8000 * std::sin(0.05 * double(i))));
        bank.Samples = {{22050, uint32_t(frames.size())}};
        bank.SampleData = EncodeBankSamples({frames});
        BankEvent e;
        e.Id = BankPathId("event:/Voice");
        e.Layers = {{0, 1.0f, true}};
        BankParameter ramp;
        ramp.Name = "Ramp";
        ramp.Target = BankParameterTarget::Pitch;
        ramp.AtMaximum = 1.5f;
        e.Parameters = {ramp};
        bank.Events = {e};
        strings.Paths = {{"event:/Voice", e.Id}};
        WriteFileAtomic(Dir / "b.bank", WriteBankFile(bank));
        WriteFileAtomic(Dir / "s.bank", WriteBankFile(strings));
        AudioSystem::Create(System);
        System.Initialize(1024, AudioInitFlags::Offline);
        AudioBank b, s;
        System.LoadBankFile(Dir / "b.bank", b);
        System.LoadBankFile(Dir / "s.bank", s);
        b.LoadSampleData();
        System.FlushCommands();
        EventDescription d;
        System.GetEvent("event:/Voice", d);
        for (int v = 0; v < voices; ++v) {
            EventInstance i;
            d.CreateInstance(i);
            i.SetParameterByName("Ramp", float(v) / float(voices));  // every voice at its own rate
            i.Start();
        }
    }
    ~Mixer() {
        System.Release();
        std::filesystem::remove_all(Dir);
    }
};

void Mix(benchmark::State& state) {
    Mixer mixer(int(state.range(0)));
    std::vector<float> out(BlockFrames * 2);
    for (auto _ : state) {
        mixer.System.RenderOffline(out);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of audio produced per iteration; dividing the time per iteration by it gives the real-time fraction.
    double audioSeconds = double(BlockFrames) / mixer.System.SampleRate();
    state.counters["audio_s_per_iter"] = audioSeconds;
    state.counters["realtime_fraction"] = benchmark::Counter(
        double(state.iterations()) * audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(Mix)->Arg(0)->Arg(64);
BENCHMARK_MAIN();

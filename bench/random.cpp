// Draws per second of the game's random source, with and without its lock, against std::mt19937 measured
// in the same run; prints each as a ratio of the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "app/Random.h"
#include "app/Randomizer.h"

namespace {

void BaselineMt19937(benchmark::State& state) {
    std::mt19937 engine(12345);
    for (auto _ : state) benchmark::DoNotOptimize(engine());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BaselineMt19937);

void GeneratorUnguarded(benchmark::State& state) {
    qv::Random random(12345);
    for (auto _ : state) benchmark::DoNotOptimize(random.Next());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GeneratorUnguarded);

void RandomizerNext(benchmark::State& state) {
    qv::Randomizer random(12345);
    for (auto _ : state) benchmark::DoNotOptimize(random.Next());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RandomizerNext);

void RandomizerNextFloat(benchmark::State& state) {
    qv::Randomizer random(12345);
    for (auto _ : state) benchmark::DoNotOptimize(random.NextFloat());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RandomizerNextFloat);

// Keeps the console output and remembers each benchmark's draws per second for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rates;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) rates[run.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto base = reporter.rates.find("BaselineMt19937");
    if (base == reporter.rates.end() || base->second <= 0) return 0;
    std::printf("\n%-24s %14s %8s\n", "draws", "per second", "ratio");
    for (const auto& [name, rate] : reporter.rates)
        std::printf("%-24s %14.3e %8.3f\n", name.c_str(), rate, rate / base->second);
    benchmark::Shutdown();
    return 0;
}

// Runs the benchmarks of a program and prints each one's time per iteration beside its ratio to a baseline
// measured in the same run, so a figure reads the same on a fast and a slow machine.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qv::bench {

class TimeRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;  // per iteration

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.iterations > 0) seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

// `unit` heads the time column; `scale` turns seconds into it (1e6 for µs); `decimals` of each time.
inline int RunWithTimeRatios(int argc, char** argv, const std::string& baseline, const char* unit, double scale,
                             int decimals) {
    benchmark::Initialize(&argc, argv);
    TimeRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto base = reporter.seconds.find(baseline);
    if (base == reporter.seconds.end() || base->second <= 0) return 0;
    std::printf("\n%-28s %12s %10s\n", "", unit, "ratio");
    for (const auto& [name, time] : reporter.seconds)
        std::printf("%-28s %12.*f %10.1f\n", name.c_str(), decimals, time * scale, time / base->second);
    benchmark::Shutdown();
    return 0;
}

}  // namespace qv::bench

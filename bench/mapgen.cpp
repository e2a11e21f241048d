// Generation time of a level's topology (goal: well under 10 ms, it runs while the wipe covers the screen),
// against a trivial baseline measured in the same run: one sweep over a work grid the size of the
// generator's. Prints each as a ratio of the baseline and in milliseconds.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

#include "TimeRatio.h"
#include "support/IdleStateLinks.h"
#include "world/MapGenerator.h"

namespace {

using namespace qv;

void BaselineGridSweep(benchmark::State& state) {
    static std::array<std::array<RoomType, MapGenerator::GridSize>, MapGenerator::GridSize> grid;
    for (auto _ : state) {
        for (auto& column : grid) column.fill(RoomType::Empty);
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BaselineGridSweep);

// Default parameters (no catalog file in the folder), a new seed per level.
void GenerateLevel(benchmark::State& state) {
    // The generator is made once and keeps references: what it reads must outlive every run of this benchmark.
    static Randomizer random(1);
    static test::IdleStateLinks neighbours;
    static GameStates states(neighbours.Plug());
    static RoomCatalog rooms("");
    static MapGenerator generator("", random, states, rooms);
    int seed = 1;
    const bool challenge = state.range(1) != 0;
    for (auto _ : state) {
        random.Reseed(seed++);
        Grid<RoomType> level = generator.GenerateTopology(0, int(state.range(0)), 2, challenge, challenge);
        benchmark::DoNotOptimize(level.At(0, 0));
    }
}
BENCHMARK(GenerateLevel)->Args({12, 0})->Args({25, 1})->Args({40, 1});

}  // namespace

int main(int argc, char** argv) {
    return qv::bench::RunWithTimeRatios(argc, argv, "BaselineGridSweep", "ms per run", 1e3, 4);
}

// The soak test: seeded runs of the whole game, each in a process of its own with a fresh home folder, several
// at a time, either a fixed number of seeds or until a wall-clock budget is spent. Prints one line per run and the
// gameplay step time per world, and at the end which seeds it played (and which of them the clock cut short, and
// which hung);
// fails when a run broke a rule, crashed, seemed soft-locked or found no way on, naming the seed so that it can be
// played again:
//
//   soak --runs 60 --jobs 2              seeds 1 to 60, each to its full game time: the same verdict on any machine
//   soak --seconds 180 --jobs 2          as many seeds as a wall-clock budget allows, the last ones cut short
//   soak --seed 17 --game-seconds 600    one run, in this process (what the driver starts for each seed)
//   soak --replay 17 --game-seconds 120  the seed played twice, side by side: both runs must go step for step alike
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "soak/SoakRun.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    long Seed = -1;            // one run in this process when set
    double Seconds = 180;      // the driver's wall-clock budget
    long Runs = 0;             // a fixed number of seeds instead, none cut short
    int Jobs = 2;
    long FirstSeed = 1;
    double GameSeconds = 600;  // per run
    double WallSeconds = 0;    // one run's own wall-clock limit (0: none)
    double HangSeconds = 60;   // a step of one run that lasts this long has hung
    long Replay = -1;          // the seed to play twice and compare
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        char* end = nullptr;
        const char* value = argv[++i];
        const double number = std::strtod(value, &end);
        if (end == value || *end != '\0' || !(number >= 0) || number > 1e9) return false;
        if (arg == "--seed") options.Seed = long(number);
        else if (arg == "--seconds") options.Seconds = number;
        else if (arg == "--runs") options.Runs = long(number);
        else if (arg == "--jobs") options.Jobs = std::max(1, int(number));
        else if (arg == "--first-seed") options.FirstSeed = long(number);
        else if (arg == "--game-seconds") options.GameSeconds = number;
        else if (arg == "--wall-seconds") options.WallSeconds = number;
        else if (arg == "--replay") options.Replay = long(number);
        else if (arg == "--hang-seconds") options.HangSeconds = number;
        else return false;
    }
    return true;
}

constexpr int HungStatus = 4;

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// Watches the run from beside it: a step that has not ended in `seconds` of wall time (a level load that hangs, a
// loop without end) is reported as hung, to the report and stdout, and the process ends at once, as the run's own
// thread never will. A run cut short by the wall clock ends between two steps and is never taken for one.
std::thread Watch(const qv::SoakProgress& progress, const std::atomic<bool>& done, uint32_t seed, double seconds,
                  const std::filesystem::path& report) {
    return std::thread([&progress, &done, seed, seconds, report] {
        int64_t steps = progress.Steps;
        auto since = Clock::now();
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (progress.Steps != steps) {
                steps = progress.Steps;
                since = Clock::now();
                continue;
            }
            if (std::chrono::duration<double>(Clock::now() - since).count() < seconds) continue;
            const std::string line =
                "seed " + std::to_string(seed) + ": HUNG, " +
                std::to_string(int(progress.GameSeconds)) + " s of game time -- " +
                (progress.Loading ? "a load" : "a step") + " had not ended after " +
                Seconds(seconds) + " s [step " + std::to_string(steps + 1) + ", tileset " +
                std::to_string(progress.Tileset) + "]\n";
            if (!report.empty()) std::ofstream(report) << line;
            std::fputs(line.c_str(), stdout);
            std::fflush(stdout);
            std::_Exit(HungStatus);
        }
    });
}

// One run here; its report goes to "soak-report.txt" in the home folder the driver made for it, and stdout.
int RunOne(const Options& options) {
    // Started by hand: a home folder of its own, so that the player's saves are never touched.
    std::filesystem::path ownHome;
    if (!std::getenv("QV_SOAK_CHILD")) {
        char pattern[] = "/tmp/quillvane-soak-XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        ownHome = pattern;
        setenv("HOME", pattern, 1);
    }
    qv::SoakBudget budget;
    budget.GameSeconds = options.GameSeconds;
    // One seed in four is a new player's (the slides, the tutorial, world 1); the others start from a save whose
    // player has been through the tutorial, in the worlds in turn, and half of all seeds play with the
    // invulnerability assist, which takes them through the worlds' bosses and their portals. A run from the sixth
    // world is a post-game one, which goes on to the last.
    constexpr int Worlds[] = {0, 2, 3, 5, 6};
    budget.ReturningPlayer = options.Seed % 4 != 1;
    budget.Invulnerable = options.Seed % 2 == 0;
    if (budget.ReturningPlayer) budget.StartTileset = Worlds[(options.Seed + 3) % 5];
    budget.PostGame = budget.ReturningPlayer && budget.StartTileset == 6;
    if (budget.Invulnerable) budget.GameSeconds *= 3;  // it fights on where the others die: give it the time
    budget.Deadline = options.WallSeconds > 0
                          ? Clock::now() + std::chrono::milliseconds(long(options.WallSeconds * 1000))
                          : Clock::time_point::max();
    const auto seed = uint32_t(options.Seed);
    // QV_SOAK_STALL=seed:step, for the soak's own test: that step of that seed's run never ends.
    if (const char* stall = std::getenv("QV_SOAK_STALL")) {
        long stallSeed = -1, stallStep = -1;
        if (std::sscanf(stall, "%ld:%ld", &stallSeed, &stallStep) == 2 && stallSeed == options.Seed)
            budget.StallAtStep = stallStep;
    }
    // QV_SOAK_EXIT=seed:step, for the soak's own test: at that step of that seed's run the game ends its own loop.
    if (const char* exit = std::getenv("QV_SOAK_EXIT")) {
        long exitSeed = -1, exitStep = -1;
        if (std::sscanf(exit, "%ld:%ld", &exitSeed, &exitStep) == 2 && exitSeed == options.Seed)
            budget.ExitAtStep = exitStep;
    }
    const char* home = std::getenv("HOME");
    const std::filesystem::path reportFile = home ? std::filesystem::path(home) / "soak-report.txt" : "";
    qv::SoakProgress progress;
    std::atomic<bool> done = false;
    std::thread watch = Watch(progress, done, seed, options.HangSeconds, reportFile);
    const qv::SoakOutcome outcome = qv::RunSoak(seed, budget, progress);
    done = true;
    watch.join();
    std::ostringstream report;
    report << outcome.Summary(seed) << '\n';
    for (const auto& [tileset, times] : outcome.StepTimes)
        report << "steps " << tileset << ' ' << times.Steps << ' ' << times.Seconds << ' ' << times.MaxSeconds << ' '
               << times.OverBudget << '\n';
    std::ostringstream trail;  // for the report file only: too long to read
    for (size_t second = 0; second < outcome.Trail.size(); ++second)
        trail << "trail " << second << ' ' << std::hex << outcome.Trail[second] << std::dec << '\n';
    if (!reportFile.empty()) std::ofstream(reportFile) << report.str() << trail.str();
    std::fputs(report.str().c_str(), stdout);
    std::fflush(stdout);
    std::error_code ignored;
    if (!ownHome.empty()) std::filesystem::remove_all(ownHome, ignored);
    switch (outcome.Result) {
        case qv::SoakOutcome::Kind::Finished: return 0;
        case qv::SoakOutcome::Kind::Failure: return 1;
        case qv::SoakOutcome::Kind::SoftLock: return 2;
        case qv::SoakOutcome::Kind::DeadEnd: return 3;  // and HungStatus from the watch
    }
    return 1;
}

struct Child {
    long Seed;
    std::filesystem::path Home;
};

struct Totals {
    std::map<int, qv::SoakStepTimes> Times;
    std::vector<std::string> Findings;
    int Runs = 0;
    std::vector<long> CutShort;  // seeds the wall clock stopped before their game time was played
    std::vector<long> Hung;      // seeds stopped by a step that never ended
};

std::string Tail(const std::filesystem::path& file, size_t lines) {
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    std::string out;
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "    " + all[i] + '\n';
    return out;
}

void Collect(const Child& child, int status, Totals& totals) {
    ++totals.Runs;
    std::ifstream in(child.Home / "soak-report.txt");
    std::string summary;
    std::getline(in, summary);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string word;
        int tileset = 0;
        qv::SoakStepTimes t;
        if (fields >> word >> tileset >> t.Steps >> t.Seconds >> t.MaxSeconds >> t.OverBudget && word == "steps") {
            qv::SoakStepTimes& sum = totals.Times[tileset];
            sum.Steps += t.Steps, sum.Seconds += t.Seconds, sum.MaxSeconds = std::max(sum.MaxSeconds, t.MaxSeconds);
            sum.OverBudget += t.OverBudget;
        }
    }
    std::string finding;
    if (WIFSIGNALED(status))
        finding = "seed " + std::to_string(child.Seed) + ": CRASH, signal " + std::to_string(WTERMSIG(status)) +
                  (summary.empty() ? "" : " (" + summary + ")");
    else if (summary.empty())
        finding = "seed " + std::to_string(child.Seed) + ": ended with status " +
                  std::to_string(WEXITSTATUS(status)) + " and no report";
    else if (WEXITSTATUS(status) >= 1 && WEXITSTATUS(status) <= HungStatus)  // failure, soft-lock, dead end, hung
        finding = summary;
    else if (WEXITSTATUS(status) != 0)  // the run itself was fine: a sanitizer spoke at the exit, say
        finding = summary + " -- but the process ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) == HungStatus) totals.Hung.push_back(child.Seed);
    else if (summary.find(qv::SoakOutcome::CutShortNote) != std::string::npos) totals.CutShort.push_back(child.Seed);
    std::printf("%s\n", summary.empty() ? finding.c_str() : summary.c_str());
    if (!finding.empty()) {
        std::printf("  its last output:\n%s", Tail(child.Home / "soak-output.txt", 30).c_str());
        totals.Findings.push_back(finding);
    }
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(child.Home, ignored);
}

pid_t Start(const char* self, long seed, const Options& options, double wallSeconds, std::filesystem::path& home) {
    char pattern[] = "/tmp/quillvane-soak-XXXXXX";
    if (!mkdtemp(pattern)) return -1;
    home = pattern;
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("HOME", home.c_str(), 1);
    setenv("QV_SOAK_CHILD", "1", 1);
    const std::string output = (home / "soak-output.txt").string();
    if (std::freopen(output.c_str(), "w", stdout) && std::freopen(output.c_str(), "a", stderr)) {
        const std::string seedText = std::to_string(seed), game = std::to_string(options.GameSeconds),
                          wall = std::to_string(wallSeconds), hang = std::to_string(options.HangSeconds);
        execl(self, self, "--seed", seedText.c_str(), "--game-seconds", game.c_str(), "--wall-seconds", wall.c_str(),
              "--hang-seconds", hang.c_str(), static_cast<char*>(nullptr));
    }
    std::_Exit(127);
}

// The report's trail: the run's fold at the end of each second of game time.
std::vector<std::string> TrailOf(const std::filesystem::path& report) {
    std::ifstream in(report);
    std::vector<std::string> trail;
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("trail ")) trail.push_back(line.substr(line.find(' ', 6) + 1));
    return trail;
}

// Plays the seed in two processes at once, so that each sees the other's load on the machine, and compares them
// second by second: a seed stands for one game only if what it plays depends on nothing else.
int Replay(const Options& options, const char* self) {
    std::printf("soak: seed %ld twice, %.0f s of game time each\n", options.Replay, options.GameSeconds);
    std::fflush(stdout);
    Child runs[2];
    std::map<pid_t, int> running;
    for (int i = 0; i < 2; ++i) {
        runs[i].Seed = options.Replay;
        const pid_t pid = Start(self, options.Replay, options, 0, runs[i].Home);
        if (pid < 0) {
            std::fprintf(stderr, "soak: cannot start a run: %s\n", std::strerror(errno));
            return 1;
        }
        running.emplace(pid, i);
    }
    std::vector<std::string> trails[2];
    Totals totals;
    bool crashed = false;
    while (!running.empty()) {
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        const auto it = running.find(done);
        if (it == running.end()) continue;
        crashed = crashed || WIFSIGNALED(status);
        trails[it->second] = TrailOf(runs[it->second].Home / "soak-report.txt");
        Collect(runs[it->second], status, totals);  // prints the run's line, and its last output on a finding
        running.erase(it);
    }
    if (crashed || trails[0].empty()) {
        std::printf("soak: the runs did not both report a trail\n");
        return 1;
    }
    const size_t common = std::min(trails[0].size(), trails[1].size());
    for (size_t second = 0; second < common; ++second)
        if (trails[0][second] != trails[1][second]) {
            std::printf("soak: seed %ld played differently the second time from game second %zu on\n", options.Replay,
                        second);
            return 1;
        }
    if (trails[0].size() != trails[1].size()) {
        std::printf("soak: seed %ld ran %zu s once and %zu s the other time\n", options.Replay, trails[0].size(),
                    trails[1].size());
        return 1;
    }
    std::printf("soak: seed %ld played the same %zu s twice\n", options.Replay, common);
    return totals.Findings.empty() ? 0 : 1;
}

int Drive(const Options& options, const char* self) {
    const bool fixed = options.Runs > 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(long(options.Seconds * 1000));
    std::map<pid_t, Child> running;
    Totals totals;
    long seed = options.FirstSeed;
    if (fixed)
        std::printf("soak: seeds %ld to %ld on %d processes, %.0f s of game time per run\n", seed,
                    seed + options.Runs - 1, options.Jobs, options.GameSeconds);
    else
        std::printf("soak: %.0f s on %d processes, up to %.0f s of game time per run, from seed %ld\n",
                    options.Seconds, options.Jobs, options.GameSeconds, seed);
    std::fflush(stdout);
    for (;;) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        // A run shorter than a few seconds would not get past the title.
        while ((fixed ? seed < options.FirstSeed + options.Runs : left > 10) && int(running.size()) < options.Jobs) {
            Child child{seed++, {}};
            const pid_t pid = Start(self, child.Seed, options, fixed ? 0 : left, child.Home);
            if (pid < 0) {
                std::fprintf(stderr, "soak: cannot start a run: %s\n", std::strerror(errno));
                return 1;
            }
            running.emplace(pid, child);
        }
        if (running.empty()) break;
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        Collect(it->second, status, totals);
        running.erase(it);
    }

    // Which seeds were played, so that a finding-free run can be told apart from the ones before and after it.
    std::printf("\nsoak: %d runs, seeds %ld to %ld", totals.Runs, options.FirstSeed, seed - 1);
    if (!totals.CutShort.empty()) {
        std::sort(totals.CutShort.begin(), totals.CutShort.end());
        std::printf(" (cut short by the clock, %zu:", totals.CutShort.size());
        for (long cut : totals.CutShort) std::printf(" %ld", cut);
        std::printf(")");
    }
    if (!totals.Hung.empty()) {
        std::sort(totals.Hung.begin(), totals.Hung.end());
        std::printf(" (hung, %zu:", totals.Hung.size());
        for (long hung : totals.Hung) std::printf(" %ld", hung);
        std::printf(")");
    }
    // The longest steps of a loaded machine are mostly the scheduler's; the share over 1 ms says more.
    std::printf("\n%-10s %12s %14s %14s %12s\n", "tileset", "steps", "mean step us", "longest us", "over 1 ms");
    for (const auto& [tileset, t] : totals.Times)
        if (t.Steps > 0)
            std::printf("%-10d %12lld %14.1f %14.1f %12lld\n", tileset, static_cast<long long>(t.Steps),
                        t.Seconds / double(t.Steps) * 1e6, t.MaxSeconds * 1e6, static_cast<long long>(t.OverBudget));
    if (totals.Findings.empty()) {
        std::printf("soak: nothing found\n");
        return 0;
    }
    std::printf("soak: %zu finding(s):\n", totals.Findings.size());
    for (const std::string& f : totals.Findings) std::printf("  %s\n", f.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--runs N | --seconds S] [--jobs N] [--first-seed N] [--game-seconds S]\n"
                     "           [--hang-seconds S]\n"
                     "       %s --seed N [--game-seconds S] [--wall-seconds S] [--hang-seconds S]\n"
                     "       %s --replay N [--game-seconds S]\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    // The content is read from beside the program, wherever it was started.
    std::error_code ec;
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) std::filesystem::current_path(self.parent_path(), ec);
    if (options.Seed >= 0) return RunOne(options);
    if (options.Replay >= 0) return Replay(options, ec ? argv[0] : self.c_str());
    return Drive(options, ec ? argv[0] : self.c_str());
}

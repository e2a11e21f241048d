// One seeded soak run: the game object as the program builds it, on the recording back end with the sound off,
// played by SoakPolicy from the title for a budget of game time. Every step checks what must always hold; the
// first breach ends the run with a finding.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv {

struct SoakStepTimes {
    double Seconds = 0, MaxSeconds = 0;  // of the gameplay steps, summed and the longest
    int64_t Steps = 0;
    int64_t OverBudget = 0;              // steps longer than a millisecond
};

struct SoakOutcome {
    // A dead end: the player found no way on (a hub visit or a cleared room with every door shut too long), which
    // is the game's fault or the player's, and either way stops the run short of what it was to test.
    enum class Kind { Finished, Failure, SoftLock, DeadEnd } Result = Kind::Finished;
    std::string Finding;                 // what broke, where (empty when finished)
    std::string Note;                    // why a finished run ended before its budget
    // The budget's game time ended on a state not yet settled (a room uncleared a while, play stopped): the run
    // played on past it, from this second, until it settled or reached its limit; and why.
    double PlayedOnFrom = 0;
    std::string PlayedOnFor;
    bool Returning = false;              // started from a returning player's save
    bool Invulnerable = false;           // with the invulnerability assist
    int StartTileset = 0;                // the world New Game starts in
    bool PostGame = false;
    int64_t Steps = 0;                   // logic steps of the whole run
    double GameSeconds = 0;              // of those steps
    std::vector<int> Levels;             // the tileset of each level entered, in order
    int RoomsEntered = 0;
    std::map<int, SoakStepTimes> StepTimes;  // by tileset
    // What the run went through, folded step by step (the screen, the presses, the player, the enemies, the
    // money): the fold as it stood at the end of each second of game time. Two runs of a seed agree on every one.
    std::vector<uint64_t> Trail;

    std::string Summary(uint32_t seed) const;  // one line
    static constexpr const char* CutShortNote = "cut short by the wall clock";
};

// How far a run has got, for a watch on another thread: a step that does not end (a load that hangs, a loop
// without end) stops the run's thread, and only a watch from outside it can say so.
struct SoakProgress {
    std::atomic<int64_t> Steps{0};     // steps ended
    std::atomic<double> GameSeconds{0};  // of those steps
    std::atomic<bool> Loading{false};  // a level load is under way in the current step
    std::atomic<int> Tileset{0};
};

struct SoakBudget {
    double GameSeconds = 600;                         // the run ends after this much game time
    std::chrono::steady_clock::time_point Deadline;   // or at this moment, whichever comes first
    double SoftLockSeconds = 450;                     // a room left uncleared this long is reported (a random
                                                      // player once took over 300 s to corner a wandering enemy
                                                      // in a wide arena and then cleared it)
    // A random player does not find its way round a maze of walls: every this long uncleared, it is set down
    // beside the nearest fighter, so that only a fighter no blow can reach is reported as a soft-lock.
    double GuideSeconds = 150;
    double StuckScreenSeconds = 180;                  // off play this long (load, wipe, title, paused) too
    double HubSeconds = 60;                           // a hub visit this long is a dead end: no way on found
    double DeadEndSeconds = 120;                      // so is a cleared room with every door shut this long
    int ShuttleEntries = 40;                          // entries in a row between the same two rooms are reported
    // A save whose player already started a game: New Game skips the slides and the tutorial, straight to world 1.
    bool ReturningPlayer = false;
    bool Invulnerable = false;  // the invulnerability assist on, so that the run reaches the later worlds and bosses
    // A returning player's New Game, and every run after a death, starts in this world rather than the first.
    int StartTileset = 0;
    bool PostGame = false;  // the run is a post-game one: the sixth world's portal leads on to the last
    // For a test of the soak itself: this step never ends, as a hung one would not (-1: none).
    int64_t StallAtStep = -1;
    // For a test of the soak itself: at this step the game is asked to end its loop, as the title's Exit does (-1:
    // never).
    int64_t ExitAtStep = -1;
};

// Runs the whole game once in this process (its singletons are the process's: one run per process), telling
// `progress` of each step.
SoakOutcome RunSoak(uint32_t seed, const SoakBudget& budget, SoakProgress& progress);

}  // namespace qv

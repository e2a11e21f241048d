// One seeded soak run: the game object as the program builds it, on the recording back end with the sound off,
// played by SoakPolicy from the title for a budget of game time. Every step checks what must always hold; the
// first breach ends the run with a finding.
#pragma once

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
    enum class Kind { Finished, Failure, SoftLock } Result = Kind::Finished;
    std::string Finding;                 // what broke, where (empty when finished)
    std::string Note;                    // why a finished run ended before its budget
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

struct SoakBudget {
    double GameSeconds = 600;                         // the run ends after this much game time
    std::chrono::steady_clock::time_point Deadline;   // or at this moment, whichever comes first
    double SoftLockSeconds = 450;                     // a room left uncleared this long is reported (a random
                                                      // player once took over 300 s to corner a wandering enemy
                                                      // in a wide arena and then cleared it)
    // A random player does not find its way round a maze of walls: every this long uncleared, it is set down
    // beside the nearest fighter, so that only a fighter no blow can reach is reported as a soft-lock.
    double GuideSeconds = 150;
    double StuckScreenSeconds = 180;                  // off the play screen this long (load, wipe, title) too
    double HubSeconds = 60;                           // a hub visit this long ends the run: it found no way on
    double DeadEndSeconds = 120;                     // so does a cleared room with every door shut this long
    int ShuttleEntries = 40;                          // entries in a row between the same two rooms are reported
    // A save whose player already started a game: New Game skips the slides and the tutorial, straight to world 1.
    bool ReturningPlayer = false;
    bool Invulnerable = false;  // the invulnerability assist on, so that the run reaches the later worlds and bosses
    // A returning player's New Game, and every run after a death, starts in this world rather than the first.
    int StartTileset = 0;
    bool PostGame = false;  // the run is a post-game one: the sixth world's portal leads on to the last
};

// Runs the whole game once in this process (its singletons are the process's: one run per process).
SoakOutcome RunSoak(uint32_t seed, const SoakBudget& budget);

}  // namespace qv

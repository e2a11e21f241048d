// What the end-to-end runs share. A run builds the real game as the program does and plays it in a stepped run
// (Game::RunStepped): one fixed step per frame whatever the wall time, the loading tasks waited for, the random
// source seeded, and the player's presses queued as an input script at frame numbers. So a run reaches each of
// its milestones at the same frame on a loaded machine as on a quiet one, and its budgets count frames.
//
// Presses are written in xdotool's words ("xdotool keydown d; sleep 0.2; xdotool keyup d", "xdotool mousemove
// --window $w 300 200; xdotool click 1"): a sleep is so many frames (1/60 s each), and each command is queued in
// the script after the ones before it.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/QuillvaneGame.h"
#include "app/Screens.h"
#include "platform/InputScript.h"
#include "platform/MathTypes.h"

namespace qv {
class GraphicsDevice;
class LevelPlayer;
}  // namespace qv

namespace qv::test {

inline constexpr int StepsPerSecond = 60;

// ---- The stepped run -----------------------------------------------------------------------------------------

// The presses of a run. While a run is stepped (StepRun::Play), Send queues into its script.
class StepRun {
public:
    static constexpr int32_t Seed = 46;  // of the game's random source, the same for every run

    // Plays `game` (built as the program builds it) stepped to its end: the seed set, the loading tasks of the game
    // and the title waited for, the window focused and the pointer over it at the first frame, then the script.
    static void Play(QuillvaneGame& game);
    static InputScript& Script();  // the running run's; throws when none runs
    static int64_t Frame();         // the frame being run; after a run, its last (-1 before any)
    static bool Busy();             // presses wait in the script
};

// Queues the presses `action` (in xdotool's words, above) from the next frame on, after what the script holds.
void Send(const std::string& action);

// The presses as scripted events from `start`: each with its frame. Throws on a word it does not know.
struct TimedEvent {
    int64_t Frame;
    ScriptedEvent Event;
};
std::vector<TimedEvent> ParsePresses(const std::string& action, int64_t start);

// ---- The title's doubles --------------------------------------------------------------------------------------

// The title's part in a new game: after a few steps it closes the wipe and asks for the run.
struct NewGameTitle : ITitleScreen {
    int Updates = 0;
    bool Requested = false;
    void Load() override {}
    void Update(float, bool) override;
    void Draw(SpriteBatch&) override {}
    bool ResquestNewGame() const override { return Requested; }
    bool InOptions() const override { return false; }
    void Reset() override { Requested = false; }
};

// The title's part for a player at the keys: the first key pressed on it engages the keyboard and the mouse as
// the player's device (as the real title does), then it asks for the run. The player presses Return every half
// second until then.
struct EngagingTitle : ITitleScreen {
    bool Engaged = false, Requested = false;
    int Updates = 0;
    void Load() override {}
    void Update(float, bool) override;
    void Draw(SpriteBatch&) override {}
    bool ResquestNewGame() const override { return Requested; }
    bool InOptions() const override { return false; }
    void Reset() override { Requested = false; }
};

// ---- The window's picture ------------------------------------------------------------------------------------

struct Picture {
    int Width = 0, Height = 0;
    std::vector<Color> Pixels;  // rows top first
    Color At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
    uint64_t Checksum() const;  // of the colours, to compare two runs' pictures
};

// Pixels that differ between two pictures of the same size (0 when the sizes differ).
int Changed(const Picture& a, const Picture& b);
// Colours alike but for their alpha (a read-back picture has none to compare).
bool Same(Color a, Color b);
// Pixels of a rectangle of the pictures that differ between the two / that have the colour `c`.
int Changed(const Picture& a, const Picture& b, Rectangle area);
int Count(const Picture& p, Rectangle area, Color c);

// The picture as a PPM at the path the environment variable names plus the suffix, for whoever wants to look.
void SavePicture(const char* variable, const Picture& picture, const std::string& suffix);

// The world drawn into a canvas-sized target (with its menus when asked, then what `over` draws) and read back.
Picture DrawWorldScene(GraphicsDevice& device, bool withMenus = false,
                       const std::function<void(SpriteBatch&)>& over = {});

// The whole window as the player sees it.
Picture ReadWindow(GraphicsDevice& device);

// ---- Trails --------------------------------------------------------------------------------------------------

// What a run did, with the frame of each line: its milestones (rooms, phases) and its last steps, printed by its
// failure message, so that a run missing its goal says where it was.
class Trail {
public:
    void Mark(int64_t frame, const std::string& line) { Keep(_marks, 40, frame, line); }
    void Add(int64_t frame, const std::string& line) { Keep(_steps, 16, frame, line); }
    std::string Text() const;
    // For whoever compares runs: the trail on the standard output when QV_TRAIL is set, passed or not.
    void ShowIfAsked() const;

private:
    static void Keep(std::deque<std::string>& lines, size_t keep, int64_t frame, const std::string& line);
    std::deque<std::string> _marks, _steps;
};

// ---- A run from a new game ----------------------------------------------------------------------------------

// What the program sets up before it builds the game (the tuning, the run view), without sound; runs start in
// world 1 with no life assist and in English, whatever an earlier run in this process chose.
void PrepareGame();
// The same for a player who has been through the tutorial: New Game starts world 1.
void PrepareNewRun();
// The same for a player who has never played: no save on disk nor in the process's game state, no device engaged,
// the default keys and the title at its press-a-key screen, whatever an earlier run in this process left (the
// save folder is the one fixed by the process's first home).
void PrepareFreshPlayer();

// Plays `game` stepped (StepRun::Play) from its title into the world.
struct NewRunScreens {
    ITitleScreen* Title = nullptr;        // null: a NewGameTitle
    IGameoverScreen* Gameover = nullptr;  // null: none
    bool Saves = false;                   // whether the run's save points write the save, as the program's do
};
void PlayNewRun(QuillvaneGame& game, NewRunScreens screens = {});

// The game of a run in the world, ended after `seconds` of frames (the run's checks then say what is missing).
// With `engage`, a press engages the player's device as the real title does on its first press.
class WorldRunGame : public QuillvaneGame {
public:
    explicit WorldRunGame(int seconds, bool engage = true) : _lastFrame(int64_t(seconds) * StepsPerSecond), _engage(engage) {}

protected:
    void Update(const GameTime& time) override;
    // Whether the world shown can be played: the window holds the focus and play is not paused. A pause taken
    // meanwhile (play pauses itself in an inactive window) is closed with Escape, once a second by `frames`.
    bool InPlay(int frames) const;
    // The level's player once the level is up and the wipe shows it; null before.
    static LevelPlayer* ShownLevel();
    Picture DrawScene(bool withMenus = false, const std::function<void(SpriteBatch&)>& over = {}) {
        return DrawWorldScene(*Device(), withMenus, over);
    }

private:
    int64_t _lastFrame;
    bool _engage;
};

// A new player's home folder (no save, no settings), made HOME for the rest of the process; empty when it cannot
// be made.
std::filesystem::path FreshHome(const std::string& name);

}  // namespace qv::test

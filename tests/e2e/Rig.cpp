#include "Rig.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "gfx/TextRenderer.h"
#include "gfx/TextureManager.h"
#include "app/QuillvaneGame.h"
#include "app/Randomizer.h"
#include "app/TransitionManager.h"
#include "input/InputManager.h"
#include "platform/GlBackend.h"
#include "platform/Graphics.h"
#include "app/SaveDirectoryHelper.h"
#include "app/SystemHelper.h"
#include "screens/TitleScreenManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "support/TestLanguage.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv::test {

namespace {

InputScript* running = nullptr;  // the script of the run being stepped
int64_t lastFrame = -1;          // the last frame of the run that ended

// Where the test X server's pointer starts (the middle of its 1920x1080 screen), over the window at its corner.
constexpr Point StartingPointer{960, 540};

// A loading task run off the game thread as the game runs it, and waited for before the step goes on.
std::thread RunAndWait(std::function<void()> task) {
    std::thread worker(std::move(task));
    worker.join();
    return {};
}

Keys KeyNamed(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Keys(int32_t(Keys::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Keys(int32_t(Keys::D0) + (name[0] - '0'));
    static const std::pair<const char*, Keys> named[] = {
        {"space", Keys::Space}, {"Return", Keys::Enter},  {"Escape", Keys::Escape},     {"Tab", Keys::Tab},
        {"Shift_L", Keys::LeftShift}, {"Up", Keys::Up},   {"Down", Keys::Down},         {"Left", Keys::Left},
        {"Right", Keys::Right}, {"BackSpace", Keys::Back}, {"Delete", Keys::Delete},    {"F2", Keys::F2},
    };
    for (const auto& [word, key] : named)
        if (name == word) return key;
    throw std::invalid_argument("no key named \"" + name + "\"");
}

int64_t FramesOf(const std::string& seconds) { return int64_t(std::lround(std::stod(seconds) * StepsPerSecond)); }

// Queues presses from a cursor frame. A key (or button) let go and pressed again in one frame would never read as
// let go: the press waits for the next frame.
class PressWriter {
public:
    explicit PressWriter(int64_t start) : _at(start) {}
    std::vector<TimedEvent> Events;

    void Sleep(const std::string& seconds) { _at += FramesOf(seconds); }
    void Key(Keys key, bool down) { Put(ScriptedEvent::KeyEvent(key, down)); }
    void Button(int button, bool down) { Put(ScriptedEvent::ButtonEvent(button, down)); }
    void Move(int x, int y) { Put(ScriptedEvent::Move({x, y})); }
    void Focus() { Put(ScriptedEvent::Focus(true)); }
    void NextFrame() { ++_at; }

private:
    void Put(const ScriptedEvent& e) {
        for (const TimedEvent& t : Events)
            if (t.Frame == _at && Opposes(t.Event, e)) {
                ++_at;
                break;
            }
        Events.push_back({_at, e});
    }
    static bool Opposes(const ScriptedEvent& up, const ScriptedEvent& down) {
        using K = ScriptedEvent::Kind;
        if (up.What == K::KeyUp && down.What == K::KeyDown) return up.Key == down.Key;
        return up.What == K::ButtonUp && down.What == K::ButtonDown && up.Button == down.Button;
    }
    int64_t _at;
};

bool IsCommand(const std::string& word) {
    for (const char* c : {"keydown", "keyup", "key", "click", "mousedown", "mouseup", "mousemove", "sleep",
                          "windowfocus", "search"})
        if (word == c) return true;
    return false;
}

// One xdotool invocation's words: its commands one after another, each with its arguments.
void ParseXdotool(const std::vector<std::string>& words, PressWriter& out) {
    size_t i = 1;
    auto arguments = [&] {
        std::vector<std::string> args;
        while (i < words.size() && !IsCommand(words[i])) args.push_back(words[i++]);
        return args;
    };
    while (i < words.size()) {
        const std::string command = words[i++];
        std::vector<std::string> args = arguments();
        if (command == "keydown" || command == "keyup") {
            for (const std::string& k : args) out.Key(KeyNamed(k), command == "keydown");
        } else if (command == "key") {
            for (const std::string& k : args) out.Key(KeyNamed(k), true);
            out.NextFrame();
            for (const std::string& k : args) out.Key(KeyNamed(k), false);
        } else if (command == "click" || command == "mousedown" || command == "mouseup") {
            if (args.size() != 1) throw std::invalid_argument(command + " takes one button");
            const int button = std::stoi(args[0]);
            if (command != "mouseup") out.Button(button, true);
            if (command == "click") out.NextFrame();
            if (command != "mousedown") out.Button(button, false);
        } else if (command == "mousemove") {
            if (!args.empty() && args[0] == "--window") args.erase(args.begin(), args.begin() + std::min<size_t>(2, args.size()));
            if (args.size() != 2) throw std::invalid_argument("mousemove takes a point");
            out.Move(std::stoi(args[0]), std::stoi(args[1]));
        } else if (command == "sleep") {
            if (args.size() != 1) throw std::invalid_argument("sleep takes seconds");
            out.Sleep(args[0]);
        } else if (command == "windowfocus") {
            out.Focus();
        } else {
            throw std::invalid_argument("xdotool " + command + " has no place in a script");
        }
    }
}

std::vector<std::string> Words(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

std::vector<TimedEvent> ParsePresses(const std::string& action, int64_t start) {
    PressWriter out(start);
    std::istringstream commands(action);
    for (std::string command; std::getline(commands, command, ';');) {
        const std::vector<std::string> words = Words(command);
        if (words.empty() || words[0] == "true" || words[0] == ":") continue;
        if (words[0] == "sleep" && words.size() == 2) out.Sleep(words[1]);
        else if (words[0] == "xdotool") ParseXdotool(words, out);
        else throw std::invalid_argument("\"" + command + "\" has no place in a script");
    }
    return std::move(out.Events);
}

// ---- The stepped run ----

void StepRun::Play(QuillvaneGame& game) {
    if (running) throw std::logic_error("one stepped run at a time");
    InputScript script;
    script.At(0, ScriptedEvent::Focus(true));
    script.At(0, ScriptedEvent::Move(StartingPointer));
    Randomizer::Instance().Reseed(Seed);
    game.SetLoadingRunner(RunAndWait);
    TitleScreenManager::Instance().SetLoadingRunner([](std::function<void()> task) { RunAndWait(std::move(task)); });
    running = &script;
    struct Stop {
        ~Stop() {
            lastFrame = running->Frame();
            running = nullptr;
            // The run's window and its device are gone with it: textures it left loaded would be drawn, disposed, by
            // the next run in this process, and so would the glyphs its last step queued for a frame never drawn.
            TextureManager::Instance().Unload(true);
            TextRenderer::Instance().Flush();
        }
    } stop;
    game.RunStepped(script);
}

InputScript& StepRun::Script() {
    if (!running) throw std::logic_error("presses sent with no stepped run");
    return *running;
}

int64_t StepRun::Frame() { return running ? running->Frame() : lastFrame; }

bool StepRun::Busy() { return running && running->Pending(); }

void Send(const std::string& action) {
    InputScript& script = StepRun::Script();
    const int64_t start = std::max(script.Frame() + 1, script.LastPendingFrame() + 1);
    for (const TimedEvent& t : ParsePresses(action, start)) script.At(t.Frame, t.Event);
}

// ---- Titles ----

void NewGameTitle::Update(float, bool) {
    if (++Updates == 5) {
        Requested = true;
        TransitionManager::Instance().Disappear(false);
    }
}

void EngagingTitle::Update(float, bool) {
    ++Updates;
    if (!Engaged && InputManager::Instance().CheckEngagement() >= -1 && InputManager::Instance().PlayerDevice()) {
        Engaged = true;
        InputManager::Instance().LoadMapping();
    }
    if (!Engaged && Updates % 30 == 29) Send("xdotool key Return");
    if (Engaged && !Requested) {
        Requested = true;
        TransitionManager::Instance().Disappear(false);
    }
}

// ---- Pictures ----

uint64_t Picture::Checksum() const {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the colours
    for (const Color& c : Pixels)
        for (uint8_t byte : {c.R, c.G, c.B}) h = (h ^ byte) * 1099511628211ull;
    return h;
}

int Changed(const Picture& a, const Picture& b) {
    if (a.Width != b.Width || a.Height != b.Height) return 0;
    int n = 0;
    for (size_t i = 0; i < a.Pixels.size(); ++i) {
        const Color x = a.Pixels[i], y = b.Pixels[i];
        n += x.R != y.R || x.G != y.G || x.B != y.B;
    }
    return n;
}

bool Same(Color a, Color b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

int Changed(const Picture& a, const Picture& b, Rectangle area) {
    int n = 0;
    for (int y = area.Y; y < area.Bottom(); ++y)
        for (int x = area.X; x < area.Right(); ++x) n += !Same(a.At(x, y), b.At(x, y));
    return n;
}

int Count(const Picture& p, Rectangle area, Color c) {
    int n = 0;
    for (int y = area.Y; y < area.Bottom(); ++y)
        for (int x = area.X; x < area.Right(); ++x) n += Same(p.At(x, y), c);
    return n;
}

void SavePicture(const char* variable, const Picture& picture, const std::string& suffix) {
    const char* path = std::getenv(variable);
    if (path == nullptr || picture.Width == 0) return;
    std::ofstream out(path + suffix + ".ppm", std::ios::binary);
    out << "P6\n" << picture.Width << ' ' << picture.Height << "\n255\n";
    for (const Color& c : picture.Pixels) out << char(c.R) << char(c.G) << char(c.B);
}

Picture DrawWorldScene(GraphicsDevice& device, bool withMenus, const std::function<void(SpriteBatch&)>& over) {
    constexpr int width = QuillvaneGame::VirtualResolutionWidth, height = QuillvaneGame::VirtualResolutionHeight;
    RenderTarget2D target(device, width, height, "check");
    SpriteBatch batch(device, 1024);
    device.SetRenderTarget(&target);
    device.Clear(Color::Transparent());
    WorldManager::Instance().Draw(batch);
    if (withMenus) WorldManager::Instance().DrawMenus(batch);
    if (over) over(batch);
    auto& gl = dynamic_cast<GlBackend&>(device.Backend());
    Picture p{width, height, gl.ReadPixels(Rectangle(0, 0, width, height))};
    device.SetRenderTarget(nullptr);
    return p;
}

Picture ReadWindow(GraphicsDevice& device) {
    auto& gl = dynamic_cast<GlBackend&>(device.Backend());
    const Rectangle viewport = device.ViewportBounds();
    return {viewport.Width, viewport.Height, gl.ReadPixels(viewport)};
}

// ---- Trails ----

std::string Trail::Text() const {
    std::string text = "\nmilestones of the run:";
    for (const std::string& line : _marks) text += "\n  " + line;
    text += "\nits last steps:";
    for (const std::string& line : _steps) text += "\n  " + line;
    return text;
}

void Trail::ShowIfAsked() const {
    if (std::getenv("QV_TRAIL")) std::printf("%s\n", Text().c_str());
}

void Trail::Keep(std::deque<std::string>& lines, size_t keep, int64_t frame, const std::string& line) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7lld f  ", static_cast<long long>(frame));
    if (lines.size() == keep) lines.pop_front();
    lines.push_back(stamp + line);
}

// ---- A run from a new game ----

void PrepareGame() {
    GameSettings::Initialize(SystemHelper::FilesLocation());
    BindGameRunView();
    QuillvaneGame::NoSound = true;
    // What an earlier run of this process may have changed for its own sake: runs start in world 1, and a blow
    // counts, as in a process that has just started.
    GameStates::DebugStartingTileset = 0;
    UserPreferences::Instance().SetHPAssist(HPAssistType::None);
    // The runs read English names and count the pixels of the pixel font: a player who chose English, whatever
    // the machine's locale would give a player with no settings.
    UseLanguage(Language::EN);
}

void PrepareNewRun() {
    PrepareGame();
    // A fresh save: a run left under way by an earlier run in this process would be resumed instead.
    GameStates::Instance().WipeSave();
    GameStates::Instance().Reset(false);
    UserPreferences::Instance().SetReplayIntro(ReplayIntroType::Never);
    GameStates::Instance().SetHasStartedGame();
}

void PrepareFreshPlayer() {
    PrepareGame();
    // Only a folder the runs made for themselves is emptied: never a save folder under a real home.
    const std::filesystem::path folder = SaveDirectoryHelper::Instance().Path();
    std::error_code ec;
    const std::string temp = std::filesystem::temp_directory_path(ec).string();
    if (folder.string().starts_with(temp + "/qv-") || folder.string().starts_with(temp + "/quillvane-test-home-"))
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry.path(), ec);
    GameStates::Instance().WipeSave();
    GameStates::Instance().Reset(false);
    // No device engaged yet and the default keys, as in a process that has just started.
    InputManager::Instance().Reset();
    InputManager::Instance().RestoreDefaultMapping();
    // The title outlives the games of this process: a new player meets its press-a-key screen, not the slideshow
    // or the menu an earlier run left it on (the first press engages the device and reads the save).
    TitleScreenManager::Instance().Restart();
}

void PlayNewRun(QuillvaneGame& game, NewRunScreens screens) {
    NewGameTitle newGame;
    game.SetScreens({screens.Title ? screens.Title : &newGame, &WorldManager::Instance(), screens.Gameover, nullptr,
                     nullptr});
    if (!screens.Saves) game.SetSavePoint([](bool, bool) {});
    StepRun::Play(game);
}

void WorldRunGame::Update(const GameTime& time) {
    QuillvaneGame::Update(time);
    if (_engage && !InputManager::Instance().PlayerDevice()) InputManager::Instance().CheckEngagement();
    if (StepRun::Frame() > _lastFrame) Exit();
}

bool WorldRunGame::InPlay(int frames) const {
    if (!IsActive()) return false;
    if (!WorldManager::Instance().IsPaused()) return true;
    if (frames % 60 == 0) Send("xdotool key Escape");
    return false;
}

LevelPlayer* WorldRunGame::ShownLevel() {
    WorldManager& world = WorldManager::Instance();
    auto* level = dynamic_cast<LevelPlayer*>(world.Player());
    if (!level || !world.IsInitialised() || !TransitionManager::Instance().IsShowingScene()) return nullptr;
    return level;
}

std::filesystem::path FreshHome(const std::string& name) {
    std::string folder = "/tmp/" + name + "-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return {};
    setenv("HOME", folder.c_str(), 1);
    std::filesystem::create_directories(std::filesystem::path(folder) / ".quillvane");
    return folder;
}

}  // namespace qv::test

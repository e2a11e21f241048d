// A title screen over a temporary save folder, fake devices, its own wipe and fake neighbours.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/TransitionManager.h"
#include "input/FakeInput.h"
#include "screens/ISlideshow.h"
#include "screens/TitleScreenManager.h"
#include "state/SaveFile.h"
#include "state/SaveFixtures.h"
#include "state/StateFakes.h"
#include "state/UserPreferences.h"

namespace qv::test {

using Entry = TitleScreenManager::MainMenuInput;
using TitleState = TitleScreenManager::TitleScreenState;

constexpr float Step = 1.0f / 60.0f;

struct FakeIntro final : ISlideshow {
    int Resets = 0, Prepared = 0, Loads = 0, Updates = 0, Proceeds = 0;
    bool Finished = false, FailLoad = false;
    void Reset() override { ++Resets; }
    void PrepareLoading() override { ++Prepared; }
    void Load() override {
        ++Loads;
        if (FailLoad) throw std::runtime_error("common_11 is damaged");
    }
    void Update(float) override { ++Updates; }
    void Draw(SpriteBatch&) override {}
    void Proceed() override { ++Proceeds; }
    bool HasFinished() const override { return Finished; }
};

struct FakeCredits final : ICreditsRoll {
    int Resets = 0, Updates = 0;
    void Load() override {}
    void Reset(bool) override { ++Resets; }
    void Update(float) override { ++Updates; }
    void Draw(SpriteBatch&) override {}
};

// An options screen that closes on the first confirm or back.
struct ClosingOptions final : ITitleOptions {
    void Reset() override {}
    bool InputSelect(bool) override { return true; }
    bool InputCancel() override { return true; }
    void InputOption() override {}
    void InputUp() override {}
    void InputDown() override {}
    void InputLeft() override {}
    void InputRight() override {}
    void InputTabLeft() override {}
    void InputTabRight() override {}
};

// A title over a temporary save folder, fake devices, its own wipe and fake neighbours. Each step runs the
// title, then the wipe, as the game loop does.
struct TitleRig {
    TempSaveFolder Folder;
    StateRig State;
    qv::testing::FakeInputDevices Devices;
    UserPreferences Preferences{Folder.Path, {}, Language::EN};
    InputManager Input{Devices, Preferences, Folder.Path};
    TransitionManager Wipe;
    FakeIntro Intro;
    FakeCredits Credits;
    ClosingOptions Options;
    std::vector<SoundEvent> Sounds;
    int MusicStops = 0, Exits = 0, FullscreenExits = 0;
    std::vector<std::string> Urls;
    std::unique_ptr<TitleScreenManager> Title;

    explicit TitleRig(std::string communityUrl = "", TitleLinks links = {}) {
        State.SaveFolder = Folder.Path;
        State.Catalogs.Small = State.Catalogs.Medium = State.Catalogs.Large = State.Catalogs.Bosses = {0, 1, 2};
        State->InitBestiary();
        links.Wipe = &Wipe;
        links.State = State.State.get();
        links.Preferences = &Preferences;
        links.Input = &Input;
        links.Intro = &Intro;
        links.Credits = &Credits;
        links.Options = &Options;
        links.Play = [this](SoundEvent e) { Sounds.push_back(e); };
        links.StopMusic = [this] { ++MusicStops; };
        links.OpenUrl = [this](std::string_view url) {
            Urls.emplace_back(url);
            return true;
        };
        links.ExitFullscreen = [this] { ++FullscreenExits; };
        links.ExitGame = [this] { ++Exits; };
        links.NextFloat = [] { return 0.5f; };
        links.RunLoadingTask = [](std::function<void()> task) { task(); };
        links.CommunityUrl = std::move(communityUrl);
        Title = std::make_unique<TitleScreenManager>(std::move(links));
    }
    TitleScreenManager* operator->() { return Title.get(); }

    void SetReplayIntro(ReplayIntroType value) {
        Preferences.SetReplayIntro(value);
        State.Preferences.SetReplayIntro(value);
    }
    void Run(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            Title->Update(Step, true);
            Wipe.Update(Step);
        }
    }
    template <class Pred> int RunUntil(Pred done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Run();
            if (done()) return i;
        }
        return -1;
    }
    // A key goes down for one step and up again: the press that engages the player.
    void PressAKey() {
        Devices.Keyboard = KeyboardState{Keys::Enter};
        Run();
        Devices.Keyboard = KeyboardState{};
    }
    // From the press-a-key screen to the shown menu.
    void Engage() {
        PressAKey();
        ASSERT_GT(RunUntil([&] { return Title->State() == TitleState::MainMenu && Wipe.IsShowingScene(); }), 0);
    }
    // A first game's New Game, past its difficulty notice, with a slideshow whose load fails.
    void NewGameWithAFailingSlideshow() {
        Intro.FailLoad = true;
        Engage();
        Title->InputSelect(false);  // difficulty notice of a first game
        Title->InputSelect(false);
    }
    void WriteSave(SaveImage image, int version = SaveFormatVersion) { Folder.Write(WriteSaveImage(image, version)); }
    bool Played(SoundEvent e) const { return std::find(Sounds.begin(), Sounds.end(), e) != Sounds.end(); }
};

inline SaveImage StartedSave() {
    SaveImage image = MakeFullImage();
    image.HasStartedGame = true;
    image.HasReadDifficultyNotice = true;
    return image;
}


}  // namespace qv::test

// The game's only door to the sound engine: starts it, loads the two banks, plays events by number,
// keeps the one current music and its parameters, and sets the bus volumes from the preferences.
// Until Initialize has succeeded (never, with "-noSound") every call does nothing and Play returns an
// empty instance, so no caller has to test whether sound is on.
//
// Engine failures are a fixed text naming the failed step, then the engine's result name. When the engine
// cannot start (no usable audio device) or a bank fails to load, the service logs that text on one line of
// stderr and goes silent, as with "-noSound"; any later engine failure throws it as a SoundError. A bank file
// that is missing or damaged is also told to the player in a box naming the file, once the service's lock is
// let go: the loading task may play sounds while the box waits for OK.
#pragma once

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"
#include "state/PreferenceTypes.h"

namespace qv {

enum class SoundBank : int32_t { Master = 0, MasterStrings = 1, Count = 2 };
enum class SoundBankState : int32_t { LoadingDescription = 0, LoadingSampleData = 1, Loaded = 2, Unloaded = 3 };

class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bank file that cannot serve: the installation is damaged. The problem says what is wrong with the file, as
// the engine words it ("it does not exist", "it is a named pipe, not a file", "it is damaged (...)"); the message
// is the failed step followed by "(file: problem)".
class SoundBankError : public SoundError {
public:
    SoundBankError(const std::string& step, std::filesystem::path file, std::string problem)
        : SoundError(step + " (" + file.string() + ": " + problem + ")"), _file(std::move(file)),
          _problem(std::move(problem)) {}
    const std::filesystem::path& File() const { return _file; }
    const std::string& Problem() const { return _problem; }

private:
    std::filesystem::path _file;
    std::string _problem;
};

// What the service reads of the player's preferences. Volumes are whole numbers 0 to 10.
class SoundPreferences {
public:
    virtual ~SoundPreferences() = default;
    virtual int MusicVolume() const = 0;
    virtual int SfxVolume() const = 0;
    virtual MusicStyleType MusicStyle() const = 0;
};

class SoundHelper {
public:
    static SoundHelper& Instance();
    SoundHelper();
    SoundHelper(const SoundHelper&) = delete;
    SoundHelper& operator=(const SoundHelper&) = delete;

    bool Initialize();                       // starts the engine; true once it runs, false: silent
    void LoadBank(SoundBank bank);           // Master also loads MasterStrings
    void Update();                           // once per fixed step: engine update and bank polling
    bool IsLoading() const;                  // from LoadBank until both banks are in and the buses found
    void Dispose();                          // unloads and shuts the engine down

    EventInstance Play(SoundEvent evt);      // started and released; empty when nothing played
    void SetMusicTransition(float transition);  // world musics; the music-style preference may override
    void SetMusicAmbience(float ambience);      // world musics
    void SetMusicGetHit(float getHit);          // world musics
    void SetMusicRoot(float root);              // hub music
    void SetMusicMenu(float menu);              // main-menu music
    void SetMusicExit(float exit);              // main-menu music
    void SetMusicCredits(float credits);        // main-menu music
    void SetHubBellImpact(EventInstance sound, float impact);
    void SetRamp(EventInstance sound, float ramp);
    void SetTorque(EventInstance sound, float torque);
    EventInstance MusicInstance() const;
    bool IsPlayingMusic() const;
    void Stop(EventInstance instance, bool immediate);
    void Pause(EventInstance instance);
    void Resume(EventInstance instance);
    void SetMusicVolume(float volume);       // 0 to 1
    void SetSfxVolume(float volume);         // 0 to 1

    // Wiring, set before Initialize: where "Content/Sounds" lives (default: SystemHelper::FilesLocation()), the
    // preferences to read (default: UserPreferences::Instance()), and offline mixing for tests.
    void SetFilesLocation(std::filesystem::path folder);
    void SetPreferences(const SoundPreferences* preferences);
    void SetOffline(bool offline);
    AudioSystem& System() { return _system; }  // offline tests render through it

private:
    void StartEngine();
    void FallBackToSilence(const std::string& reason);
    template <class Work> std::optional<SoundBankError> SilentOnFailure(Work work);
    static void TellPlayerOfBank(const SoundBankError& failure);
    std::filesystem::path BankPath(SoundBank bank) const;
    SoundBankError MissingPath(const char* kind, const char* noun, std::string_view path, AudioResult result) const;
    void PollBanks();
    LoadingState GetBankLoadingState(SoundBank bank);
    LoadingState GetBankDataLoadingState(SoundBank bank);
    void LoadBankSampleData(SoundBank bank);
    void InitEvents(SoundBank bank);
    void InitBuses();
    void LoadBankFile(SoundBank bank);
    void SetMusicParameter(const std::string& name, const char* label, float value, int first, int last);
    void SetInstanceParameter(EventInstance& sound, const std::string& name, const char* label, float value);
    int MusicVolumePreference() const;
    int SfxVolumePreference() const;
    MusicStyleType MusicStylePreference() const;

    // One lock for the whole service: the loading tasks play sounds and set music parameters while the game
    // thread updates, and the current music is written from both.
    mutable std::recursive_mutex _mutex;
    bool _isEngineInitialized = false;
    AudioSystem _system;
    std::array<AudioBank, 2> _bank;
    std::array<std::string, 2> _bankFiles;
    std::array<SoundBankState, 2> _bankStates;
    bool _isWorkingOnBanks = false;
    std::array<EventDescription, 758> _events;
    EventInstance _musicInstance;
    SoundEvent _musicType = SoundEvent::None;
    std::string _musicAmbienceParamName;
    std::string _musicTransitionParamName;
    std::string _musicMenuParamName;
    std::string _musicExitParamName;
    std::string _musicCreditsParamName;
    std::string _musicGetHitParamName;
    std::string _musicRootParamName;
    std::string _hubBellImpactParamName;
    std::string _rampParamName;
    std::string _torqueParamName;
    AudioBus _musicBus;
    AudioBus _sfxBus;
    std::string _musicBusPath;
    std::string _sfxBusPath;

    std::filesystem::path _filesLocation;
    const SoundPreferences* _preferences = nullptr;
    bool _offline = false;
};

}  // namespace qv

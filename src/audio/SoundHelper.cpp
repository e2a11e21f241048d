/*
 * Starts the sound engine, brings in two banks step by step and plays the events looked up in
 * them, keeping track of one music instance. Initialize has to come first, then LoadBank, and
 * Update must then be called repeatedly, because the loading advances only when it polls: bank
 * description, events, sample data, and at last the buses with their volumes. Play fills the
 * current music and its type, and the music parameter setters check that pair before they touch
 * the engine. The lock is recursive because these methods call one another while holding it.
 */
#include "audio/SoundHelper.h"

#include <cstdio>

#include "app/CrashReport.h"
#include "app/SystemHelper.h"
#include "platform/MessageBox.h"
#include "state/UserPreferences.h"

// The key our banks were built with: a build setting (-DQV_SOUND_BANK_KEY="..."), never written in the
// source. Our own banks are plain, so the default is empty.
#ifndef QV_SOUND_BANK_KEY
#define QV_SOUND_BANK_KEY ""
#endif

namespace qv {

namespace {

// These numbers must agree with the SoundEvent values: Play compares them with the event's number
// and SetMusicParameter with _musicType. If the enum is renumbered without them, parameters go to
// the wrong music or are dropped.
constexpr int MusicMainMenu = 1;
constexpr int FirstWorldMusic = 2, LastWorldMusic = 8;
constexpr int MusicHub = 9;
constexpr int MaxChannels = 1024;

// The parameter names and bus paths are held with their NUL, built once: setting a parameter every step
// allocates nothing.
std::string Bytes(const char* text) { return std::string(text) + '\0'; }

// The message is only put together on failure: the calls made every step (parameters, Play) allocate nothing.
void Check(AudioResult result, const char* message) {
    if (result != AudioResult::Ok) throw SoundError(message + std::string(AudioResultName(result)));
}

// Puts a name in the middle of the text: "Sound event instance ", "Ramp" and " parameter couldn't
// be set: " become one sentence, and the engine's result name follows the colon.
void Check(AudioResult result, const char* before, std::string_view name, const char* after) {
    if (result != AudioResult::Ok) throw SoundError(before + std::string(name) + after + AudioResultName(result));
}

const char* BankName(SoundBank bank) { return bank == SoundBank::Master ? "Master" : "MasterStrings"; }

}  // namespace

SoundHelper& SoundHelper::Instance() {
    static SoundHelper instance;
    return instance;
}

// The file names stand in the order of SoundBank, whose values index them. The states have to be
// set to Unloaded by hand: LoadingDescription is 0, so a zeroed array would look like two banks
// being loaded.
SoundHelper::SoundHelper()
    : _bankFiles{"Content/Sounds/Master.bank", "Content/Sounds/Master.strings.bank"},
      _bankStates{SoundBankState::Unloaded, SoundBankState::Unloaded},
      _musicAmbienceParamName(Bytes("Ambience")),
      _musicTransitionParamName(Bytes("Transition")),
      _musicMenuParamName(Bytes("Menu")),
      _musicExitParamName(Bytes("Exit")),
      _musicCreditsParamName(Bytes("Credits")),
      _musicGetHitParamName(Bytes("GetHit")),
      _musicRootParamName(Bytes("Root")),
      _hubBellImpactParamName(Bytes("Impact")),
      _rampParamName(Bytes("Ramp")),
      _torqueParamName(Bytes("Torque")),
      _musicBusPath(Bytes("bus:/Music")),
      _sfxBusPath(Bytes("bus:/Sound Effects")) {}

void SoundHelper::SetFilesLocation(std::filesystem::path folder) {
    std::lock_guard g(_mutex);
    _filesLocation = std::move(folder);
}

// The pointer is kept, not owned, so the object must live as long as the service may read it. Null
// goes back to the player's own preferences.
void SoundHelper::SetPreferences(const SoundPreferences* preferences) {
    std::lock_guard g(_mutex);
    _preferences = preferences;
}

void SoundHelper::SetOffline(bool offline) {
    std::lock_guard g(_mutex);
    _offline = offline;
}

// Without an explicit source the player's preferences are read; they are only reached when first needed.
int SoundHelper::MusicVolumePreference() const {
    return _preferences ? _preferences->MusicVolume() : UserPreferences::Instance().MusicVolume();
}
int SoundHelper::SfxVolumePreference() const {
    return _preferences ? _preferences->SfxVolume() : UserPreferences::Instance().SfxVolume();
}
MusicStyleType SoundHelper::MusicStylePreference() const {
    return _preferences ? _preferences->MusicStyle() : UserPreferences::Instance().MusicStyle();
}

// ---- start-up and shutdown ----------------------------------------------------------------------------

bool SoundHelper::Initialize() {
    std::lock_guard g(_mutex);
    // A repeated call after success does nothing and says true. After a failed start the flag is
    // still false and _system is a fresh handle, so another call tries the start again.
    if (_isEngineInitialized) return true;
    try {
        StartEngine();
    } catch (const SoundError& e) {
        FallBackToSilence(e.what());
        return false;
    }
    _isEngineInitialized = true;
    return true;
}

// A step that fails throws and leaves _system half set up; Initialize catches that and lets
// FallBackToSilence release it.
void SoundHelper::StartEngine() {
    Check(AudioSystem::Create(_system), "Sound system couldn't be created: ");
    // The settings are read before they are written back, so the fields not touched here keep the
    // values the engine gave.
    AudioAdvancedSettings settings;
    Check(_system.GetAdvancedSettings(settings), "Sound system couldn't retrieve advanced settings: ");
    settings.EncryptionKey = QV_SOUND_BANK_KEY;
    Check(_system.SetAdvancedSettings(settings), "Sound system couldn't set an encryption key: ");
    AudioCoreSystem core;
    Check(_system.GetCoreSystem(core), "Sound system couldn't return the low level system: ");
    Check(core.SetSoftwareFormat(0, SpeakerMode::Stereo, 0), "Sound low level system couldn't set the software format: ");
    Check(_system.Initialize(MaxChannels, _offline ? AudioInitFlags::Offline : AudioInitFlags::Normal),
          "Sound system couldn't be initialized: ");
}

// No device, a device that refuses our format, or banks that do not load: the game is playable without
// sound, so the service turns into the one "-noSound" gives, and says why once.
void SoundHelper::FallBackToSilence(const std::string& reason) {
    // The results are dropped on purpose: this runs inside a catch block, and an error thrown here
    // would escape the very fallback that is meant to keep the game going.
    if (_system.IsValid()) {
        (void)_system.UnloadAll();
        (void)_system.FlushCommands();  // the background sample loads end before the banks go
        (void)_system.Release();
    }
    _system = AudioSystem{};
    _bank = {};
    _events.fill(EventDescription{});
    _bankStates = {SoundBankState::Unloaded, SoundBankState::Unloaded};
    // SetMusicParameter tests the instance and not the engine flag, so the handle has to be
    // emptied for the music setters to fall quiet too.
    _musicInstance.ClearHandle();
    _musicBus = AudioBus{};
    _sfxBus = AudioBus{};
    // Lets IsLoading turn false, so that code waiting for the banks goes on without sound instead
    // of waiting for good.
    _isWorkingOnBanks = false;
    _isEngineInitialized = false;
    std::fprintf(stderr, "Sound is off: %s\n", reason.c_str());
}

// Any failure of the bank loading turns the sound off; a damaged bank file comes back, for the caller to tell the
// player once the lock is let go.
template <class Work> std::optional<SoundBankError> SoundHelper::SilentOnFailure(Work work) {
    try {
        work();
    } catch (const SoundBankError& e) {
        FallBackToSilence(e.what());
        return e;
    } catch (const SoundError& e) {
        FallBackToSilence(e.what());
    }
    // An empty result does not mean success: a plain SoundError ends here too, with the sound
    // already off but no file to name.
    return std::nullopt;
}

// A silent game looks like a sound setting gone wrong: the player learns which file keeps it silent, and what
// brings the sound back. The game plays on after OK.
void SoundHelper::TellPlayerOfBank(const SoundBankError& failure) {
    std::fflush(stderr);
    MessageBox::Show(CrashReport::BoxTitle,
                     "The sound file " + failure.File().string() + " cannot be loaded: " + failure.Problem() +
                         ".\n\nThe game goes on without sound until it is installed again. To get the sound back, "
                         "uninstall the game and install it again; your save folder is not part of it: keep it, it "
                         "holds your progress.",
                     MessageBoxKind::Warning);
}

void SoundHelper::Dispose() {
    std::lock_guard g(_mutex);
    // Also covers a service that has gone silent: FallBackToSilence has released the engine by
    // then, and a second release must not follow.
    if (!_isEngineInitialized) return;
    Check(_system.UnloadAll(), "Sound system couldn't be unloaded: ");
    Check(_system.FlushCommands(), "Sound system couldn't be flushed: ");
    Check(_system.Release(), "Sound system couldn't be released: ");
    _system = AudioSystem{};
    _isEngineInitialized = false;
}

// ---- banks --------------------------------------------------------------------------------------------

std::filesystem::path SoundHelper::BankPath(SoundBank bank) const {
    const std::filesystem::path folder = _filesLocation.empty() ? SystemHelper::FilesLocation() : _filesLocation;
    return folder / _bankFiles[size_t(bank)];
}

void SoundHelper::LoadBankFile(SoundBank bank) {
    size_t i = size_t(bank);
    const std::filesystem::path path = BankPath(bank);
    std::string problem;
    const AudioResult loaded = _system.LoadBankFile(path, _bank[i], &problem);
    // The file and what stands there: a bank that is a FIFO or a link to a device is named, not only its code.
    if (loaded != AudioResult::Ok)
        throw SoundBankError("Sound system couldn't load bank " + std::string(BankName(bank)) + ": " +
                                 AudioResultName(loaded),
                             path, problem);
    // A successful call only begins the work. PollBanks takes the bank on from LoadingDescription,
    // and the flag is what makes Update call it.
    _isWorkingOnBanks = true;
    _bankStates[i] = SoundBankState::LoadingDescription;
}

void SoundHelper::LoadBank(SoundBank bank) {
    std::optional<SoundBankError> damaged;
    {
        std::lock_guard g(_mutex);
        if (!_isEngineInitialized) return;
        // Both files are loaded as one piece of work: if the strings bank fails, the master bank
        // that was just accepted is unloaded with it.
        damaged = SilentOnFailure([&] {
            LoadBankFile(bank);
            if (bank == SoundBank::Master) LoadBankFile(SoundBank::MasterStrings);
        });
    }
    if (damaged) TellPlayerOfBank(*damaged);
}

bool SoundHelper::IsLoading() const {
    std::lock_guard g(_mutex);
    return _isWorkingOnBanks;
}

void SoundHelper::Update() {
    std::optional<SoundBankError> damaged;
    {
        std::lock_guard g(_mutex);
        if (!_isEngineInitialized) return;
        // Stands outside SilentOnFailure, so a failing engine update reaches the caller as a
        // SoundError instead of turning the sound off.
        Check(_system.Update(), "Sound system couldn't be updated: ");
        if (!_isWorkingOnBanks) return;
        damaged = SilentOnFailure([this] { PollBanks(); });
    }
    if (damaged) TellPlayerOfBank(*damaged);
}

void SoundHelper::PollBanks() {
    bool workLeft = false;
    for (SoundBank bank : {SoundBank::Master, SoundBank::MasterStrings}) {
        // A reference, not a copy: LoadBankSampleData changes the array element, and the test at
        // the end of the loop must see the new state. A bank with its samples still to load goes
        // from LoadingDescription to LoadingSampleData and is looked at again on the next Update.
        SoundBankState& state = _bankStates[size_t(bank)];
        if (state == SoundBankState::LoadingDescription && GetBankLoadingState(bank) == LoadingState::Loaded) {
            InitEvents(bank);
            LoadBankSampleData(bank);
        } else if (state == SoundBankState::LoadingSampleData && GetBankDataLoadingState(bank) == LoadingState::Loaded) {
            state = SoundBankState::Loaded;
        }
        // An Unloaded bank was never asked for and does not count as work; otherwise loading one
        // bank alone would keep IsLoading true for good.
        if (state != SoundBankState::Loaded && state != SoundBankState::Unloaded) workLeft = true;
    }
    if (!workLeft) {
        // The buses come before the flag falls, so once IsLoading says false after a good load the
        // player's volumes are already in force.
        InitBuses();
        _isWorkingOnBanks = false;
    }
}

LoadingState SoundHelper::GetBankLoadingState(SoundBank bank) {
    const AudioBank& b = _bank[size_t(bank)];
    if (!_isEngineInitialized || !b.IsValid()) return LoadingState::Unloaded;
    LoadingState state;
    Check(b.GetLoadingState(state), "Sound bank couldn't be queried for state: ");
    return state;
}

LoadingState SoundHelper::GetBankDataLoadingState(SoundBank bank) {
    const AudioBank& b = _bank[size_t(bank)];
    if (!_isEngineInitialized || !b.IsValid()) return LoadingState::Unloaded;
    LoadingState state;
    std::string problem;
    Check(b.GetSampleLoadingState(state, &problem), "Sound bank couldn't be queried for data state: ");
    // The query itself can succeed and still report that the load failed. Throwing the bank error
    // here carries the file and its problem up to the box for the player.
    if (state == LoadingState::Error) {
        const std::filesystem::path file = BankPath(bank);
        throw SoundBankError(std::string("Sound bank couldn't be loaded: ") + LoadingStateName(state), file, problem);
    }
    return state;
}

void SoundHelper::LoadBankSampleData(SoundBank bank) {
    AudioBank& b = _bank[size_t(bank)];
    if (!b.IsValid()) return;
    SoundBankState& state = _bankStates[size_t(bank)];
    // Samples that are already in need no request, and the bank skips the LoadingSampleData stage.
    if (GetBankDataLoadingState(bank) == LoadingState::Loaded) {
        state = SoundBankState::Loaded;
        return;
    }
    Check(b.LoadSampleData(), "Sound bank couldn't load sample data: ");
    state = SoundBankState::LoadingSampleData;
}

void SoundHelper::InitEvents(SoundBank bank) {
    if (!_bank[size_t(bank)].IsValid()) return;
    // Entry 0 is left out, as Play turns number 0 away. The bank passed in only decides whether to
    // search; the whole path table is looked up each time, and it must not be longer than _events.
    for (size_t n = 1; n < SoundEventPaths.size(); ++n) {
        std::string_view path = SoundEventPaths[n];
        const AudioResult found = _system.GetEvent(path, _events[n]);
        // Only a path that is not found is blamed on a bank file. Other results become a plain
        // SoundError, which silences the game without a box.
        if (found == AudioResult::ErrEventNotFound) throw MissingPath("event", "sound", path, found);
        Check(found, "Sound system couldn't get event ", path, ": ");
    }
}

// The strings bank names every event and bus, and the master bank holds it: the file that fails to do its part is
// named.
SoundBankError SoundHelper::MissingPath(const char* kind, const char* noun, std::string_view path,
                                        AudioResult result) const {
    // If the strings bank knows "bus:/Music" but the lookup failed, Master.bank is blamed with "it
    // does not hold the bus bus:/Music"; if the name is unknown, the strings file is.
    const bool named = _system.NamesPath(path);
    const std::filesystem::path file = BankPath(named ? SoundBank::Master : SoundBank::MasterStrings);
    const std::string problem = (named ? "it does not hold the " : "it does not name the ") + std::string(noun) + " " +
                                std::string(path);
    return SoundBankError("Sound system couldn't get " + std::string(kind) + " " + std::string(path) + ": " +
                              AudioResultName(result),
                          file, problem);
}

void SoundHelper::InitBuses() {
    // Without one of the buses the player's volume for it would do nothing, and its sounds play at full volume
    // whatever the player chose: such a bank is as damaged as one without an event.
    for (auto [path, bus] : {std::pair{&_musicBusPath, &_musicBus}, std::pair{&_sfxBusPath, &_sfxBus}}) {
        const AudioResult found = _system.GetBus(path->c_str(), *bus);
        if (found == AudioResult::ErrEventNotFound) throw MissingPath("bus", "bus", path->c_str(), found);
        Check(found, "Sound system couldn't get bus ", path->c_str(), ": ");
    }
    // Preferences run from 0 to 10 and the bus takes 0 to 1, so 7 becomes 0.7. This has to follow
    // the loop, because the setters do nothing while their bus is not valid.
    SetMusicVolume(float(MusicVolumePreference()) / 10.0f);
    SetSfxVolume(float(SfxVolumePreference()) / 10.0f);
}

// ---- playing ------------------------------------------------------------------------------------------

EventInstance SoundHelper::Play(SoundEvent evt) {
    std::lock_guard g(_mutex);
    int n = int(evt);
    // Tested while the number is still signed, before it is used as an index; numbers out of range
    // give an empty instance, not an error.
    if (n <= 0 || n >= int(SoundEvent::Count)) return {};
    if (!_isEngineInitialized || !_events[size_t(n)].IsValid()) return {};
    EventInstance instance;
    Check(_events[size_t(n)].CreateInstance(instance), "Sound event instance couldn't be created: ");
    Check(instance.Start(), "Sound event instance couldn't be started: ");
    Check(instance.Release(), "Sound event instance couldn't be released: ");
    if (n >= FirstMusicEvent && n <= LastMusicEvent) {
        // The new music has already started, so the old one fades out under it. This must come
        // before the assignment below, or Stop would end the new music and clear its handle.
        if (_musicInstance.IsValid()) Stop(_musicInstance, false);
        _musicInstance = instance;
        // Set before the resets below, since SetMusicParameter compares this type with the range
        // each parameter belongs to.
        _musicType = evt;
        if (n == MusicMainMenu) {
            SetMusicMenu(0.0f);
            SetMusicExit(0.0f);
        } else if (n >= FirstWorldMusic && n <= LastWorldMusic) {
            // With the Battle style this 0 still reaches the engine as 1, because
            // SetMusicTransition puts the preference first.
            SetMusicTransition(0.0f);
            SetMusicAmbience(0.0f);
            SetMusicGetHit(0.0f);
        }
    }
    return instance;
}

void SoundHelper::SetMusicParameter(const std::string& name, const char* label, float value, int first, int last) {
    std::lock_guard g(_mutex);
    int type = int(_musicType);
    // A parameter meant for other music is quietly dropped: while world music 5 plays, Menu (1 to
    // 1) is ignored and Ambience (2 to 8) goes through. The instance is tested as well because
    // _musicType outlives a stopped music.
    if (type < first || type > last || !_musicInstance.IsValid()) return;
    Check(_musicInstance.SetParameterByName(name.c_str(), value), "Sound event instance ", label,
          " parameter couldn't be set: ");
}

void SoundHelper::SetMusicTransition(float transition) {
    std::lock_guard g(_mutex);
    // The style is read on each call, so a changed preference is heard from the next call on. With
    // Battle a transition of 0.3 is sent as 1, with Exploration as 0, with Dynamic as 0.3.
    switch (MusicStylePreference()) {
    case MusicStyleType::Battle: transition = 1.0f; break;
    case MusicStyleType::Exploration: transition = 0.0f; break;
    case MusicStyleType::Dynamic: break;
    }
    SetMusicParameter(_musicTransitionParamName, "Transition", transition, FirstWorldMusic, LastWorldMusic);
}

void SoundHelper::SetMusicAmbience(float ambience) {
    SetMusicParameter(_musicAmbienceParamName, "Ambience", ambience, FirstWorldMusic, LastWorldMusic);
}

void SoundHelper::SetMusicGetHit(float getHit) {
    SetMusicParameter(_musicGetHitParamName, "GetHit", getHit, FirstWorldMusic, LastWorldMusic);
}

void SoundHelper::SetMusicRoot(float root) {
    SetMusicParameter(_musicRootParamName, "Root", root, MusicHub, MusicHub);
}

void SoundHelper::SetMusicMenu(float menu) {
    SetMusicParameter(_musicMenuParamName, "Menu", menu, MusicMainMenu, MusicMainMenu);
}

void SoundHelper::SetMusicExit(float exit) {
    SetMusicParameter(_musicExitParamName, "Exit", exit, MusicMainMenu, MusicMainMenu);
}

void SoundHelper::SetMusicCredits(float credits) {
    SetMusicParameter(_musicCreditsParamName, "Credits", credits, MusicMainMenu, MusicMainMenu);
}

void SoundHelper::SetInstanceParameter(EventInstance& sound, const std::string& name, const char* label, float value) {
    if (!sound.IsValid()) return;
    Check(sound.SetParameterByName(name.c_str(), value), "Sound event instance ", label,
          " parameter couldn't be set: ");
}

void SoundHelper::SetHubBellImpact(EventInstance sound, float impact) {
    SetInstanceParameter(sound, _hubBellImpactParamName, "Impact", impact);
}

void SoundHelper::SetRamp(EventInstance sound, float ramp) { SetInstanceParameter(sound, _rampParamName, "Ramp", ramp); }

void SoundHelper::SetTorque(EventInstance sound, float torque) {
    SetInstanceParameter(sound, _torqueParamName, "Torque", torque);
}

EventInstance SoundHelper::MusicInstance() const {
    std::lock_guard g(_mutex);
    return _musicInstance;
}

bool SoundHelper::IsPlayingMusic() const {
    std::lock_guard g(_mutex);
    return _musicInstance.IsValid();
}

void SoundHelper::Stop(EventInstance instance, bool immediate) {
    std::lock_guard g(_mutex);
    if (!_isEngineInitialized || !instance.IsValid()) return;
    Check(instance.Stop(immediate ? StopMode::Immediate : StopMode::AllowFadeout),
          "Sound event instance couldn't be stopped: ");
    // Cleared even when a fade-out was allowed, so IsPlayingMusic can say false while the music is
    // still dying away, and parameters no longer reach it.
    if (instance == _musicInstance) _musicInstance.ClearHandle();  // _musicType keeps its value
}

// Unlike Stop, this leaves _musicInstance alone: paused music stays the current one, and the music
// setters still address it.
void SoundHelper::Pause(EventInstance instance) {
    std::lock_guard g(_mutex);
    if (!_isEngineInitialized || !instance.IsValid()) return;
    Check(instance.SetPaused(true), "Sound event instance couldn't be paused: ");
}

void SoundHelper::Resume(EventInstance instance) {
    std::lock_guard g(_mutex);
    if (!_isEngineInitialized || !instance.IsValid()) return;
    Check(instance.SetPaused(false), "Sound event instance couldn't be resumed: ");
}

void SoundHelper::SetMusicVolume(float volume) {
    std::lock_guard g(_mutex);
    // A volume set before the buses are found is dropped, not remembered; InitBuses then applies
    // the one from the preferences.
    if (!_isEngineInitialized || !_musicBus.IsValid()) return;
    Check(_musicBus.SetVolume(volume), "Sound music bus couldn't set volume: ");
}

void SoundHelper::SetSfxVolume(float volume) {
    std::lock_guard g(_mutex);
    if (!_isEngineInitialized || !_sfxBus.IsValid()) return;
    Check(_sfxBus.SetVolume(volume), "Sound sfx bus couldn't set volume: ");
}

}  // namespace qv

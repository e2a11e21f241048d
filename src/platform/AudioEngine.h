// Our event-based sound engine: a system loads banks, hands out event descriptions by path, plays event
// instances through buses, and mixes them into an SDL audio device or, offline, into a caller's buffer.
//
// Every call returns an AudioResult; AudioResultName gives its text ("OK", "ERR_FILE_NOTFOUND", ...).
// Handles are small values: empty when default-constructed, and a handle whose object has been freed (an
// instance that ended after Release, anything after UnloadAll or the system's Release) is simply invalid:
// IsValid() is false and every call on it returns ERR_INVALID_HANDLE. A slot is never reused under the
// same generation, so a stale handle can never reach a newer object.
//
// Thread safety: any thread may call anything; one lock per system guards the calls' state. The mixer
// never takes it: every call that changes what is heard hands a command over through a lock-free queue,
// which the device's callback (or RenderOffline, from one thread at a time) takes before it mixes, so the
// audio never waits for the game thread. Sample data inflates on a background thread per bank.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace qv {

enum class AudioResult : int32_t {
    Ok = 0,
    ErrInvalidHandle,
    ErrInvalidParam,
    ErrUninitialized,
    ErrInitialized,
    ErrFileNotFound,
    ErrFileBad,
    ErrEventNotFound,
    ErrParameterNotFound,
    ErrOutputInit,
    ErrUnsupported,
};
const char* AudioResultName(AudioResult result);

enum class LoadingState : int32_t { Unloading = 0, Unloaded = 1, Loading = 2, Loaded = 3, Error = 4 };
const char* LoadingStateName(LoadingState state);  // "UNLOADING" ... "ERROR"

enum class StopMode : int32_t { AllowFadeout = 0, Immediate = 1 };
enum class SpeakerMode : int32_t { Default = 0, Stereo = 3 };
enum class AudioInitFlags : uint32_t {
    Normal = 0,
    Offline = 1,  // no device: the caller pulls samples with AudioSystem::RenderOffline
};
enum class PlaybackState : int32_t { Playing = 0, Stopping = 1, Stopped = 2, Created = 3 };

struct AudioAdvancedSettings {
    std::string EncryptionKey;  // our banks are plain; a key is kept for the banks that would need one
};

namespace audio_detail {
struct Core;
// A weak reference to a system plus a slot index and generation; the common part of every handle.
struct HandleRef {
    std::weak_ptr<Core> CoreRef;
    uint32_t Index = 0;
    uint32_t Generation = 0;  // 0 = empty handle
    uint32_t Sub = 0;         // descriptions: the event's row in its bank
};
}  // namespace audio_detail

class AudioBus {
public:
    bool IsValid() const;
    AudioResult SetVolume(float volume);        // linear gain, 0 silences the bus
    AudioResult GetVolume(float& volume) const;
    audio_detail::HandleRef Ref;
};

class EventInstance {
public:
    bool IsValid() const;
    void ClearHandle() { Ref = {}; }              // forgets the instance; this copy becomes empty
    AudioResult Start();
    AudioResult Stop(StopMode mode);             // AllowFadeout uses the event's fade-out time
    AudioResult Release();                       // freed by the next Update once it has stopped
    AudioResult SetPaused(bool paused);
    AudioResult GetPaused(bool& paused) const;
    AudioResult SetPitch(float pitch);           // playback-rate factor, > 0
    AudioResult SetParameterByName(const char* name, float value);  // clamped to the parameter's range
    AudioResult GetParameterByName(const char* name, float& value) const;
    AudioResult GetPlaybackState(PlaybackState& state) const;
    bool operator==(const EventInstance& o) const {
        return Ref.Index == o.Ref.Index && Ref.Generation == o.Ref.Generation &&
               !Ref.CoreRef.owner_before(o.Ref.CoreRef) && !o.Ref.CoreRef.owner_before(Ref.CoreRef);
    }
    audio_detail::HandleRef Ref;
};

class EventDescription {
public:
    bool IsValid() const;
    AudioResult CreateInstance(EventInstance& instance) const;
    audio_detail::HandleRef Ref;
};

class AudioBank {
public:
    bool IsValid() const;
    AudioResult GetLoadingState(LoadingState& state) const;        // metadata: Loaded once the file is read
    AudioResult LoadSampleData();                                   // starts inflating samples in the background
    // Loading, then Loaded or Error; on Error `problem`, when given, says why ("it is damaged (...)").
    AudioResult GetSampleLoadingState(LoadingState& state, std::string* problem = nullptr) const;
    audio_detail::HandleRef Ref;
};

class AudioCoreSystem {
public:
    bool IsValid() const;
    AudioResult SetSoftwareFormat(int sampleRate, SpeakerMode mode, int rawSpeakers);  // rate 0 = 48000
    audio_detail::HandleRef Ref;
};

// The largest bank file read; the game's own holds all its music and is some MiB.
constexpr size_t MaxBankFileBytes = size_t(1024) << 20;

class AudioSystem {
public:
    static AudioResult Create(AudioSystem& system);
    bool IsValid() const;
    AudioResult GetAdvancedSettings(AudioAdvancedSettings& settings) const;
    AudioResult SetAdvancedSettings(const AudioAdvancedSettings& settings);  // before Initialize only
    AudioResult GetCoreSystem(AudioCoreSystem& core) const;
    AudioResult Initialize(int maxChannels, AudioInitFlags flags);  // opens the device unless Offline
    // Blocks for the metadata. A bank that is missing or no file of at most MaxBankFileBytes is ErrFileNotFound or
    // ErrFileBad, with what stands there in `problem` when given ("it is a named pipe, not a file", "it is damaged
    // (...)" for a file that does not read as a bank).
    AudioResult LoadBankFile(const std::filesystem::path& path, AudioBank& bank, std::string* problem = nullptr);
    AudioResult GetEvent(std::string_view path, EventDescription& description) const;
    AudioResult GetBus(std::string_view path, AudioBus& bus) const;
    bool NamesPath(std::string_view path) const;  // whether a loaded bank's path table holds it
    AudioResult Update();                        // frees released instances that have stopped
    AudioResult UnloadAll();                     // every bank, description, instance and bus becomes invalid
    AudioResult FlushCommands();                 // waits for background sample loads
    AudioResult Release();                       // closes the device; the system and its handles die
    // Offline systems only: mixes the next frames into `interleavedStereo` (two floats per frame), unclipped.
    AudioResult RenderOffline(std::span<float> interleavedStereo);
    int SampleRate() const;                      // of the output, once initialised
private:
    std::shared_ptr<audio_detail::Core> _core;
};

}  // namespace qv

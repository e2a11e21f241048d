/*
 * Plays sounds from bank files through a software mixer, split between an API side guarded by one
 * mutex and a mixing thread that does not take it. A call finds its object by the handle's index
 * and generation, updates the API-side record and pushes a command. The mixer applies the pending
 * commands in order at the start of a block, then adds the running voices into a stereo float
 * buffer. Spent commands and the serial of the last ended start travel back the other way. Samples
 * are decoded on a thread per bank, and a voice waits silently until its bank is loaded.
 * Initialize has to succeed before banks can be loaded; after that, output goes to an SDL device
 * or, in offline mode, to the buffer given to RenderOffline.
 */
#include "platform/AudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/BankFile.h"
#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "platform/SignalStack.h"

namespace qv {

// The switch has no default, so compilers that check enum switches can point out a missing
// enumerator. A value outside the enum falls through to the last return. The strings are literals,
// so callers may keep the pointer and must not free it.
const char* AudioResultName(AudioResult result) {
    switch (result) {
    case AudioResult::Ok: return "OK";
    case AudioResult::ErrInvalidHandle: return "ERR_INVALID_HANDLE";
    case AudioResult::ErrInvalidParam: return "ERR_INVALID_PARAM";
    case AudioResult::ErrUninitialized: return "ERR_UNINITIALIZED";
    case AudioResult::ErrInitialized: return "ERR_INITIALIZED";
    case AudioResult::ErrFileNotFound: return "ERR_FILE_NOTFOUND";
    case AudioResult::ErrFileBad: return "ERR_FILE_BAD";
    case AudioResult::ErrEventNotFound: return "ERR_EVENT_NOTFOUND";
    case AudioResult::ErrParameterNotFound: return "ERR_PARAMETER_NOTFOUND";
    case AudioResult::ErrOutputInit: return "ERR_OUTPUT_INIT";
    case AudioResult::ErrUnsupported: return "ERR_UNSUPPORTED";
    }
    return "ERR_UNKNOWN";
}

const char* LoadingStateName(LoadingState state) {
    switch (state) {
    case LoadingState::Unloading: return "UNLOADING";
    case LoadingState::Unloaded: return "UNLOADED";
    case LoadingState::Loading: return "LOADING";
    case LoadingState::Loaded: return "LOADED";
    case LoadingState::Error: return "ERROR";
    }
    return "UNKNOWN";
}

namespace audio_detail {

constexpr int DefaultSampleRate = 48000;
// Four octaves down and four up: 2 to the power of 4 is 16. Both the pitch set on an instance and
// the final product with the pitch parameters are held to this range.
constexpr float MinPitch = 1.0f / 16.0f, MaxPitch = 16.0f;

// Shared by the bank table, the instances and the mixer's voices, so the decoded samples live
// until the last of them lets go. The loader thread holds a plain pointer instead, which is why
// the bank table is emptied only together with a join of the loaders.
struct LoadedBank {
    BankFile File;
    std::string Name;
    std::vector<uint32_t> BusSlots;  // the bank's bus index -> the system's bus slot
    // Holds the bank's named paths, for events and buses alike. An id found here may belong to an
    // event that another bank holds.
    std::unordered_map<std::string, uint64_t> PathIds;
    // Event id to its row in File.Events; the row is what a description handle carries in Sub.
    std::unordered_map<uint64_t, uint32_t> EventRows;
    // Written by the loader thread before it stores Loaded (release); read only after an acquire of Loaded.
    std::vector<std::vector<int16_t>> Samples;
    std::string SampleProblem;  // why the samples did not inflate; written as Samples is, before Error is stored
    // Goes from Unloaded to Loading, then to Loaded or Error. A bank without samples is set to
    // Loaded directly by LoadBankFile.
    std::atomic<LoadingState> SampleState{LoadingState::Unloaded};
    std::mutex LoaderMutex;  // guards Loader: any thread may start or join it
    std::thread Loader;

    // Does nothing when no loader was started or it was joined before, so several threads may call
    // it in turn. It can block for the whole decode, so callers release the system's lock first,
    // except in the destructor, where no other user is left.
    void JoinLoader() {
        std::lock_guard g(LoaderMutex);
        if (Loader.joinable()) Loader.join();
    }
};

// What the mixer tells the API side about an instance: the last start (by serial) that has ended.
struct VoiceStatus {
    // Starts count from 1, so the initial 0 matches no real start.
    std::atomic<uint32_t> EndedSerial{0};
};

// An instance as the API side keeps it, under the system's lock. State is what the calls made of it;
// the mixer's end of a start shows through Status (see EffectiveState).
struct InstanceData {
    std::shared_ptr<LoadedBank> Bank;
    uint32_t Event = 0;
    uint32_t BusSlot = 0;
    PlaybackState State = PlaybackState::Created;
    // Raised by each Start and compared with Status->EndedSerial, which tells the end of an old
    // start from the end of the current one.
    uint32_t Serial = 0;  // starts so far
    bool Paused = false;
    bool Released = false;
    float Pitch = 1.0f;
    // Runs parallel to the event's Parameters and holds values already clamped to their ranges.
    std::vector<float> Parameters;
    std::shared_ptr<VoiceStatus> Status = std::make_shared<VoiceStatus>();
    const BankEvent& Event_() const { return Bank->File.Events[Event]; }
};

// An instance as the mixer plays it; only the mixing thread touches it.
struct Voice {
    // Must equal the generation of the instance that owns the slot; commands carrying another one
    // are ignored.
    uint32_t Generation = 0;  // 0: no instance in this slot
    std::shared_ptr<LoadedBank> Bank;
    uint32_t Event = 0;
    uint32_t BusSlot = 0;
    PlaybackState State = PlaybackState::Created;
    uint32_t Serial = 0;
    bool Paused = false;
    float Pitch = 1.0f;
    int64_t FadeTotal = 0, FadeLeft = 0;  // output frames
    std::vector<float> Parameters;
    // Fractional, because the playback rate is rarely a whole number of source frames per output
    // frame.
    std::vector<double> Positions;       // per layer, in the layer's sample frames
    // Set when a one-shot layer runs out or has no data; the voice ends once each layer is done.
    // Start resets the flags.
    std::vector<uint8_t> LayerDone;
    std::shared_ptr<VoiceStatus> Status;
    const BankEvent& Event_() const { return Bank->File.Events[Event]; }
};

// One change the API side hands to the mixer. What the mixer lets go of travels back in Dropped, so that
// no sample data is ever freed on the audio thread.
struct MixCommand {
    enum class Kind : uint8_t { AddVoice, RemoveVoice, Start, Stop, SetPaused, SetPitch, SetParameter, SetBusVolume, Clear };
    // DropAllBanks sends a default-constructed command and relies on this being Clear.
    Kind What = Kind::Clear;
    uint32_t Index = 0, Generation = 0;
    uint32_t Serial = 0;     // Start
    int64_t FadeFrames = 0;  // Stop; 0 stops at once
    bool Paused = false;     // SetPaused
    uint32_t Parameter = 0;  // SetParameter
    float Value = 0;         // SetPitch, SetParameter, SetBusVolume
    // Also carries the old voice back: AddVoice and RemoveVoice swap it with the slot, so its
    // vectors and bank reference are released along with the command, on the producer's side.
    Voice Added;             // AddVoice
    std::vector<Voice> Dropped;
    MixCommand* Next = nullptr;
};

// Many producers (API calls, under the system's lock), one consumer (the mixer), no lock between them:
// producers push onto a lock-free stack; the mixer takes the whole stack at once and puts the spent
// commands on a second stack, which the next producer frees.
class CommandQueue {
public:
    ~CommandQueue() {
        Free(_pending.exchange(nullptr));
        Free(_spent.exchange(nullptr));
    }
    // Spent commands are freed here first, so deletion happens on the calling thread and not while
    // mixing. The acquire pairs with the release in GiveBack, which makes the mixer's last writes
    // to those commands visible before they are deleted.
    void Push(std::unique_ptr<MixCommand> command) {
        Free(_spent.exchange(nullptr, std::memory_order_acquire));
        MixCommand* node = command.release();
        node->Next = _pending.load(std::memory_order_relaxed);
        // On failure compare_exchange_weak writes the current head into node->Next, so the retry
        // needs no extra load. The release publishes the command's contents to TakeAll. The
        // consumer detaches the whole stack and does not pop single nodes, so a reused node
        // address cannot corrupt the list.
        while (!_pending.compare_exchange_weak(node->Next, node, std::memory_order_release, std::memory_order_relaxed)) {}
    }
    // The mixer: every pending command, oldest first.
    MixCommand* TakeAll() {
        MixCommand* newestFirst = _pending.exchange(nullptr, std::memory_order_acquire);
        MixCommand* oldestFirst = nullptr;
        // The stack yields the newest command first, so the links are reversed: pushes A, B, C
        // arrive as C, B, A and leave as A, B, C. Order matters, since a Start has to follow the
        // AddVoice that creates its voice.
        while (newestFirst) {
            MixCommand* next = newestFirst->Next;
            newestFirst->Next = oldestFirst;
            oldestFirst = newestFirst;
            newestFirst = next;
        }
        return oldestFirst;
    }
    // Splices the whole list onto the spent stack with one successful exchange. The mixer must not
    // touch the commands afterwards, as a producer may delete them at once.
    void GiveBack(MixCommand* list) {
        if (!list) return;
        MixCommand* last = list;
        while (last->Next) last = last->Next;
        last->Next = _spent.load(std::memory_order_relaxed);
        while (!_spent.compare_exchange_weak(last->Next, list, std::memory_order_release, std::memory_order_relaxed)) {}
    }

private:
    static void Free(MixCommand* list) {
        while (list) {
            MixCommand* next = list->Next;
            delete list;
            list = next;
        }
    }
    std::atomic<MixCommand*> _pending{nullptr};
    std::atomic<MixCommand*> _spent{nullptr};
};

// The mixer's own state: touched only by the thread that mixes (the device's callback, or the caller of
// RenderOffline), so mixing never waits for the system's lock.
struct MixerState {
    int SampleRate = 48000;
    // How many voices may be heard at once; it does not limit how many instances exist or run.
    int MaxChannels = 0;
    std::vector<Voice> Voices;      // by instance slot
    // Clear leaves these in place. A slot that is taken again gets its volume reset by the command
    // BusSlotFor sends.
    std::vector<float> BusVolumes;  // by bus slot
};

struct BusData {
    uint64_t Id = 0;
    float Volume = 1.0f;
};

// Slots keep their generation across frees, so a handle to a freed slot never matches a later object.
template <class T> struct SlotTable {
    // Generations start at 1 because 0 marks an empty handle and an empty voice slot.
    struct Slot { uint32_t Generation = 1; bool Live = false; T Value{}; };
    std::vector<Slot> Slots;
    std::vector<uint32_t> Free;

    // Reuses the most recently freed slot before growing the table. Growing moves the slots, so a
    // pointer from Get must not be kept across an Add.
    std::pair<uint32_t, uint32_t> Add(T value) {
        uint32_t i;
        if (!Free.empty()) { i = Free.back(); Free.pop_back(); }
        else { i = uint32_t(Slots.size()); Slots.emplace_back(); }
        Slots[i].Live = true;
        Slots[i].Value = std::move(value);
        return {i, Slots[i].Generation};
    }
    // Yields null for an index out of range, a freed slot or an outdated generation. For example,
    // once slot 3 with generation 1 is removed it has generation 2, and the old handle (3, 1) no
    // longer matches even after the slot is filled again.
    T* Get(uint32_t index, uint32_t generation) {
        if (index >= Slots.size() || !Slots[index].Live || Slots[index].Generation != generation) return nullptr;
        return &Slots[index].Value;
    }
    void Remove(uint32_t index) {
        Slots[index].Live = false;
        // Overwriting the value drops its references now, rather than when the slot is next used.
        Slots[index].Value = T{};
        // A wrap from the largest value goes to 1, since 0 is reserved for "no object".
        if (++Slots[index].Generation == 0) Slots[index].Generation = 1;
        Free.push_back(index);
    }
    template <class F> void ForEachLive(F f) {
        for (uint32_t i = 0; i < Slots.size(); ++i)
            if (Slots[i].Live) f(i, Slots[i].Value);
    }
    // Removing while iterating works because Remove changes a slot in place and does not resize
    // Slots.
    void Clear() { ForEachLive([&](uint32_t i, T&) { Remove(i); }); }
};

struct Core {
    std::mutex Mutex;  // guards the API side below; the mixer never takes it
    // Initializing covers the time in which Initialize has let go of the lock to open the device;
    // other calls that would change the setup are refused meanwhile.
    bool Initializing = false, Initialized = false, Released = false;
    bool Offline = false;
    int SampleRate = DefaultSampleRate;
    int MaxChannels = 0;
    AudioAdvancedSettings Settings;
    // 0 while no device is open, which includes offline mode.
    SDL_AudioDeviceID Device = 0;
    SlotTable<std::shared_ptr<LoadedBank>> Banks;
    SlotTable<InstanceData> Instances;
    SlotTable<BusData> Buses;
    CommandQueue Commands;  // API side -> mixer
    MixerState Mixer;       // the mixing thread's alone

    void Send(std::unique_ptr<MixCommand> command) { Commands.Push(std::move(command)); }
    ~Core();
};

// Holds a system alive and locked for the length of one call; false when the handle's system is gone.
struct Access {
    // Declared before Lock on purpose: members are destroyed in reverse order, so the mutex is
    // unlocked before this reference, possibly the last one, can destroy the Core that contains
    // the mutex.
    std::shared_ptr<Core> C;
    std::unique_lock<std::mutex> Lock;
    explicit operator bool() const { return C != nullptr; }
    Core* operator->() const { return C.get(); }
};

// The way into the system for the public calls. The weak reference is turned into an owning one
// before the mutex is touched, so the Core cannot disappear while waiting for it.
Access Lock(const HandleRef& ref) {
    if (ref.Generation == 0) return {};
    auto c = ref.CoreRef.lock();
    if (!c) return {};
    std::unique_lock lock(c->Mutex);
    // Tested after locking, because a Release on another thread may have finished while this call
    // waited, with the Core still held by someone.
    if (c->Released) return {};
    return {std::move(c), std::move(lock)};
}

// The pointer is good only while the Access stays locked, since another call could remove the
// instance or grow the table.
InstanceData* FindInstance(Access& a, const HandleRef& ref) { return a ? a->Instances.Get(ref.Index, ref.Generation) : nullptr; }

// A start the mixer has played to its end (or its fade's end) counts as stopped.
PlaybackState EffectiveState(const InstanceData& inst) {
    const bool sounding = inst.State == PlaybackState::Playing || inst.State == PlaybackState::Stopping;
    if (sounding && inst.Status->EndedSerial.load(std::memory_order_acquire) == inst.Serial) return PlaybackState::Stopped;
    return inst.State;
}

// Copies index and generation from the handle, so the mixer can drop the command if the slot has
// passed to another instance by the time it is applied.
std::unique_ptr<MixCommand> Command(MixCommand::Kind what, const HandleRef& ref) {
    auto c = std::make_unique<MixCommand>();
    c->What = what;
    c->Index = ref.Index;
    c->Generation = ref.Generation;
    return c;
}

}  // namespace audio_detail

using namespace audio_detail;

// ---- mixing -------------------------------------------------------------------------------------------

namespace {

// Maps a parameter value linearly to a multiplier, held at the end values outside the range. With
// a range of 0 to 10, AtMinimum 1.0 and AtMaximum 0.2, the value 5 gives t = 0.5 and a factor of
// 0.6.
float ParameterFactor(const BankParameter& p, float value) {
    float t = (value - p.Minimum) / (p.Maximum - p.Minimum);
    t = std::clamp(t, 0.0f, 1.0f);
    return p.AtMinimum + (p.AtMaximum - p.AtMinimum) * t;
}

struct VoiceGains {
    float Event = 1.0f;
    float Pitch = 1.0f;
};

// Computes what is common to the voice's layers, once per block. Factors multiply: an event volume
// of 0.5 on a bus at 0.8 gives 0.4, and a gain parameter at 0.5 brings it to 0.2. Pitch is clamped
// after the product, as several factors together can leave the range that the instance's own pitch
// was held to.
VoiceGains EventGains(const Voice& inst, float busVolume) {
    const BankEvent& ev = inst.Event_();
    VoiceGains g{ev.Volume * busVolume, inst.Pitch};
    for (size_t i = 0; i < ev.Parameters.size(); ++i) {
        const auto& p = ev.Parameters[i];
        if (p.Target == BankParameterTarget::EventGain) g.Event *= ParameterFactor(p, inst.Parameters[i]);
        if (p.Target == BankParameterTarget::Pitch) g.Pitch *= ParameterFactor(p, inst.Parameters[i]);
    }
    g.Pitch = std::clamp(g.Pitch, MinPitch, MaxPitch);
    return g;
}

// Only parameters aimed at this very layer count here; those for the whole event are already in
// VoiceGains.
float LayerGain(const Voice& inst, size_t layer) {
    const BankEvent& ev = inst.Event_();
    float g = ev.Layers[layer].Gain;
    for (size_t i = 0; i < ev.Parameters.size(); ++i) {
        const auto& p = ev.Parameters[i];
        if (p.Target == BankParameterTarget::LayerGain && p.Layer == layer) g *= ParameterFactor(p, inst.Parameters[i]);
    }
    return g;
}

// One layer into the stereo mix (mono sources go equally to both sides), linear interpolation between
// frames. The fade-out gain falls linearly from FadeLeft/FadeTotal to zero over the remaining fade.
void MixLayer(Voice& inst, size_t layer, const VoiceGains& g, int outRate, float* out, size_t frames) {
    const BankLayer& bl = inst.Event_().Layers[layer];
    const auto& data = inst.Bank->Samples[bl.Sample];
    const size_t n = data.size();
    // An empty sample counts as finished, even on a looping layer; otherwise the loop below would
    // read data[0] from an empty vector.
    if (n == 0) { inst.LayerDone[layer] = 1; return; }
    // Source frames advanced per output frame. A 24000 Hz sample at a 48000 Hz output moves 0.5
    // frames per step, and 1.0 at pitch 2.
    const double step = double(inst.Bank->File.Samples[bl.Sample].SampleRate) / outRate * g.Pitch;
    // Dividing by 32768 brings 16-bit samples into the range from -1 to just under 1.
    const float gain = g.Event * LayerGain(inst, layer) / 32768.0f;
    const bool fading = inst.State == PlaybackState::Stopping;
    double pos = inst.Positions[layer];
    for (size_t i = 0; i < frames; ++i) {
        float fade = 1.0f;
        if (fading) {
            // FadeLeft is the count at the start of the block and is lowered only by MixVoice
            // after the layers have run, so each layer sees the same fade. With FadeTotal 4800 and
            // 1200 left, frame 0 has gain 0.25.
            int64_t left = inst.FadeLeft - int64_t(i);
            if (left <= 0) break;
            fade = float(left) / float(inst.FadeTotal);
        }
        size_t k = size_t(pos);
        float frac = float(pos - double(k));
        float s0 = data[k];
        // Past the last frame a loop blends towards its first frame, which keeps the seam
        // continuous, while a one-shot blends towards silence.
        float s1 = k + 1 < n ? data[k + 1] : (bl.Loop ? data[0] : 0.0f);
        float v = (s0 + (s1 - s0) * frac) * gain * fade;
        // A null buffer means the voice is over the channel limit: the position still advances,
        // but nothing is added.
        if (out) {
            out[2 * i] += v;
            out[2 * i + 1] += v;
        }
        pos += step;
        if (pos >= double(n)) {
            if (!bl.Loop) { inst.LayerDone[layer] = 1; break; }
            // A remainder instead of one subtraction, since a high pitch on a short loop can step
            // over it several times: with n = 4, position 9.5 becomes 1.5. This keeps the index
            // below n for the next read.
            pos = std::fmod(pos, double(n));
        }
    }
    inst.Positions[layer] = pos;
}

// The release store lets EffectiveState on the API side see the end of this start without taking a
// lock in the mixer.
void EndVoice(Voice& v) {
    v.State = PlaybackState::Stopped;
    v.Status->EndedSerial.store(v.Serial, std::memory_order_release);
}

// Advances one running voice by a block and ends it when the fade has run out or no layer has
// anything left to play. Both may hold in the same block; ending twice just stores the same serial
// again.
void MixVoice(MixerState& m, Voice& inst, float* out, size_t frames) {
    // Returning here leaves the positions alone, so a sound started before its samples are decoded
    // begins at its first frame once they are there. The acquire makes the loader's writes to
    // Samples visible.
    if (inst.Bank->SampleState.load(std::memory_order_acquire) != LoadingState::Loaded) return;  // not in memory yet
    // A slot that has had no volume command yet plays at full volume.
    const float busVolume = inst.BusSlot < m.BusVolumes.size() ? m.BusVolumes[inst.BusSlot] : 1.0f;
    VoiceGains g = EventGains(inst, busVolume);
    bool allDone = true;
    for (size_t l = 0; l < inst.LayerDone.size(); ++l) {
        if (!inst.LayerDone[l]) MixLayer(inst, l, g, m.SampleRate, out, frames);
        allDone = allDone && inst.LayerDone[l];
    }
    if (inst.State == PlaybackState::Stopping) {
        inst.FadeLeft -= int64_t(frames);
        if (inst.FadeLeft <= 0) EndVoice(inst);
    }
    if (allDone) EndVoice(inst);
}

// Null when the slot is out of range or holds another generation, which turns a late command into
// a no-op.
Voice* VoiceFor(MixerState& m, const MixCommand& c) {
    if (c.Index >= m.Voices.size() || m.Voices[c.Index].Generation != c.Generation) return nullptr;
    return &m.Voices[c.Index];
}

// Runs on the mixing thread. AddVoice, Clear and SetBusVolume are handled first because they do
// not need an existing voice; the rest require one of matching generation.
void Apply(MixerState& m, MixCommand& c) {
    using K = MixCommand::Kind;
    if (c.What == K::AddVoice) {
        if (c.Index >= m.Voices.size()) m.Voices.resize(size_t(c.Index) + 1);
        std::swap(m.Voices[c.Index], c.Added);  // a voice still in the slot goes back with the command
        return;
    }
    if (c.What == K::Clear) {
        // Dropped is empty on arrival, so the swap empties the voice list and sends the old voices
        // back with the command.
        c.Dropped.swap(m.Voices);
        return;
    }
    if (c.What == K::SetBusVolume) {
        if (c.Index >= m.BusVolumes.size()) m.BusVolumes.resize(size_t(c.Index) + 1, 1.0f);
        m.BusVolumes[c.Index] = c.Value;
        return;
    }
    Voice* v = VoiceFor(m, c);
    if (!v) return;
    switch (c.What) {
        // Added is a default voice here, so the slot ends up with generation 0 and Mix skips it.
        case K::RemoveVoice: std::swap(*v, c.Added); break;
        case K::Start:
            // Starting again restarts from the top, as a retriggered sound should.
            std::fill(v->Positions.begin(), v->Positions.end(), 0.0);
            // Paused is left as it is: a voice started while paused stays silent until
            // SetPaused(false).
            std::fill(v->LayerDone.begin(), v->LayerDone.end(), uint8_t(0));
            v->Serial = c.Serial;
            v->State = PlaybackState::Playing;
            break;
        case K::Stop:
            if (c.FadeFrames <= 0) {
                // Only a sounding voice reports an end. One that was not started has no serial to
                // report, so it just changes state.
                if (v->State == PlaybackState::Playing || v->State == PlaybackState::Stopping) EndVoice(*v);
                else v->State = PlaybackState::Stopped;
            } else if (v->State == PlaybackState::Playing) {
                v->State = PlaybackState::Stopping;
                v->FadeTotal = v->FadeLeft = c.FadeFrames;
            }
            break;
        case K::SetPaused: v->Paused = c.Paused; break;
        case K::SetPitch: v->Pitch = c.Value; break;
        case K::SetParameter:
            if (c.Parameter < v->Parameters.size()) v->Parameters[c.Parameter] = c.Value;
            break;
        default: break;
    }
}

// The mixing thread's whole turn: take the commands handed over, then mix. At most MaxChannels voices
// sound, in slot order; the others run on silently, so their fades and one-shots still end in time.
void Mix(Core& c, float* out, size_t frames) {
    MixerState& m = c.Mixer;
    MixCommand* commands = c.Commands.TakeAll();
    for (MixCommand* cmd = commands; cmd; cmd = cmd->Next) Apply(m, *cmd);
    // The list is handed back before mixing starts; neither it nor its commands are used below.
    c.Commands.GiveBack(commands);
    // Cleared after the commands and before the voices, because MixLayer adds to what is in the
    // buffer.
    std::fill(out, out + frames * 2, 0.0f);
    int voices = 0;
    for (Voice& v : m.Voices) {
        if (v.Generation == 0) continue;
        bool running = (v.State == PlaybackState::Playing || v.State == PlaybackState::Stopping) && !v.Paused;
        if (!running) continue;
        // Voices past the limit get a null buffer. With MaxChannels 32 and 40 running voices, the
        // last 8 in slot order are silent in this block. A voice still waiting for its samples
        // counts towards the limit too.
        MixVoice(m, v, voices < m.MaxChannels ? out : nullptr, frames);
        ++voices;
    }
}

void DeviceCallback(void* userdata, Uint8* stream, int len) {
    auto* c = static_cast<Core*>(userdata);
    auto* out = reinterpret_cast<float*>(stream);
    // len is in bytes and a frame is two floats of 4 bytes each, so 4096 bytes are 512 frames.
    size_t frames = size_t(len) / (2 * sizeof(float));
    Mix(*c, out, frames);
    // Several voices can add up beyond full scale, so the sum is clipped here. RenderOffline hands
    // out the unclipped sum.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// When the audio was SDL's last subsystem, SDL is shut down whole: only SDL_Quit releases what SDL set up
// beside the subsystems (its D-Bus connection among them).
void QuitAudioSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

void CloseDevice(SDL_AudioDeviceID device) {
    // 0 means no device was opened and the audio subsystem was not started for it, so it must not
    // be quit either.
    if (device == 0) return;
    SDL_CloseAudioDevice(device);  // waits for a running callback; never called with the system locked
    QuitAudioSubsystem();
}

// Takes every bank out of the system (under the lock), then waits for their loaders without the lock.
void DropAllBanks(Access& a) {
    std::vector<std::shared_ptr<LoadedBank>> banks;
    // These copies keep the banks alive after the table is cleared, while loaders may still be
    // working on them through plain pointers.
    a->Banks.ForEachLive([&](uint32_t, std::shared_ptr<LoadedBank>& b) { banks.push_back(b); });
    a->Instances.Clear();
    a->Banks.Clear();
    a->Buses.Clear();
    a->Send(std::make_unique<MixCommand>());  // Clear
    // A decode can take long, and other API calls should not wait for it. The loader does not need
    // the system's lock, and the tables are already empty when it is released.
    a.Lock.unlock();
    for (auto& b : banks) b->JoinLoader();
    // Locked again because the caller goes on using its Access; the state may have changed in
    // between.
    a.Lock.lock();
}

}  // namespace

// The device is closed first, so no callback can still be mixing while the members go away. The
// loaders are joined next, as destroying a joinable std::thread ends the program.
audio_detail::Core::~Core() {
    CloseDevice(Device);
    Banks.ForEachLive([](uint32_t, std::shared_ptr<LoadedBank>& b) { b->JoinLoader(); });
}

// ---- system -------------------------------------------------------------------------------------------

AudioResult AudioSystem::Create(AudioSystem& system) {
    system._core = std::make_shared<Core>();
    return AudioResult::Ok;
}

namespace {
// The system itself has no slot, so index 0 and generation 1 merely get past the generation test
// in Lock.
HandleRef SystemRef(const std::shared_ptr<Core>& c) { return c ? HandleRef{c, 0, 1, 0} : HandleRef{}; }
}  // namespace

bool AudioSystem::IsValid() const { return bool(Lock(SystemRef(_core))); }

int AudioSystem::SampleRate() const {
    auto a = Lock(SystemRef(_core));
    return a ? a->SampleRate : 0;
}

AudioResult AudioSystem::GetAdvancedSettings(AudioAdvancedSettings& settings) const {
    auto a = Lock(SystemRef(_core));
    if (!a) return AudioResult::ErrInvalidHandle;
    settings = a->Settings;
    return AudioResult::Ok;
}

// Refused from the moment Initialize begins, so settings cannot change while the device is being
// opened.
AudioResult AudioSystem::SetAdvancedSettings(const AudioAdvancedSettings& settings) {
    auto a = Lock(SystemRef(_core));
    if (!a) return AudioResult::ErrInvalidHandle;
    if (a->Initialized || a->Initializing) return AudioResult::ErrInitialized;
    a->Settings = settings;
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetCoreSystem(AudioCoreSystem& core) const {
    auto a = Lock(SystemRef(_core));
    if (!a) return AudioResult::ErrInvalidHandle;
    core.Ref = SystemRef(_core);
    return AudioResult::Ok;
}

bool AudioCoreSystem::IsValid() const { return bool(Lock(Ref)); }

AudioResult AudioCoreSystem::SetSoftwareFormat(int sampleRate, SpeakerMode mode, int rawSpeakers) {
    auto a = Lock(Ref);
    if (!a) return AudioResult::ErrInvalidHandle;
    if (a->Initialized || a->Initializing) return AudioResult::ErrInitialized;
    // 0 selects the default rate, and so passes the range check that follows.
    if (sampleRate == 0) sampleRate = DefaultSampleRate;
    if (sampleRate < 8000 || sampleRate > 192000 || rawSpeakers != 0) return AudioResult::ErrInvalidParam;
    // The mixer writes two channels, so the other speaker modes are turned down.
    if (mode != SpeakerMode::Default && mode != SpeakerMode::Stereo) return AudioResult::ErrUnsupported;
    a->SampleRate = sampleRate;
    return AudioResult::Ok;
}

namespace {
// Opens and starts the device. Called without the system's lock: SDL holds its own device lock around the
// callback, and the callback takes ours.
AudioResult OpenDevice(Core* c, int sampleRate, SDL_AudioDeviceID& device) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // A failed start may leave SDL with no active subsystem; in that case it is shut down as a
        // whole.
        if (SDL_WasInit(0) == 0) SDL_Quit();
        return AudioResult::ErrOutputInit;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = DeviceCallback;
    // A plain pointer, so the Core must outlive the device. Release and ~Core both close the
    // device before the Core's memory goes.
    want.userdata = c;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to whatever the device wants
    if (device == 0) {
        QuitAudioSubsystem();
        return AudioResult::ErrOutputInit;
    }
    // SDL opens devices paused; from here on the callback may run at any time, even before
    // Initialize has stored the device id.
    SDL_PauseAudioDevice(device, 0);
    return AudioResult::Ok;
}
}  // namespace

// Works in three steps: reserve the system under the lock, open the device without it, then store
// the outcome under it. After a failure Initialized stays false, so the call may be repeated.
AudioResult AudioSystem::Initialize(int maxChannels, AudioInitFlags flags) {
    int rate;
    {
        auto a = Lock(SystemRef(_core));
        if (!a) return AudioResult::ErrInvalidHandle;
        if (a->Initialized || a->Initializing) return AudioResult::ErrInitialized;
        if (maxChannels < 1 || maxChannels > 4096) return AudioResult::ErrInvalidParam;
        a->Initializing = true;
        a->MaxChannels = maxChannels;
        a->Mixer.MaxChannels = maxChannels;  // before the device's thread or RenderOffline first mixes
        a->Mixer.SampleRate = a->SampleRate;
        a->Offline = (uint32_t(flags) & uint32_t(AudioInitFlags::Offline)) != 0;
        rate = a->SampleRate;
    }
    SDL_AudioDeviceID device = 0;
    AudioResult r = (uint32_t(flags) & uint32_t(AudioInitFlags::Offline)) ? AudioResult::Ok
                                                                           : OpenDevice(_core.get(), rate, device);
    std::lock_guard g(_core->Mutex);
    // Cleared on failure too; otherwise later attempts and Release would keep being refused.
    _core->Initializing = false;
    _core->Initialized = r == AudioResult::Ok;
    _core->Device = device;
    return r;
}

// Takes an even number of floats, two per frame, so 1024 floats render 512 frames. Calls must not
// overlap, since the mixer's state has no lock of its own.
AudioResult AudioSystem::RenderOffline(std::span<float> interleavedStereo) {
    auto a = Lock(SystemRef(_core));
    if (!a) return AudioResult::ErrInvalidHandle;
    if (!a->Initialized) return AudioResult::ErrUninitialized;
    if (!a->Offline) return AudioResult::ErrUnsupported;
    if (interleavedStereo.size() % 2 != 0) return AudioResult::ErrInvalidParam;
    a.Lock.unlock();  // the caller stands in for the device: it mixes without the system's lock
    // The Access is unlocked but still owns a reference, so the Core stays alive while mixing.
    Mix(*a.C, interleavedStereo.data(), interleavedStereo.size() / 2);
    return AudioResult::Ok;
}

namespace {

// Touches no shared state, so it runs without the system's lock. On failure it returns null and
// fills in both result and problem.
std::shared_ptr<LoadedBank> ReadBank(const std::filesystem::path& path, AudioResult& result, std::string& problem) {
    DataFile file = ReadDataFile(path, MaxBankFileBytes);
    if (file.State != DataFileState::Read) {
        result = file.State == DataFileState::Missing ? AudioResult::ErrFileNotFound : AudioResult::ErrFileBad;
        problem = file.State == DataFileState::Missing ? "it does not exist" : file.Problem;
        return nullptr;
    }
    auto bank = std::make_shared<LoadedBank>();
    bank->Name = path.filename().string();
    try {
        bank->File = ReadBankFile(file.Bytes, bank->Name);
    } catch (const FormatError& e) {
        result = AudioResult::ErrFileBad;
        problem = std::string("it is damaged (") + e.what() + ")";
        return nullptr;
    }
    // emplace keeps the first entry, so of two equal paths or event ids in a bank the earlier one
    // wins.
    for (const auto& p : bank->File.Paths) bank->PathIds.emplace(p.Path, p.Id);
    for (uint32_t i = 0; i < bank->File.Events.size(); ++i) bank->EventRows.emplace(bank->File.Events[i].Id, i);
    result = AudioResult::Ok;
    return bank;
}

void SendBusVolume(Core& c, uint32_t slot, float volume) {
    auto command = std::make_unique<MixCommand>();
    command->What = MixCommand::Kind::SetBusVolume;
    command->Index = slot;
    command->Value = volume;
    c.Send(std::move(command));
}

// Buses are matched by id across banks: two banks naming the same id share one slot, and a volume
// set on it affects the events of both. A bus that exists already keeps its current volume.
uint32_t BusSlotFor(Core& c, uint64_t id) {
    uint32_t found = UINT32_MAX;
    c.Buses.ForEachLive([&](uint32_t i, BusData& b) { if (b.Id == id) found = i; });
    if (found != UINT32_MAX) return found;
    const uint32_t slot = c.Buses.Add(BusData{id, 1.0f}).first;
    // Needed even though 1 is the default, because the slot may have been used before and the
    // mixer would still hold the old volume.
    SendBusVolume(c, slot, 1.0f);
    return slot;
}

}  // namespace

AudioResult AudioSystem::LoadBankFile(const std::filesystem::path& path, AudioBank& bank, std::string* problem) {
    {
        auto a = Lock(SystemRef(_core));
        if (!a) return AudioResult::ErrInvalidHandle;
        // Checked before the file is read, so an unusable system fails without the cost of
        // reading.
        if (!a->Initialized) return AudioResult::ErrUninitialized;
    }
    AudioResult r;
    std::string why;
    auto loaded = ReadBank(path, r, why);  // the file is read without holding the mixer up
    if (!loaded) {
        if (problem) *problem = why;
        return r;
    }
    // The system may have been released during the read, so it is looked up and locked afresh.
    auto a = Lock(SystemRef(_core));
    if (!a) return AudioResult::ErrInvalidHandle;
    // Fills the translation from the bank's own bus numbers to system slots, in the bank's order,
    // before the bank becomes visible in the table.
    for (uint64_t id : loaded->File.Buses) loaded->BusSlots.push_back(BusSlotFor(*a.C, id));
    if (loaded->File.Samples.empty()) loaded->SampleState = LoadingState::Loaded;  // nothing to inflate
    auto [index, generation] = a->Banks.Add(loaded);
    bank.Ref = HandleRef{_core, index, generation, 0};
    return AudioResult::Ok;
}

AudioResult AudioSystem::GetEvent(std::string_view path, EventDescription& description) const {
    auto a = Lock(SystemRef(_core));
    if (!a) return AudioResult::ErrInvalidHandle;
    std::string key(path);
    std::optional<uint64_t> id;
    // Two passes, because the bank that names a path need not be the one that contains the event:
    // the first finds the id by name, the second the first live bank with an event of that id. The
    // description is written only on success.
    a->Banks.ForEachLive([&](uint32_t, std::shared_ptr<LoadedBank>& b) {
        if (auto it = b->PathIds.find(key); !id && it != b->PathIds.end()) id = it->second;
    });
    if (!id) return AudioResult::ErrEventNotFound;
    bool found = false;
    a->Banks.ForEachLive([&](uint32_t i, std::shared_ptr<LoadedBank>& b) {
        auto it = b->EventRows.find(*id);
        if (found || it == b->EventRows.end()) return;
        description.Ref = HandleRef{_core, i, a->Banks.Slots[i].Generation, it->second};
        found = true;
    });
    return found ? AudioResult::Ok : AudioResult::ErrEventNotFound;
}

// Tells whether a loaded bank names the path; it does not check that an event or bus with that id
// is present, so GetEvent may still fail for it.
bool AudioSystem::NamesPath(std::string_view path) const {
    auto a = Lock(SystemRef(_core));
    if (!a) return false;
    const std::string key(path);
    bool named = false;
    a->Banks.ForEachLive([&](uint32_t, std::shared_ptr<LoadedBank>& b) { named = named || b->PathIds.contains(key); });
    return named;
}

AudioResult AudioSystem::GetBus(std::string_view path, AudioBus& bus) const {
    auto a = Lock(SystemRef(_core));
    if (!a) return AudioResult::ErrInvalidHandle;
    std::string key(path);
    std::optional<uint64_t> id;
    // Same lookup as for events: path to id through the banks, then id to slot in the bus table.
    // An unknown bus is reported with the event's error code.
    a->Banks.ForEachLive([&](uint32_t, std::shared_ptr<LoadedBank>& b) {
        if (auto it = b->PathIds.find(key); !id && it != b->PathIds.end()) id = it->second;
    });
    if (!id) return AudioResult::ErrEventNotFound;
    bool found = false;
    a->Buses.ForEachLive([&](uint32_t i, BusData& b) {
        if (found || b.Id != *id) return;
        bus.Ref = HandleRef{_core, i, a->Buses.Slots[i].Generation, 0};
        found = true;
    });
    return found ? AudioResult::Ok : AudioResult::ErrEventNotFound;
}

// Frees instances that were released and are no longer sounding, so it has to be called regularly.
// A released instance that is paused in mid-play still counts as Playing and is kept.
AudioResult AudioSystem::Update() {
    auto a = Lock(SystemRef(_core));
    if (!a) return AudioResult::ErrInvalidHandle;
    if (!a->Initialized) return AudioResult::ErrUninitialized;
    a->Instances.ForEachLive([&](uint32_t i, InstanceData& inst) {
        const PlaybackState state = EffectiveState(inst);
        const bool ended = state == PlaybackState::Stopped || state == PlaybackState::Created;
        if (!inst.Released || !ended) return;
        // Sent before Remove, which raises the slot's generation; the command needs the old one to
        // match the mixer's voice.
        a->Send(Command(MixCommand::Kind::RemoveVoice, HandleRef{{}, i, a->Instances.Slots[i].Generation, 0}));
        a->Instances.Remove(i);
    });
    return AudioResult::Ok;
}

AudioResult AudioSystem::UnloadAll() {
    auto a = Lock(SystemRef(_core));
    if (!a) return AudioResult::ErrInvalidHandle;
    DropAllBanks(a);
    return AudioResult::Ok;
}

// Waits for the sample loads already started, so that afterwards those banks report Loaded or
// Error. Banks whose loading was not requested stay Unloaded.
AudioResult AudioSystem::FlushCommands() {
    std::vector<std::shared_ptr<LoadedBank>> banks;
    {
        auto a = Lock(SystemRef(_core));
        if (!a) return AudioResult::ErrInvalidHandle;
        a->Banks.ForEachLive([&](uint32_t, std::shared_ptr<LoadedBank>& b) { banks.push_back(b); });
    }
    // Joined without the system's lock; the copied pointers keep the banks alive even if another
    // thread unloads them meanwhile.
    for (auto& b : banks) b->JoinLoader();
    return AudioResult::Ok;
}

AudioResult AudioSystem::Release() {
    SDL_AudioDeviceID device;
    {
        auto a = Lock(SystemRef(_core));
        if (!a) return AudioResult::ErrInvalidHandle;
        // The device is being opened without the lock and its id is not stored yet, so there would
        // be nothing here to close.
        if (a->Initializing) return AudioResult::ErrInitialized;
        DropAllBanks(a);
        a->Released = true;
        a->Initialized = false;
        device = a->Device;
        // Zeroed so that ~Core does not close the same device a second time.
        a->Device = 0;
    }
    // Done outside the lock and before the reference is dropped: a callback that is still running
    // uses the Core through its plain pointer.
    CloseDevice(device);
    _core.reset();
    return AudioResult::Ok;
}

// ---- banks --------------------------------------------------------------------------------------------

namespace {
LoadedBank* FindBank(Access& a, const HandleRef& ref) {
    if (!a) return nullptr;
    auto* b = a->Banks.Get(ref.Index, ref.Generation);
    return b ? b->get() : nullptr;
}
}  // namespace

bool AudioBank::IsValid() const {
    auto a = Lock(Ref);
    return FindBank(a, Ref) != nullptr;
}

AudioResult AudioBank::GetLoadingState(LoadingState& state) const {
    auto a = Lock(Ref);
    if (!FindBank(a, Ref)) return AudioResult::ErrInvalidHandle;
    state = LoadingState::Loaded;  // the metadata is read before LoadBankFile returns
    return AudioResult::Ok;
}

// Starts decoding in the background and returns at once; the outcome is read through
// GetSampleLoadingState.
AudioResult AudioBank::LoadSampleData() {
    auto a = Lock(Ref);
    LoadedBank* b = FindBank(a, Ref);
    if (!b) return AudioResult::ErrInvalidHandle;
    LoadingState expected = LoadingState::Unloaded;
    // Only the call that moves the state from Unloaded to Loading starts a thread. Repeated calls
    // return Ok without effect, also after an error, so a failed load is not tried again.
    if (!b->SampleState.compare_exchange_strong(expected, LoadingState::Loading)) return AudioResult::Ok;
    std::lock_guard g(b->LoaderMutex);
    b->Loader = std::thread([b] {
        const SignalStack signalStack;
        // An exception leaving a thread function would end the program, so it is turned into the
        // Error state with its text.
        try {
            // Decoded into a local first, so Samples stays empty if decoding throws.
            auto samples = DecodeBankSamples(b->File, b->Name);
            b->Samples = std::move(samples);
            // Swapping with an empty vector gives the memory back, which clear() would not do. It
            // comes before the store of Loaded, after which other threads may look at the bank.
            std::vector<uint8_t>().swap(b->File.SampleData);  // inflated now; only this thread touches it
            b->SampleState.store(LoadingState::Loaded, std::memory_order_release);
        } catch (const std::exception& e) {
            b->SampleProblem = std::string("it is damaged (") + e.what() + ")";
            b->SampleState.store(LoadingState::Error, std::memory_order_release);
        }
    });
    return AudioResult::Ok;
}

AudioResult AudioBank::GetSampleLoadingState(LoadingState& state, std::string* problem) const {
    auto a = Lock(Ref);
    LoadedBank* b = FindBank(a, Ref);
    if (!b) return AudioResult::ErrInvalidHandle;
    // The acquire pairs with the loader's release, so when Error is seen SampleProblem is
    // completely written.
    state = b->SampleState.load(std::memory_order_acquire);
    if (state == LoadingState::Error && problem) *problem = b->SampleProblem;
    return AudioResult::Ok;
}

// ---- buses --------------------------------------------------------------------------------------------

bool AudioBus::IsValid() const {
    auto a = Lock(Ref);
    return a && a->Buses.Get(Ref.Index, Ref.Generation);
}

AudioResult AudioBus::SetVolume(float volume) {
    auto a = Lock(Ref);
    BusData* b = a ? a->Buses.Get(Ref.Index, Ref.Generation) : nullptr;
    if (!b) return AudioResult::ErrInvalidHandle;
    // There is no upper limit: values above 1 amplify, and the device callback clips the result.
    if (!std::isfinite(volume) || volume < 0.0f) return AudioResult::ErrInvalidParam;
    b->Volume = volume;
    SendBusVolume(*a.C, Ref.Index, volume);
    return AudioResult::Ok;
}

AudioResult AudioBus::GetVolume(float& volume) const {
    auto a = Lock(Ref);
    BusData* b = a ? a->Buses.Get(Ref.Index, Ref.Generation) : nullptr;
    if (!b) return AudioResult::ErrInvalidHandle;
    volume = b->Volume;
    return AudioResult::Ok;
}

// ---- descriptions and instances -----------------------------------------------------------------------

bool EventDescription::IsValid() const {
    auto a = Lock(Ref);
    LoadedBank* b = FindBank(a, Ref);
    return b && Ref.Sub < b->File.Events.size();
}

// Builds the API record and the mixer's voice side by side. The voice's vectors are sized here, so
// the mixer receives it ready and only swaps it into place.
AudioResult EventDescription::CreateInstance(EventInstance& instance) const {
    auto a = Lock(Ref);
    auto* slot = a ? a->Banks.Get(Ref.Index, Ref.Generation) : nullptr;
    if (!slot || Ref.Sub >= (*slot)->File.Events.size()) return AudioResult::ErrInvalidHandle;
    InstanceData inst;
    inst.Bank = *slot;
    inst.Event = Ref.Sub;
    const BankEvent& ev = inst.Event_();
    inst.BusSlot = inst.Bank->BusSlots[ev.Bus];
    // One value per parameter in the event's order, which is what lets EventGains and LayerGain
    // use the same index for both lists.
    for (const auto& p : ev.Parameters) inst.Parameters.push_back(std::clamp(p.Default, p.Minimum, p.Maximum));
    auto command = std::make_unique<MixCommand>();
    Voice& voice = command->Added;
    voice.Bank = inst.Bank;
    voice.Event = inst.Event;
    voice.BusSlot = inst.BusSlot;
    voice.Parameters = inst.Parameters;
    voice.Positions.assign(ev.Layers.size(), 0.0);
    voice.LayerDone.assign(ev.Layers.size(), 0);
    // Shared by both sides: the mixer stores the end of a start in it and EffectiveState reads it.
    voice.Status = inst.Status;
    auto [index, generation] = a->Instances.Add(std::move(inst));
    // Known only once the table has assigned a slot, and needed before Send, as VoiceFor compares
    // it with each later command.
    voice.Generation = generation;
    command->What = MixCommand::Kind::AddVoice;
    command->Index = index;
    command->Generation = generation;
    a->Send(std::move(command));
    instance.Ref = HandleRef{a.C, index, generation, 0};
    return AudioResult::Ok;
}

bool EventInstance::IsValid() const {
    auto a = Lock(Ref);
    return FindInstance(a, Ref) != nullptr;
}

// Works in any state; on a sounding instance it restarts from the top.
AudioResult EventInstance::Start() {
    auto a = Lock(Ref);
    InstanceData* inst = FindInstance(a, Ref);
    if (!inst) return AudioResult::ErrInvalidHandle;
    inst->State = PlaybackState::Playing;
    auto command = Command(MixCommand::Kind::Start, Ref);
    // The new serial goes into the record and the command alike, so an end reported for an earlier
    // start cannot stop this one.
    command->Serial = ++inst->Serial;
    a->Send(std::move(command));
    return AudioResult::Ok;
}

AudioResult EventInstance::Stop(StopMode mode) {
    auto a = Lock(Ref);
    InstanceData* inst = FindInstance(a, Ref);
    if (!inst) return AudioResult::ErrInvalidHandle;
    float fade = inst->Event_().FadeOutSeconds;
    // Uses the effective state, as the sound may have ended by itself while the record still says
    // Playing.
    const PlaybackState state = EffectiveState(*inst);
    bool sounding = state == PlaybackState::Playing || state == PlaybackState::Stopping;
    auto command = Command(MixCommand::Kind::Stop, Ref);
    // The command keeps FadeFrames at 0, which stops at once. It also goes out when nothing
    // sounds, which is harmless: the mixer just marks the voice stopped.
    if (mode == StopMode::Immediate || fade <= 0.0f || !sounding) {
        inst->State = PlaybackState::Stopped;
    } else if (state == PlaybackState::Playing) {
        inst->State = PlaybackState::Stopping;
        // At 48000 Hz a fade of 0.25 seconds gives 12000 frames. The minimum of 1 matters because
        // a tiny fade could round to 0, which means an immediate stop.
        command->FadeFrames = std::max<int64_t>(1, int64_t(std::lround(double(fade) * a->SampleRate)));
    } else {
        return AudioResult::Ok;  // already fading out
    }
    a->Send(std::move(command));
    return AudioResult::Ok;
}

// Does not stop the sound: the handle stays usable until Update finds the instance ended and
// removes it.
AudioResult EventInstance::Release() {
    auto a = Lock(Ref);
    InstanceData* inst = FindInstance(a, Ref);
    if (!inst) return AudioResult::ErrInvalidHandle;
    inst->Released = true;
    return AudioResult::Ok;
}

AudioResult EventInstance::SetPaused(bool paused) {
    auto a = Lock(Ref);
    InstanceData* inst = FindInstance(a, Ref);
    if (!inst) return AudioResult::ErrInvalidHandle;
    inst->Paused = paused;
    auto command = Command(MixCommand::Kind::SetPaused, Ref);
    command->Paused = paused;
    a->Send(std::move(command));
    return AudioResult::Ok;
}

AudioResult EventInstance::GetPaused(bool& paused) const {
    auto a = Lock(Ref);
    InstanceData* inst = FindInstance(a, Ref);
    if (!inst) return AudioResult::ErrInvalidHandle;
    paused = inst->Paused;
    return AudioResult::Ok;
}

AudioResult EventInstance::SetPitch(float pitch) {
    auto a = Lock(Ref);
    InstanceData* inst = FindInstance(a, Ref);
    if (!inst) return AudioResult::ErrInvalidHandle;
    if (!std::isfinite(pitch) || pitch <= 0.0f) return AudioResult::ErrInvalidParam;
    // The clamped value is stored and sent, so both sides agree: a request for 20 becomes 16.
    inst->Pitch = std::clamp(pitch, MinPitch, MaxPitch);
    auto command = Command(MixCommand::Kind::SetPitch, Ref);
    command->Value = inst->Pitch;
    a->Send(std::move(command));
    return AudioResult::Ok;
}

namespace {
// Returns the first parameter of that name, or -1 when there is none or the name is null.
int FindParameter(const InstanceData& inst, const char* name) {
    if (!name) return -1;
    const auto& params = inst.Event_().Parameters;
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].Name == name) return int(i);
    return -1;
}
}  // namespace

AudioResult EventInstance::SetParameterByName(const char* name, float value) {
    auto a = Lock(Ref);
    InstanceData* inst = FindInstance(a, Ref);
    if (!inst) return AudioResult::ErrInvalidHandle;
    int i = FindParameter(*inst, name);
    if (i < 0) return AudioResult::ErrParameterNotFound;
    if (!std::isfinite(value)) return AudioResult::ErrInvalidParam;
    const auto& p = inst->Event_().Parameters[size_t(i)];
    // Out-of-range values are clamped rather than refused, so GetParameterByName may return
    // something other than what was set.
    inst->Parameters[size_t(i)] = std::clamp(value, p.Minimum, p.Maximum);
    auto command = Command(MixCommand::Kind::SetParameter, Ref);
    command->Parameter = uint32_t(i);
    command->Value = inst->Parameters[size_t(i)];
    a->Send(std::move(command));
    return AudioResult::Ok;
}

AudioResult EventInstance::GetParameterByName(const char* name, float& value) const {
    auto a = Lock(Ref);
    InstanceData* inst = FindInstance(a, Ref);
    if (!inst) return AudioResult::ErrInvalidHandle;
    int i = FindParameter(*inst, name);
    if (i < 0) return AudioResult::ErrParameterNotFound;
    value = inst->Parameters[size_t(i)];
    return AudioResult::Ok;
}

// Reports a natural end as soon as the mixer has stored it, without waiting for Update.
AudioResult EventInstance::GetPlaybackState(PlaybackState& state) const {
    auto a = Lock(Ref);
    InstanceData* inst = FindInstance(a, Ref);
    if (!inst) return AudioResult::ErrInvalidHandle;
    state = EffectiveState(*inst);
    return AudioResult::Ok;
}

}  // namespace qv

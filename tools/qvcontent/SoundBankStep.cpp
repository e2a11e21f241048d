/*
 * Synthesises a sound for each numbered event and writes two files, Master.bank with buses, events
 * and encoded samples, and Master.strings.bank, which pairs each path with its id. BuildSoundBanks
 * walks the event numbers and sends each to AddMusic or AddEffect, which fill in a BankEvent and
 * put its frames into a shared BankBuilder. Events refer to samples, layers and buses by position,
 * so the order in which these are added is part of the result. The step registers itself under
 * "Sounds".
 */
#include "qvcontent/SoundBankStep.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "audio/SoundEvent.h"
#include "platform/BankFile.h"
#include "platform/FileSystem.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/SoundSynth.h"

namespace qv {

namespace {

using synth::Shape;
using synth::SoundSpec;

constexpr uint16_t MusicBus = 1, SfxBus = 2;
// Indexed by MusicBus and SfxBus: BuildSoundBanks pushes the buses in this order, so moving an
// entry means changing those constants too.
constexpr const char* BusPaths[3] = {"bus:/", "bus:/Music", "bus:/Sound Effects"};
constexpr int FirstBell = int(SoundEvent::HubBell1), LastBell = int(SoundEvent::HubBloodBell);

// Master.Samples holds each sample's rate and length, Samples its frames; entry i of one describes
// entry i of the other, so add to both only through AddSample.
struct BankBuilder {
    BankFile Master;
    std::vector<std::vector<int16_t>> Samples;

    uint32_t AddSample(std::vector<int16_t> frames) {
        // The length has to be read before the next line moves the frames away.
        Master.Samples.push_back({uint32_t(synth::SynthRate), uint32_t(frames.size())});
        Samples.push_back(std::move(frames));
        return uint32_t(Samples.size() - 1);
    }
};

BankParameter Parameter(const char* name, BankParameterTarget target, uint16_t layer, float atMin, float atMax,
                        float defaultValue = 0.0f) {
    BankParameter p;
    p.Name = name;
    p.Target = target;
    p.Layer = layer;
    p.AtMinimum = atMin;
    p.AtMaximum = atMax;
    p.Default = defaultValue;
    return p;
}

// Case-sensitive substring search: "Up" matches anywhere in the leaf, not just as a whole word.
bool Has(std::string_view leaf, std::initializer_list<std::string_view> words) {
    for (auto w : words)
        if (leaf.find(w) != std::string_view::npos) return true;
    return false;
}

// ---- musics: looping layers that their parameters bring in or out ----------------------------------

void AddMusic(BankBuilder& b, BankEvent& e, int n) {
    using T = BankParameterTarget;
    // Steps of five visit all twelve keys before repeating: events 1, 2 and 3 get keys 5, 10 and
    // 3.
    int key = (n * 5) % 12;
    float seconds = n >= int(SoundEvent::OutroContinuum) ? 3.0f : 2.0f;
    // Call order fixes the layer numbers that the Parameter calls below refer to: the first call
    // makes layer 0.
    auto layer = [&](std::vector<int16_t> frames, float gain = 1.0f) {
        e.Layers.push_back({b.AddSample(std::move(frames)), gain, true});
    };
    e.Bus = MusicBus;
    e.FadeOutSeconds = 1.0f;
    // The branches compare positions in the SoundEvent enum, so reordering it changes which music
    // gets which layers. The single events are tested ahead of the ranges that follow them.
    if (n == int(SoundEvent::MusicMainMenu)) {
        layer(synth::MusicCalm(key, seconds));
        layer(synth::MusicBells(key, seconds));
        layer(synth::MusicAmbience(uint64_t(n), seconds));
        // Menu and Credits bring in layers 1 and 2 from silence over the calm layer, while Exit
        // works the other way and takes the whole event from full gain to none.
        e.Parameters = {Parameter("Menu", T::LayerGain, 1, 0.0f, 1.0f), Parameter("Exit", T::EventGain, 0, 1.0f, 0.0f),
                        Parameter("Credits", T::LayerGain, 2, 0.0f, 1.0f)};
    } else if (n <= int(SoundEvent::MusicTutorial)) {
        layer(synth::MusicCalm(key, seconds));
        layer(synth::MusicBattle(key, seconds));
        layer(synth::MusicAmbience(uint64_t(n), seconds));
        e.Parameters = {Parameter("Transition", T::LayerGain, 1, 0.0f, 1.0f),
                        Parameter("Ambience", T::LayerGain, 2, 0.0f, 1.0f),
                        Parameter("GetHit", T::EventGain, 0, 1.0f, 0.4f)};
    } else if (n == int(SoundEvent::MusicHub)) {
        layer(synth::MusicCalm(key, seconds));
        layer(synth::MusicBells(key, seconds));
        e.Parameters = {Parameter("Root", T::LayerGain, 1, 0.0f, 1.0f)};
    } else if (n <= int(SoundEvent::MusicGreed)) {
        layer(synth::MusicBattle(key, seconds));
    } else {
        layer(synth::MusicCalm(key, seconds));
    }
}

// ---- ordinary events: a shape picked from the path's words, varied by the path's hash ---------------

SoundSpec SpecFor(std::string_view folder, std::string_view leaf, uint64_t hash) {
    SoundSpec s;
    s.Seed = hash;
    // Ranges from 0.75 to just under 1.25, so a 660 blip lands between 495 and about 825; the same
    // path gives the same value on every build.
    float vary = 0.75f + 0.5f * float(hash % 1000) / 1000.0f;
    auto set = [&](Shape k, float seconds, float from, float to) {
        s.Kind = k; s.Seconds = seconds; s.Frequency = from * vary; s.EndFrequency = to * vary;
    };
    // The first match wins, so order matters: a leaf "AttackReady" would become a sweep through
    // "Ready" before "Attack" is tried.
    if (folder == "Hub" && Has(leaf, {"Bell"})) {
        // Picks one of 24 semitones from 220 up, for example hash % 24 == 12 gives 440. It
        // bypasses `vary`, which would pull the bells off those steps.
        float f = 220.0f * std::pow(2.0f, float(hash % 24) / 12.0f);
        s.Kind = Shape::Bell; s.Seconds = 0.6f; s.Frequency = s.EndFrequency = f;
    } else if (Has(leaf, {"Loop"}) || (folder == "Intro" && leaf != "Text")) set(Shape::Pad, 1.0f, 110, 110);
    else if (Has(leaf, {"Death", "Explo", "Destroy", "Break", "Prolapse"})) set(Shape::Noise, 0.45f, 3000, 300);
    else if (Has(leaf, {"Charge", "Ready", "Appear", "Activate", "Open", "Spawn", "Intro", "Recharged", "Arrival", "Up"}))
        set(Shape::Sweep, 0.3f, 220, 900);
    else if (Has(leaf, {"Close", "Disappear", "Cooldown", "Denied", "Refuse", "GoBack", "Down", "Outro"}))
        set(Shape::Sweep, 0.2f, 800, 250);
    else if (Has(leaf, {"Attack", "Fire", "Shoot", "Slash", "Smash", "Dash", "Punch", "Launch", "Laser", "Canon", "Zap"}))
        set(Shape::Noise, 0.18f, 6000, 1500);
    else if (Has(leaf, {"Hit", "Collide", "Bounce", "Impact", "Reload", "Empty", "Ricochet"})) set(Shape::Click, 0.1f, 900, 500);
    else if (Has(leaf, {"Footstep", "Landed", "Jump", "Wings", "Swim", "Sliding"})) set(Shape::Click, 0.06f, 300, 200);
    else set(Shape::Blip, 0.1f, 660, 660);
    return s;
}

void AddEffect(BankBuilder& b, BankEvent& e, int n, std::string_view path) {
    using T = BankParameterTarget;
    // Drops the first seven characters unchecked, so the path must start with "event:/".
    std::string_view rest = path.substr(std::string_view("event:/").size());
    // Splits at the last slash: "A/B/C" gives folder "A/B" and leaf "C". With no slash, npos + 1
    // wraps to 0 and both parts are the whole string.
    size_t slash = rest.rfind('/');
    SoundSpec spec = SpecFor(rest.substr(0, slash), rest.substr(slash + 1), e.Id);
    // These two replace whatever SpecFor chose, with exact frequencies that the hash doesn't vary.
    if (n == int(SoundEvent::MusicToChill)) { spec.Kind = Shape::Sweep; spec.Seconds = 0.8f; spec.Frequency = 600; spec.EndFrequency = 200; }
    if (n == int(SoundEvent::MusicToBattle)) { spec.Kind = Shape::Sweep; spec.Seconds = 0.8f; spec.Frequency = 200; spec.EndFrequency = 800; }
    bool loop = spec.Kind == Shape::Pad;
    e.Bus = n <= int(SoundEvent::MusicToBattle) ? MusicBus : SfxBus;
    e.FadeOutSeconds = loop ? 0.1f : 0.05f;
    e.Layers.push_back({b.AddSample(synth::Render(spec)), 1.0f, loop});
    // Any ordinary event may be a fixture's maintained sound, which ramps its pitch up while it works.
    e.Parameters.push_back(Parameter("Ramp", T::Pitch, 0, 1.0f, 1.5f));
    // The default of 1 leaves a bell at full gain when Impact isn't set; Parameter's usual default
    // of 0 would leave it quiet.
    if (n >= FirstBell && n <= LastBell) e.Parameters.push_back(Parameter("Impact", T::EventGain, 0, 0.3f, 1.0f, 1.0f));
    if (n == int(SoundEvent::PlayerExtremeTorque)) e.Parameters.push_back(Parameter("Torque", T::Pitch, 0, 1.0f, 2.0f));
}

void Write(const std::filesystem::path& path, const BankFile& bank) {
    if (!WriteFileAtomic(path, WriteBankFile(bank))) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void BuildSoundBanks(const std::filesystem::path& contentOut) {
    BankBuilder b;
    BankFile strings;
    for (const char* bus : BusPaths) {
        b.Master.Buses.push_back(BankPathId(bus));
        strings.Paths.push_back({bus, BankPathId(bus)});
    }
    // Starts at 1, so event number 0 gets no entry in either bank.
    for (int n = 1; n < int(SoundEvent::Count); ++n) {
        std::string_view path = SoundEventPaths[size_t(n)];
        BankEvent e;
        e.Id = BankPathId(path);
        if (n <= LastMusicEvent) AddMusic(b, e, n);
        else AddEffect(b, e, n, path);
        b.Master.Events.push_back(std::move(e));
        strings.Paths.push_back({std::string(path), BankPathId(path)});
    }
    // Must follow the loop, since it encodes the samples that every event has added.
    b.Master.SampleData = EncodeBankSamples(b.Samples);
    std::filesystem::path folder = contentOut / "Sounds";
    std::filesystem::create_directories(folder);
    Write(folder / "Master.bank", b.Master);
    Write(folder / "Master.strings.bank", strings);
}

namespace {
tools::ContentStepRegistration registration("Sounds", [](const tools::ContentStepContext& ctx) { BuildSoundBanks(ctx.Output); });
}  // namespace

}  // namespace qv

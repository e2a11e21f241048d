// Writes a small pair of banks that define every event of the game, for the sound service's tests.
// Every music carries every music parameter (default 0.5), so a setter that acts where it should not is seen.
#pragma once

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "audio/SoundEvent.h"
#include "platform/BankFile.h"
#include "platform/FileSystem.h"

namespace qv::test {

struct SoundBankFixtureOptions {
    std::set<std::string> MissingPaths;                   // left out of the path table (events and buses)
    std::set<std::string> MissingEvents;                  // left out of the master bank's events (still named)
    std::set<std::string> MissingBuses;                   // left out of the master bank's buses (still named)
    std::set<std::pair<int, std::string>> MissingParameters;  // (event, parameter) left out
    bool CorruptSampleData = false;
};

inline std::vector<int16_t> Sine(int frames, float frequency, float amplitude, int rate = 22050) {
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[size_t(i)] = int16_t(std::lround(std::sin(6.283185307 * frequency * i / rate) * amplitude * 32767.0));
    return v;
}

inline void WriteSoundBankFixture(const std::filesystem::path& dataFolder, const SoundBankFixtureOptions& o = {}) {
    BankFile master, strings;
    // An event of a bus left out plays on the master bus.
    uint16_t sfxBus = 0, musicBus = 0;
    for (const std::string b : {"bus:/", "bus:/Sound Effects", "bus:/Music"}) {
        if (!o.MissingBuses.count(b)) {
            if (b == "bus:/Sound Effects") sfxBus = uint16_t(master.Buses.size());
            if (b == "bus:/Music") musicBus = uint16_t(master.Buses.size());
            master.Buses.push_back(BankPathId(b));
        }
        if (!o.MissingPaths.count(b)) strings.Paths.push_back({b, BankPathId(b)});
    }
    master.Samples = {{22050, 2205}, {22050, 2205}};
    auto samples = std::vector<std::vector<int16_t>>{Sine(2205, 441.0f, 0.5f), Sine(2205, 882.0f, 0.5f)};
    master.SampleData = EncodeBankSamples(samples);
    if (o.CorruptSampleData) master.SampleData.resize(master.SampleData.size() / 2);
    const char* musicParams[] = {"Transition", "Ambience", "GetHit", "Menu", "Exit", "Credits", "Root"};
    for (int n = 1; n < int(SoundEvent::Count); ++n) {
        std::string path(SoundEventPaths[size_t(n)]);
        BankEvent e;
        e.Id = BankPathId(path);
        bool music = n <= LastMusicEvent;
        e.Bus = music ? musicBus : sfxBus;
        e.FadeOutSeconds = music ? 0.5f : 0.0f;
        e.Layers.push_back({music ? 0u : 1u, 1.0f, music});
        auto add = [&](const char* name) {
            if (o.MissingParameters.count({n, name})) return;
            BankParameter p;
            p.Name = name;
            p.Default = 0.5f;
            e.Parameters.push_back(p);
        };
        if (music) for (const char* p : musicParams) add(p);
        else add("Ramp");
        if (n >= int(SoundEvent::HubBell1) && n <= int(SoundEvent::HubBloodBell)) add("Impact");
        if (n == int(SoundEvent::PlayerExtremeTorque)) add("Torque");
        if (!o.MissingEvents.count(path)) master.Events.push_back(std::move(e));
        if (!o.MissingPaths.count(path)) strings.Paths.push_back({path, BankPathId(path)});
    }
    std::filesystem::create_directories(dataFolder / "Content/Sounds");
    WriteFileAtomic(dataFolder / "Content/Sounds/Master.bank", WriteBankFile(master));
    WriteFileAtomic(dataFolder / "Content/Sounds/Master.strings.bank", WriteBankFile(strings));
}

}  // namespace qv::test

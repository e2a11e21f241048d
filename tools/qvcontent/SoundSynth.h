// Small deterministic synthesisers for the game's placeholder sounds: blips, sweeps, noise bursts, bells
// and short musical loops. Everything is 16-bit mono at SynthRate; the same seed gives the same frames.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::synth {

constexpr int SynthRate = 22050;

enum class Shape { Blip, Sweep, Noise, Bell, Click, Pad };

struct SoundSpec {
    Shape Kind = Shape::Blip;
    float Seconds = 0.15f;
    float Frequency = 440.0f;     // start frequency
    float EndFrequency = 440.0f;  // sweeps end here
    float Peak = 0.5f;            // of full scale
    uint64_t Seed = 1;
};

std::vector<int16_t> Render(const SoundSpec& spec);

// The layers of one music loop of `seconds`; `key` in semitones above A2 picks its chords.
std::vector<int16_t> MusicCalm(int key, float seconds);     // pad and bass
std::vector<int16_t> MusicBattle(int key, float seconds);   // drums and driving bass
std::vector<int16_t> MusicAmbience(uint64_t seed, float seconds);  // moving filtered wind
std::vector<int16_t> MusicBells(int key, float seconds);    // a high bell line

}  // namespace qv::synth

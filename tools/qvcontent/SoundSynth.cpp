/*
 * Turns numeric descriptions into mono PCM buffers. Render makes one short effect from a
 * SoundSpec, while the Music functions each make one layer of a loop. They share a path: a float
 * buffer is filled sample by sample from oscillators and seeded noise, shaped by an envelope, then
 * handed to ToPcm, which sets the final loudness. Levels inside a loop therefore matter only
 * relative to each other. No state outlives a call, since each noise user creates its own
 * generator.
 */
#include "qvcontent/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace qv::synth {

namespace {

constexpr double Pi = 3.14159265358979323846;

// xorshift64*: our own generator, so the noise is the same on every platform and library version.
struct Noise {
    uint64_t State;
    // A state of zero would stay zero under the shifts and xors and give constant output, so seed
    // 0 is replaced by a fixed non-zero value.
    explicit Noise(uint64_t seed) : State(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    float Next() {
        State ^= State >> 12;
        State ^= State << 25;
        State ^= State >> 27;
        // The top 53 bits of the product fill a double's mantissa exactly. Dividing by 2^53 gives
        // 0 to 1, which is then stretched to -1 to 1.
        return float(double((State * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53) * 2.0 - 1.0);
    }
};

// Scales the buffer so that its loudest sample lands on `peak`. With a maximum of 1.6 and a peak
// of 0.4 the scale is 0.25, and that sample becomes 13107. A silent buffer takes scale 0 instead
// of dividing by zero.
std::vector<int16_t> ToPcm(const std::vector<float>& v, float peak) {
    float max = 0.0f;
    for (float x : v) max = std::max(max, std::fabs(x));
    float scale = max > 0.0f ? peak / max : 0.0f;
    std::vector<int16_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = int16_t(std::lround(std::clamp(v[i] * scale, -1.0f, 1.0f) * 32767.0f));
    return out;
}

// Short attack, then a decay to zero at the end: no click at either edge.
float Envelope(double t, double length, double attack = 0.004) {
    // The decay is squared, so halfway through it the level is already down to 0.25.
    if (t < attack) return float(t / attack);
    double rest = (t - attack) / std::max(1e-6, length - attack);
    double left = 1.0 - std::min(1.0, rest);
    return float(left * left);
}

float Note(int semitone) { return float(110.0 * std::pow(2.0, semitone / 12.0)); }

}  // namespace

std::vector<int16_t> Render(const SoundSpec& spec) {
    size_t n = size_t(spec.Seconds * SynthRate);
    std::vector<float> v(n);
    Noise noise(spec.Seed);
    double phase = 0.0;
    float low = 0.0f;
    double f = spec.Frequency;
    // The ratio applied per sample, so that n steps multiply the frequency by end/start: 440 to
    // 880 passes about 622 at the midpoint. Both frequencies must be above zero.
    const double glide = std::pow(double(spec.EndFrequency) / spec.Frequency, 1.0 / double(std::max<size_t>(1, n)));
    for (size_t i = 0; i < n; ++i, f *= glide) {  // exponential glide from start to end frequency
        double t = double(i) / SynthRate;
        // Phase is accumulated in cycles because the frequency changes at each sample; sin(2 Pi f
        // t) with a moving f would give the wrong pitch.
        phase += f / SynthRate;
        double s = std::sin(2.0 * Pi * phase);
        float x = 0.0f;
        switch (spec.Kind) {
        case Shape::Blip: x = float(s > 0 ? 0.6 : -0.6) * 0.5f + float(s) * 0.5f; break;
        case Shape::Sweep: x = float(s); break;
        // A one-pole low-pass whose cutoff follows the glide: at f = 1000 each sample moves a
        // quarter of the way to the new noise value, and from 4000 up the noise passes unfiltered.
        case Shape::Noise: low += (noise.Next() - low) * float(std::min(1.0, f / 4000.0)); x = low; break;
        case Shape::Click: x = noise.Next() * float(std::exp(-t * 120.0)) + float(s) * 0.3f; break;
        case Shape::Bell:
            x = float(s + 0.5 * std::sin(2.0 * Pi * phase * 2.76) + 0.25 * std::sin(2.0 * Pi * phase * 5.4)) *
                float(std::exp(-t * 5.0));
            break;
        case Shape::Pad: low += (noise.Next() - low) * 0.05f; x = float(s) * 0.6f + low; break;
        }
        bool sustained = spec.Kind == Shape::Pad;
        // A pad holds its level between 10 ms ramps at both ends; the other shapes decay over
        // their whole length.
        v[i] = x * (sustained ? std::min(1.0f, float(std::min(t, spec.Seconds - t) / 0.01)) : Envelope(t, spec.Seconds));
    }
    return ToPcm(v, spec.Peak);
}

namespace {
// I - vi - IV - V, one chord per quarter of the loop.
constexpr int Progression[4] = {0, 9, 5, 7};

// i * 4 / n is the quarter that sample i falls in, so key 3 in the second quarter gives 3 + 9 =
// 12.
int ChordRoot(int key, size_t i, size_t n) { return key + Progression[std::min<size_t>(3, i * 4 / n)]; }
}  // namespace

std::vector<int16_t> MusicCalm(int key, float seconds) {
    size_t n = size_t(seconds * SynthRate), quarter = n / 4;
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i % quarter) / SynthRate, tq = double(quarter) / SynthRate;
        int root = ChordRoot(key, i, n);
        float env = std::min(1.0f, float(std::min(t, tq - t) / 0.05));  // swells in and out at chord changes
        double ts = double(i) / SynthRate;
        // A major triad an octave above the root. It runs on loop time `ts`, while the envelopes
        // use `t`, which restarts with each chord.
        float pad = float(std::sin(2 * Pi * Note(root + 12) * ts) + std::sin(2 * Pi * Note(root + 16) * ts) +
                          std::sin(2 * Pi * Note(root + 19) * ts));
        // The fmod restarts the envelope halfway through the chord, so the bass is struck twice
        // per chord.
        float bass = float(std::sin(2 * Pi * Note(root - 12) * ts)) * Envelope(std::fmod(t, tq / 2), tq / 2);
        v[i] = (pad * 0.3f + bass) * env;
    }
    return ToPcm(v, 0.35f);
}

std::vector<int16_t> MusicBattle(int key, float seconds) {
    size_t n = size_t(seconds * SynthRate), eighth = n / 8;
    std::vector<float> v(n);
    Noise noise(uint64_t(key) * 7919 + 17);
    for (size_t i = 0; i < n; ++i) {
        size_t step = i / eighth;
        double t = double(i % eighth) / SynthRate, te = double(eighth) / SynthRate;
        double ts = double(i) / SynthRate;
        // The sine's argument is the integral of 40 + 400 exp(-30t), so the pitch drops from 440
        // Hz towards 40 Hz without a phase jump.
        float kick = step % 4 == 0 ? float(std::sin(2 * Pi * (40.0 * t + 400.0 * (1 - std::exp(-t * 30)) / 30))) *
                                         float(std::exp(-t * 12)) : 0.0f;
        // Snare and hat draw from one generator, so adding, removing or reordering a draw changes
        // the noise that follows.
        float snare = step % 4 == 2 ? noise.Next() * float(std::exp(-t * 25)) : 0.0f;
        float hat = noise.Next() * float(std::exp(-t * 90)) * 0.3f;
        float bass = (std::sin(2 * Pi * Note(ChordRoot(key, i, n) - 12) * ts) > 0 ? 0.4f : -0.4f) * Envelope(t, te);
        v[i] = kick + snare * 0.6f + hat + bass;
    }
    return ToPcm(v, 0.4f);
}

std::vector<int16_t> MusicAmbience(uint64_t seed, float seconds) {
    size_t n = size_t(seconds * SynthRate);
    std::vector<float> v(n);
    Noise noise(seed);
    float low = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        double u = double(i) / double(n);
        float sweep = float(0.5 - 0.5 * std::cos(2 * Pi * u));  // one breath per loop
        float seam = std::min(1.0f, float(std::min(u, 1.0 - u) * seconds / 0.01));  // noise does not loop: dip, no click
        low += (noise.Next() - low) * (0.02f + 0.05f * sweep);
        v[i] = low * (0.6f + 0.4f * sweep) * seam;
    }
    return ToPcm(v, 0.3f);
}

std::vector<int16_t> MusicBells(int key, float seconds) {
    size_t n = size_t(seconds * SynthRate), eighth = n / 8;
    constexpr int Melody[8] = {12, 16, 19, 24, 19, 16, 14, 7};
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i % eighth) / SynthRate, te = double(eighth) / SynthRate;
        // The wrap covers samples left over when n is not a multiple of 8: one second has 22050
        // samples and eighths of 2756, so the last two would index note 8.
        double f = Note(key + 12 + Melody[i / eighth % 8]);
        v[i] = float(std::sin(2 * Pi * f * t) + 0.3 * std::sin(2 * Pi * f * 2.76 * t)) * Envelope(t, te);
    }
    return ToPcm(v, 0.3f);
}

}  // namespace qv::synth

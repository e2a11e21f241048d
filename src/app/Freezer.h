// Hit-stop: gameplay asks for a brief stop followed by a slowed stretch; the world manager passes its step
// time through Update and every gameplay update after it runs on the returned time.
#pragma once

#include <array>
#include <cstdint>

namespace qv {

// Durations from the tables of Freezer: stop 0/6/4/2 frames, slow 0/20/10/5 frames.
enum class FreezerParam : int32_t { None = 0, VeryLong = 1, Long = 2, Short = 3 };

class Freezer {
public:
    static Freezer& Instance();  // created on first use; game thread only

    Freezer();

    // Not forced: stop and slow times only grow, and a running hit-stop is never lengthened.
    void Freeze(FreezerParam stopTime, FreezerParam slowTime, bool forced);
    // The step time gameplay must use: 0 while frozen, a fifth while slowed, gameTime when idle.
    float Update(float gameTime);

private:
    // The frame unit is 0.016666 s, not 1/60: the step counts of each request depend on it.
    static constexpr float _frameTime = 0.016666f;
    static constexpr float _slowFactor = 0.2f;

    static float ValueOf(const std::array<float, 4>& table, FreezerParam p);

    std::array<float, 4> _stopValues{};
    std::array<float, 4> _slowValues{};
    float _stopTime = 0.0f;
    float _slowTime = 0.0f;
    float _totalTime = 0.0f;
};

}  // namespace qv

// The game's random source seen through the tuning rules' seam.
#pragma once

#include "app/Randomizer.h"
#include "tuning/TuningServices.h"

namespace qv {

// Forwards each draw unchanged to a Randomizer held by reference and not owned: that object must
// outlive this one, and draws made here come from the same source as those made on it directly.
class RandomizerSource final : public TuningRandom {
public:
    explicit RandomizerSource(Randomizer& randomizer) : _randomizer(randomizer) {}
    float NextFloat() override { return _randomizer.NextFloat(); }
    bool NextBool() override { return _randomizer.NextBool(); }
    int32_t Next(int32_t maxValue) override { return _randomizer.Next(maxValue); }
    int32_t Next(int32_t minValue, int32_t maxValue) override { return _randomizer.Next(minValue, maxValue); }

private:
    Randomizer& _randomizer;
};

}  // namespace qv

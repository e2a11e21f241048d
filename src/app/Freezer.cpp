#include "app/Freezer.h"

namespace qv {

Freezer& Freezer::Instance() {
    static Freezer instance;
    return instance;
}

Freezer::Freezer()
    : _stopValues{0.0f, 6.0f * _frameTime, 4.0f * _frameTime, 2.0f * _frameTime},
      _slowValues{0.0f, 20.0f * _frameTime, 10.0f * _frameTime, 5.0f * _frameTime} {}

float Freezer::ValueOf(const std::array<float, 4>& table, FreezerParam p) {
    auto i = static_cast<uint32_t>(p);
    return i < table.size() ? table[i] : 0.0f;  // an unknown request freezes nothing
}

void Freezer::Freeze(FreezerParam stopTime, FreezerParam slowTime, bool forced) {
    float stop = ValueOf(_stopValues, stopTime);
    float slow = ValueOf(_slowValues, slowTime);
    if (forced) {
        _stopTime = stop;
        _slowTime = slow;
        _totalTime = _stopTime + _slowTime;
        return;
    }
    if (stop > _stopTime) _stopTime = stop;
    if (slow > _slowTime) _slowTime = slow;
    // Raising the times of a running hit-stop only moves the point where it turns from frozen to slowed.
    if (_totalTime <= 0.0f) _totalTime = _stopTime + _slowTime;
}

float Freezer::Update(float gameTime) {
    if (_totalTime > 0.0f) {
        _totalTime -= gameTime;
        // Frozen while the time left is at least slow - stop: about 2 * stop of real time.
        if (_totalTime >= _slowTime - _stopTime) return 0.0f;
        return gameTime * _slowFactor;
    }
    _stopTime = 0.0f;
    _slowTime = 0.0f;
    return gameTime;
}

}  // namespace qv

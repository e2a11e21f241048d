/*
 * Turns a list of frames and item kinds into an on/off answer for each step. Update moves a clock
 * forward, passes the items that have come due and lets the last one passed decide. The clock and
 * the item index change together: every jump or restart sets the index back to -1, so that items
 * are passed again from the first.
 */
#include "bosses/BossSequence.h"

#include <algorithm>

#include "bosses/Animation.h"
#include "bosses/BossRecordIO.h"

namespace qv {

BossSequence::BossSequence(std::vector<int32_t> frames, std::vector<BossSequenceItemType> types)
    : _frames(std::move(frames)), _types(std::move(types)) {}

template <class IO> void BossSequence::Visit(IO& io) {
    // The two lists carry their own counts and may differ in length; ItemCount uses the shorter.
    size_t n = io.Count(_frames.size(), 4, BossRecordLimits::TimelineItems, "timeline item");
    if constexpr (IO::Reading) _frames.assign(n, 0);
    for (int32_t& frame : _frames) io.Int(frame);
    n = io.Count(_types.size(), 4, BossRecordLimits::TimelineItems, "timeline item type");
    if constexpr (IO::Reading) _types.assign(n, BossSequenceItemType::SingleFrame);
    // An item of no known kind neither starts nor stops what its timeline drives.
    for (BossSequenceItemType& type : _types) io.Enum(type);
}

// The template body is visible only here, so each IO type used elsewhere needs its own
// instantiation.
template void BossSequence::Visit(BossRecordReader&);
template void BossSequence::Visit(BossRecordWriter&);

// The next Update catches up from the first item: after SetFrame(10), a Start at 4 and a Stop at 8
// are both passed and the item is off.
void BossSequence::SetFrame(int32_t frame) {
    _currentTime = float(frame) * Animation::FrameTime;
    _currentItem = -1;
}

bool BossSequence::Update(float gameTime, int32_t maxFrame, bool hasFinishedAnimation) {
    bool on = false, wrapped = false;
    const int32_t n = int32_t(ItemCount());
    if (n > 0) {
        _currentTime += gameTime;
        bool advanced = false;
        // Stops at the first item not yet due, so frames are expected in ascending order.
        while (_currentItem < n - 1 && _currentTime >= float(_frames[size_t(_currentItem + 1)]) * Animation::FrameTime) {
            ++_currentItem;
            advanced = true;
        }
        if (_currentItem >= 0 && _currentItem < n) {
            switch (_types[size_t(_currentItem)]) {
                case BossSequenceItemType::SingleFrame: on = advanced; break;
                case BossSequenceItemType::Start: on = true; break;
                case BossSequenceItemType::Stop: on = false; break;
            }
        }
        // Keeps the overshoot: with 20 frames (1 s), a time of 1.02 goes on from 0.02.
        const float length = float(maxFrame) * Animation::FrameTime;
        if (_currentTime >= length) {
            wrapped = true;
            _currentItem = -1;
            _currentTime -= length;
        }
    }
    // After a wrap the index is already -1, and searching again would fire items that have had
    // their turn.
    if (hasFinishedAnimation && !wrapped) {
        // A single-frame event placed after the point where the animation ended still fires once.
        const auto rest = _types.begin() + std::clamp<ptrdiff_t>(_currentItem + 1, 0, n);
        if (std::find(rest, _types.begin() + n, BossSequenceItemType::SingleFrame) != _types.begin() + n) on = true;
        _currentItem = -1;
        _currentTime = 0;
    }
    return on;
}

}  // namespace qv

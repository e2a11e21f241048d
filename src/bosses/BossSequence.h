// A timeline: when one item of a boss (a weapon, particle emitter, collider, sound, or the boss's smashable
// state) is on during one animation. Items sit on whole frames of 0.05 s and loop with the animation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

enum class BossSequenceItemType : int32_t { SingleFrame = 0, Start, Stop };

class BossSequence {
public:
    static constexpr size_t MinRecordBytes = 8;  // two empty lists

    BossSequence() = default;
    BossSequence(std::vector<int32_t> frames, std::vector<BossSequenceItemType> types);

    template <class IO> void Visit(IO& io);
    BossSequence Copy() const { return BossSequence(_frames, _types); }

    void SetFrame(int32_t frame);
    // Whether the item is on in this step. maxFrame is the playing animation's length; hasFinishedAnimation
    // tells that the boss's or a part's animation ended in this step.
    bool Update(float gameTime, int32_t maxFrame, bool hasFinishedAnimation);

    // Items pair a frame with a kind; what the longer of the two lists holds beyond the other is no item.
    size_t ItemCount() const { return std::min(_frames.size(), _types.size()); }
    bool HasActiveFrames() const { return ItemCount() > 0; }
    BossSequenceItemType FirstFrameType() const {
        return ItemCount() == 0 ? BossSequenceItemType::SingleFrame : _types.front();
    }
    const std::vector<int32_t>& Frames() const { return _frames; }
    const std::vector<BossSequenceItemType>& Types() const { return _types; }

private:
    float _currentTime = 0;
    int32_t _currentItem = -1;
    std::vector<int32_t> _frames;
    std::vector<BossSequenceItemType> _types;
};

}  // namespace qv

// The game state's sounds, played through the sound service.
#pragma once

#include "audio/SoundEvent.h"
#include "state/GameStateLinks.h"

namespace qv {

class SoundHelper;

class StateSoundLink final : public IStateSound {
public:
    explicit StateSoundLink(SoundHelper& sound) : _sound(sound) {}
    void Play(StateSound sound) override;
    static SoundEvent EventOf(StateSound sound);  // None for a value outside the enumeration

private:
    SoundHelper& _sound;
};

}  // namespace qv

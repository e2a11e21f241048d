#include "audio/StateSoundLink.h"

#include "audio/SoundHelper.h"

namespace qv {

SoundEvent StateSoundLink::EventOf(StateSound sound) {
    switch (sound) {
        case StateSound::ItemEquipWeaponMod: return SoundEvent::ItemEquipWeaponMod;        // a mod was installed
        case StateSound::PlayerCollectSkillPoint: return SoundEvent::PlayerCollectSkillPoint;  // a Vampire heal
        case StateSound::ComputerOpen: return SoundEvent::ComputerOpen;  // the hidden title sequence completed
    }
    return SoundEvent::None;
}

// The returned instance plays to its end by itself; nobody here holds on to it.
void StateSoundLink::Play(StateSound sound) { _sound.Play(EventOf(sound)); }

}  // namespace qv

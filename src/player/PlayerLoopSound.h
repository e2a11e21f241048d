// One looping sound the player keeps playing while an action lasts (sliding down a wall, smashing), held by its
// engine instance. The engine may end an instance on its own; Check forgets a handle that went stale.
#pragma once

#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"
#include "player/PlayerSeams.h"

namespace qv {

class PlayerLoopSound {
public:
    void Start(IPlayerSound& sound, SoundEvent evt) { _instance = sound.Play(evt); }
    // Drops an instance the engine no longer knows, so that a stale handle is never paused or resumed.
    void Check(const IPlayerSound& sound) {
        if (!sound.IsValid(_instance)) _instance.ClearHandle();
    }
    void Pause(IPlayerSound& sound) const {
        if (sound.IsValid(_instance)) sound.Pause(_instance);
    }
    void Resume(IPlayerSound& sound) const {
        if (sound.IsValid(_instance)) sound.Resume(_instance);
    }
    // Stops a live instance (letting its tail play unless immediate) and forgets the handle.
    void Stop(IPlayerSound& sound, bool immediate) {
        if (sound.IsValid(_instance)) sound.Stop(_instance, immediate);
        _instance.ClearHandle();
    }
    bool IsHeld() const { return _instance.Ref.Generation != 0; }  // a handle is kept, live or not
    const EventInstance& Instance() const { return _instance; }

private:
    EventInstance _instance;
};

}  // namespace qv

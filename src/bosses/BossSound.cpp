/*
 * Drives one sound from the on/off state its timeline gives. Update compares the new state with
 * the last one and acts only on a change, while the other calls act on the instance held, if there
 * is one. All of them go through Output(), which falls back to the shared game output when none
 * was given.
 */
#include "bosses/BossSound.h"

#include "audio/SoundHelper.h"

namespace qv {

namespace {

class GameSoundOutput final : public IBossSoundOutput {
public:
    EventInstance Play(SoundEvent evt) override { return SoundHelper::Instance().Play(evt); }
    void Stop(EventInstance instance, bool immediate) override { SoundHelper::Instance().Stop(instance, immediate); }
    void Pause(EventInstance instance) override { SoundHelper::Instance().Pause(instance); }
    void Resume(EventInstance instance) override { SoundHelper::Instance().Resume(instance); }
    bool IsValid(const EventInstance& instance) const override { return instance.IsValid(); }
};

}  // namespace

IBossSoundOutput& IBossSoundOutput::Game() {
    static GameSoundOutput output;
    return output;
}

// A one-shot ignores the falling edge and keeps its handle until the next start replaces it; a
// looped sound is stopped there with immediate false.
void BossSound::Update(bool playState, bool isOneShot) {
    if (playState && !_isActive) {
        _instance = Output().Play(_sound);  // a new instance on each rising edge
        _hasInstance = true;
    } else if (!playState && !isOneShot && _isActive) {
        if (_hasInstance) Output().Stop(_instance, false);
        _instance.ClearHandle();
        _hasInstance = false;
    }
    _isActive = playState;
}

// As _isActive stays set, a timeline that is still on doesn't restart the sound; it has to go off
// and on again.
void BossSound::Stop() {
    if (_hasInstance) Output().Stop(_instance, false);
    _instance.ClearHandle();
    _hasInstance = false;
}

void BossSound::Pause() {
    if (_hasInstance) Output().Pause(_instance);
}

void BossSound::Resume() {
    if (_hasInstance) Output().Resume(_instance);
}

void BossSound::CheckSoundInstance() {
    if (_hasInstance && !Output().IsValid(_instance)) {
        _instance.ClearHandle();
        _hasInstance = false;
    }
}

}  // namespace qv

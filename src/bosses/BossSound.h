// A sound of a boss switched by its timeline: a looped sound plays while the timeline is on; a one-shot sound
// starts on each rising edge and is left to finish.
#pragma once

#include <string>

#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"

namespace qv {

// The sound service as boss sounds use it; the game's plays through SoundHelper.
class IBossSoundOutput {
public:
    virtual ~IBossSoundOutput() = default;
    virtual EventInstance Play(SoundEvent evt) = 0;
    virtual void Stop(EventInstance instance, bool immediate) = 0;
    virtual void Pause(EventInstance instance) = 0;
    virtual void Resume(EventInstance instance) = 0;
    virtual bool IsValid(const EventInstance& instance) const = 0;

    static IBossSoundOutput& Game();
};

class BossSound {
public:
    BossSound(SoundEvent evt, std::string name, IBossSoundOutput* output = nullptr)
        : _name(std::move(name)), _sound(evt), _output(output) {}

    BossSound Copy() const { return BossSound(_sound, _name, _output); }

    void Update(bool playState, bool isOneShot);
    void Stop();      // lets the instance fade out; the play state is kept
    void Pause();
    void Resume();
    void CheckSoundInstance();  // forgets an instance the engine no longer knows

    SoundEvent Sound() const { return _sound; }
    const std::string& Name() const { return _name; }
    bool HasInstance() const { return _hasInstance; }

private:
    IBossSoundOutput& Output() const { return _output ? *_output : IBossSoundOutput::Game(); }

    std::string _name;
    SoundEvent _sound;
    EventInstance _instance;
    bool _hasInstance = false;
    bool _isActive = false;
    IBossSoundOutput* _output;
};

}  // namespace qv

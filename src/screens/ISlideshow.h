// What the title screen needs of the screens it runs over or before a run: the opening slideshow, the
// credits roll and the options screen.
//
// The opening slideshow as the title drives it: prepared on the game thread, its pictures loaded on the
// title's loading task, reset when a new game is to start with it, then updated (while the wipe does not block
// the screen), skipped through by the player's confirm, back and option inputs, and drawn, until it has
// finished and the title asks for the run.
#pragma once

namespace qv {

class SpriteBatch;

class ISlideshow {
public:
    virtual ~ISlideshow() = default;
    virtual void PrepareLoading() = 0;        // game thread, just before the loading task starts
    virtual void Load() = 0;                  // the loading task; throws what the texture loading throws
    virtual void Reset() = 0;                 // back to the first picture, not started
    virtual void Update(float gameTime) = 0;  // one step, seconds
    virtual void Proceed() = 0;               // skip to the next step of the current picture
    virtual bool HasFinished() const = 0;     // every picture shown; stays true until Reset
    virtual void Draw(SpriteBatch& spriteBatch) = 0;  // inside the caller's batch on the canvas
};

class ICreditsRoll {
public:
    virtual ~ICreditsRoll() = default;
    virtual void Load() = 0;  // the game's initial loading task
    virtual void Reset(bool fromEnding) = 0;
    virtual void Update(float gameTime) = 0;
    virtual void Draw(SpriteBatch& spriteBatch) = 0;
};

class ITitleOptions {
public:
    virtual ~ITitleOptions() = default;
    virtual void Reset() = 0;
    // True when the options screen asks to be closed.
    virtual bool InputSelect(bool fromMouseClick) = 0;
    virtual bool InputCancel() = 0;
    virtual void InputOption() = 0;
    virtual void InputUp() = 0;
    virtual void InputDown() = 0;
    virtual void InputLeft() = 0;
    virtual void InputRight() = 0;
    virtual void InputTabLeft() = 0;
    virtual void InputTabRight() = 0;
};

}  // namespace qv

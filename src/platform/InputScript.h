// A player's input at given frames, for a run of the real window driven step by step (Game::RunStepped): each
// event reaches the game through the same dispatch as the window system's own, in the frame it is set for.
//
//   InputScript script;
//   script.At(0, ScriptedEvent::Focus(true));
//   script.At(30, ScriptedEvent::Key(Keys::Enter, true));  script.At(40, ScriptedEvent::Key(Keys::Enter, false));
//   game.RunStepped(script);
//
// A driver that decides from what the game shows queues its next presses with After (counted from the frame
// being run). Frames are counted from 0, the first frame of the run; each frame is one fixed step.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/Keys.h"
#include "platform/MathTypes.h"

namespace qv {

struct ScriptedEvent {
    enum class Kind : uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp, PointerMove, FocusGained, FocusLost, Close };
    Kind What = Kind::FocusGained;
    Keys Key = Keys::None;  // KeyDown, KeyUp
    int Button = 1;         // ButtonDown, ButtonUp: 1 left, 2 middle, 3 right
    Point Pointer;          // PointerMove: window points from its top left

    static ScriptedEvent KeyEvent(Keys key, bool down) { return {down ? Kind::KeyDown : Kind::KeyUp, key, 1, {}}; }
    static ScriptedEvent ButtonEvent(int button, bool down) {
        return {down ? Kind::ButtonDown : Kind::ButtonUp, Keys::None, button, {}};
    }
    static ScriptedEvent Move(Point to) { return {Kind::PointerMove, Keys::None, 1, to}; }
    static ScriptedEvent Focus(bool gained) { return {gained ? Kind::FocusGained : Kind::FocusLost, Keys::None, 1, {}}; }
    static ScriptedEvent CloseWindow() { return {Kind::Close, Keys::None, 1, {}}; }
};

class InputScript {
public:
    void At(int64_t frame, const ScriptedEvent& e);  // a frame already run is taken as the next one
    void After(int frames, const ScriptedEvent& e);  // frames after the one being run (0: the next one)

    int64_t Frame() const { return _frame; }       // the frame being run; -1 before the run
    bool Pending() const { return !_events.empty(); }  // events wait for a later frame
    int64_t LastPendingFrame() const;              // -1 when none waits

    // The host's call at the start of each frame: the frame's events in the order they were set.
    std::vector<ScriptedEvent> Take();

private:
    std::multimap<int64_t, ScriptedEvent> _events;
    int64_t _frame = -1;
};

}  // namespace qv

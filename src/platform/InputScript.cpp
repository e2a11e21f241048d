#include "platform/InputScript.h"

#include <algorithm>

namespace qv {

void InputScript::At(int64_t frame, const ScriptedEvent& e) { _events.emplace(std::max(frame, _frame + 1), e); }

void InputScript::After(int frames, const ScriptedEvent& e) { At(_frame + 1 + std::max(0, frames), e); }

int64_t InputScript::LastPendingFrame() const { return _events.empty() ? -1 : _events.rbegin()->first; }

std::vector<ScriptedEvent> InputScript::Take() {
    ++_frame;
    std::vector<ScriptedEvent> due;
    // Equal keys keep their insertion order in a multimap: events set for one frame arrive as they were set.
    auto end = _events.upper_bound(_frame);
    for (auto it = _events.begin(); it != end; ++it) due.push_back(it->second);
    _events.erase(_events.begin(), end);
    return due;
}

}  // namespace qv

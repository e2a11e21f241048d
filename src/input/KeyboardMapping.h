// One rebindable action's key or mouse button, with the short name control prompts show ("L.Shift", "LMB").
#pragma once

#include <cstdint>
#include <string>

#include "platform/InputStates.h"
#include "platform/Keys.h"

namespace qv {

class BinaryReader;
class BinaryWriter;

enum class MouseButton : int32_t { LeftButton = 0, RightButton, XButton1, XButton2, MiddleButton };
enum class KeyboardMappingType : int32_t { Keyboard = 0, Mouse };

class KeyboardMapping {
public:
    KeyboardMapping() = default;  // empty: key None, never down
    explicit KeyboardMapping(Keys key);                 // Name "" for None, else the key's short name
    explicit KeyboardMapping(MouseButton mouseButton);  // key filler A, Name from the mouse-name table

    KeyboardMappingType Type() const { return _type; }
    Keys KeyboardKey() const { return _keyboardKey; }
    MouseButton MouseButtonValue() const { return _mouseButton; }

    bool IsPressed(const MouseState& mouseState, const KeyboardState& keyboardState) const;
    bool IsReleased(const MouseState& mouseState, const KeyboardState& keyboardState) const;  // a level

    bool Equals(Keys key) const { return _type == KeyboardMappingType::Keyboard && _keyboardKey == key; }
    bool Equals(MouseButton button) const { return _type == KeyboardMappingType::Mouse && _mouseButton == button; }
    bool Equals(const KeyboardMapping& mapping) const;  // Name takes no part

    void ToHumanReadable();  // rebuilds Name from itself: "LeftShift" -> "L.Shift"

    // Three signed 32-bit values (kind, key, mouse button). A kind, key or mouse button outside its
    // enumeration throws FormatError. Name is rebuilt.
    void Read(BinaryReader& reader);
    void Write(BinaryWriter& writer) const;

    std::string Name;

private:
    KeyboardMappingType _type = KeyboardMappingType::Keyboard;
    Keys _keyboardKey = Keys::None;
    MouseButton _mouseButton = MouseButton::LeftButton;
};

}  // namespace qv

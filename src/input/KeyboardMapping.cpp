/*
 * Represents one control binding that is either a key or a mouse button, tests it against polled
 * device states, and saves and restores it. The kind field decides which of the two stored values
 * counts; the other is a filler that is still written and checked on reading. The display name is
 * derived, by the constructors and by Read, and takes no part in comparison or in the saved data.
 */
#include "input/KeyboardMapping.h"

#include <array>
#include <cctype>
#include <string_view>

#include "platform/BinaryIO.h"

namespace qv {

namespace {

// Indexed by MouseButton.
constexpr std::array<std::string_view, 5> MouseNames = {"LMB", "RMB", "M.Side 1", "M.Side 2", "MMB"};

struct Replacement {
    std::string_view Find, Replace;
};

// Applied in this order, each to every occurrence; the trailing spaces keep the arrow keys "Left"/"Right".
constexpr std::array<Replacement, 10> ShortNames = {{
    {"Control", "Ctrl"}, {"Oem ", ""}, {"Caps ", "C."}, {"Page ", "P."}, {"Print ", "P."},
    {"Left ", "L."}, {"Right ", "R."}, {"Num ", "N."}, {"Volume ", "V."}, {"Browser ", "B."},
}};

// A value outside the table yields an empty name; a negative one becomes a huge size_t and fails
// the same test.
std::string MouseName(MouseButton b) {
    auto i = size_t(b);
    return i < MouseNames.size() ? std::string(MouseNames[i]) : std::string();
}

// The search resumes after the inserted text, so a replacement is never scanned again. The search
// text must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view find, std::string_view replace) {
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + replace.size()))
        text.replace(at, find.size(), replace);
}

ButtonState MouseButtonState(const MouseState& m, MouseButton b) {
    switch (b) {
        case MouseButton::LeftButton: return m.LeftButton;
        case MouseButton::RightButton: return m.RightButton;
        case MouseButton::XButton1: return m.XButton1;
        case MouseButton::XButton2: return m.XButton2;
        case MouseButton::MiddleButton: return m.MiddleButton;
    }
    // Reached only for a value outside the enumeration; IsPressed and IsReleased filter those out
    // first.
    return ButtonState::Released;
}

bool IsMouseButton(int32_t v) { return v >= 0 && v < int32_t(MouseNames.size()); }

}  // namespace

KeyboardMapping::KeyboardMapping(Keys key)
    : _type(KeyboardMappingType::Keyboard), _keyboardKey(key), _mouseButton(MouseButton::MiddleButton) {
    if (key == Keys::None) return;
    Name = std::string(KeysName(key));
    ToHumanReadable();
}

KeyboardMapping::KeyboardMapping(MouseButton mouseButton)
    : Name(MouseName(mouseButton)), _type(KeyboardMappingType::Mouse), _keyboardKey(Keys::A),
      _mouseButton(mouseButton) {}

bool KeyboardMapping::IsPressed(const MouseState& mouseState, const KeyboardState& keyboardState) const {
    if (_type == KeyboardMappingType::Keyboard) return keyboardState.IsKeyDown(_keyboardKey);
    return IsMouseButton(int32_t(_mouseButton)) && MouseButtonState(mouseState, _mouseButton) == ButtonState::Pressed;
}

// Not the plain negation of IsPressed: a mouse button outside the table is neither pressed nor
// released.
bool KeyboardMapping::IsReleased(const MouseState& mouseState, const KeyboardState& keyboardState) const {
    if (_type == KeyboardMappingType::Keyboard) return keyboardState.IsKeyUp(_keyboardKey);
    return IsMouseButton(int32_t(_mouseButton)) && MouseButtonState(mouseState, _mouseButton) == ButtonState::Released;
}

// Handing over only the value that counts makes the other side check its own kind. Space with its
// MiddleButton filler therefore never equals a binding to the middle button.
bool KeyboardMapping::Equals(const KeyboardMapping& mapping) const {
    if (_type == KeyboardMappingType::Keyboard) return mapping.Equals(_keyboardKey);
    return mapping.Equals(_mouseButton);
}

// Splits at capitals, then shortens: "LeftControl" becomes "Left Control", "Left Ctrl", "L.Ctrl".
// It expects a raw key name, since a second run would turn "L.Ctrl" into "L. Ctrl".
void KeyboardMapping::ToHumanReadable() {
    std::string spaced;
    spaced.reserve(Name.size() + 4);
    for (size_t i = 0; i < Name.size(); ++i) {
        if (i > 0 && std::isupper(static_cast<unsigned char>(Name[i]))) spaced += ' ';
        spaced += Name[i];
    }
    for (const Replacement& r : ShortNames) ReplaceAll(spaced, r.Find, r.Replace);
    Name = std::move(spaced);
}

void KeyboardMapping::Read(BinaryReader& reader) {
    int32_t type = reader.ReadInt32();
    int32_t key = reader.ReadInt32();
    int32_t mouse = reader.ReadInt32();
    if (type != int32_t(KeyboardMappingType::Keyboard) && type != int32_t(KeyboardMappingType::Mouse))
        reader.Fail("unknown key-map kind " + std::to_string(type));
    // Key and button are both checked whatever the kind is, so fillers must be valid members too.
    if (!IsKeysMember(key)) reader.Fail("unknown key " + std::to_string(key));
    // The mouse button later picks a prompt glyph, so a value outside the five buttons is refused too.
    if (!IsMouseButton(mouse)) reader.Fail("unknown mouse button " + std::to_string(mouse));
    // Nothing is assigned until all three values have passed, so a refused record leaves this
    // mapping as it was.
    _type = KeyboardMappingType(type);
    _keyboardKey = Keys(key);
    _mouseButton = MouseButton(mouse);
    if (_type == KeyboardMappingType::Mouse) {
        Name = MouseName(_mouseButton);
    } else {
        Name = std::string(KeysName(_keyboardKey));
        ToHumanReadable();
    }
}

// Twelve bytes in the order Read expects; twelve mappings take 144 of the 145 bytes in
// InputManager::KeyboardFileSize.
void KeyboardMapping::Write(BinaryWriter& writer) const {
    writer.WriteInt32(int32_t(_type));
    writer.WriteInt32(int32_t(_keyboardKey));
    writer.WriteInt32(int32_t(_mouseButton));
}

}  // namespace qv

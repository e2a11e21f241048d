// The key-map readers take any bytes: they either refuse them with a FormatError or take records that
// write back exactly as they were read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "input/InputManager.h"
#include "platform/BinaryIO.h"
#include "platform/InputStates.h"
#include "state/UserPreferences.h"

namespace {

class NoDevices final : public qv::IInputDevices {
public:
    qv::KeyboardState GetKeyboardState() override { return {}; }
    qv::MouseState GetMouseState() override { return {}; }
    int MaximumGamePadCount() const override { return 1; }
    qv::GamePadState GetRawGamePadState(int) override { return {}; }
    qv::GamePadCapabilities GetCapabilities(int) override { return {}; }
    bool SetVibration(int, float, float) override { return false; }
};

template <class Read, class Write>
void Check(std::span<const uint8_t> bytes, Read read, Write write, size_t size) {
    static NoDevices devices;
    static qv::UserPreferences prefs("/nonexistent", {}, qv::Language::EN);
    qv::InputManager manager(devices, prefs, "/nonexistent");
    try {
        read(manager, bytes);
    } catch (const qv::FormatError&) {
        return;
    }
    std::vector<uint8_t> written = write(manager);
    if (written.size() != size || bytes.size() < size) __builtin_trap();
    // The version byte is written as 0 whatever was read; the records must come back as they were.
    if (!std::equal(written.begin() + 1, written.end(), bytes.begin() + 1)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    Check(bytes, [](qv::InputManager& m, auto b) { m.ReadGamepadMap(b); },
          [](qv::InputManager& m) { return m.WriteGamepadMap(); }, qv::InputManager::GamepadFileSize);
    Check(bytes, [](qv::InputManager& m, auto b) { m.ReadKeyboardMap(b); },
          [](qv::InputManager& m) { return m.WriteKeyboardMap(); }, qv::InputManager::KeyboardFileSize);
    return 0;
}

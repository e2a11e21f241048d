// The process-wide input manager: the player's device (absent until the first press on the title screen),
// the twelve rebindable gamepad buttons and keys, and the key-map files "gamepad.map" and "keyboard.map".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "input/GamepadMapping.h"
#include "input/IInputHandler.h"
#include "input/KeyboardMapping.h"
#include "ui/ActionPromptType.h"

namespace qv {

class IInputDevices;
class UserPreferences;

class InputManager {
public:
    static constexpr GamePadButton _defaultUpButton = GamePadButton::Up;
    static constexpr GamePadButton _defaultdownButton = GamePadButton::Down;
    static constexpr GamePadButton _defaultLeftButton = GamePadButton::Left;
    static constexpr GamePadButton _defaultRightButton = GamePadButton::Right;
    static constexpr GamePadButton _defaultJumpButton = GamePadButton::A;
    static constexpr GamePadButton _defaultSlashButton = GamePadButton::X;
    static constexpr GamePadButton _defaultSmashButton = GamePadButton::Y;
    static constexpr GamePadButton _defaultDashButton = GamePadButton::RB;
    static constexpr GamePadButton _defaultFireButton = GamePadButton::RT;
    static constexpr GamePadButton _defaultBlockMoveButton = GamePadButton::LB;
    static constexpr GamePadButton _defaultSpecialButton = GamePadButton::LT;
    static constexpr GamePadButton _defaultMapButton = GamePadButton::Back;
    static constexpr Keys _defaultUpKey = Keys::W;
    static constexpr Keys _defaultdownKey = Keys::S;
    static constexpr Keys _defaultLeftKey = Keys::A;
    static constexpr Keys _defaultRightKey = Keys::D;
    static constexpr Keys _defaultJumpKey = Keys::Space;
    static constexpr MouseButton _defaultSlashKey = MouseButton::LeftButton;
    static constexpr Keys _defaultSmashKey = Keys::E;
    static constexpr Keys _defaultDashKey = Keys::LeftShift;
    static constexpr MouseButton _defaultFireKey = MouseButton::RightButton;
    static constexpr Keys _defaultBlockMoveKey = Keys::V;
    static constexpr Keys _defaultSpecialKey = Keys::Q;
    static constexpr Keys _defaultMapKey = Keys::Tab;
    static constexpr const char* _gamepadMappingFile = "gamepad.map";
    static constexpr uint8_t _gamepadFileFormatVersion = 0;
    static constexpr const char* _keyboardMappingFile = "keyboard.map";
    // A key map is some 150 bytes; a file beyond this is no key map of ours.
    static constexpr size_t MaxMapFileBytes = size_t(1) << 20;
    static constexpr uint8_t _keyboardFileFormatVersion = 0;
    static constexpr size_t GamepadFileSize = 49;
    static constexpr size_t KeyboardFileSize = 145;

    // The running game's manager over the real devices, the preferences and the save folder.
    static InputManager& Instance();
    // Where the running game's manager reads the devices: the real ones unless a headless run (the soak test)
    // names others before the first Instance(). Later calls change nothing.
    static void UseDevicesForInstance(IInputDevices& devices) { _instanceDevices = &devices; }

    // Holds the defaults with nothing to save and no device.
    InputManager(IInputDevices& devices, const UserPreferences& preferences, std::filesystem::path saveFolder);
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    IInputHandler* PlayerDevice() const { return _playerDevice.get(); }  // none before engagement

    bool CheckKeypress(int& playerIndex);  // true on the step a press starts; slot, or -1 for key/mouse
    int CheckEngagement();                 // installs the device on a fresh press: its slot, else -1
    void CheckGamepad();
    void Reset();
    int GetConnectedGamepadCount() const;
    // The first slot holding A (Select) or B (Cancel) gets a plain pad device with the current mappings;
    // None and slot -1 when no slot holds either, the device then unchanged.
    ActionPromptType CheckAction(int& playerIndex);

    void RestoreDefaultMapping();
    void RestoreDefaultGamepadMapping();
    void RestoreDefaultKeyboardMapping();
    void SetChangedGamepadMapping();
    void SetChangedKeyboardMapping();
    void LoadMapping();
    void LoadGamepadMapping();
    void LoadKeyboardMapping();
    // Writes each changed file; a file that cannot be written is reported on stderr, keeps its changed
    // flag for the next save, and makes the result false. Never throws for a failed write.
    bool SaveMapping();
    bool SaveGamepadMapping();
    bool SaveKeyboardMapping();

    bool HasUpdatedGamepadMapping() const { return _hasUpdatedGamepadMapping; }
    bool HasUpdatedKeyboardMapping() const { return _hasUpdatedKeyboardMapping; }

    // The file images, for the loaders above and for tests. Readers throw FormatError on a short file or
    // a value outside its enumeration, leaving the fields they already read changed.
    std::vector<uint8_t> WriteGamepadMap() const;
    std::vector<uint8_t> WriteKeyboardMap() const;
    void ReadGamepadMap(std::span<const uint8_t> bytes);
    void ReadKeyboardMap(std::span<const uint8_t> bytes);

    GamepadMapping UpButton, DownButton, LeftButton, RightButton, JumpButton, SlashButton, SmashButton, DashButton,
        FireButton, BlockMoveButton, SpecialButton, MapButton;
    KeyboardMapping UpKey, DownKey, LeftKey, RightKey, JumpKey, SlashKey, SmashKey, DashKey, FireKey, BlockMoveKey,
        SpecialKey, MapKey;

private:
    // The twelve fields in action order (the order of the files), const or not as the manager is.
    template <class Self> static auto GamepadFields(Self& self) {
        return std::array{&self.UpButton, &self.DownButton, &self.LeftButton, &self.RightButton, &self.JumpButton,
                          &self.SlashButton, &self.SmashButton, &self.DashButton, &self.FireButton,
                          &self.BlockMoveButton, &self.SpecialButton, &self.MapButton};
    }
    template <class Self> static auto KeyboardFields(Self& self) {
        return std::array{&self.UpKey, &self.DownKey, &self.LeftKey, &self.RightKey, &self.JumpKey, &self.SlashKey,
                          &self.SmashKey, &self.DashKey, &self.FireKey, &self.BlockMoveKey, &self.SpecialKey,
                          &self.MapKey};
    }
    std::filesystem::path MapPath(const char* file) const { return _saveFolder / file; }
    bool WriteMap(const char* file, const std::vector<uint8_t>& bytes, bool& changedFlag);

    static inline IInputDevices* _instanceDevices = nullptr;
    InputServices _services;
    std::filesystem::path _saveFolder;
    bool _hasUpdatedGamepadMapping = false, _hasUpdatedKeyboardMapping = false;
    std::unique_ptr<IInputHandler> _playerDevice;
    bool _hasGamepad = false;
    bool _previousKeyPress = false;
};

}  // namespace qv

/*
 * Chooses the player's device and owns the mappings that devices copy. CheckEngagement turns a
 * fresh press into a hybrid device, and CheckAction turns A or B into a plain pad handler. The
 * mappings start as defaults, can be replaced from two files in the save folder, and have one
 * changed flag per file that decides whether a save writes it. An installed device sees new
 * mappings only after its UpdateMapping is called.
 */
#include "input/InputManager.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "app/SaveDirectoryHelper.h"
#include "input/GamePadInputHandler.h"
#include "input/HybridMouseGamePadInputHandler.h"
#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "platform/SdlInputDevices.h"
#include "state/DamagedFile.h"
#include "state/StorageWarning.h"
#include "state/UserPreferences.h"

namespace qv {

InputManager& InputManager::Instance() {
    // The arguments are evaluated once, at the first call, so _instanceDevices has to be set
    // before then to have an effect.
    static InputManager instance(_instanceDevices ? *_instanceDevices : SdlInputDevices::Instance(),
                                 UserPreferences::Instance(),
                                 SaveDirectoryHelper::Instance().Path());
    return instance;
}

InputManager::InputManager(IInputDevices& devices, const UserPreferences& preferences, std::filesystem::path saveFolder)
    : _services{devices, preferences, *this}, _saveFolder(std::move(saveFolder)) {
    // Restoring raises the changed flags wherever a field differs from its default, as freshly
    // built fields do. Clearing them afterwards keeps the first save from writing files that hold
    // nothing but defaults.
    RestoreDefaultMapping();
    _hasUpdatedGamepadMapping = false;
    _hasUpdatedKeyboardMapping = false;
}

// ---- Engagement ----

bool InputManager::CheckKeypress(int& playerIndex) {
    // The index stays -1 both when nothing is down and when the press came from the keyboard or
    // mouse; the return value tells these apart.
    playerIndex = -1;
    bool pressed = false;
    IInputDevices& devices = _services.Devices;
    for (int i = 0; i < devices.MaximumGamePadCount(); ++i) {
        GamePadState s = devices.GetGamePadState(i, GamePadDeadZone::IndependentAxes);
        // A trigger counts only past the threshold gameplay uses: one resting a little above 0 would
        // otherwise stay "held" and block every later press. The sticks never count.
        constexpr float t = GamepadMapping::TriggerPressThreshold;
        if (s.Buttons.AnyPressed() || s.DPad.AnyPressed() || s.Triggers.Left > t || s.Triggers.Right > t) {
            playerIndex = i;
            pressed = true;
            break;
        }
    }
    KeyboardState k = devices.GetKeyboardState();
    MouseState m = devices.GetMouseState();
    // The keyboard and mouse count only when no pad is pressed, so a pad wins when both are held,
    // and the lowest slot wins among pads.
    if (!pressed) {
        auto down = [](ButtonState b) { return b == ButtonState::Pressed; };
        pressed = k.GetPressedKeyCount() > 0 || down(m.LeftButton) || down(m.RightButton) || down(m.MiddleButton) ||
                  down(m.XButton1) || down(m.XButton2);
    }
    // One flag covers all devices together, so everything must be let go in some poll before a
    // press counts again. A held: true; A still held and Enter added: false; nothing held: false;
    // Enter: true.
    bool result = pressed && !_previousKeyPress;
    _previousKeyPress = pressed;
    return result;
}

int InputManager::CheckEngagement() {
    int slot = -1;
    // Without a fresh press the installed device is left as it is.
    if (!CheckKeypress(slot)) return -1;
    _hasGamepad = true;
    if (slot >= 0) {
        // Assigning destroys the previous device, so a reference to it must not be kept across
        // this call.
        _playerDevice = std::make_unique<HybridMouseGamePadInputHandler>(_services, slot, InputHandlerTypes::GamePad);
        _playerDevice->UpdateMapping();
        return slot;
    }
    // The hybrid device needs a pad slot even when a key was pressed: the first connected one, or
    // 0 when there is none. With a pad in slot 2 alone, the device stands for slot 2 and 2 is
    // returned.
    int connected = 0;
    for (int i = 0; i < _services.Devices.MaximumGamePadCount(); ++i) {
        if (_services.Devices.GetGamePadState(i, GamePadDeadZone::IndependentAxes).IsConnected) {
            connected = i;
            break;
        }
    }
    _playerDevice =
        std::make_unique<HybridMouseGamePadInputHandler>(_services, connected, InputHandlerTypes::MouseKeyboard);
    // A device starts with the bindings held now; without them no action key works until the maps are loaded.
    _playerDevice->UpdateMapping();
    return connected;
}

// The hybrid device reports itself connected at all times, so it leaves the flag set; a plain pad
// handler can clear it. The device itself stays installed either way.
void InputManager::CheckGamepad() {
    if (_playerDevice && _hasGamepad && !_playerDevice->IsConnected()) _hasGamepad = false;
}

void InputManager::Reset() {
    _playerDevice.reset();
    _hasGamepad = false;
    // With the earlier state forgotten, a button still held at the next CheckKeypress counts as a
    // fresh press. The mappings and their changed flags are untouched.
    _previousKeyPress = false;
}

int InputManager::GetConnectedGamepadCount() const {
    int count = 0;
    for (int i = 0; i < _services.Devices.MaximumGamePadCount(); ++i)
        if (_services.Devices.GetGamePadState(i, GamePadDeadZone::IndependentAxes).IsConnected) ++count;
    return count;
}

// Tests held buttons, not fresh ones, so a button held over two calls answers twice and builds a
// new handler each time. Slots are searched in order and A goes before B within a slot: B on pad 0
// wins over A on pad 1. With neither button down, the installed device stays and playerIndex
// becomes -1.
ActionPromptType InputManager::CheckAction(int& playerIndex) {
    for (int i = 0; i < _services.Devices.MaximumGamePadCount(); ++i) {
        GamePadState s = _services.Devices.GetGamePadState(i, GamePadDeadZone::IndependentAxes);
        ActionPromptType action = s.Buttons.A == ButtonState::Pressed   ? ActionPromptType::Select
                                  : s.Buttons.B == ButtonState::Pressed ? ActionPromptType::Cancel
                                                                        : ActionPromptType::None;
        if (action == ActionPromptType::None) continue;
        _playerDevice = std::make_unique<GamePadInputHandler>(_services, i);
        _playerDevice->UpdateMapping();
        playerIndex = i;
        return action;
    }
    playerIndex = -1;
    return ActionPromptType::None;
}

// ---- Mappings ----

namespace {

// Action order of the fields and the files.
constexpr std::array<GamePadButton, 12> DefaultButtons = {
    InputManager::_defaultUpButton,    InputManager::_defaultdownButton,    InputManager::_defaultLeftButton,
    InputManager::_defaultRightButton, InputManager::_defaultJumpButton,    InputManager::_defaultSlashButton,
    InputManager::_defaultSmashButton, InputManager::_defaultDashButton,    InputManager::_defaultFireButton,
    InputManager::_defaultBlockMoveButton, InputManager::_defaultSpecialButton, InputManager::_defaultMapButton};

// The case numbers are positions in KeyboardFields, so a change to that order must be made here
// and in the file layout too. Index 11 and anything above it give the map key.
KeyboardMapping DefaultKey(size_t action) {
    switch (action) {
        case 0: return KeyboardMapping(InputManager::_defaultUpKey);
        case 1: return KeyboardMapping(InputManager::_defaultdownKey);
        case 2: return KeyboardMapping(InputManager::_defaultLeftKey);
        case 3: return KeyboardMapping(InputManager::_defaultRightKey);
        case 4: return KeyboardMapping(InputManager::_defaultJumpKey);
        case 5: return KeyboardMapping(InputManager::_defaultSlashKey);
        case 6: return KeyboardMapping(InputManager::_defaultSmashKey);
        case 7: return KeyboardMapping(InputManager::_defaultDashKey);
        case 8: return KeyboardMapping(InputManager::_defaultFireKey);
        case 9: return KeyboardMapping(InputManager::_defaultBlockMoveKey);
        case 10: return KeyboardMapping(InputManager::_defaultSpecialKey);
        default: return KeyboardMapping(InputManager::_defaultMapKey);
    }
}

}  // namespace

// Changes the manager's fields alone; the installed device keeps its copies until UpdateMapping
// runs.
void InputManager::RestoreDefaultMapping() {
    RestoreDefaultGamepadMapping();
    RestoreDefaultKeyboardMapping();
}

void InputManager::RestoreDefaultGamepadMapping() {
    auto fields = GamepadFields(*this);
    // Compares before overwriting, so restoring mappings that are already the defaults causes no
    // write. The flag is only ever raised here: a change still waiting to be saved stays pending.
    for (size_t i = 0; i < fields.size(); ++i)
        if (!fields[i]->Equals(DefaultButtons[i])) _hasUpdatedGamepadMapping = true;
    for (size_t i = 0; i < fields.size(); ++i) *fields[i] = GamepadMapping(DefaultButtons[i]);
}

void InputManager::RestoreDefaultKeyboardMapping() {
    auto fields = KeyboardFields(*this);
    for (size_t i = 0; i < fields.size(); ++i)
        if (!fields[i]->Equals(DefaultKey(i))) _hasUpdatedKeyboardMapping = true;
    for (size_t i = 0; i < fields.size(); ++i) *fields[i] = DefaultKey(i);
}

// For use after the fields were edited: it marks the file as out of date and gives the device its
// new copies.
void InputManager::SetChangedGamepadMapping() {
    _hasUpdatedGamepadMapping = true;
    if (_playerDevice) _playerDevice->UpdateMapping();
}

void InputManager::SetChangedKeyboardMapping() {
    _hasUpdatedKeyboardMapping = true;
    if (_playerDevice) _playerDevice->UpdateMapping();
}

// ---- Files ----

std::vector<uint8_t> InputManager::WriteGamepadMap() const {
    BinaryWriter w;
    // One version byte, then the twelve buttons at four bytes each: 1 + 12 * 4 = 49 bytes.
    // ReadGamepadMap must take them in the same order.
    w.WriteByte(_gamepadFileFormatVersion);
    for (const GamepadMapping* m : GamepadFields(*this)) m->Write(w);
    return w.Take();
}

std::vector<uint8_t> InputManager::WriteKeyboardMap() const {
    BinaryWriter w;
    w.WriteByte(_keyboardFileFormatVersion);
    for (const KeyboardMapping* m : KeyboardFields(*this)) m->Write(w);
    return w.Take();
}

void InputManager::ReadGamepadMap(std::span<const uint8_t> bytes) {
    BinaryReader r(bytes, _gamepadMappingFile);
    r.ReadByte();  // the format version: there has only been one
    // Fields are overwritten one by one, so when Read throws on the fifth entry the first four
    // already hold values from the file. The caller has to put the defaults back.
    for (GamepadMapping* m : GamepadFields(*this)) m->Read(r);
}

void InputManager::ReadKeyboardMap(std::span<const uint8_t> bytes) {
    BinaryReader r(bytes, _keyboardMappingFile);
    r.ReadByte();
    for (KeyboardMapping* m : KeyboardFields(*this)) m->Read(r);
    // Rebinding always leaves a key on an action: a map with none at all (a file of zeros) was never written
    // by the game, and would leave the player unable to move.
    const auto fields = KeyboardFields(*this);
    // A single bound key is enough to pass. The check runs on fields already overwritten, so a
    // failure here also relies on the caller to restore them.
    if (std::all_of(fields.begin(), fields.end(), [](const KeyboardMapping* m) { return m->Equals(Keys::None); }))
        r.Fail("no action has a key");
}

void InputManager::LoadMapping() {
    LoadGamepadMapping();
    LoadKeyboardMapping();
    // Runs once after both files, so the device gets the final mappings, whether read, kept or
    // reset to defaults.
    if (_playerDevice) _playerDevice->UpdateMapping();
}

namespace {

// Reads one key-map file into the fields; why it cannot be used when it is there but unusable.
template <class ReadFn>
std::optional<std::string> LoadMapFile(const std::filesystem::path& path, ReadFn&& read) {
    // An empty result means the fields can be used, either read in full or untouched because there
    // is no file. A string means the file is unusable, and the fields may then be partly replaced.
    const DataFile file = ReadDataFile(path, InputManager::MaxMapFileBytes);
    if (file.State == DataFileState::Missing) return std::nullopt;  // no file: the current mappings stay
    if (file.State == DataFileState::Unreadable) return file.Problem;
    try {
        read(std::span<const uint8_t>(file.Bytes));
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());  // the reader's own words say what in the bytes is wrong
    }
}

void SetDamagedMapAside(const std::filesystem::path& path, const std::string& reason) {
    SetDamagedFileAside(path, reason, {.Kind = "Key map", .Owned = "Your key map", .Instead = "using the default keys",
                                       .InsteadText = "The default keys are used."});
}

}  // namespace

void InputManager::LoadGamepadMapping() {
    const auto problem = LoadMapFile(MapPath(_gamepadMappingFile), [this](auto bytes) { ReadGamepadMap(bytes); });
    if (!problem) return;
    SetDamagedMapAside(MapPath(_gamepadMappingFile), *problem);
    // The read may have stopped halfway, leaving a mix of old and new buttons.
    RestoreDefaultGamepadMapping();
    // Restoring raises the flag when that mix differs from the defaults; left set, it would make
    // the next save write a file of plain defaults.
    _hasUpdatedGamepadMapping = false;
}

// Handled apart from the gamepad map, so a damaged file of one kind leaves the mappings of the
// other alone.
void InputManager::LoadKeyboardMapping() {
    const auto problem = LoadMapFile(MapPath(_keyboardMappingFile), [this](auto bytes) { ReadKeyboardMap(bytes); });
    if (!problem) return;
    SetDamagedMapAside(MapPath(_keyboardMappingFile), *problem);
    RestoreDefaultKeyboardMapping();
    _hasUpdatedKeyboardMapping = false;
}

bool InputManager::SaveMapping() {
    // Both saves run before the results are combined; joining the calls with && would skip the
    // keyboard map after a failed gamepad save.
    bool gamepad = SaveGamepadMapping();
    bool keyboard = SaveKeyboardMapping();
    return gamepad && keyboard;
}

// changedFlag refers to the manager's own member for this file, so clearing it here settles the
// pending change. True means the file needed no write or was written.
bool InputManager::WriteMap(const char* file, const std::vector<uint8_t>& bytes, bool& changedFlag) {
    if (!changedFlag) return true;
    std::error_code ec;
    CreateFolder(_saveFolder, ec);
    // An error from creating the folder skips the write and is the one reported below.
    if (!ec && WriteFileAtomic(MapPath(file), bytes, ec)) {
        changedFlag = false;  // only once the file holds the mappings
        return true;
    }
    StorageWarning::Instance().Report(FileWriteError(ec, MapPath(file)));  // the change stays pending for the next save
    return false;
}

bool InputManager::SaveGamepadMapping() {
    return WriteMap(_gamepadMappingFile, WriteGamepadMap(), _hasUpdatedGamepadMapping);
}

// File name, bytes and flag must belong to the same map, or a save would clear the wrong pending
// change.
bool InputManager::SaveKeyboardMapping() {
    return WriteMap(_keyboardMappingFile, WriteKeyboardMap(), _hasUpdatedKeyboardMapping);
}

}  // namespace qv

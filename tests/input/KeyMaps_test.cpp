// Key mappings, their display names, trigger presses and the two key-map files.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "FakeInput.h"
#include "input/GamepadMapping.h"
#include "input/KeyboardMapping.h"
#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "support/MessageBoxes.h"
#include "support/OddFiles.h"

using namespace qv;
using namespace qv::testing;

// Pins down how input mappings are named, compared, polled and stored on disk. The early tests
// build KeyboardMapping and GamepadMapping values directly and check them against hand-made
// states. The later ones share a fixture whose rig owns a folder and an InputManager: they change
// its mappings, set its changed flags, save or load, and then look at the bytes, the flags, and
// the stderr text or message boxes. Both files start with one version byte followed by twelve
// fixed-size records, so expected offsets are computed in place. A new action or a wider record
// shifts those numbers.
TEST(KeyboardMappingName, ShortNamesOfKeys) {
    const std::pair<Keys, const char*> cases[] = {
        {Keys::LeftShift, "L.Shift"},   {Keys::LeftControl, "L.Ctrl"},  {Keys::RightAlt, "R.Alt"},
        {Keys::CapsLock, "C.Lock"},     {Keys::PageDown, "P.Down"},     {Keys::PrintScreen, "P.Screen"},
        {Keys::NumPad7, "N.Pad7"},      {Keys::NumLock, "N.Lock"},      {Keys::VolumeUp, "V.Up"},
        {Keys::BrowserBack, "B.Back"},  {Keys::OemPlus, "Plus"},        {Keys::OemOpenBrackets, "Open Brackets"},
        {Keys::D5, "D5"},               {Keys::Left, "Left"},           {Keys::Space, "Space"},
        {Keys::Tab, "Tab"},             {Keys::F12, "F12"},             {Keys::None, ""},
    };
    // The name is a display string, so it differs from the enum member for some keys, and None
    // shows as an empty string here. A None read from a file is named "None" instead, as a later
    // test checks.
    for (auto [key, name] : cases) EXPECT_EQ(KeyboardMapping(key).Name, name) << int(key);
}

TEST(KeyboardMappingName, MouseButtonsAndKeyCodes) {
    EXPECT_EQ(KeyboardMapping(MouseButton::LeftButton).Name, "LMB");
    EXPECT_EQ(KeyboardMapping(MouseButton::XButton2).Name, "M.Side 2");
    EXPECT_EQ(KeyboardMapping(MouseButton::MiddleButton).Name, "MMB");
    // The numbers are stored in the key-map file: spot-check the table against them.
    const std::pair<int32_t, const char*> codes[] = {{65, "A"},        {90, "Z"},         {48, "D0"},  {57, "D9"},
                                                     {112, "F1"},      {135, "F24"},      {96, "NumPad0"},
                                                     {187, "OemPlus"}, {160, "LeftShift"}, {27, "Escape"},
                                                     {13, "Enter"},    {254, "OemClear"}, {226, "OemBackslash"}};
    for (auto [code, name] : codes) EXPECT_EQ(KeysName(code), name) << code;
    // 58 lies just past D9 (57) and 255 just past OemClear (254), so a plain range check from
    // lowest to highest code would wrongly accept the gaps between members.
    for (int32_t code : {-1, 1, 58, 94, 255, 256, 5000}) EXPECT_FALSE(IsKeysMember(code)) << code;
}

TEST(KeyboardMappingEquality, KindDecidesBeforeTheFiller) {
    KeyboardMapping keyA(Keys::A), mouseLeft(MouseButton::LeftButton);  // the mouse filler key is A too
    // Comparing only the key would call these two equal, since both hold A. The check runs in both
    // directions because either side may be the mouse mapping.
    EXPECT_FALSE(keyA.Equals(mouseLeft));
    EXPECT_FALSE(mouseLeft.Equals(keyA));
    EXPECT_TRUE(keyA.Equals(KeyboardMapping(Keys::A)));
    EXPECT_TRUE(mouseLeft.Equals(MouseButton::LeftButton));
    EXPECT_FALSE(mouseLeft.Equals(Keys::A));
}

TEST(GamepadMappingTriggers, FreshPressAsTheTriggerGoesIn) {
    // Polled as the handlers do: a fresh press is pressed now and released at the previous poll.
    struct Step { float value; bool pressed, fresh; };
    // 0.2 is still up and 0.21 is down, which puts the press point just above 0.2. The dip from
    // 0.9 to 0.5 and back to 0.8 stays above it, so it is one long press; only the drop to 0.1
    // makes the following 0.21 count as fresh.
    const Step steps[] = {{0, false, false},    {0.05f, false, false}, {0.2f, false, false}, {0.9f, true, true},
                          {0.9f, true, false},  {0.5f, true, false},   {0.8f, true, false},  {0.1f, false, false},
                          {0.21f, true, true}};
    for (GamePadButton button : {GamePadButton::RT, GamePadButton::LT}) {
        GamepadMapping trigger(button);
        // Starts as a connected pad with its triggers at rest, so the first step has a released
        // poll to compare with.
        GamePadState previous = ConnectedPad();
        for (const Step& s : steps) {
            GamePadState state = ConnectedPad();
            (button == GamePadButton::RT ? state.Triggers.Right : state.Triggers.Left) = s.value;
            EXPECT_EQ(trigger.IsPressed(state), s.pressed) << s.value;
            EXPECT_EQ(trigger.IsReleased(state), !s.pressed) << s.value;
            // A fresh press needs both polls: at the second 0.9 the trigger is pressed now but was
            // not released before, so the result is false.
            EXPECT_EQ(trigger.IsPressed(state) && trigger.IsReleased(previous), s.fresh) << s.value;
            // Has to come after the checks; moved above them, the state would be compared with
            // itself and no press would be fresh.
            previous = state;
        }
    }
}

TEST(GamepadMappingButtons, LevelsOfButtonsAndDPad) {
    GamePadState s = ConnectedPad();
    s.Buttons.LeftShoulder = Down;
    s.DPad.Left = Down;
    EXPECT_TRUE(GamepadMapping(GamePadButton::LB).IsPressed(s));
    EXPECT_TRUE(GamepadMapping(GamePadButton::Left).IsPressed(s));
    EXPECT_FALSE(GamepadMapping(GamePadButton::RB).IsPressed(s));
    EXPECT_TRUE(GamepadMapping(GamePadButton::RB).IsReleased(s));
    EXPECT_FALSE(GamepadMapping(GamePadButton::Unknown).IsPressed(s));
    // Unknown is neither pressed nor released, so IsReleased cannot be written as the negation of
    // IsPressed.
    EXPECT_FALSE(GamepadMapping(GamePadButton::Unknown).IsReleased(s));
}

namespace {

// Gives each test its own rig, and with it a manager holding the defaults, plus helpers to place
// and forge map files. Tests that loop over cases make a further InputRig per case, so that files
// and bindings from one case cannot affect the next.
class KeyMapFiles : public ::testing::Test {
protected:
    InputRig rig;
    // A reference into rig, so rig has to be declared before it.
    InputManager& m = rig.Manager;

    std::filesystem::path PadFile() const { return rig.Folder / "gamepad.map"; }
    std::filesystem::path KeyFile() const { return rig.Folder / "keyboard.map"; }
    // ASSERT_TRUE returns from the function it stands in, which must therefore return void. A
    // failure here ends Put and not the calling test.
    static void Put(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFileAtomic(p, bytes));
    }
    // A keyboard file of defaults with one record replaced.
    std::vector<uint8_t> KeyFileWith(size_t action, int32_t type, int32_t key, int32_t mouse) {
        // The bytes come from a separate rig, so the fixture's own manager may hold other bindings
        // without their leaking into the file.
        InputRig other;
        std::vector<uint8_t> bytes = other.Manager.WriteKeyboardMap();
        BinaryWriter w;
        w.WriteInt32(type);
        w.WriteInt32(key);
        w.WriteInt32(mouse);
        // Skips the version byte and the earlier 12-byte records: action 3 starts at byte 37 and
        // action 11 at byte 133, ending at 145. An action of 12 or more would write past the end
        // of the vector.
        std::copy(w.Bytes().begin(), w.Bytes().end(), bytes.begin() + 1 + 12 * action);
        return bytes;
    }
    // Changes one pad action and two key actions, one of which moves to a mouse button, so that
    // both kinds of keyboard record reach the file. Callers set the changed flags themselves
    // afterwards.
    void Rebind() {
        m.JumpButton = GamepadMapping(GamePadButton::B);
        m.DashKey = KeyboardMapping(Keys::LeftControl);
        m.SlashKey = KeyboardMapping(MouseButton::XButton1);
    }
};

}  // namespace

TEST_F(KeyMapFiles, FreshManagerHoldsDefaultsWithNothingToSave) {
    EXPECT_EQ(m.DashKey.Name, "L.Shift");
    EXPECT_EQ(m.FireKey.Name, "RMB");
    EXPECT_TRUE(m.FireButton.Equals(GamePadButton::RT));
    EXPECT_FALSE(m.HasUpdatedGamepadMapping());
    EXPECT_FALSE(m.HasUpdatedKeyboardMapping());
    // With neither flag set, saving succeeds without creating the pad file.
    EXPECT_TRUE(m.SaveMapping());
    EXPECT_FALSE(std::filesystem::exists(PadFile()));
}

// A named pipe or a link where a key map's temporary file goes is replaced, never waited on or written through:
// the rebinding is saved, and the file the link led to is as it was.
TEST_F(KeyMapFiles, WhatStandsAtATemporaryNameDoesNotHoldTheSaveOrTakeItsBytes) {
    Rebind();
    // Both flags are needed, as a save with no changes writes nothing and would never reach the
    // temporary names.
    m.SetChangedGamepadMapping();
    m.SetChangedKeyboardMapping();
    const std::filesystem::path outside = rig.Folder / "outside";
    Put(outside, {1, 2, 3});
    std::filesystem::create_symlink(outside, rig.Folder / "gamepad.map.tmp");
    ASSERT_EQ(::mkfifo((rig.Folder / "keyboard.map.tmp").c_str(), 0644), 0);
    bool saved = false;
    // The save's own result is carried out through the captured variable, apart from the helper's
    // verdict on blocking.
    EXPECT_TRUE(RunsWithoutBlocking(rig.Folder / "keyboard.map.tmp", [&] { saved = m.SaveMapping(); }));
    EXPECT_TRUE(saved);
    // 145 is the version byte plus twelve records of three 4-byte integers; the pad file's 49 is
    // the version byte plus twelve single integers.
    EXPECT_EQ(std::filesystem::file_size(KeyFile()), 145u);
    EXPECT_EQ(std::filesystem::file_size(PadFile()), 49u);
    EXPECT_EQ(ReadAllBytes(outside), (std::vector<uint8_t>{1, 2, 3}));
    // symlink_status looks at the name itself and does not follow a link, so this shows that
    // nothing is left under the temporary name.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(rig.Folder / "keyboard.map.tmp")));
}

TEST_F(KeyMapFiles, RoundTripAtExactSizes) {
    Rebind();
    m.SetChangedGamepadMapping();
    m.SetChangedKeyboardMapping();
    ASSERT_TRUE(m.SaveMapping());
    EXPECT_FALSE(m.HasUpdatedGamepadMapping());
    EXPECT_EQ(std::filesystem::file_size(PadFile()), 49u);
    EXPECT_EQ(std::filesystem::file_size(KeyFile()), 145u);
    std::vector<uint8_t> pad = ReadAllBytes(PadFile()), keys = ReadAllBytes(KeyFile());
    EXPECT_EQ(pad[0], 0);
    // Integers are stored low byte first, so for values below 256 the first byte of a field is
    // enough to check. Action 4 sits at byte 17 of the pad file.
    EXPECT_EQ(pad[1 + 4 * 4], 1) << "Jump (action 4) holds B";
    // A keyboard record holds kind, key and mouse button in that order. For action 5 these start
    // at bytes 61, 65 and 69.
    EXPECT_EQ(keys[1 + 12 * 5], 1) << "Slash is a mouse mapping";
    EXPECT_EQ(keys[5 + 12 * 5], 65) << "with the filler key A";
    EXPECT_EQ(keys[9 + 12 * 5], 2) << "on the first side button";
    EXPECT_EQ(keys[5 + 12 * 7], 162) << "Dash on the left control key";
    EXPECT_EQ(keys[9 + 12 * 7], 4) << "with the filler mouse button";

    // A second rig starts from defaults, so the bindings found below can only have come from the
    // copied files.
    InputRig other;
    std::filesystem::copy(PadFile(), other.Folder / "gamepad.map");
    std::filesystem::copy(KeyFile(), other.Folder / "keyboard.map");
    other.Manager.LoadMapping();
    EXPECT_TRUE(other.Manager.JumpButton.Equals(GamePadButton::B));
    EXPECT_EQ(other.Manager.DashKey.Name, "L.Ctrl");
    EXPECT_EQ(other.Manager.SlashKey.Name, "M.Side 1");
    // Writing the loaded mappings out again compares the complete record set, including actions
    // not checked by name.
    EXPECT_EQ(other.Manager.WriteGamepadMap(), pad);
    EXPECT_EQ(other.Manager.WriteKeyboardMap(), keys);
    // Loading is not a change: the flag stays clear, so the next save has nothing to write.
    EXPECT_FALSE(other.Manager.HasUpdatedKeyboardMapping());
}

TEST_F(KeyMapFiles, DamagedFilesGiveThatFilesDefaults) {
    std::vector<uint8_t> cut = KeyFileWith(0, 0, int32_t(Keys::Up), 4);
    // The fifth record starts at byte 49, its key at 53 and its mouse button at 57. That last
    // field needs four bytes and only three remain, hence the "byte 57" in the expected reason.
    cut.resize(60);  // four whole records and part of the fifth
    // The reason the reader gives is the one the player reads: which value in the file is wrong.
    struct Case { const char* what; std::vector<uint8_t> keyboard; const char* reason; };
    // The zero-filled row has the right length and its records parse one by one; it is refused
    // only after byte 145, because no action ended up with a key. The other rows fail while a
    // value is being read.
    const Case cases[] = {
        {"cut at 60 bytes", cut, "unexpected end of data reading 4 bytes at byte 57"},
        {"a key that names nothing", KeyFileWith(3, 0, 5000, 4), "unknown key 5000 at byte"},
        {"an unknown mouse button", KeyFileWith(3, 1, 65, 7), "unknown mouse button 7 at byte"},
        {"an unknown kind", KeyFileWith(3, 2, 65, 4), "unknown key-map kind 2 at byte"},
        {"only the version byte", {0}, "unexpected end of data reading 4 bytes at byte 1"},
        {"empty", {}, "unexpected end of data reading 1 bytes at byte 0"},
        {"nothing but zeros", std::vector<uint8_t>(1 + 12 * 12, 0), "no action has a key at byte 145"},
    };
    for (const Case& c : cases) {
        InputRig r;
        r.Manager.UpKey = KeyboardMapping(Keys::I);
        r.Manager.SetChangedKeyboardMapping();
        Put(r.Folder / "keyboard.map", c.keyboard);
        ::testing::internal::CaptureStderr();
        r.Manager.LoadKeyboardMapping();
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Kept aside whole, and said: the player's bindings are not silently thrown away.
        EXPECT_FALSE(std::filesystem::exists(r.Folder / "keyboard.map")) << c.what;
        // The bytes are compared in full, so a copy that was trimmed or rewritten would fail.
        EXPECT_EQ(ReadAllBytes(r.Folder / "keyboard.map.damaged"), c.keyboard) << c.what;
        EXPECT_NE(said.find("kept as " + (r.Folder / "keyboard.map.damaged").string()), std::string::npos) << said;
        EXPECT_NE(said.find("Key map " + (r.Folder / "keyboard.map").string() + " is damaged (keyboard.map: " + c.reason),
                  std::string::npos)
            << said;
        EXPECT_EQ(r.Manager.UpKey.Name, "W") << c.what << ": the records already read are dropped too";
        // Compared with a fresh rig's output, so a single action left over from the damaged file
        // would show.
        EXPECT_EQ(r.Manager.WriteKeyboardMap(), InputRig().Manager.WriteKeyboardMap()) << c.what;
        EXPECT_FALSE(r.Manager.HasUpdatedKeyboardMapping()) << c.what << ": the defaults are not written back";
    }
}

// Either key map in a form that is no file of a sane size: read without blocking and without end, said with why,
// kept aside as it was (a link, not what it leads to), and that file's defaults taken.
TEST_F(KeyMapFiles, WhatIsNoFileIsDamagedKeptAsItWasAndGivesTheDefaults) {
    for (const char* name : {"keyboard.map", "gamepad.map"}) {
        for (const OddFile& odd : OddFiles) {
            SCOPED_TRACE(std::string(name) + ", " + odd.Name);
            InputRig r;
            const std::filesystem::path path = r.Folder / name, aside = r.Folder / (std::string(name) + ".damaged");
            // Both maps are moved off their defaults, so that the end of the loop can tell which
            // one was reset.
            r.Manager.UpKey = KeyboardMapping(Keys::I);
            r.Manager.JumpButton = GamepadMapping(GamePadButton::Y);
            // The size limit is passed on to the helper, and again when the expected reason is
            // built, so the test follows a change of the limit.
            MakeOddFile(odd, path, InputManager::MaxMapFileBytes);
            ScopedBoxes boxes;
            ::testing::internal::CaptureStderr();
            // Loads both maps although only one file exists; the missing one must leave its
            // bindings alone.
            EXPECT_TRUE(RunsWithoutBlocking(path, [&] { r.Manager.LoadMapping(); }));
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find("Key map " + path.string() + " is damaged (" +
                                OddReason(odd, path, InputManager::MaxMapFileBytes) + "); kept as " + aside.string()),
                      std::string::npos)
                << said;
            ASSERT_LE(boxes.Shown.size(), 1u);
            const std::string box = boxes.Shown.empty() ? "no box" : boxes.Shown[0].Message;
            EXPECT_NE(box.find(path.string() + " cannot be read ("), std::string::npos) << box;
            EXPECT_NE(box.find("The default keys are used."), std::string::npos) << box;
            EXPECT_TRUE(IsKeptOddFile(odd, path, aside));
            // Converting one side to std::string compares the text; two const char pointers would
            // compare addresses.
            const bool keyboard = name == std::string("keyboard.map");
            // Only the map whose file was odd falls back: for keyboard.map Up returns to W while
            // Jump stays on Y, and for gamepad.map it is the other way round.
            EXPECT_EQ(r.Manager.UpKey.Name, keyboard ? "W" : "I");
            EXPECT_TRUE(r.Manager.JumpButton.Equals(keyboard ? GamePadButton::Y : GamePadButton::A));
        }
    }
}

// A second damaged key map is kept beside the first, and each time the player is told in a box which file it was
// and where it went.
TEST_F(KeyMapFiles, EveryDamagedMapIsKeptAndSaidInABox) {
    const std::vector<uint8_t> older = {0, 1, 2}, newer(1 + 12 * 12, 0);
    // The usual name is already taken, which forces the next damaged file to a numbered one.
    Put(rig.Folder / "keyboard.map.damaged", older);
    Put(KeyFile(), newer);
    qv::testing::ScopedBoxes boxes;
    m.LoadKeyboardMapping();
    EXPECT_EQ(ReadAllBytes(rig.Folder / "keyboard.map.damaged"), older);
    EXPECT_EQ(ReadAllBytes(rig.Folder / "keyboard.map.damaged.1"), newer);
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(boxes.Shown.size(), 1u);
    const std::string& said = boxes.Shown[0].Message;
    EXPECT_NE(said.find(KeyFile().string()), std::string::npos) << said;
    EXPECT_NE(said.find("kept as " + (rig.Folder / "keyboard.map.damaged.1").string()), std::string::npos) << said;
    EXPECT_NE(said.find("default keys"), std::string::npos) << said;
    EXPECT_EQ(boxes.Shown[0].Kind, MessageBoxKind::Warning);

    // One unbound action is the player's choice, not damage.
    Put(KeyFile(), KeyFileWith(1, 0, int32_t(Keys::None), 4));
    m.LoadKeyboardMapping();
    // The count covers both loads, so 1 means that the second load showed no box.
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(KeyFile()));
}

TEST_F(KeyMapFiles, UnknownPadButtonGivesPadDefaultsOnly) {
    for (int32_t bad : {17, 200, -1}) {
        InputRig r;
        std::vector<uint8_t> pad = r.Manager.WriteGamepadMap();
        r.Manager.JumpButton = GamepadMapping(GamePadButton::Y);
        // Changes the low byte of the last record, at byte 45. That is enough for 17 and 200; -1
        // needs 0xFF in the record's four bytes, which the next line fills in.
        pad[1 + 4 * 11] = uint8_t(bad);  // Map, the last record
        if (bad < 0) std::fill(pad.begin() + 1 + 4 * 11, pad.end(), 0xFF);
        Put(r.Folder / "gamepad.map", pad);
        Put(r.Folder / "keyboard.map", KeyFileWith(0, 0, int32_t(Keys::I), 4));
        r.Manager.LoadMapping();
        EXPECT_EQ(ReadAllBytes(r.Folder / "gamepad.map.damaged"), pad) << bad;
        EXPECT_FALSE(std::filesystem::exists(r.Folder / "keyboard.map.damaged")) << bad;
        // Y was set after the file's bytes were taken, so finding A shows that the binding in
        // memory was replaced too.
        EXPECT_TRUE(r.Manager.JumpButton.Equals(GamePadButton::A)) << bad;
        EXPECT_TRUE(r.Manager.MapButton.Equals(GamePadButton::Back)) << bad;
        EXPECT_EQ(r.Manager.UpKey.Name, "I") << "the keyboard file loads on its own";
    }
}

TEST_F(KeyMapFiles, MissingLongAndOddButValidFiles) {
    // No pad file: the pad mappings stay as they are; keys load.
    m.JumpButton = GamepadMapping(GamePadButton::Y);
    Put(KeyFile(), KeyFileWith(1, 0, int32_t(Keys::None), 4));
    m.LoadMapping();
    EXPECT_TRUE(m.JumpButton.Equals(GamePadButton::Y));
    EXPECT_EQ(m.DownKey.Name, "None") << "read from a file, the empty key keeps its member name";
    // The state deliberately lists None among the held keys: an unbound action must not fire even
    // then.
    EXPECT_FALSE(m.DownKey.IsPressed({}, KeyboardState{Keys::None, Keys::S, Keys::A}));

    // A pad file with bytes past the twelfth record: they are ignored.
    std::vector<uint8_t> pad = InputRig().Manager.WriteGamepadMap();
    pad[1] = uint8_t(GamePadButton::Y);
    pad[1 + 4 * 11] = uint8_t(GamePadButton::Unknown);  // a member, though never pressed
    // Adds 51 bytes after the 49 that matter. Reading them as further records would give values
    // that name no button.
    pad.resize(100, 0xEE);
    Put(PadFile(), pad);
    m.LoadGamepadMapping();
    EXPECT_TRUE(m.UpButton.Equals(GamePadButton::Y));
    EXPECT_TRUE(m.MapButton.Equals(GamePadButton::Unknown));
}

TEST_F(KeyMapFiles, RestoringDefaultsMarksOnlyWhatDiffered) {
    // Run first on untouched defaults, where nothing differs and so neither flag may be set.
    m.RestoreDefaultMapping();
    EXPECT_FALSE(m.HasUpdatedGamepadMapping());
    EXPECT_FALSE(m.HasUpdatedKeyboardMapping());
    m.SlashKey = KeyboardMapping(Keys::A);  // same filler key as the default mouse mapping, other kind
    m.RestoreDefaultMapping();
    EXPECT_FALSE(m.HasUpdatedGamepadMapping());
    // The flags are kept per file: a changed key marks the keyboard map and leaves the pad map
    // alone.
    EXPECT_TRUE(m.HasUpdatedKeyboardMapping());
    EXPECT_EQ(m.SlashKey.Name, "LMB");
}

TEST_F(KeyMapFiles, FailedWriteKeepsTheFlagAndReports) {
    InputRig r;
    // An ordinary file is used where the manager expects its folder, so no map can be created
    // beneath it.
    std::filesystem::path blocked = r.Folder / "not-a-folder";
    { std::ofstream(blocked) << "x"; }
    UserPreferences prefs(blocked, {}, Language::EN);
    InputManager manager(r.Devices, prefs, blocked);
    manager.SetChangedGamepadMapping();
    // The flag is cleared only by a successful write; clearing it earlier would lose the rebinding
    // without another attempt.
    EXPECT_FALSE(manager.SaveMapping());
    EXPECT_TRUE(manager.HasUpdatedGamepadMapping()) << "tried again at the next save";
    EXPECT_FALSE(manager.HasUpdatedKeyboardMapping());
}

TEST_F(KeyMapFiles, InterruptedWriteLeavesTheOldFile) {
    m.SetChangedGamepadMapping();
    // A complete save first, so that there is an old file to survive the interrupted one.
    ASSERT_TRUE(m.SaveMapping());
    std::vector<uint8_t> before = ReadAllBytes(PadFile());
    m.UpButton = GamepadMapping(GamePadButton::X);
    m.SetChangedGamepadMapping();
    // This switch is global to the process. It is turned off directly after the save, before any
    // check, so that later writes work normally.
    SetAtomicWriteCrashBeforeRenameForTests(true);
    bool saved = m.SaveGamepadMapping();
    SetAtomicWriteCrashBeforeRenameForTests(false);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAllBytes(PadFile()), before);
    EXPECT_TRUE(m.HasUpdatedGamepadMapping());
}

TEST(KeyMapDefaults, PinnedBytes) {
    // The defaults as the game has always written them; the fuzz seeds are these same files.
    InputRig rig;
    // The whole file is compared, so changing a default, the order of actions or the record layout
    // fails here until the stored files are changed to match.
    EXPECT_EQ(rig.Manager.WriteGamepadMap(), ReadAllBytes(QV_SOURCE_DIR "/fuzz/corpus/keymap_fuzz/gamepad.map"));
    EXPECT_EQ(rig.Manager.WriteKeyboardMap(), ReadAllBytes(QV_SOURCE_DIR "/fuzz/corpus/keymap_fuzz/keyboard.map"));
}

// The widgets drawn through the recording back end with the built content's textures, a small synthetic
// font (glyph x = character code × 8, most glyphs 6 pixels apart), and a device whose kind and pointer the
// test sets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/TestFont.h"
#include "gfx/TextRenderer.h"
#include "gfx/TextureManager.h"
#include "input/FakeInput.h"
#include "platform/RecordingBackend.h"
#include "state/SaveFixtures.h"
#include "state/StateFakes.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"

namespace qv::test {

// Every input handler here reports that nothing was handled, so no press or movement reaches a
// widget through this device. A test changes just its kind and its pointer.
class FakeDevice final : public IInputHandler {
public:
    InputHandlerTypes Priority = InputHandlerTypes::GamePad;
    std::optional<Point> Pointer;

    bool HandleIngameInputs(Vector2, bool, InputHandlerTypes, GameplayInputs&) override { return false; }
    bool HandlePauseInputs(bool, IPauseInputReceiver&, GameplayInputs&) override { return false; }
    bool HandleGameoverInputs(bool, IGameoverInputReceiver&) override { return false; }
    bool HandleTitleInputs(bool, IMenuInputReceiver&) override { return false; }
    bool HandleOutroInputs(bool, IOutroInputReceiver&) override { return false; }
    bool UpdateTransitionMouse(bool) override { return false; }
    int PlayerIndex() const override { return 0; }
    bool IsConnected() const override { return true; }
    // Stays true whatever Priority holds, so switching the device to mouse and keyboard does not
    // make the gamepad look unplugged.
    bool IsPriorityGamepadConnected() const override { return true; }
    bool HasBackButton() override { return false; }
    InputHandlerTypes HandlerPriority() const override { return Priority; }
    std::optional<Point> PointerPosition() const override { return Pointer; }
    bool DetectKeyboardPress(Keys&, MouseButton&, KeyboardMappingType&) override { return false; }
    bool DetectGamepadPress(GamePadButton&) override { return false; }
    void ClearRebindPress() override {}
    void UpdateMapping() override {}
    void Update(float) override {}
    void Vibrate(float, float) override {}
    void Stop() override {}
    void CancelBackGameplay(GameplayInputs&) override {}
    void CancelSelectGameplay(GameplayInputs&) override {}
    void CancelOptionGameplay(GameplayInputs&) override {}
};

// One character as the text queue holds it.
struct QueuedChar {
    char C;
    Vector2 Position;
    Color Tint;
};

// The UI manager holds pointers to the rig's members and lambdas that capture the rig itself, so a
// rig has to stay where it was built.
class UIRig {
public:
    TempSaveFolder Folder;
    StateRig State;
    qv::testing::FakeInputDevices Devices;
    // Members initialise in declaration order: the preferences need the folder's path, and the
    // input manager needs the devices and the preferences, so these lines cannot be reordered.
    UserPreferences Preferences{Folder.Path, {}, Language::EN};
    InputManager Input{Devices, Preferences, Folder.Path};
    BMFont Font = LoadFont(TestFontFile());
    const BMFont* GameFont = nullptr;  // set: the widgets draw with this font instead
    ScopedTextSettings Text{TextSettings{}};
    std::unique_ptr<FakeDevice> Device;  // null: no device engaged yet
    std::unique_ptr<UIManager> UI;

    UIRig() {
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before the move below, which leaves the unique pointer empty. The graphics device
        // owns the back end from then on.
        _recorder = backend.get();
        _device = std::make_unique<GraphicsDevice>(std::move(backend));
        // The texture manager is a single instance for the whole program and is given this rig's
        // device, so two rigs must not be alive at once.
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, _device.get());
        for (int id : {0, 2}) TextureManager::Instance().LoadTexture(id, TextureType::Common);
        _batch = std::make_unique<SpriteBatch>(*_device);
        UILinks links;
        // Evaluated at each call rather than at construction, so a test can set GameFont after the
        // rig is built and still have the widgets use it.
        links.Font = [this] { return GameFont ? GameFont : &Font; };
        links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
        // Reads Device anew each time: it yields null until UsePad or UseKeyboard is called, then
        // whichever device was installed last.
        links.Device = [this] { return static_cast<const IInputHandler*>(Device.get()); };
        links.Atlas = &_atlas;
        links.Input = &Input;
        links.Preferences = &Preferences;
        links.State = State.State.get();
        UI = std::make_unique<UIManager>(links);
    }
    // The body runs before any member is destroyed, so the textures are unloaded while the
    // graphics device still exists.
    ~UIRig() { TextureManager::Instance().Unload(true); }

    // Installs a new device, so a pointer set on the earlier one is lost. UseKeyboard does the
    // same but leaves the prompt style as it was.
    void UsePad(ButtonPromptsType style) {
        Device = std::make_unique<FakeDevice>();
        Device->Priority = InputHandlerTypes::GamePad;
        Preferences.SetButtonPrompts(style);
    }
    void UseKeyboard() {
        Device = std::make_unique<FakeDevice>();
        Device->Priority = InputHandlerTypes::MouseKeyboard;
    }
    const InterfaceAtlas& Atlas() const { return _atlas; }

    // Runs `draw` in a batch; the sprites it drew and the characters it queued.
    template <class Draw> std::vector<SpriteRecord> Record(Draw draw) {
        // Clears the recorder and the text queue first, so that the result and a following Chars()
        // hold just what this draw produced.
        _recorder->Reset();
        TextRenderer::Instance().Flush();
        _batch->Begin();
        draw(*_batch);
        _batch->End();
        return _recorder->Sprites();
    }
    // Recovers each character from its glyph's place in the font texture: an 'A' has code 65, its
    // glyph sits at x 520, and 520 / 8 gives 65 again.
    static std::vector<QueuedChar> Chars() {
        std::vector<QueuedChar> chars;
        const TextRenderer& text = TextRenderer::Instance();
        for (int i = 0; i < text.QueuedCount(); ++i)
            chars.push_back({Decoded(text.Queued(i).Source().X / 8), text.Queued(i).Position(), text.Queued(i).Tint()});
        return chars;
    }
    // The test font's glyph of a character sits at its code × 8; the minus sign reads back as "-".
    static char Decoded(int code) { return code == MinusSign % 8000 ? '-' : char(code); }
    // 0x2212 is 8722, and 8722 % 8000 is 722, the code that Decoded turns into "-".
    static constexpr int MinusSign = 0x2212;
    // Joins the characters in queue order and adds no separators, so texts drawn one after the
    // other run together.
    static std::string CharText() {
        std::string s;
        for (const QueuedChar& c : Chars()) s += c.C;
        return s;
    }
    // Measures with the rig's own Font even when GameFont is set, and drops any fraction of a
    // pixel.
    int Width(const std::string& text) const { return int(Font.MeasureString(text, Vector2(0, 0), 0, 0, false, 1).X); }

private:
    InterfaceAtlas _atlas;
    RecordingBackend* _recorder = nullptr;
    // Declared before the batch, which is built on it, so the batch is destroyed first.
    std::unique_ptr<GraphicsDevice> _device;
    std::unique_ptr<SpriteBatch> _batch;
};

}  // namespace qv::test

// An interface manager of its own over the widgets' rig, with a level of the test's making, a combo meter and
// a shaker over the rig's game state, the sounds it plays, and a seeded random source.
#pragma once

#include <memory>
#include <vector>

#include "UIFixture.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "player/ComboManager.h"
#include "state/GameStates.h"
#include "support/FakeUIWorld.h"

namespace qv::test {

// A tuning value changed for one test.
template <class T>
class Scoped {
public:
    Scoped(T& value, T replacement) : _value(value), _old(value) { value = replacement; }
    ~Scoped() { _value = _old; }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    T& _value;
    T _old;
};

struct TestWorld final : FakeUIWorld {
    bool Player = true, Special = false, Room = true, BossRoom = false;
    int Selected = 0, SpecialSlashes = 0, LowHPBlinks = 0;
    std::vector<bool> Flashes;
    int Endings = 0;

    bool HasPlayer() const override { return Player; }
    bool IsSpecialAttacking() const override { return Special; }
    int SpecialSlashRemaining() const override { return SpecialSlashes; }
    bool HasRoom() const override { return Room; }
    bool IsBossRoom() const override { return BossRoom; }
    int SelectedUpgrade() const override { return Selected; }
    void SetSelectedUpgrade(int upgrade) override { Selected = upgrade; }
    void BlinkBackgroundLowHP() override { ++LowHPBlinks; }
    void Flash(bool dark) override { Flashes.push_back(dark); }
    void GoToEnding() override { ++Endings; }
};

class HudRig : public UIRig {
public:
    static constexpr float Step = 1.0f / 60;
    TestWorld World;
    Randomizer Random{1234};
    ScreenShaker Shaker{Random};
    std::unique_ptr<ComboManager> Combo;
    std::vector<SoundEvent> Sounds;
    std::vector<int> LoadedTextures;
    std::unique_ptr<UIManager> Hud;

    HudRig() {
        TextureManager::Instance().LoadTexture(3, TextureType::Common);
        Combo = std::make_unique<ComboManager>(*State.State);
        Rebuild();
    }
    // A fresh interface manager, as the game makes one at start.
    void Rebuild() {
        UILinks links;
        links.Font = [this] { return GameFont ? GameFont : &Font; };
        links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
        links.Device = [this] { return static_cast<const IInputHandler*>(Device.get()); };
        links.Atlas = &Atlas();
        links.Input = &Input;
        links.Preferences = &Preferences;
        links.State = State.State.get();
        links.Shaker = &Shaker;
        links.Combo = Combo.get();
        links.World = &World;
        links.Random = &Random;
        links.Play = [this](SoundEvent evt) { Sounds.push_back(evt); };
        links.LoadCommonTexture = [this](int id) { LoadedTextures.push_back(id); };
        Hud = std::make_unique<UIManager>(links);
    }
    GameStates& S() { return *State.State; }
    int Count(SoundEvent evt) const { return int(std::count(Sounds.begin(), Sounds.end(), evt)); }

    // Steps of the HUD as the world runs them: the update, then the drawing of the frame.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            Hud->UpdateIngameUI(Step);
            Draw();
        }
    }
    std::vector<SpriteRecord> Draw() {
        return Record([&](SpriteBatch& sb) { Hud->DrawIngameUI(sb); });
    }
    void PointAt(int x, int y) {
        if (!Device) UseKeyboard();
        Device->Pointer = qv::Point(x, y);
    }
};

}  // namespace qv::test

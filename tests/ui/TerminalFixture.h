// The hub terminal and the roots panel over the HUD's rig: logs of the test's making, a hidden-achievement list, a
// bestiary of chosen class sizes, and helpers that press an input for one step and release it the next.
#pragma once

#include <map>
#include <numeric>
#include <set>

#include "HudFixture.h"
#include "ui/HubTerminalSources.h"

namespace qv::test {

struct TerminalTestSources final : HubTerminalSources {
    std::map<int, std::vector<std::string>> Logs;  // pages of each log
    std::set<int> Hidden;
    mutable int PortraitDraws = 0;
    int LogPageCount(int log) const override { return Logs.count(log) ? int(Logs.at(log).size()) : 1; }
    std::string LogText(int log, int page) const override {
        return Logs.count(log) && size_t(page) < Logs.at(log).size() ? Logs.at(log)[size_t(page)] : std::string();
    }
    bool IsHiddenAchievement(Achievement id) const override { return Hidden.count(int(id)) != 0; }
    Rectangle WorldNumber(int) const override { return {}; }
    bool HasTemplate(EnemySize, int) const override { return true; }
    EnemyFamily Family(EnemySize, int) const override { return EnemyFamily::Construct; }
    bool IsAltPhase(int) const override { return false; }
    void UpdateGameover(EnemySize, int, float) override {}
    void DrawGameover(SpriteBatch&, EnemySize, int, Vector2) const override { ++PortraitDraws; }
    void Prepare() override {}
};

enum class Key { Up, Down, Left, Right, Select, Click, WheelUp, WheelDown };

class TerminalRig : public HudRig {
public:
    TerminalTestSources Sources;

    TerminalRig() { Hud = std::make_unique<UIManager>(Links()); }

    // The terminal's links to this rig's services, for a rig that builds a panel of its own.
    UILinks Links() {
        UILinks links;
        links.Font = [this] { return GameFont ? GameFont : &Font; };
        links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
        links.Device = [this] { return static_cast<const IInputHandler*>(Device.get()); };
        links.Atlas = &Atlas();
        links.Input = &Input;
        links.Preferences = &Preferences;
        links.State = State.State.get();
        links.Shaker = &Shaker;
        links.World = &World;
        links.Random = &Random;
        links.Play = [this](SoundEvent evt) { Sounds.push_back(evt); };
        links.Terminal = &Sources;
        return links;
    }

    // Class sizes of the bestiary; each class lists its entries in catalog order.
    void Bestiary(int small, int medium, int large, int bosses) {
        auto order = [](int n) {
            std::vector<int> v(static_cast<size_t>(n));
            std::iota(v.begin(), v.end(), 0);
            return v;
        };
        State.Catalogs.Small = order(small);
        State.Catalogs.Medium = order(medium);
        State.Catalogs.Large = order(large);
        State.Catalogs.Bosses = order(bosses);
        S().InitBestiary();
    }

    // One step with nothing held.
    bool Idle(float dt = Step) { return Hud->UpdateLogsUI(dt, false, false, false, false, false, false, false); }
    // Presses `key` for one step, then releases it for one; the first step's result.
    bool Press(Key key) {
        Sounds.clear();
        const bool r = Hud->UpdateLogsUI(Step, key == Key::Up || key == Key::WheelUp, key == Key::Down || key == Key::WheelDown,
                                         key == Key::Left, key == Key::Right, key == Key::Select || key == Key::Click,
                                         key == Key::Click, key == Key::WheelUp || key == Key::WheelDown);
        Idle();
        return r;
    }
    void Open() {
        Hud->ResetLogsUI(false, false, false, false, false, false);
        Idle();
    }
    void OpenPage(int option) {
        Open();
        for (int i = 0; i < option; ++i) Press(Key::Down);
        Press(Key::Select);
    }
    int Sel() const { return Hud->LogsSelectedEntry(); }
    std::vector<SpriteRecord> DrawLogs() {
        return Record([&](SpriteBatch& sb) { Hud->DrawLogsUI(sb); });
    }

    bool RootStep(Key key, bool pressed = true, float dt = Step) {
        const bool p = pressed;
        return Hud->UpdateRootUI(dt, p && key == Key::Up, p && key == Key::Down, p && key == Key::Left,
                                 p && key == Key::Right, p && (key == Key::Select || key == Key::Click),
                                 p && key == Key::Click);
    }
    bool RootPress(Key key) {
        Sounds.clear();
        const bool r = RootStep(key);
        RootStep(key, false);
        return r;
    }
    void RootWait(float seconds) {
        for (float t = 0; t < seconds; t += Step) RootStep(Key::Up, false);
    }
    std::vector<SpriteRecord> DrawRoots() {
        return Record([&](SpriteBatch& sb) { Hud->DrawRootUI(sb); });
    }
};

inline int CountSource(const std::vector<SpriteRecord>& sprites, const Rectangle& source) {
    return int(std::count_if(sprites.begin(), sprites.end(), [&](const SpriteRecord& s) { return s.Source == source; }));
}

}  // namespace qv::test

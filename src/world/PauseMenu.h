// The pause menu of a level: Resume, Settings, Restart, Return to hub and Exit, with a yes/no confirmation in
// front of the three that leave the level. The pause state itself is the world manager's (the step toggles it
// and animates the selection); this object is what the player's device drives while the game is paused and what
// the frame draws over the paused scene. A confirmed leave ends the level through WorldManager::ForceGameover.
#pragma once

#include <functional>
#include <optional>

#include "app/Screens.h"
#include "input/InputReceivers.h"
#include "platform/MathTypes.h"
#include "world/WorldSeams.h"

namespace qv {

class BMFont;
class ITitleOptions;
class Texture2D;
class WorldManager;

class PauseMenu final : public PauseMenuSeam, public IPauseInputReceiver {
public:
    // What the menu draws with; any may be absent (nothing of that part is drawn).
    struct Drawing {
        std::function<const Texture2D*(int id)> CommonTexture;
        std::function<const BMFont*()> Font;
        std::function<std::optional<Point>()> Pointer;  // canvas pixels; none without a pointer
        std::function<void(SpriteBatch&, int x, int y)> DrawAllBonus;
        static Drawing Game();
    };

    // `world` names the world manager the menu runs; `options` is the settings screen opened over it.
    PauseMenu(std::function<WorldManager*()> world, ITitleOptions& options, Drawing drawing = {});

    IPauseInputReceiver& Inputs() override { return *this; }
    void DrawPauseMenu(SpriteBatch& spriteBatch) override;

    void InputPauseSelect(bool fromMouseClick) override;
    void InputPauseCancel(bool fromMouseClick) override;
    void InputPauseOption() override;
    void InputPauseTabLeft() override;
    void InputPauseTabRight() override;
    void InputPauseUp() override;
    void InputPauseDown() override;
    void InputPauseLeft() override;
    void InputPauseRight() override;

    // The game's menu over the game's world manager; Settings opens the game's options screen.
    static PauseMenu& Game();

private:
    bool InHub() const;
    bool ShowsExitHPNote() const;
    void Resume(bool& latch);
    void DrawOption(SpriteBatch& spriteBatch, const Texture2D& texture, int y, PauseOption option, Color color,
                    std::optional<Point> pointer, bool pointerMoved);

    std::function<WorldManager*()> _world;
    ITitleOptions& _options;
    Drawing _drawing;
};

}  // namespace qv

// What the end-of-run screen takes from the rest of the game besides textures, fonts, texts and the run's
// statistics: sounds, the player's device (its inputs and pointer), the wipe, the standard prompt and bonus
// widgets, and the enemy and boss catalogs. Game() is the real game's; tests bring a recording double.
#pragma once

#include <optional>
#include <string_view>

#include "audio/SoundEvent.h"
#include "platform/MathTypes.h"
#include "screens/GameoverKiller.h"
#include "ui/ActionPromptType.h"
#include "ui/UIManager.h"

namespace qv {

class GameStates;
class SpriteBatch;
class IGameoverInputReceiver;

class GameoverServices : public IGameoverCatalogs {
public:
    virtual const GameStates& State() const = 0;  // the run that ended
    virtual void Play(SoundEvent evt) = 0;
    // The device's end-of-run step: one call on the screen per fresh press; nothing before engagement.
    virtual void HandleGameoverInputs(bool isGameActive, IGameoverInputReceiver& screen) = 0;
    virtual std::optional<Point> PointerPosition() const = 0;  // canvas pixels; none without a pointer
    virtual bool IsShowingScene() const = 0;  // no wipe running or held
    virtual void LeaveScreen() = 0;           // a covering wipe that unloads the level's textures

    virtual int MeasureStandardMenuPrompt(ActionPromptType prompt, std::string_view text) const = 0;
    virtual MenuPromptProperty DrawStandardMenuPrompt(SpriteBatch& spriteBatch, int endX, int y,
                                                      ActionPromptType prompt, std::string_view text,
                                                      std::optional<Point> mousePosition) = 0;
    virtual int MeasureBonus(int bonus, int bonusType) const = 0;  // without the icon
    virtual void DrawBonus(SpriteBatch& spriteBatch, int x, int y, int bonus, int bonusType) = 0;

    static GameoverServices& Game();
};

}  // namespace qv

// What the game loop needs of the screens it runs. Each screen's manager implements its interface; a screen
// whose manager does not exist is null in GameScreens and the loop neither runs nor draws it.
#pragma once

#include <cstdint>

#include "state/ProgressTypes.h"

namespace qv {

class SpriteBatch;

enum class ScreenType : int32_t { FirstFrame = 0, StartLoading, InitialLoading, Disclaimer, Title, Gameplay, Gameover, Outro, PreNone };

// How a level ended, as the pause menu records it.
enum class PauseOption : int32_t { Resume = 0, Settings, Restart, ReturnToHub, Exit, Separator, Gameover };

class ITitleScreen {
public:
    virtual ~ITitleScreen() = default;
    virtual void Load() = 0;                      // initial loading task
    virtual void Update(float dt, bool isGameActive) = 0;
    virtual void Draw(SpriteBatch& spriteBatch) = 0;
    virtual bool ResquestNewGame() const = 0;
    virtual bool InOptions() const = 0;
    virtual void Reset() = 0;
};

class IGameplayScreen {
public:
    virtual ~IGameplayScreen() = default;
    virtual void Update(float dt, bool isGameActive) = 0;
    virtual void Draw(SpriteBatch& spriteBatch) = 0;           // own batches
    virtual void DrawMenus(SpriteBatch& spriteBatch) = 0;      // own batches
    virtual void DrawPauseMenu(SpriteBatch& spriteBatch) = 0;  // inside the caller's batch
    virtual bool IsPaused() const = 0;
    virtual bool InOptions() const = 0;
    virtual bool IsGameover() const = 0;
    virtual bool ShouldGoToNextLevel() const = 0;
    virtual PauseOption ExitDestination() const = 0;
    virtual void PrepareLoading() = 0;
    virtual void InitLevelAndLoadContent() = 0;  // loading task
    virtual void StopSounds() = 0;               // with the enemies' sounds
    virtual void CheckSoundInstances() = 0;
};

class IGameoverScreen {
public:
    virtual ~IGameoverScreen() = default;
    virtual void Update(float dt, bool isGameActive) = 0;
    virtual void Draw(SpriteBatch& spriteBatch) = 0;
    virtual void PrepareLoading() = 0;
    virtual void LoadAndInit() = 0;  // loading task
};

class IOutroScreen {
public:
    virtual ~IOutroScreen() = default;
    virtual void Update(float dt, bool isGameActive) = 0;
    virtual void Draw(SpriteBatch& spriteBatch) = 0;
    virtual bool HasFinished() const = 0;
    virtual void Reset(EndingType ending) = 0;
    virtual void Load() = 0;  // loading task
};

class ISettingsScreen {
public:
    virtual ~ISettingsScreen() = default;
    virtual void Update(float dt) = 0;
    virtual void Draw(SpriteBatch& spriteBatch) = 0;
};

struct GameScreens {
    ITitleScreen* Title = nullptr;
    IGameplayScreen* Gameplay = nullptr;
    IGameoverScreen* Gameover = nullptr;
    IOutroScreen* Outro = nullptr;
    ISettingsScreen* Settings = nullptr;
};

}  // namespace qv

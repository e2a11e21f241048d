// The game's 42 achievements: unlocking (recorded in the save, passed once per process to the store), the toast
// that announces a new one at the bottom of the play field, and the hub terminal's display order and hidden set.
// Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/MathTypes.h"
#include "state/Achievement.h"

namespace qv {

class BMFont;
class GameStates;
class SpriteBatch;
class Texture2D;

class AchievementHelper {
public:
    static constexpr float _achievementAppearTime = 0.5f;
    static constexpr float _achievementTime = 2.0f;
    static constexpr float _achievementDisappearTime = 0.5f;
    static constexpr int ToastTextureId = 3;  // common texture
    static constexpr int ToastY = 226;
    static constexpr std::array<Rectangle, 4> _toastRectangle{
        Rectangle(147, 1701, 60, 38),  // left end, drawn at its size
        Rectangle(214, 1701, 1, 38),   // middle, stretched
        Rectangle(260, 1701, 25, 38),  // right end, drawn at its size
        Rectangle(290, 1679, 1, 64),   // backdrop band, stretched to the play field's width
    };
    static constexpr Color _toastTitleColor{201, 48, 56};
    static constexpr Color _toastDescColor{255, 173, 59};

    // What the game's toast needs from the world around it.
    struct Links {
        std::function<GameStates&()> States;
        std::function<bool()> ChallengeNotification;  // the player wants toasts
        std::function<void(Achievement)> SendToStore;
    };

    // What one toast is drawn with; the font may be absent (nothing measured, no text).
    struct ToastArt {
        const Texture2D* Texture = nullptr;
        const BMFont* Font = nullptr;
        std::string Title, Name;
        Rectangle Icon;
    };

    static AchievementHelper& Instance();  // over GameStates, UserPreferences and StoreHelper
    explicit AchievementHelper(Links links);

    void UnlockAchievement(Achievement id);  // an id outside the enumeration does nothing
    void InitAchivement(Achievement id);     // unlocked at the store: recorded, no toast, nothing sent back
    static Achievement GetAchievementID(int index);  // 0 to 41; another index throws std::out_of_range
    const std::array<bool, AchievementCount>& HiddenAchievements() const { return _hiddenAchievements; }

    void Update(float gameTime);
    void Draw(SpriteBatch& spriteBatch) const;
    void DrawToast(SpriteBatch& spriteBatch, const ToastArt& art) const;

    int CurrentAchievement() const { return _currentAchievement; }  // -1: no toast
    float Opacity() const;

private:
    Links _links;
    std::array<bool, AchievementCount> _achievementUnlocked{};
    std::array<bool, AchievementCount> _hiddenAchievements{};
    std::array<bool, AchievementCount> _queuedAchievements{};
    int32_t _currentAchievement = -1;
    float _currentAchievementTime = 0;
};

}  // namespace qv

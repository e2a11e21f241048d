/*
 * Turns an unlock into a record in the game state, at most one send to the store and a queued
 * toast. UnlockAchievement only marks the toast; Update takes one mark at a time and runs its
 * clock, and the drawing methods show whatever Update has made current. The flag arrays are
 * indexed by the Achievement value, so an id must pass IsAchievement before it is used on them.
 */
#include "app/AchievementHelper.h"

#include <stdexcept>
#include <string>

#include "app/QuillvaneGame.h"
#include "app/StoreHelper.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"

namespace qv {

namespace {

using enum Achievement;

// The same nine stand together in _displayOrder, at positions 15 to 23.
constexpr std::array<Achievement, 9> HiddenList{
    QV_ACHIEVEMENT_11, QV_ACHIEVEMENT_12, QV_ACHIEVEMENT_21, QV_ACHIEVEMENT_27, QV_ACHIEVEMENT_33,
    QV_ACHIEVEMENT_34, QV_ACHIEVEMENT_37, QV_ACHIEVEMENT_38, QV_ACHIEVEMENT_39,
};

// Each achievement stands here once. A list that is too short would still compile: the free places
// would take the value 0 and show that achievement again.
constexpr std::array<Achievement, AchievementCount> _displayOrder{
    QV_ACHIEVEMENT_1,  QV_ACHIEVEMENT_2,  QV_ACHIEVEMENT_3,  QV_ACHIEVEMENT_8,  QV_ACHIEVEMENT_9,  QV_ACHIEVEMENT_16,
    QV_ACHIEVEMENT_30, QV_ACHIEVEMENT_4,  QV_ACHIEVEMENT_5,  QV_ACHIEVEMENT_6,  QV_ACHIEVEMENT_7,  QV_ACHIEVEMENT_22,
    QV_ACHIEVEMENT_29, QV_ACHIEVEMENT_32, QV_ACHIEVEMENT_10, QV_ACHIEVEMENT_11, QV_ACHIEVEMENT_12, QV_ACHIEVEMENT_21,
    QV_ACHIEVEMENT_27, QV_ACHIEVEMENT_33, QV_ACHIEVEMENT_34, QV_ACHIEVEMENT_37, QV_ACHIEVEMENT_38, QV_ACHIEVEMENT_39,
    QV_ACHIEVEMENT_17, QV_ACHIEVEMENT_18, QV_ACHIEVEMENT_28, QV_ACHIEVEMENT_13, QV_ACHIEVEMENT_14, QV_ACHIEVEMENT_15,
    QV_ACHIEVEMENT_20, QV_ACHIEVEMENT_19, QV_ACHIEVEMENT_23, QV_ACHIEVEMENT_24, QV_ACHIEVEMENT_25, QV_ACHIEVEMENT_26,
    QV_ACHIEVEMENT_40, QV_ACHIEVEMENT_31, QV_ACHIEVEMENT_35, QV_ACHIEVEMENT_36, QV_ACHIEVEMENT_41, QV_ACHIEVEMENT_42,
};

constexpr float ToastDuration = AchievementHelper::_achievementAppearTime + AchievementHelper::_achievementTime +
                                AchievementHelper::_achievementDisappearTime;

}  // namespace

AchievementHelper& AchievementHelper::Instance() {
    // The lambdas look the other singletons up at each call, so building this one does not touch
    // them.
    static AchievementHelper instance(Links{
        .States = []() -> GameStates& { return GameStates::Instance(); },
        .ChallengeNotification = [] { return UserPreferences::Instance().ChallengeNotification(); },
        .SendToStore = [](Achievement id) { StoreHelper::Instance().SetAchievement(id); },
    });
    return instance;
}

AchievementHelper::AchievementHelper(Links links) : _links(std::move(links)) {
    for (Achievement id : HiddenList) _hiddenAchievements[size_t(id)] = true;
}

Achievement AchievementHelper::GetAchievementID(int index) {
    if (index < 0 || index >= AchievementCount)
        throw std::out_of_range("No achievement at display position " + std::to_string(index));
    return _displayOrder[size_t(index)];
}

void AchievementHelper::UnlockAchievement(Achievement id) {
    if (!IsAchievement(id)) return;
    const size_t i = size_t(id);
    GameStates& states = _links.States();
    const auto& acquired = states.AcquiredAchievements();
    // Read before SetAchievement records the id, or nothing would look new and no toast would be
    // queued. A save whose list is too short for the id counts as not having it.
    const bool newToSave = i >= acquired.size() || acquired[i] == 0;
    if (_links.ChallengeNotification() && newToSave) _queuedAchievements[i] = true;
    states.SetAchievement(id);
    // Independent of the save: an achievement acquired in an earlier run is still sent once in
    // this one, unless InitAchivement has set the flag. The flag is set before the call, so a
    // nested unlock of the same id sends nothing more.
    if (!_achievementUnlocked[i]) {
        _achievementUnlocked[i] = true;
        _links.SendToStore(id);
    }
}

void AchievementHelper::InitAchivement(Achievement id) {
    if (!IsAchievement(id)) return;
    _achievementUnlocked[size_t(id)] = true;
    _links.States().SetAchievement(id);
}

void AchievementHelper::Update(float gameTime) {
    if (_currentAchievement >= 0) {
        _currentAchievementTime += gameTime;
        if (_currentAchievementTime >= ToastDuration) _currentAchievement = -1;
        return;
    }
    // The lowest id goes first, not the earliest unlock: with 7 queued before 3, 3 shows first.
    // The call that ends a toast returns above, so the next one starts a call later.
    for (int id = 0; id < AchievementCount; ++id) {
        if (!_queuedAchievements[size_t(id)]) continue;
        _queuedAchievements[size_t(id)] = false;
        _currentAchievement = id;
        _currentAchievementTime = 0;
        return;
    }
}

// The factor 2 is 1 / 0.5, so it must change with the appear and disappear times. At t = 0.25 the
// result is 0.5, from 0.5 up to 2.5 it is 1, and at 2.75 it is 1 - 0.25 * 2 = 0.5.
float AchievementHelper::Opacity() const {
    const float t = _currentAchievementTime;
    if (t < _achievementAppearTime) return t * 2;
    if (t >= _achievementAppearTime + _achievementTime) return 1 - (t - _achievementAppearTime - _achievementTime) * 2;
    return 1;
}

void AchievementHelper::Draw(SpriteBatch& spriteBatch) const {
    if (_currentAchievement < 0) return;
    TextureManager& textures = TextureManager::Instance();
    const Localization& text = Localization::Instance();
    ToastArt art;
    art.Texture = textures.Get(ToastTextureId, TextureType::Common);
    art.Font = textures.Font();
    art.Title = text[GameplayString::Achievement_COMPLETED];
    // The names lie two string ids apart: achievement 5 is at offset 10.
    art.Name = text[PlatformsString(int32_t(PlatformsString::ACHIEVEMENTS_NAME_1) + 2 * _currentAchievement)];
    art.Icon = textures.AchievementsIcon()[size_t(_currentAchievement)][0];
    DrawToast(spriteBatch, art);
}

void AchievementHelper::DrawToast(SpriteBatch& spriteBatch, const ToastArt& art) const {
    if (_currentAchievement < 0 || !art.Texture) return;
    const float a = Opacity();
    const Color white = Color::White() * a;
    const Texture2D& texture = *art.Texture;
    constexpr int fieldHeight = QuillvaneGame::VirtualResolutionHeight;
    spriteBatch.Draw(texture, Rectangle(QuillvaneGame::SceneX, fieldHeight - 64, 336, 64), _toastRectangle[3], white);

    int w = 0;
    if (art.Font) {
        const float title = art.Font->MeasureString(art.Title, Vector2(0, 0), 0, -1, false, 1).X;
        const float name = art.Font->MeasureString(art.Name, Vector2(0, 0), 0, -1, false, 1).X;
        w = int(std::max(title, name));
    }
    const int ends = _toastRectangle[0].Width + _toastRectangle[2].Width;
    // The text starts 40 in and keeps 10 free on its right. A text 100 wide gives W = 150 and a
    // middle of 150 - 85 = 65; without a font 50 is less than the two ends, so W = 85 and no
    // middle is drawn.
    const int W = std::max(40 + w + 10, ends);
    const int x0 = (QuillvaneGame::VirtualResolutionWidth - W) / 2;
    const int y0 = ToastY;
    if (W - ends > 0) spriteBatch.Draw(texture, Rectangle(x0 + 60, y0, W - ends, 38), _toastRectangle[1], white);
    // Drawn before the left end, which therefore lies over the icon.
    spriteBatch.Draw(texture, Vector2(float(x0 + 5), float(y0 + 3)), art.Icon, white);
    spriteBatch.Draw(texture, Vector2(float(x0), float(y0)), _toastRectangle[0], white);
    spriteBatch.Draw(texture, Vector2(float(x0 + W - 25), float(y0)), _toastRectangle[2], white);
    if (!art.Font) return;
    art.Font->DrawString(spriteBatch, art.Title, Vector2(float(x0 + 40), float(y0 + 5)), _toastTitleColor * a,
                         Vector2(0, 0), TextAlignment::Left, -1, 0, 1);
    art.Font->DrawString(spriteBatch, art.Name, Vector2(float(x0 + 40), float(y0 + 18)), _toastDescColor * a,
                         Vector2(0, 0), TextAlignment::Left, -1, 0, 1);
}

}  // namespace qv

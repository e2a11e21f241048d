// The store layer: the only user of the store client. Keeps the 42 achievement records in step with the store,
// sends unlocks and presence, pumps the client's answers every 0.5 s and retries what failed. Inactive (every call
// does nothing) when the client cannot be used. Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "app/RichPresence.h"
#include "platform/StoreClient.h"
#include "state/Achievement.h"

namespace qv {

enum class StoreReturn : int32_t { StoreNotAvailable = 0, Ok = 2 };

class StoreHelper {
public:
    static constexpr float _callbackTime = 0.5f;
    static constexpr float _retrySendStatsTime = 10.0f;
    static constexpr float _retryRequestStatsTime = 5.0f;
    static constexpr const char* PresenceKey = "status";

    struct Achievement_t {
        Achievement m_eAchievementID = Achievement::QV_ACHIEVEMENT_1;
        bool m_bAchieved = false;
    };

    static StoreHelper& Instance();  // over this build's client, achievements passed to AchievementHelper

    // `onStoreUnlocked` receives each achievement the store reports unlocked.
    StoreHelper(std::unique_ptr<IStoreClient> client, std::function<void(Achievement)> onStoreUnlocked);

    StoreReturn Init();
    void Update(float gameTime);
    void SetAchievement(Achievement id);
    void SetRichPresence(int32_t id);
    void Dispose();

    bool IsReady() const { return _storeReady; }
    static std::string AchievementName(Achievement id);       // "QV_ACHIEVEMENT_7"
    static const char* PresenceText(int32_t id);              // "#InHub"; null outside 0 to 8

private:
    void RunCallbacks();
    void SendStats();
    void RetryRequestStats();
    void OnUserStatsReceived(const StoreStatsReceived& callback);
    void OnUserStatsStored(const StoreStatsStored& callback);
    void OnAchievementStored(const StoreAchievementStored& callback);

    std::unique_ptr<IStoreClient> _client;
    std::function<void(Achievement)> _onStoreUnlocked;
    bool _storeReady = false;
    uint64_t m_GameID = 0;
    float _currentCallbackTime = 0;
    bool _shouldRequestStats = false;
    bool _shouldRetryRequestStats = false;
    float _currentRetryRequestStatsTime = 0;
    bool _shouldStoreStats = false;
    bool _shouldRetrySendStats = false;
    float _currentRetrySendStatsTime = 0;
    std::exception_ptr _callbackException;
    std::array<Achievement_t, AchievementCount> m_Achievements{};
};

// The screens' entry for setting the presence.
class RichPresenceHelper {
public:
    static RichPresenceHelper& Instance();
    void SetPresence(RichPresence presence) { StoreHelper::Instance().SetRichPresence(int32_t(presence)); }
};

}  // namespace qv

/*
 * Keeps achievements and presence in step with the store client. Init must succeed first: until
 * then updates, unlocks, presence changes and shutdown do nothing. SetAchievement marks a record
 * and raises a flag; RunCallbacks, run at most once per Update, lets the client deliver its events
 * and then sends one pending request or upload. Failures set retry flags, which the timers in
 * Update turn back into pending work.
 */
#include "app/StoreHelper.h"

#include "app/AchievementHelper.h"

namespace qv {

namespace {

// Indexed by the presence number, so the order must match the RichPresence enumeration: 2 gives
// "#InWorld1".
constexpr std::array<const char*, 9> _presenceId{
    "#InMainMenu", "#InHub", "#InWorld1", "#InWorld2", "#InWorld3", "#InWorld4", "#InWorld5", "#InWorld6", "#InTutorial",
};

}  // namespace

StoreHelper& StoreHelper::Instance() {
    // The callback looks up AchievementHelper only when an unlock is reported, not while this
    // instance is being built.
    static StoreHelper instance(CreateStoreClient(),
                                     [](Achievement id) { AchievementHelper::Instance().InitAchivement(id); });
    return instance;
}

RichPresenceHelper& RichPresenceHelper::Instance() {
    static RichPresenceHelper instance;
    return instance;
}

StoreHelper::StoreHelper(std::unique_ptr<IStoreClient> client, std::function<void(Achievement)> onStoreUnlocked)
    : _client(std::move(client)), _onStoreUnlocked(std::move(onStoreUnlocked)) {}

// Store names count from 1: the enumeration value 0 gives "QV_ACHIEVEMENT_1".
std::string StoreHelper::AchievementName(Achievement id) { return "QV_ACHIEVEMENT_" + std::to_string(int(id) + 1); }

const char* StoreHelper::PresenceText(int32_t id) {
    return id >= 0 && size_t(id) < _presenceId.size() ? _presenceId[size_t(id)] : nullptr;
}

StoreReturn StoreHelper::Init() {
    _storeReady = false;
    try {
        // The order matters: a null client is never called, and Init is tried only after the
        // self-test passes.
        if (!_client || !_client->SelfTest() || !_client->Init()) return StoreReturn::StoreNotAvailable;
    } catch (const std::exception&) {
        return StoreReturn::StoreNotAvailable;
    }
    _storeReady = true;
    // Set before the first request below, so that its answer finds them. They capture this object,
    // which must therefore outlive their use.
    _client->SetHandlers({
        .StatsReceived = [this](const StoreStatsReceived& c) { OnUserStatsReceived(c); },
        .StatsStored = [this](const StoreStatsStored& c) { OnUserStatsStored(c); },
        .AchievementStored = [this](const StoreAchievementStored& c) { OnAchievementStored(c); },
    });
    for (int i = 0; i < AchievementCount; ++i) m_Achievements[size_t(i)] = {Achievement(i), false};
    // An application's game identifier is its app id with the type and mod bits zero.
    m_GameID = uint64_t(_client->AppId());
    if (!_client->RequestCurrentStats()) RetryRequestStats();
    return StoreReturn::Ok;
}

void StoreHelper::Update(float gameTime) {
    if (!_storeReady) return;
    _currentCallbackTime += gameTime;
    if (_currentCallbackTime > _callbackTime) {
        // Subtracting keeps the overshoot, so the pumps hold their average rate; the retry timers
        // below start again from zero instead.
        _currentCallbackTime -= _callbackTime;
        RunCallbacks();
    }
    if (_shouldRetrySendStats) {
        _currentRetrySendStatsTime += gameTime;
        if (_currentRetrySendStatsTime > _retrySendStatsTime) {
            _currentRetrySendStatsTime = 0;
            _shouldRetrySendStats = false;
            _shouldStoreStats = true;
        }
    }
    if (_shouldRetryRequestStats) {
        _currentRetryRequestStatsTime += gameTime;
        if (_currentRetryRequestStatsTime > _retryRequestStatsTime) {
            _currentRetryRequestStatsTime = 0;
            _shouldRetryRequestStats = false;
            _shouldRequestStats = true;
        }
    }
    _callbackException = nullptr;  // a failed pump is retried by its flags, not reported
}

void StoreHelper::RunCallbacks() {
    try {
        _client->RunCallbacks();
        if (_shouldRequestStats) {
            _shouldRequestStats = false;
            if (!_client->RequestCurrentStats()) RetryRequestStats();
        } else if (_shouldStoreStats) {
            SendStats();  // a request due takes the turn: the upload waits for the next pump
        }
    } catch (...) {
        _callbackException = std::current_exception();
    }
}

void StoreHelper::SendStats() {
    // Dropped first, so a refused upload comes back through the retry timer in Update and not at
    // the very next pump.
    _shouldStoreStats = false;
    if (!_client->StoreStats()) {
        _shouldRetrySendStats = true;
        _currentRetrySendStatsTime = 0;
    }
}

void StoreHelper::RetryRequestStats() {
    _shouldRetryRequestStats = true;
    _currentRetryRequestStatsTime = 0;
}

void StoreHelper::OnUserStatsReceived(const StoreStatsReceived& callback) {
    if (!_storeReady || callback.GameId != m_GameID) return;
    if (callback.Result != StoreResultOk) {
        RetryRequestStats();
        return;
    }
    for (Achievement_t& record : m_Achievements) {
        bool achieved = false;
        if (!_client->GetAchievement(AchievementName(record.m_eAchievementID), achieved)) RetryRequestStats();
        record.m_bAchieved = achieved;
        // Runs for each achieved record on every successful answer, so the receiver can be told of
        // the same unlock more than once.
        if (achieved && _onStoreUnlocked) _onStoreUnlocked(record.m_eAchievementID);
    }
}

void StoreHelper::OnUserStatsStored(const StoreStatsStored& callback) {
    if (callback.GameId != m_GameID) return;
    if (callback.Result == StoreResultOk) return;
    if (callback.Result == StoreResultInvalidParam) {
        OnUserStatsReceived({.GameId = m_GameID, .Result = StoreResultOk});  // read every record again
        return;
    }
    _shouldRetrySendStats = true;  // its timer runs on from where it stood
}

void StoreHelper::OnAchievementStored(const StoreAchievementStored&) {}

void StoreHelper::SetAchievement(Achievement id) {
    if (!_storeReady || !IsAchievement(id)) return;
    Achievement_t& record = m_Achievements[size_t(id)];
    if (record.m_bAchieved) return;
    record.m_bAchieved = true;
    _client->SetAchievement(AchievementName(id));
    // Only the upload is deferred: unlocks made before the next SendStats share one upload.
    _shouldStoreStats = true;
}

void StoreHelper::SetRichPresence(int32_t id) {
    if (!_storeReady) return;
    // A number outside the table has no text and leaves the presence as it was.
    if (const char* text = PresenceText(id)) _client->SetRichPresence(PresenceKey, text);
}

void StoreHelper::Dispose() {
    if (_storeReady) _client->Shutdown();
}

}  // namespace qv

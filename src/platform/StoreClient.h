// The store client the game reports achievements and presence to, as a small interface of our own. The store's
// library is not part of this build: the default client says it is unavailable and the game runs without it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv {

// Result codes the store sends with its statistics answers.
constexpr int32_t StoreResultOk = 1;
constexpr int32_t StoreResultInvalidParam = 8;  // the store reverted some values

struct StoreStatsReceived {
    uint64_t GameId = 0;
    int32_t Result = 0;
};
struct StoreStatsStored {
    uint64_t GameId = 0;
    int32_t Result = 0;
};
struct StoreAchievementStored {
    uint64_t GameId = 0;
    std::string Name;
};

// Called by the client inside RunCallbacks, on the calling thread.
struct StoreHandlers {
    std::function<void(const StoreStatsReceived&)> StatsReceived;
    std::function<void(const StoreStatsStored&)> StatsStored;
    std::function<void(const StoreAchievementStored&)> AchievementStored;
};

class IStoreClient {
public:
    virtual ~IStoreClient() = default;
    virtual bool SelfTest() = 0;      // the binding matches the library it talks to
    virtual bool Init() = 0;          // false: the library cannot be used
    virtual void Shutdown() = 0;
    virtual void SetHandlers(StoreHandlers handlers) = 0;
    virtual void RunCallbacks() = 0;  // delivers pending answers to the handlers
    virtual uint32_t AppId() = 0;     // the running game's identifier
    virtual bool RequestCurrentStats() = 0;                                   // false: not sent
    virtual bool GetAchievement(const std::string& name, bool& achieved) = 0; // false: unreadable
    virtual bool SetAchievement(const std::string& name) = 0;                 // unlocks in the local copy
    virtual bool StoreStats() = 0;                                            // false: upload not started
    virtual bool SetRichPresence(const std::string& key, const std::string& value) = 0;
};

// The client of this build: always unavailable.
std::unique_ptr<IStoreClient> CreateStoreClient();

}  // namespace qv

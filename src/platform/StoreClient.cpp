#include "platform/StoreClient.h"

namespace qv {

namespace {

// No store library ships with this build; every call reports failure so the store layer stays inactive.
class UnavailableStoreClient final : public IStoreClient {
public:
    bool SelfTest() override { return false; }
    bool Init() override { return false; }
    void Shutdown() override {}
    void SetHandlers(StoreHandlers) override {}
    void RunCallbacks() override {}
    uint32_t AppId() override { return 0; }
    bool RequestCurrentStats() override { return false; }
    bool GetAchievement(const std::string&, bool& achieved) override {
        achieved = false;
        return false;
    }
    bool SetAchievement(const std::string&) override { return false; }
    bool StoreStats() override { return false; }
    bool SetRichPresence(const std::string&, const std::string&) override { return false; }
};

}  // namespace

std::unique_ptr<IStoreClient> CreateStoreClient() { return std::make_unique<UnavailableStoreClient>(); }

}  // namespace qv

/*
 * Drives StoreHelper through a scripted store client and checks which calls reach that client and
 * when. Make wraps a new fake in a new helper and keeps a raw pointer to the fake, so a test can
 * script answers before Init and read the counters afterwards. Run moves time on in steps of a
 * sixtieth of a second. Messages queued with Received or Stored wait in the fake until the
 * helper's Update pumps RunCallbacks, and achievements the store reports as unlocked come back
 * through the callback into FromStore.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "app/StoreHelper.h"

using namespace qv;

namespace {

constexpr float Step = 1.0f / 60.0f;
constexpr uint32_t App = 4242;

// A store client that answers as told and records what it was asked.
class FakeStoreClient final : public IStoreClient {
public:
    bool Available = true;
    std::deque<bool> RequestAnswers;  // front first; true once empty
    std::deque<bool> StoreAnswers;
    std::map<std::string, bool> AtStore;  // unlocked at the store
    std::set<std::string> Unreadable;
    std::vector<std::function<void(const StoreHandlers&)>> Pending;  // delivered by the next RunCallbacks

    int Requests = 0, Uploads = 0, Pumps = 0, Shutdowns = 0;
    std::vector<std::string> Reads, Unlocks;
    std::vector<std::pair<std::string, std::string>> Presence;

    bool SelfTest() override { return Available; }
    bool Init() override { return Available; }
    void Shutdown() override { ++Shutdowns; }
    void SetHandlers(StoreHandlers handlers) override { _handlers = std::move(handlers); }
    void RunCallbacks() override {
        ++Pumps;
        // The queue is emptied before delivery, so a message queued during delivery waits for the
        // next pump instead of growing the vector being walked. If one message throws, the rest of
        // its batch is dropped with the local copy.
        auto pending = std::move(Pending);
        Pending.clear();
        for (auto& deliver : pending) deliver(_handlers);
    }
    uint32_t AppId() override { return App; }
    bool RequestCurrentStats() override {
        ++Requests;
        return Next(RequestAnswers);
    }
    // The name is recorded before the outcome is known, so Reads counts attempts, failed ones
    // included. A name missing from AtStore reads the same as one set to false.
    bool GetAchievement(const std::string& name, bool& achieved) override {
        Reads.push_back(name);
        achieved = AtStore.contains(name) && AtStore[name];
        return !Unreadable.contains(name);
    }
    bool SetAchievement(const std::string& name) override {
        Unlocks.push_back(name);
        return true;
    }
    bool StoreStats() override {
        ++Uploads;
        return Next(StoreAnswers);
    }
    bool SetRichPresence(const std::string& key, const std::string& value) override {
        Presence.emplace_back(key, value);
        return true;
    }

    void Received(uint64_t game, int32_t result) {
        Pending.push_back([=](const StoreHandlers& h) { h.StatsReceived({.GameId = game, .Result = result}); });
    }
    void Stored(uint64_t game, int32_t result) {
        Pending.push_back([=](const StoreHandlers& h) { h.StatsStored({.GameId = game, .Result = result}); });
    }

private:
    // Each call uses up one scripted answer, so a queue of {false} fails the first call and lets
    // later ones succeed.
    static bool Next(std::deque<bool>& answers) {
        if (answers.empty()) return true;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    StoreHandlers _handlers;
};

class StoreLayer : public ::testing::Test {
protected:
    // Not owned: Make hands the client to the helper, so this is valid only as long as the helper
    // keeps it, and the next Make replaces it.
    FakeStoreClient* Client = nullptr;
    std::vector<Achievement> FromStore;
    // Declared after FromStore so that it is destroyed first; its callback writes to that vector.
    std::unique_ptr<StoreHelper> Store;

    void Make(bool available = true) {
        auto client = std::make_unique<FakeStoreClient>();
        Client = client.get();
        Client->Available = available;
        Store = std::make_unique<StoreHelper>(std::move(client), [this](Achievement a) { FromStore.push_back(a); });
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole step, so 0.5 s is 30 updates and 0.5 s plus one
        // Step is 31, just enough for one pump.
        for (int i = 0, n = int(seconds * 60.0f + 0.5f); i < n; ++i) Store->Update(Step);
    }
};

}  // namespace

TEST_F(StoreLayer, WithoutTheLibraryEverythingDoesNothing) {
    Make(false);
    EXPECT_EQ(Store->Init(), StoreReturn::StoreNotAvailable);
    Store->SetAchievement(Achievement::QV_ACHIEVEMENT_3);
    Store->SetRichPresence(0);
    Run(2);
    Store->Dispose();
    // None of the counters can go below zero, so a zero sum means each is zero. That includes
    // Shutdowns: Dispose must not shut down a library that did not start.
    EXPECT_EQ(Client->Requests + Client->Uploads + Client->Pumps + Client->Shutdowns, 0);
    EXPECT_TRUE(Client->Unlocks.empty());
    EXPECT_TRUE(Client->Presence.empty());
}

TEST_F(StoreLayer, ThisBuildsClientIsUnavailable) {
    StoreHelper store(CreateStoreClient(), {});
    EXPECT_EQ(store.Init(), StoreReturn::StoreNotAvailable);
    EXPECT_FALSE(store.IsReady());
}

TEST_F(StoreLayer, PresenceValuesUnderOneKey) {
    Make();
    ASSERT_EQ(Store->Init(), StoreReturn::Ok);
    // Eleven ids are tried and nine entries expected, so two of them must send nothing.
    for (int id = -1; id <= 9; ++id) Store->SetRichPresence(id);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"status", "#InMainMenu"}, {"status", "#InHub"},    {"status", "#InWorld1"},
        {"status", "#InWorld2"},   {"status", "#InWorld3"}, {"status", "#InWorld4"},
        {"status", "#InWorld5"},   {"status", "#InWorld6"}, {"status", "#InTutorial"},
    };
    EXPECT_EQ(Client->Presence, expected);
}

TEST_F(StoreLayer, AnUnlockIsSentOnceAndUploadedAtTheNextPump) {
    Make();
    Store->Init();
    Store->SetAchievement(Achievement::QV_ACHIEVEMENT_7);
    Store->SetAchievement(Achievement::QV_ACHIEVEMENT_7);
    EXPECT_EQ(Client->Unlocks, std::vector<std::string>{"QV_ACHIEVEMENT_7"});
    EXPECT_EQ(Client->Uploads, 0);
    Run(0.5f - Step);  // the pump needs more than 0.5 s (thirty float steps already sum to a hair more)
    EXPECT_EQ(Client->Uploads, 0);
    Run(2 * Step);
    EXPECT_EQ(Client->Uploads, 1);
    // Twenty seconds is longer than the 10 s upload retry delay, so an upload still marked as
    // pending would show up here.
    Run(20);
    EXPECT_EQ(Client->Uploads, 1);
}

TEST_F(StoreLayer, AnIdOutsideTheAchievementsIsNeverSent) {
    Make();
    Store->Init();
    // AchievementCount itself must be refused, so the upper limit is exclusive.
    for (int raw : {-1, AchievementCount, 1000}) Store->SetAchievement(Achievement(raw));
    Run(1);
    EXPECT_TRUE(Client->Unlocks.empty());
    EXPECT_EQ(Client->Uploads, 0);
}

TEST_F(StoreLayer, FailedStartsAreRetriedOnceTheirDelayHasPassed) {
    struct Case {
        const char* name;
        bool failRequest;  // else the upload fails
        float delay;
    };
    for (Case c : {Case{"request", true, 5.0f}, Case{"upload", false, 10.0f}}) {
        Make();
        // The failing answer is queued before Init so that the very first request meets it.
        if (c.failRequest) Client->RequestAnswers = {false};
        else Client->StoreAnswers = {false};
        Store->Init();
        if (!c.failRequest) {
            Store->SetAchievement(Achievement::QV_ACHIEVEMENT_1);
            Run(0.5f + Step);  // the upload fails at this pump
            ASSERT_EQ(Client->Uploads, 1) << c.name;
        }
        auto attempts = [&] { return c.failRequest ? Client->Requests : Client->Uploads; };
        Run(c.delay - 0.1f);
        EXPECT_EQ(attempts(), 1) << c.name;
        // For the request, 4.9 s and 0.7 s make 5.6 s: the 5 s delay, up to 0.5 s until a pump
        // comes round, and 0.1 s to spare.
        Run(0.7f);  // the delay, then the next pump
        EXPECT_EQ(attempts(), 2) << c.name;
        Run(30);
        EXPECT_EQ(attempts(), 2) << c.name << ": the retry succeeded";
    }
}

TEST_F(StoreLayer, StatisticsAnswers) {
    struct Case {
        const char* name;
        void (*answer)(FakeStoreClient&);
        size_t reads;
        // Only zero or non-zero matters below; the expected list itself is fixed.
        size_t fromStore;
        int requestsAfter10s;
    };
    const Case cases[] = {
        {"received: every record read", [](FakeStoreClient& c) { c.Received(App, StoreResultOk); }, 42, 2, 1},
        {"received with a failure: asked again", [](FakeStoreClient& c) { c.Received(App, 2); }, 0, 0, 2},
        {"received for another game: ignored", [](FakeStoreClient& c) { c.Received(App + 1, StoreResultOk); }, 0, 0, 1},
        {"stored with values reverted: read again", [](FakeStoreClient& c) { c.Stored(App, StoreResultInvalidParam); },
         42, 2, 1},
        {"stored for another game: ignored", [](FakeStoreClient& c) { c.Stored(App + 1, StoreResultInvalidParam); }, 0,
         0, 1},
        {"stored fine: nothing more", [](FakeStoreClient& c) { c.Stored(App, StoreResultOk); }, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Make();
        // The cases share one fixture and Make leaves this vector alone, so an earlier case's
        // unlocks would leak into the next.
        FromStore.clear();
        Client->AtStore = {{"QV_ACHIEVEMENT_2", true}, {"QV_ACHIEVEMENT_42", true}, {"QV_ACHIEVEMENT_9", false}};
        Store->Init();
        c.answer(*Client);
        Run(0.5f + Step);
        ASSERT_EQ(Client->Pumps, 1) << c.name;
        ASSERT_EQ(Client->Reads.size(), c.reads) << c.name;
        if (c.reads) {
            EXPECT_EQ(Client->Reads.front(), "QV_ACHIEVEMENT_1") << c.name;
            EXPECT_EQ(Client->Reads.back(), "QV_ACHIEVEMENT_42") << c.name;
        }
        if (c.fromStore) {
            EXPECT_EQ(FromStore, (std::vector{Achievement::QV_ACHIEVEMENT_2, Achievement::QV_ACHIEVEMENT_42})) << c.name;
        } else {
            EXPECT_TRUE(FromStore.empty()) << c.name;
        }
        // Long enough for the 5 s request delay to pass. The repeated request succeeds and no
        // further answer is queued, so the count stops at 2.
        Run(10);
        EXPECT_EQ(Client->Requests, c.requestsAfter10s) << c.name;
    }
}

TEST_F(StoreLayer, AnUnreadableAchievementAsksForTheStatisticsAgainAndReadsOn) {
    Make();
    Client->AtStore = {{"QV_ACHIEVEMENT_5", true}};
    // The third achievement fails and the fifth is unlocked, so a loop that stopped at the first
    // failure would miss it.
    Client->Unreadable = {"QV_ACHIEVEMENT_3"};
    Store->Init();
    Client->Received(App, StoreResultOk);
    Run(0.5f + Step);
    EXPECT_EQ(Client->Reads.size(), 42u);
    EXPECT_EQ(FromStore, std::vector{Achievement::QV_ACHIEVEMENT_5});
    Run(6);
    EXPECT_EQ(Client->Requests, 2);
}

TEST_F(StoreLayer, AnUploadAfterTheStoreRejectedOneWaitsForItsRetry) {
    Make();
    Store->Init();
    Store->SetAchievement(Achievement::QV_ACHIEVEMENT_1);
    Run(0.5f + Step);
    ASSERT_EQ(Client->Uploads, 1);
    // StoreStats itself returned true; the rejection comes later as a message. It must bring the
    // upload back without another SetAchievement, after the 10 s delay and the next pump.
    Client->Stored(App, 2);
    Run(0.5f);
    EXPECT_EQ(Client->Uploads, 1);
    Run(10.5f);
    EXPECT_EQ(Client->Uploads, 2);
}

TEST_F(StoreLayer, DisposeEndsTheLibrary) {
    Make();
    Store->Init();
    Store->Dispose();
    EXPECT_EQ(Client->Shutdowns, 1);
}

TEST_F(StoreLayer, ErrorsInsideThePumpAreDropped) {
    Make();
    Store->Init();
    // The fake has already emptied its queue when this throws, so one pump fails and the following
    // ones can show that uploads still work.
    Client->Pending.push_back([](const StoreHandlers&) { throw std::runtime_error("store hiccup"); });
    EXPECT_NO_THROW(Run(1));
    Store->SetAchievement(Achievement::QV_ACHIEVEMENT_2);
    Run(0.6f);
    EXPECT_EQ(Client->Uploads, 1);
}

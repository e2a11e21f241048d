#include "tuning/GameRunBinding.h"

#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "tuning/GameStatesRunView.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// Asked at each rule call: the player may switch adaptive difficulty in the settings at any time.
class PreferencesWorldView final : public TuningWorldView {
public:
    bool AdaptiveDifficulty() const override { return UserPreferences::Instance().AdaptiveDifficulty(); }
    // The level's own map, read on the thread that builds or plays it.
    float Revealed() const override { return WorldManager::Instance().Revealed(); }
};

}  // namespace

void BindGameRunView() {
    static PreferencesWorldView world;
    static GameStatesRunView view(GameStates::Instance(), world);
    GameSettings::Instance().BindServices(&view, nullptr);
}

}  // namespace qv

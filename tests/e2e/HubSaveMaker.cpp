// Leaves in $HOME/.quillvane the save of a player who has been through the tutorial and reached the hub, with no run
// under way, the difficulty notice read and the opening never replayed: the title's first entry then leads straight
// to the hub. A program of its own, which only fatal_signals.sh runs, to prepare the home folder it starts the real
// game in.
#include <cstdio>

#include "app/SystemHelper.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"

using namespace qv;

int main() {
    GameSettings::Initialize(SystemHelper::FilesLocation());
    BindGameRunView();
    UserPreferences::Instance().Load();
    UserPreferences::Instance().SetReplayIntro(ReplayIntroType::Never);
    UserPreferences::Instance().Save();
    GameStates& states = GameStates::Instance();
    states.WipeSave();
    states.Reset(false);
    states.SetHasStartedGame();
    states.SetHasReachedTheHub();
    states.SetHasReadDifficultyNotice();
    if (!states.SaveStates(false, false)) {
        std::fputs("the hub's save could not be written\n", stderr);
        return 1;
    }
    return 0;
}

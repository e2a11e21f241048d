#include "app/Randomizer.h"
#include "audio/SoundHelper.h"
#include "input/InputManager.h"
#include "platform/Game.h"
#include "state/UserPreferences.h"
#include "story/DialogManager.h"
#include "world/WorldManager.h"

namespace qv {

// The subsystems the preferences reach in the running game.
PreferenceLinks DefaultPreferenceLinks() {
    PreferenceLinks links;
    links.NextFloat = [] { return Randomizer::Instance().NextFloat(); };
    links.SetMusicVolume = [](float v) { SoundHelper::Instance().SetMusicVolume(v); };
    links.SetSfxVolume = [](float v) { SoundHelper::Instance().SetSfxVolume(v); };
    // The music-style option leaves a running calm/battle blend alone, and Dynamic picks the music of the fight.
    links.UpdateMusicTransition = [](float t) { return WorldManager::Instance().UpdateMusicTransition(t); };
    links.IsInBattle = [] { return WorldManager::Instance().IsInBattle(); };
    links.SetMusicTransition = [](float v) { SoundHelper::Instance().SetMusicTransition(v); };
    links.SaveMapping = [] { InputManager::Instance().SaveMapping(); };
    links.ChangeDialogLanguage = [] {
        if (DialogManager* box = DialogManager::Existing()) box->ChangeLanguage();
    };
    links.DesktopSize = [] {
        try {
            DisplayMode desktop = GraphicsAdapter::DefaultAdapter().CurrentDisplayMode();
            return Point(desktop.Width, desktop.Height);
        } catch (const std::exception&) {
            return Point();  // no display to ask: the window code reports that itself when it opens
        }
    };
    return links;
}

}  // namespace qv

/*
 * Connects the interface to the running game: UILinks::Game() gathers the singletons, the
 * constructor keeps them and sizes the upgrade slots, and the sound and pointer helpers go through
 * those links.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "app/ScreenShaker.h"
#include "audio/SoundHelper.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "player/ComboManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "ui/HubTerminalSources.h"
#include "ui/UIWorldLink.h"

namespace qv {

UILinks UILinks::Game() {
    UILinks links;
    // Looked up at each call, so a font loaded later is seen without rebuilding the links; the
    // plain pointers below are fixed here.
    links.Font = [] { return static_cast<const BMFont*>(TextureManager::Instance().Font()); };
    links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
    links.Device = [] { return static_cast<const IInputHandler*>(InputManager::Instance().PlayerDevice()); };
    links.Atlas = &TextureManager::Instance();
    links.Input = &InputManager::Instance();
    links.Preferences = &UserPreferences::Instance();
    links.State = &GameStates::Instance();
    links.Shaker = &ScreenShaker::Instance();
    links.Combo = &ComboManager::Instance();
    links.World = &GameUIWorld();
    links.Play = [](SoundEvent evt) { SoundHelper::Instance().Play(evt); };
    links.LoadCommonTexture = [](int id) { TextureManager::Instance().LoadTexture(id, TextureType::Common); };
    links.Terminal = &GameHubTerminalSources();
    // Random stays null, which stands for the game's one source.
    return links;
}

UIManager& UIManager::Instance() {
    static UIManager instance(UILinks::Game());
    return instance;
}

// The choice slots are sized once, from the tuning as it stands now: an offer never holds more than the larger
// of the two offer sizes.
UIManager::UIManager(UILinks links) : _links(std::move(links)), _fontShadowColor(TextureManager::BackgroundColor()) {
    // The 1 keeps a slot even when both tunings are 0 or less; a negative count cast to size_t
    // would become huge.
    const int slots = std::max({GameSettings::DefaultUpgradeCount, GameSettings::GenerousAltarYeild, 1});
    _upgradeYOffsets.assign(size_t(slots), 0);
    _upgradeOrbits.assign(size_t(slots), Vector2(0, 0));
}

void UIManager::Sound(SoundEvent evt) const {
    // An empty std::function throws when called, so an unset Play means silence.
    if (_links.Play) _links.Play(evt);
}

std::optional<Point> UIManager::Pointer() const {
    const IInputHandler* device = _links.Device ? _links.Device() : nullptr;
    // Empty both without a device and when the device reports no position.
    return device ? device->PointerPosition() : std::nullopt;
}

}  // namespace qv

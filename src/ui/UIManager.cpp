#include "ui/UIManager.h"

#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"

namespace qv {

UILinks UILinks::Game() {
    UILinks links;
    links.Font = [] { return static_cast<const BMFont*>(TextureManager::Instance().Font()); };
    links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
    links.Device = [] { return static_cast<const IInputHandler*>(InputManager::Instance().PlayerDevice()); };
    links.Atlas = &TextureManager::Instance();
    links.Input = &InputManager::Instance();
    links.Preferences = &UserPreferences::Instance();
    links.State = &GameStates::Instance();
    return links;
}

UIManager& UIManager::Instance() {
    static UIManager instance(UILinks::Game());
    return instance;
}

UIManager::UIManager(UILinks links) : _links(std::move(links)) {}

}  // namespace qv

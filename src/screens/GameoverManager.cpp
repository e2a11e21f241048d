/*
 * Holds the state of the end-of-run screen and moves it forward. PrepareLoading raises the loading
 * flag, LoadAndInit fills in the killer and fresh counters and lowers it, and until then Update
 * returns at once. Each later Update first lets the services deliver input to the Input methods,
 * then advances the animations and recomputes how far the description can scroll. The panel,
 * scroll offset and selected input are shared between these steps.
 */
#include "screens/GameoverManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "screens/GameoverServices.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"

namespace qv {

GameoverManager& GameoverManager::Instance() {
    static GameoverManager instance(GameoverServices::Game());
    return instance;
}

GameoverManager::GameoverManager(GameoverServices& services) : _services(services) {}

void GameoverManager::PrepareLoading() {
    // Must happen before LoadAndInit starts, or Update could step a screen whose fields are being
    // rewritten.
    _loading.store(true, std::memory_order_release);
    _titleColor = TitleColor;
}

void GameoverManager::LoadAndInit() {
    TextureManager& textures = TextureManager::Instance();
    textures.LoadTexture(StarsTextureId, TextureType::Common);
    textures.LoadTexture(TextureId, TextureType::Common);
    _currentDescScrolling = 0;
    _maxDescScrolling = 0;
    _currentPanel = 0;
    _selectedInput = _prevSelectedInput = GameoverInputType::None;
    const GameStates& state = _services.State();
    const HitSource lastHit = state.LastHit();
    _killer = GameoverKiller::Choose(lastHit, state.Tileset(), _services);
    // Tests the hit type rather than the chosen trap, so the background is loaded even when
    // TrapFor finds no trap. The range check keeps a bad tileset number from being used as a
    // texture id.
    if (lastHit.Type == HitSourceType::SpecialTile) {
        const int tileset = state.Tileset();
        if (tileset >= 0 && tileset < TextureManager::TilesetsAndBackgroundsCount)
            textures.LoadTexture(tileset, TextureType::Background);
        _currentTrapFrame = 0;
        _currentTrapFrameTime = 0;
    }
    if (_killer.IsCreature()) textures.LoadTexture(TextureManager::BestiaryTextureId, TextureType::Common);
    _services.Play(SoundEvent::DeathScreenDeathScreen);
    // Has to stay last: the release store pairs with the acquire load in IsLoaded, so a thread
    // that sees false also sees every field written above.
    _loading.store(false, std::memory_order_release);
}

// ---- Inputs ----

void GameoverManager::InputLeft() {
    // Wraps around: with three panels, left from 0 goes to 2, and InputRight goes from 2 back to
    // 0.
    _currentPanel = _currentPanel <= 0 ? PanelCount - 1 : _currentPanel - 1;
    _services.Play(SoundEvent::UIScroll);
}

void GameoverManager::InputRight() {
    _currentPanel = _currentPanel >= PanelCount - 1 ? 0 : _currentPanel + 1;
    _services.Play(SoundEvent::UIScroll);
}

void GameoverManager::InputUp() {
    if (_currentDescScrolling > 0) {
        _currentDescScrolling -= _descLines;
        _services.Play(SoundEvent::UIScroll);
    }
    _currentDescScrolling = std::max(_currentDescScrolling, 0);
}

// With an odd limit the last page shows the last line and a blank one.
void GameoverManager::InputDown() {
    // The check comes before the step, so the offset may end past the limit: with a limit of 3 it
    // goes 0, 2, 4 and stops there.
    if (_currentDescScrolling < _maxDescScrolling) {
        _currentDescScrolling += _descLines;
        _services.Play(SoundEvent::UIScroll);
    }
}

// A mouse click acts on whatever _selectedInput holds and does nothing on None. Any other select
// ignores it and leaves the screen, as a click on Continue does.
void GameoverManager::InputSelect(bool fromMouseClick) {
    if (!_services.IsShowingScene()) return;
    if (fromMouseClick) {
        switch (_selectedInput) {
            case GameoverInputType::Left: InputLeft(); return;
            case GameoverInputType::Right: InputRight(); return;
            case GameoverInputType::Up: InputUp(); return;
            case GameoverInputType::Down: InputDown(); return;
            case GameoverInputType::Continue: break;
            case GameoverInputType::None: return;
        }
    }
    _services.LeaveScreen();
    _services.Play(SoundEvent::UIStartGame);
}

// ---- Step ----

void GameoverManager::Update(float gameTime, bool isGameActive) {
    if (!IsLoaded()) return;
    _services.HandleGameoverInputs(isGameActive, *this);
    if (_killer.Enemy) GameoverPose::Update(*_killer.Enemy, gameTime);
    UpdateTrap(gameTime);
    UpdateDescriptionLimit();
    // Sounds only when the selection goes from None to something; moving straight from one control
    // to another is silent.
    if (_selectedInput != GameoverInputType::None && _prevSelectedInput == GameoverInputType::None)
        _services.Play(SoundEvent::UIScroll);
    _prevSelectedInput = _selectedInput;
}

// At most one frame per step, as the animation was timed.
void GameoverManager::UpdateTrap(float gameTime) {
    // Both values must stop here: the entry for None has a FrameCount of 0, which would make the
    // modulo below divide by zero, and Count lies past the end of the table.
    if (_killer.Trap == GameoverTrapType::None || _killer.Trap == GameoverTrapType::Count) return;
    const GameoverTrapAnimation& animation = GameoverTrapAnimations[size_t(_killer.Trap)];
    _currentTrapFrameTime += gameTime;
    if (_currentTrapFrameTime >= animation.FrameTime) {
        _currentTrapFrameTime -= animation.FrameTime;
        _currentTrapFrame = (_currentTrapFrame + 1) % animation.FrameCount;
    }
}

bool GameoverManager::MeasureDescription(const std::string& description, int width, int& lineHeight,
                                         float& height) const {
    const BMFont* font = TextureManager::Instance().Font();
    if (!font) return false;
    lineHeight = int(font->LineHeight());
    // The HD font's line height is four times the canvas one, so 44 becomes 11.
    if (UserPreferences::Instance().HDFont()) lineHeight /= 4;
    // UpdateDescriptionLimit divides by this height, so zero has to be refused.
    if (lineHeight <= 0) return false;
    height = font->MeasureString(description, Vector2(float(width), float(_descLines * lineHeight)), 0, 0, false,
                                 1.0f).Y;
    return true;
}

void GameoverManager::UpdateDescriptionLimit() {
    std::string name, description;
    GetJudgedByText(name, description);
    int h = 0;
    float height = 0;
    if (MeasureDescription(description, _targetWidth, h, height) && height > float(_descLines * h)) {
        // Text that overflows gets a scroll bar, which narrows the column from 168 to 168 - (7 +
        // 2) = 159. The text wraps differently there and must be measured again.
        MeasureDescription(description, _targetWidth - (_descScrolling[0].Width + 2), h, height);
        // The limit counts lines, not pixels: a height of 50 with lines of 10 is 5 lines, less the
        // 2 visible, so 3.
        _maxDescScrolling = int(height / float(h)) - _descLines;
    } else {
        _currentDescScrolling = 0;
        _maxDescScrolling = 0;
    }
}

// Both strings are cleared first, so a killer without text keys can't leave a caller's old text in
// place.
void GameoverManager::GetJudgedByText(std::string& name, std::string& description) const {
    name.clear();
    description.clear();
    GameplayString nameKey{}, descriptionKey{};
    if (!_killer.TextKeys(nameKey, descriptionKey)) return;
    name = Localization::Instance()[nameKey];
    description = Localization::Instance()[descriptionKey];
}

// With upgrades 0b101 and order {1, 5, 0}, bit 0 gets place 1, bit 2 gets place 0, and bit 1 stays
// -1 although order holds a value for it. Bits at or beyond orderCount also stay -1, which keeps
// the read inside order.
std::array<int, 64> GameoverManager::BlessingPlaces(uint64_t upgrades, const int32_t* order, int orderCount) {
    std::array<int, 64> places;
    places.fill(-1);
    for (int bit = 0; bit < 64 && bit < orderCount; ++bit)
        if (upgrades & (uint64_t(1) << bit)) places[size_t(bit)] = order[bit];
    return places;
}

}  // namespace qv

// The two small operations of the interface manager that belong to no panel: where a bestiary entry stands on the
// terminal's pages, and which room of the full map lies under a moving pointer.
#include <algorithm>

#include "gfx/InterfaceAtlas.h"
#include "gfx/Localization.h"
#include "state/GameStates.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

struct BestiaryClass {
    EnemySize Size;
    int Cols, Rows, FrameEntry;
    GameplayString Header;
    const std::vector<BestiaryState>& (GameStates::*States)() const;
    const std::vector<int32_t>& (GameStates::*Order)() const;
};

constexpr std::array<BestiaryClass, 4> Classes{{
    {EnemySize::Small, UIManager::_bestiarySmallCols, UIManager::_bestiarySmallRows, 3,
     GameplayString::Computer_BESTIARY_COMMON, &GameStates::BestiarySmallEnemies, &GameStates::BestiarySmallOrder},
    {EnemySize::Medium, UIManager::_bestiaryMediumCols, UIManager::_bestiaryMediumRows, 4,
     GameplayString::Computer_BESTIARY_ALPHA, &GameStates::BestiaryMediumEnemies, &GameStates::BestiaryMediumOrder},
    {EnemySize::Large, UIManager::_bestiaryLargeCols, UIManager::_bestiaryLargeRows, 5,
     GameplayString::Computer_BESTIARY_GUARDIAN, &GameStates::BestiaryLargeEnemies, &GameStates::BestiaryLargeOrder},
    {EnemySize::Boss, UIManager::_bestiaryBossCols, UIManager::_bestiaryBossRows, 4,
     GameplayString::Computer_BESTIARY_JUDGE, &GameStates::BestiaryBosses, &GameStates::BestiaryBossOrder},
}};

}  // namespace

// Pages = count / page size + 1: a class whose count fills its last page exactly gets one more, empty page.
BestiaryPageEntry UIManager::MakeBestiaryPageEntry(int entryId) const {
    BestiaryPageEntry e;
    if (!_links.State) return e;
    const GameStates& s = *_links.State;
    int offset = 0;
    size_t c = 0;
    for (; c + 1 < Classes.size(); ++c) {
        const int count = int((s.*Classes[c].States)().size());
        if (entryId < offset + count) break;
        offset += count;
    }
    const BestiaryClass& k = Classes[c];
    const std::vector<int32_t>& order = (s.*k.Order)();
    e.EnemyType = k.Size;
    e.EnemyId = entryId - offset;
    // An index outside the class (callers keep to the flat range) reads no order rather than past the table.
    e.EnemyOrder = e.EnemyId >= 0 && size_t(e.EnemyId) < order.size() ? order[size_t(e.EnemyId)] : 0;
    e.Cols = k.Cols;
    e.Rows = k.Rows;
    e.Bestiary = (s.*k.States)();
    e.Count = int(e.Bestiary.size());
    e.Page = e.EnemyId / (k.Cols * k.Rows);
    e.Pages = e.Count / (k.Cols * k.Rows) + 1;
    if (_links.Atlas) e.Frame = _links.Atlas->FrameRectangles()[size_t(k.FrameEntry)];
    e.Header = Localization::Instance()[k.Header];
    e.TypeOffset = offset;
    return e;
}

void UIManager::LoadSkillTutorial() const {
    if (!_links.LoadCommonTexture) return;
    for (int id : _skillTutorialTextureId)
        if (id >= 0) _links.LoadCommonTexture(id);
}

std::optional<Point> UIManager::UpdateMapSelection(const Grid<MapRoomState>& map) {
    const int pitch = MapPitch;
    const Point origin = FullMapOrigin(map.Width(), map.Height());
    const std::optional<Point> pointer = Pointer();
    if (!pointer) return std::nullopt;
    // The cell's box and one pixel around it.
    const int side = _mapRoomState[1].Width + 2;
    std::optional<Point> picked;
    for (int i = 0; i < map.Width() && !picked; ++i)
        for (int j = 0; j < map.Height() && !picked; ++j) {
            if ((i == _mapSelectX && j == _mapSelectY) || map.At(i, j) != MapRoomState::Visited) continue;
            const Rectangle box{origin.X + pitch * i - 1, origin.Y + pitch * j - 1, side, side};
            if (*pointer != _prevMousePosition && box.Contains(*pointer)) picked = Point(i, j);
        }
    _prevMousePosition = *pointer;
    return picked;
}

}  // namespace qv

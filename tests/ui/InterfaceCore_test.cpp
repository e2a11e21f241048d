#include <gtest/gtest.h>

#include <numeric>

#include "HudFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

std::vector<int> Order(int n, int first = 0) {
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.rbegin(), order.rend(), first);  // reversed, so the order table is not the identity
    return order;
}

}  // namespace

// The flat index runs over the small enemies, then the medium, the large ones and the bosses; a class whose
// count fills its last page exactly gets one more, empty page.
TEST(InterfaceCore, BestiaryPageEntries) {
    struct Case {
        int Small, Entry;
        EnemySize Type;
        int Id, Page, Pages, Offset, Order;
    };
    const Case cases[] = {
        {24, 23, EnemySize::Small, 23, 0, 2, 0, 0},
        {25, 24, EnemySize::Small, 24, 1, 2, 0, 0},
        {25, 0, EnemySize::Small, 0, 0, 2, 0, 24},
        {24, 24, EnemySize::Medium, 0, 0, 1, 24, 2},
        {24, 24 + 3 + 3, EnemySize::Large, 3, 0, 2, 27, 0},  // four of a 4x1 page: one more, empty page
        {24, 24 + 3 + 4 + 6, EnemySize::Boss, 6, 0, 1, 31, 0},
    };
    for (const Case& c : cases) {
        HudRig rig;
        rig.State.Catalogs.Small = Order(c.Small);
        rig.State.Catalogs.Medium = Order(3);
        rig.State.Catalogs.Large = Order(4);
        rig.State.Catalogs.Bosses = Order(7);
        rig.S().InitBestiary();
        const BestiaryPageEntry e = rig.Hud->MakeBestiaryPageEntry(c.Entry);
        EXPECT_EQ(e.EnemyType, c.Type) << c.Entry;
        EXPECT_EQ(e.EnemyId, c.Id) << c.Entry;
        EXPECT_EQ(e.Page, c.Page) << c.Entry;
        EXPECT_EQ(e.Pages, c.Pages) << c.Entry;
        EXPECT_EQ(e.TypeOffset, c.Offset) << c.Entry;
        EXPECT_EQ(e.EnemyOrder, c.Order) << c.Entry;
        EXPECT_EQ(e.Count, int(e.Bestiary.size()));
    }
}

// A pointer over a visited room picks it only once it has moved; the current cell and rooms not visited never hit;
// without a pointer nothing is picked and the latch stays.
TEST(InterfaceCore, MapSelectionFollowsAMovingPointer) {
    HudRig rig;
    Grid<MapRoomState> map(5, 5);
    map.At(2, 3) = MapRoomState::Visited;
    map.At(3, 3) = MapRoomState::Visible;
    map.At(1, 1) = MapRoomState::Visited;
    // Origin: (480 - 203) / 2 + 11 * ((17 - 5) / 2) + 9 = 213; (270 - 209) / 2 + 66 + 12 = 108.
    auto cell = [](int i, int j) { return Point(213 + 11 * i, 108 + 11 * j); };
    EXPECT_EQ(rig.Hud->UpdateMapSelection(map), std::nullopt) << "no device";

    rig.PointAt(cell(2, 3).X, cell(2, 3).Y);
    EXPECT_EQ(rig.Hud->UpdateMapSelection(map), std::optional(Point(2, 3)));
    EXPECT_EQ(rig.Hud->UpdateMapSelection(map), std::nullopt) << "the pointer stands still";
    rig.PointAt(cell(2, 3).X + 1, cell(2, 3).Y);
    EXPECT_EQ(rig.Hud->UpdateMapSelection(map), std::optional(Point(2, 3))) << "moved by a pixel";
    rig.PointAt(cell(2, 3).X + 10, cell(2, 3).Y);
    EXPECT_EQ(rig.Hud->UpdateMapSelection(map), std::nullopt) << "the box is 11 pixels wide, from one left of the cell";
    rig.PointAt(cell(3, 3).X + 2, cell(3, 3).Y + 2);
    EXPECT_EQ(rig.Hud->UpdateMapSelection(map), std::nullopt) << "only visible";

    rig.Hud->SetMapSelection(1, 1, false);
    rig.PointAt(cell(1, 1).X + 3, cell(1, 1).Y + 3);
    EXPECT_EQ(rig.Hud->UpdateMapSelection(map), std::nullopt) << "the current selection";
}

// The hub's skill tutorial needs common textures 4 and 5, asked for slot by slot.
TEST(InterfaceCore, SkillTutorialTextures) {
    HudRig rig;
    rig.Hud->LoadSkillTutorial();
    EXPECT_EQ(rig.LoadedTextures, (std::vector<int>{4, 4, 4, 5, 5, 4}));
}

// The maps' pieces on the interface texture: they cover no other table's picture (or one of the two would be
// drawn with the wrong art), and the painted cells tell their states and kinds apart.
#include <gtest/gtest.h>

#include <set>

#include "qvcontent/AtlasSheets.h"
#include "qvcontent/MapArt.h"
#include "ui/UIManager.h"

namespace qv::tools {
namespace {

using U = UIManager;

const AtlasSheet& InterfaceSheet() {
    static const AtlasSheet sheet = [] {
        for (AtlasSheet& s : BuildAtlasSheets())
            if (std::find(s.Assets.begin(), s.Assets.end(), "common_0") != s.Assets.end()) return std::move(s);
        return AtlasSheet{};
    }();
    return sheet;
}

}  // namespace

TEST(MapArt, MapPiecesCoverNoOtherPicture) {
    std::set<std::array<int, 4>> ours;
    for (const AtlasPicture& p : MapPictures()) ours.insert({p.Bounds.X, p.Bounds.Y, p.Bounds.Width, p.Bounds.Height});
    const AtlasSheet& sheet = InterfaceSheet();
    ASSERT_GT(sheet.Width, 0) << "no interface texture";
    int found = 0;
    for (const Rectangle& other : sheet.AllRectangles()) {
        if (ours.contains({other.X, other.Y, other.Width, other.Height})) {
            ++found;
            continue;
        }
        for (const auto& r : ours)
            EXPECT_FALSE(Rectangle(r[0], r[1], r[2], r[3]).Intersects(other))
                << "(" << r[0] << "," << r[1] << "," << r[2] << "," << r[3] << ") covers (" << other.X << ","
                << other.Y << "," << other.Width << "," << other.Height << ")";
    }
    EXPECT_EQ(found, int(ours.size())) << "every map piece is on the interface texture";
    for (const auto& r : ours) {
        EXPECT_LE(r[0] + r[2], sheet.Width);
        EXPECT_LE(r[1] + r[3], sheet.Height);
    }
}

// A visited cell is filled, a visible one dark inside its outline, the player's blink white, each kind its own
// colour; the marker and the frames are opaque where the game draws them over play.
TEST(MapArt, CellsTellStateAndKindApart) {
    const Image image = PaintAtlasSheet(InterfaceSheet());
    for (const U::MapCellTable* table : {&U::_miniMapRoomState, &U::_mapRoomState}) {
        auto centre = [&](int index) {
            const Rectangle r = (*table)[size_t(index)];
            return image.At(r.X + r.Width / 2, r.Y + r.Height / 2);
        };
        EXPECT_EQ(centre(0), Color(255, 255, 255));
        std::set<std::array<int, 3>> kinds;
        for (int k = 0; k < U::MapRoomKinds; ++k) {
            const Color visited = centre(1 + 2 * k), visible = centre(2 + 2 * k);
            EXPECT_EQ(visited.A, 255) << "kind " << k;
            EXPECT_LT(visible.R + visible.G + visible.B, visited.R + visited.G + visited.B) << "kind " << k;
            kinds.insert({visited.R, visited.G, visited.B});
        }
        EXPECT_EQ(kinds.size(), size_t(U::MapRoomKinds));
        EXPECT_EQ(centre(U::MapCellImages - 1).A, 255) << "the drops marker";
    }
    const Rectangle frame = U::_mapBackground;
    EXPECT_EQ(image.At(frame.X + frame.Width / 2, frame.Y + frame.Height / 2).A, 255);
    const Rectangle beam = U::_mapTeleport[2];
    EXPECT_EQ(image.At(beam.X + beam.Width / 2, beam.Y + 70).A, 255) << "the beam over the chosen cell";
}

}  // namespace qv::tools


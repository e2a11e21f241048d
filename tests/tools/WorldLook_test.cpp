// Every world looks like itself: no two worlds' walls, platforms, backgrounds or stelae are the same picture, nor the
// same shapes in other colours; and in every world a wall is solid and a soft platform shows its gaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qvcontent/ArtBook.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/PlaceArt.h"
#include "gfx/WorldAtlas.h"
#include "rooms/Room.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

const fs::path Content = QV_SOURCE_DIR "/content";

struct World {
    const char* Name;
    int Tileset;
};
// The run's worlds by their tileset numbers (the hub and the tutorial are not worlds of a run).
constexpr World Worlds[] = {{"world 1", 0}, {"world 2", 2}, {"world 3", 3},
                            {"world 4", 5}, {"world 5", 6}, {"world 6", 7}};

const Image& Painted(const std::string& asset) {
    static const std::vector<AtlasSheet> sheets = GameAtlasSheets(Content);
    static const ArtBook book = LoadArtBook(Content);
    static std::map<std::string, Image> painted;
    auto it = painted.find(asset);
    if (it != painted.end()) return it->second;
    for (const AtlasSheet& sheet : sheets)
        if (std::find(sheet.Assets.begin(), sheet.Assets.end(), asset) != sheet.Assets.end())
            return painted.emplace(asset, PaintAtlasSheet(sheet, book)).first->second;
    throw std::runtime_error("no sheet for " + asset);
}

// How alike two pictures' shapes are, whatever their colours: the share of their opaque pixels they have in
// common, and how their light and shade agree where both are opaque (the luminances' correlation, 1 for the
// same shapes under any tint or brightening).
struct Likeness {
    double Outline = 0, Shading = 0;
};

Likeness Compare(const Image& a, const Rectangle& ra, const Image& b, const Rectangle& rb) {
    int both = 0, either = 0;
    std::vector<double> la, lb;
    auto luminance = [](Color c) { return 0.299 * c.R + 0.587 * c.G + 0.114 * c.B; };
    for (int y = 0; y < std::min(ra.Height, rb.Height); ++y)
        for (int x = 0; x < std::min(ra.Width, rb.Width); ++x) {
            const Color ca = a.At(ra.X + x, ra.Y + y), cb = b.At(rb.X + x, rb.Y + y);
            either += ca.A > 0 || cb.A > 0;
            if (ca.A == 0 || cb.A == 0) continue;
            ++both;
            la.push_back(luminance(ca));
            lb.push_back(luminance(cb));
        }
    Likeness out;
    out.Outline = either > 0 ? double(both) / either : 1;
    double ma = 0, mb = 0;
    for (size_t i = 0; i < la.size(); ++i) ma += la[i], mb += lb[i];
    ma /= std::max<double>(double(la.size()), 1), mb /= std::max<double>(double(lb.size()), 1);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < la.size(); ++i) {
        ab += (la[i] - ma) * (lb[i] - mb);
        aa += (la[i] - ma) * (la[i] - ma);
        bb += (lb[i] - mb) * (lb[i] - mb);
    }
    // Two flat pictures of one outline are the same shape.
    out.Shading = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : (aa == bb ? 1 : 0);
    return out;
}

struct Piece {
    const char* What;
    const char* Family;  // the texture family's asset prefix
    std::function<Rectangle(int tileset)> Bounds;
};

Rectangle Tile(int image) { return {image * Room::TileSize, 0, Room::TileSize, Room::TileSize}; }

// What a room is drawn with: the tiles the rooms' collisions become, the background picture rooms show, and the
// stela that stands in them.
const Piece Pieces[] = {
    {"wall", "Tilesets/tileset_", [](int) { return Tile(0); }},
    {"breakable wall", "Tilesets/tileset_", [](int) { return Tile(1); }},
    {"platform", "Tilesets/tileset_", [](int) { return Tile(2); }},
    {"soft platform", "Tilesets/tileset_", [](int) { return Tile(3); }},
    {"background", "Backgrounds/background_", [](int) { return Rectangle(0, 0, 336, 240); }},
    {"stela", "Tilesets/tileset_", [](int t) { return WorldAtlas().RoomStelaRectangles()[size_t(t)].at(0); }},
};

TEST(WorldLook, NoTwoWorldsShareAWallPlatformOrBackgroundEvenInOtherColours) {
    constexpr double SameOutline = 0.9, SameShading = 0.8;
    for (const Piece& piece : Pieces)
        for (size_t a = 0; a < std::size(Worlds); ++a)
            for (size_t b = a + 1; b < std::size(Worlds); ++b) {
                const Image& imageA = Painted(piece.Family + std::to_string(Worlds[a].Tileset));
                const Image& imageB = Painted(piece.Family + std::to_string(Worlds[b].Tileset));
                const Likeness like = Compare(imageA, piece.Bounds(Worlds[a].Tileset), imageB,
                                              piece.Bounds(Worlds[b].Tileset));
                EXPECT_FALSE(like.Outline >= SameOutline && like.Shading >= SameShading)
                    << Worlds[a].Name << " and " << Worlds[b].Name << " share a " << piece.What
                    << " picture (outline " << like.Outline << ", shading " << like.Shading << ")";
            }
}

// A solid platform covers every column near its top, so it reads as a floor; a soft one leaves a column open
// all the way through, so the player sees where they may drop.
bool EveryColumnCovered(const Image& image, const Rectangle& r) {
    for (int x = r.X; x < r.Right(); ++x) {
        bool covered = false;
        for (int y = r.Y; y < r.Y + 4; ++y) covered = covered || image.At(x, y).A > 0;
        if (!covered) return false;
    }
    return true;
}

TEST(WorldLook, InEveryWorldAWallIsSolidAndOnlyASoftPlatformHasGaps) {
    constexpr int T = Room::TileSize;
    for (const World& world : Worlds) {
        const Image& tiles = Painted("Tilesets/tileset_" + std::to_string(world.Tileset));
        for (int image : {0, 1})
            for (int y = 0; y < T; ++y)
                for (int x = 0; x < T; ++x)
                    ASSERT_EQ(tiles.At(image * T + x, y).A, 255)
                        << world.Name << ": wall image " << image << " is open at (" << x << ", " << y << ")";
        struct Case {
            int Image, Top;
            bool Soft;
        };
        for (const Case& c : {Case{2, 0, false}, Case{3, 0, true}, Case{4, T / 2, false}, Case{5, T / 2, true}})
            EXPECT_EQ(EveryColumnCovered(tiles, {c.Image * T, c.Top, T, T - c.Top}), !c.Soft)
                << world.Name << ": platform image " << c.Image << (c.Soft ? " shows no gap" : " has a gap");
    }
}

// The ruin's rooms draw a second layer over their picture, untinted: it must leave the picture behind it to be
// seen, or the world shows one bright picture instead of its own dark scenery.
TEST(WorldLook, TheRuinsSecondLayerLeavesItsPictureToBeSeen) {
    const Image& ruin = Painted("Backgrounds/background_7");
    int clear = 0, opaque = 0;
    for (int y = 240; y < 480; ++y)
        for (int x = 0; x < 336; ++x) (ruin.At(x, y).A == 0 ? clear : opaque) += 1;
    EXPECT_GT(opaque, 0) << "the layer in front is empty";
    EXPECT_GT(clear, 336 * 240 * 3 / 4) << "the layer in front covers the picture";
}

}  // namespace

// The places' pictures (tilesets, backgrounds, doors, the rooms' fixtures and special tiles, the hub's portal and
// skill stone): the colours each world is painted in, a small pen that keeps a painter inside its rectangle, and
// the pieces the tables leave out that the game draws all the same (special tiles, the hub's tiles, the
// backgrounds' fill texel).
#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "qvcontent/AtlasSheets.h"

namespace qv::tools {

struct PlacePalette {
    Color Stone, Light, Dark, Accent;
};

struct PlacePalettes {
    std::array<PlacePalette, 8> Tilesets;  // by tileset number
    PlacePalette Doors, Portal, PostGamePortal, Blood, Water;
};

// Whether the tree has the places' sources (a tree without them, as a step's test builds, has no place art).
bool HasPlaceSources(const std::filesystem::path& contentRoot);
// content/art/places/palettes.json; throws std::runtime_error naming the file and the entry that is wrong.
PlacePalettes LoadPlacePalettes(const std::filesystem::path& contentRoot);

Color Mix(Color a, Color b, int towardB);  // towardB 0..256
Color Shade(Color c, int percent);         // 100 keeps the colour, less darkens, more lightens (clamped)

// Draws in a rectangle's own coordinates; nothing it draws lands outside the rectangle.
class Pen {
public:
    Pen(Image& image, const Rectangle& bounds);
    int Width() const { return _bounds.Width; }
    int Height() const { return _bounds.Height; }
    void Dot(int x, int y, Color c);
    void Box(int x, int y, int w, int h, Color c);
    void Frame(int x, int y, int w, int h, Color c);  // one pixel inside the box's edge
    void Line(int x0, int y0, int x1, int y1, Color c);
    // Ellipse with centre (cx, cy) and radii in half pixels, so even widths centre on a pixel edge.
    void Disc(int cx2, int cy2, int rx2, int ry2, Color c);
    void Ring(int cx2, int cy2, int rx2, int ry2, int thickness2, Color c, bool upperHalf = false);
    bool Painted(int x, int y) const;
    // Rims every painted pixel with `c` on the clear pixels beside it, so the shape reads on any ground.
    void Outline(Color c);

private:
    Image& _image;
    Rectangle _bounds;
};

// Special tiles' frames, the hub's portal and skill stone tiles, and the backgrounds' fill texel, added to the
// sheets (which must already have their sizes). Throws std::runtime_error when a piece would cover another
// picture or a special-tile kind's rows do not match its tileset's width.
void AddPlaceSheets(std::vector<AtlasSheet>& sheets, const std::filesystem::path& contentRoot);

// Where AddPlaceSheets puts the hub's pieces on the hub tileset, as 16-pixel tile numbers of their top-left
// tiles, and their size in tiles: the hub rooms' tile rows name these.
struct HubTileBlock {
    const char* Name;
    int Column, Row, Columns, Rows;
};
inline constexpr std::array<HubTileBlock, 4> HubTileBlocks{{
    {"HUB PORTAL", 19, 7, 5, 4},
    {"HUB ROOTS PORTAL", 22, 0, 5, 4},
    {"SKILL STONE", 24, 7, 3, 4},
    {"KEEPER STEP", 19, 11, 4, 1},
}};

// The tilesets' painters (fixtures, special tiles, the hub's scenery, portal and stone); AddPlaceArt adds them.
void AddTilesetArt(ArtBook& book, const std::filesystem::path& contentRoot);

// The room tiles rooms without tile rows are drawn with, by image number: wall, breakable wall, platform, soft
// platform, and platform and soft platform in the tile's lower half; each world's tileset has its own look.
void PaintRoomTile(Image& image, const Rectangle& r, const PlacePalette& palette, int tileset, int kind);

// A background picture of a tileset's texture, by picture number; `overlay` is the second layer the game draws
// over a picture untinted (clear but for what stands in front).
void PaintWorldBackground(Pen& pen, int tileset, int picture, bool overlay);

}  // namespace qv::tools

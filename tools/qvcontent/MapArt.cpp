#include "qvcontent/MapArt.h"

#include <algorithm>
#include <array>

#include "ui/UIManager.h"

namespace qv::tools {

namespace {

using U = UIManager;

constexpr Color Clear(0, 0, 0, 0);
constexpr Color Ink(31, 24, 51), Purple(70, 39, 92), Orange(255, 173, 59), White(255, 255, 255);
constexpr Color Beam(44, 232, 245);

// One colour per room kind, in kind order: normal, spawn, mini-boss, boss, pre-boss, shop, altar, hub,
// challenge, secret, sink.
constexpr std::array<Color, U::MapRoomKinds> KindColors{{
    {150, 150, 175}, {60, 200, 90}, {222, 106, 56}, {201, 48, 56}, {120, 120, 150}, {255, 173, 59},
    {204, 65, 142}, {44, 232, 245}, {60, 120, 220}, {81, 196, 63}, {35, 150, 160},
}};

Color Dimmed(Color c) { return Color(c.R / 3, c.G / 3, c.B / 3); }

// A visited room is filled with its kind's colour; a visible one is only outlined in it, dark inside.
void PaintCells(std::vector<AtlasPicture>& pictures, const U::MapCellTable& cells) {
    pictures.push_back({cells[0], [](Image& image, const Rectangle& r) { image.Fill(r, White); }});
    for (int k = 0; k < U::MapRoomKinds; ++k) {
        const Color c = KindColors[size_t(k)];
        pictures.push_back({cells[size_t(1 + 2 * k)], [c](Image& image, const Rectangle& r) {
                                image.Fill(r, c);
                                image.Outline(r, Dimmed(c));
                            }});
        pictures.push_back({cells[size_t(2 + 2 * k)], [c](Image& image, const Rectangle& r) {
                                image.Fill(r, Dimmed(c));
                                image.Outline(r, c);
                            }});
    }
    // The drops marker: a white tag with a dark foot, so it reads over any cell colour.
    pictures.push_back({cells[U::MapCellImages - 1], [](Image& image, const Rectangle& r) {
                            image.Fill(r, White);
                            image.Fill({r.X, r.Bottom() - 1, r.Width, 1}, Ink);
                        }});
}

void PaintPanel(Image& image, const Rectangle& r) {
    image.Fill(r, Ink);
    image.Outline(r, Purple);
    image.Outline({r.X + 2, r.Y + 2, r.Width - 4, r.Height - 4}, Orange);
}

// A solid triangle filling the box, its point toward `side` (0 right, 1 left, 2 up, 3 down).
void PaintArrow(Image& image, const Rectangle& r, int side) {
    image.Fill(r, Clear);
    const bool across = side < 2;
    const int length = across ? r.Width : r.Height, breadth = across ? r.Height : r.Width;
    for (int a = 0; a < length; ++a) {
        const int along = side == 0 || side == 3 ? a : length - 1 - a;  // from the base toward the point
        const int middle = (breadth - 1) / 2;
        const int half = middle * (length - 1 - along) / std::max(length - 1, 1);
        for (int b = middle - half; b <= middle + half; ++b) {
            if (across) image.Set(r.X + a, r.Y + b, Orange);
            else image.Set(r.X + b, r.Y + a, Orange);
        }
    }
}

// Corner brackets round the 9-pixel cell that sits 3 pixels in: resting, leaving (grey), then closing in.
void PaintCursor(Image& image, const Rectangle& r, int frame) {
    constexpr std::array<int, 5> inset{1, 2, 0, 0, 1};
    const Color c = frame == 1 ? Color(150, 150, 150) : White;
    const int i = inset[size_t(frame)];
    const Rectangle box{r.X + i, r.Y + i, r.Width - 2 * i, r.Height - 2 * i};
    for (int k = 0; k < 4; ++k) {
        image.Set(box.X + k, box.Y, c), image.Set(box.X, box.Y + k, c);
        image.Set(box.Right() - 1 - k, box.Y, c), image.Set(box.Right() - 1, box.Y + k, c);
        image.Set(box.X + k, box.Bottom() - 1, c), image.Set(box.X, box.Bottom() - 1 - k, c);
        image.Set(box.Right() - 1 - k, box.Bottom() - 1, c), image.Set(box.Right() - 1, box.Bottom() - 1 - k, c);
    }
}

// A column of light over the chosen cell that widens frame by frame.
void PaintBeam(Image& image, const Rectangle& r, int frame) {
    const int width = 4 + 6 * frame;
    const int left = r.X + (r.Width - width) / 2;
    image.Fill({left, r.Y, width, r.Height}, Beam);
    image.Fill({left + width / 4, r.Y, std::max(width / 2, 1), r.Height}, White);
}

}  // namespace

std::vector<AtlasPicture> MapPictures() {
    std::vector<AtlasPicture> pictures;
    PaintCells(pictures, U::_miniMapRoomState);
    PaintCells(pictures, U::_mapRoomState);
    pictures.push_back({U::_miniMapBackground, PaintPanel});
    pictures.push_back({U::_mapBackground, PaintPanel});
    for (int side = 0; side < 4; ++side)
        pictures.push_back({U::_miniMapArrow[size_t(side)],
                            [side](Image& image, const Rectangle& r) { PaintArrow(image, r, side); }});
    for (const Rectangle& frame : U::_mapArrow[0])
        pictures.push_back({frame, [](Image& image, const Rectangle& r) { PaintArrow(image, r, 0); }});
    for (const Rectangle& frame : U::_mapArrow[1])
        pictures.push_back({frame, [](Image& image, const Rectangle& r) { PaintArrow(image, r, 3); }});
    for (int f = 0; f < int(U::_mapCursor.size()); ++f)
        pictures.push_back({U::_mapCursor[size_t(f)], [f](Image& image, const Rectangle& r) { PaintCursor(image, r, f); }});
    for (int f = 0; f < int(U::_mapTeleport.size()); ++f)
        pictures.push_back({U::_mapTeleport[size_t(f)], [f](Image& image, const Rectangle& r) { PaintBeam(image, r, f); }});
    return pictures;
}

}  // namespace qv::tools

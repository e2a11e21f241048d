// The pictures of every texture the game loads, laid out from the game's own atlas tables. Each table rectangle
// is painted by the art book (see ArtBook.h); one it has no art for would be a labelled box (animation frames
// numbered), which the content build refuses (RequireArt) but a sheet painted on its own still shows, so work in
// progress can be looked at; menu labels and level titles are white text on a clear ground (the game tints
// them), the screen wipe's strips open from solid to mostly clear (the room wipe's edge likewise, from its
// top down), the loading sign turns, the slideshows' pictures are small generated scenes, and every white pixel
// the game stretches into boxes is white.
//
// Sizes: each sheet is large enough for the furthest rectangle on it, rounded up to a multiple of 64, and
// never smaller than the size its family needs for pictures that later tables add. The atlas step writes
// the sheets; tests read the same list to check the written files.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "qvcontent/ArtBook.h"
#include "qvcontent/Image.h"
#include "qvcontent/PlaceholderPainter.h"
#include "qvcontent/SlideArt.h"
#include "player/SlashModel.h"

namespace qv::tools {

struct AtlasText {
    std::string Text;
    Rectangle Bounds;
    std::string FontFile = {};  // painted with this font (see LabelArt.h); the 3x5 placeholder letters when empty
    // The columns from the left edge the words may take where their screen draws something beside the picture;
    // 0: the whole picture.
    int Room = 0;
    // A menu's labels share one size and one line (see LabelArt.h): the pixel size and the baseline's row in the
    // sheet, the letters starting at the picture's left edge; 0: as large as the picture allows, centred.
    int PixelSize = 0, Baseline = 0;

    // Where the words are painted: the picture, narrowed to the room.
    Rectangle PaintedBounds() const {
        return Room > 0 && Room < Bounds.Width ? Rectangle(Bounds.X, Bounds.Y, Room, Bounds.Height) : Bounds;
    }
};

// A picture painted by its own routine into its bounds (drawn effects, not boxes).
struct AtlasPicture {
    Rectangle Bounds;
    std::function<void(Image&, const Rectangle&)> Paint;
};

struct AtlasSheet {
    std::vector<std::string> Assets;  // asset names that share this picture, e.g. "Doors/door_3"; file = name + ".png"
    int Width = 0, Height = 0;
    std::vector<PlaceholderSprite> Sprites;  // boxes, painted in order (a later one covers an earlier one)
    std::vector<std::pair<Rectangle, Color>> Lamps;  // small coloured marks over boxes (door lights)
    std::vector<Rectangle> WipeStrips;     // strip k: 16 − 5k opaque dark columns, the rest clear
    std::vector<Rectangle> RoomWipeEdges;  // four bands of 16 rows: solid at the top, thinning toward the bottom
    std::vector<Rectangle> TurningSigns;   // loading indicator frames: a needle whose head steps round
    std::vector<AtlasText> Texts;          // white text on a clear ground, as large as fits
    std::vector<AtlasPicture> Pictures;    // painted over the boxes, each by its own routine
    std::vector<SlidePicture> Slides;      // full-screen slideshow pictures, painted first
    std::vector<Rectangle> WhitePixels;    // painted last, opaque white

    // Every rectangle the sheet holds, for size and bounds checks.
    std::vector<Rectangle> AllRectangles() const;
};

// Every sheet, each with its final size.
std::vector<AtlasSheet> BuildAtlasSheets();
// Where the level title card's name of the tileset stands for the language (Language, tileset 0 to 7).
Rectangle LevelTitlePlace(size_t language, size_t tileset);
// Every sheet the atlas step paints: the tables' own, with the frames that the content sources add (particles,
// enemies, bosses, game over, skill tree).
std::vector<AtlasSheet> GameAtlasSheets(const std::filesystem::path& contentRoot);
Image PaintAtlasSheet(const AtlasSheet& sheet);
// The same, each rectangle the book has art for painted with it instead of its labelled box.
Image PaintAtlasSheet(const AtlasSheet& sheet, const ArtBook& art);
// "asset: sprite name" for every rectangle of the sheets that the book has no art for, each name once.
std::vector<std::string> MissingArt(const std::vector<AtlasSheet>& sheets, const ArtBook& art);
// The content build's refusal of a picture the game would draw as a labelled box: throws, naming each one.
void RequireArt(const std::vector<AtlasSheet>& sheets, const ArtBook& art);

// The sword's arcs on the player's sheet, by the name the sheet gives them: each is drawn turned to its attack
// about the model's rotation centre; `Facing` is the way the arc bulges before it is turned (0: ahead, to the
// right; −1: up; 1: down).
struct SwordArc {
    const char* Name;
    const SlashModel* Model;
    int Facing;
};
std::span<const SwordArc> SwordArcs();

// The common textures whose sheets are set aside for enemies' frames.
std::span<const int> EnemyArtTextures();

// Smallest multiple of 64 that holds `extent` pixels and is at least `minimum`.
int SheetSide(int extent, int minimum);

}  // namespace qv::tools

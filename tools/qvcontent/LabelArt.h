// The menu labels that the game draws as pictures (StaticTextType: New Game, Resume, Save and Exit...): each
// language's row of pictures holds that language's words, from the Label_ texts of its STATIC string table, in
// the font the game draws that language with (DejaVu Sans), or for Chinese, Japanese and Korean from the bitmap
// strikes fonts.json names as the "Labels" of that font (WenQuanYi Bitmap Song, whose pixels hold every stroke at a
// label's size), as large as the picture's place allows, or as the room its screen leaves beside it (LabelRoom). The
// names on the level title card, by language and tileset, come from the Level_ texts in the same way, and the
// end-of-run screen's question, one banner a language, from Banner_CONTINUE.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qvcontent/AtlasSheets.h"
#include "qvcontent/GlyphShapes.h"
#include "ui/StaticTextType.h"

namespace qv::tools {

// A label's font (AtlasText::FontFile) is one font file, or the files of one bitmap face's strikes, one a line: a
// strike paints only at its own size, and a size at which its strike lacks a character does not fit.
//
// Gives the label texts of `sheets` their language's words and font; a content folder without strings or
// fonts keeps the English placeholder labels. The labels a menu shows together (the title's, the pause menu's,
// whose Settings is also the options screen's title) are painted at one size, the largest at which every one of
// them fits its picture, on one line, each word's letters from its picture's left edge: the menus place the
// pictures by their rectangles, and a word painted larger, or further in, than its neighbours shows as such.
// Stops at a label painted so small that a stroke of a glyph comes apart or a mark fuses (BrokenStroke), naming its
// text's line, language and key, and prints how many painted glyphs of each language it judged.
void LocalizeLabels(std::vector<AtlasSheet>& sheets, const std::filesystem::path& contentRoot);

// The label font (AtlasText::FontFile) of the font `name` of fonts.json: its "Labels", a bitmap face's strikes, where
// it names them (outlines painted one bit a pixel at a label's size break a dense character's strokes), else its own
// file; and the glyphs it draws itself for a size ("LabelsDrawn": by size, each character's cell from the face's
// ascender to its descender there, as wide as its advance, in rows of '.' and '#'), painted in place of the strike's
// glyph of that size, or of the outlines' where no strike of that size holds the label: where the face's own drawing
// lets a mark touch its letter, or paints an acute as a dot. Throws naming fonts.json and the font at a value that is
// none of these.
std::string LabelFontFiles(const nlohmann::json& fonts, const char* name);

// The labels painted as one menu's: every entry of the title menu (with and without a stored game) and of the
// pause menu, in every state of either.
bool IsMenuLabel(StaticTextType label);

// The sheet row the menus line a language's label up on: they draw every label of a row with that row at one
// height on the screen.
int LabelLine(size_t language, StaticTextType label);

// The columns from a label picture's left edge that its words may take, where the screen that draws the label
// sets something beside it at a fixed place (the skill tree's title and its vine); 0 where the picture is free.
int LabelRoom(StaticTextType label);

// Why `text` painted one bit a pixel at `pixelSize` loses a stroke: its first glyph one of whose pieces, drawn large
// (PiecesFault), comes apart, with the reason ("繼 painted 15 pixels high: a stroke comes apart: ..."); empty when every
// stroke holds.
std::string BrokenStroke(const std::string& text, const std::string& fontFile, int pixelSize);

// How `text` painted at `pixelSize` was judged: its glyphs but spaces, those the font's outlines drew large to judge
// them by, and the first fault (BrokenStroke). Every glyph painted is judged for its marks (kana's voicing marks,
// the accents of Latin and Cyrillic letters, Hangul's short strokes: FusedMarkFault) whether painted from a strike or
// from outlines; a glyph painted from outlines also for each of its strokes (PiecesFault), since a strike joins
// strokes where its designer chose to.
struct StrokeJudgement {
    int Glyphs = 0, Judged = 0;
    int Marked = 0;    // of those judged, the ones with a mark the outlines draw apart: a kana's voicing mark, a
                       // letter's accent, a Hangul syllable's short stroke
    int Outlined = 0;  // of those judged, the ones painted from outlines
    std::string Fault;
};
StrokeJudgement JudgeStrokes(const std::string& text, const std::string& fontFile, int pixelSize);

// Why `painted`, the glyph of `c` as a strike draws it, lets a mark of `c` fuse (FusedMarkFault), judged over the
// outlines of `fontFile`'s files drawn large, box on box; empty when its marks stand apart or `c` has none.
std::string StrikeMarkFault(char16_t c, const GlyphInk& painted, const std::string& fontFile);

// Why `painted`, the glyph of `c` as a text font draws it, lets a mark of `c` fuse into its letter or read as another
// mark (FusedMarkFault, AccentSlantFault: Í read as ſ, Ź as Ż), judged over the outlines of `fontFile` drawn large:
// on its pen where it was painted from those outlines at `pixelSize`, by rows (a negative scale) where it was drawn
// for its size (`pixelSize` 0). Empty when its marks read as themselves, `c` has none, or the outlines lack `c`.
std::string PaintedMarkFault(char16_t c, const GlyphInk& painted, const std::string& fontFile, int pixelSize);

// The largest pixel size, at most the height of `bounds` (a strike up to three pixels taller, where its ink fits them),
// at which `text` in the font fits them; 0 when none of 6 pixels or more does.
int FittingPixelSize(const Rectangle& bounds, const std::string& text, const std::string& fontFile);

// Paints `text` white, one bit a pixel, centred in `bounds`, at the largest pixel size whose line fits them (at most
// their height); throws naming the font when it cannot be opened, and when the text cannot fit at 6 pixels.
void PaintFontText(Image& image, const Rectangle& bounds, const std::string& text, const std::string& fontFile);

// Paints `text` white, one bit a pixel, at `pixelSize` on the sheet row `baseline`, its first letter's ink on the
// left edge of `bounds`; what would fall outside them is not painted.
void PaintMenuLabel(Image& image, const Rectangle& bounds, const std::string& text, const std::string& fontFile,
                    int pixelSize, int baseline);

}  // namespace qv::tools

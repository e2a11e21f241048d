// The shapes a pixel font's punctuation must keep. The game enlarges the pixel font by two to four times, pixel by
// pixel, so a glyph is seen as the pixels its designer drew: the 6x10 font's full stop, a five-pixel diamond that
// reads as a round dot at its own size, reads as a "+" at the game's. A full stop reads as one solid square dot on
// the baseline; a comma as such a dot with a tail below the baseline that ends left of the dot's right edge; a
// colon as two dots of one size in one column, the lower on the baseline; a semicolon as a dot over a comma.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::tools {

struct GlyphInk {
    int Width = 0, Height = 0;
    int Baseline = 0;        // rows above the baseline: row Baseline is the first one below it
    int Left = 0;            // the column of its first pixel from the pen
    std::vector<bool> Ink;   // Width × Height, rows top first

    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < Width && y < Height && Ink[size_t(y) * size_t(Width) + size_t(x)];
    }
};

// Coverage of at least one half is ink.
GlyphInk InkOf(int width, int height, int baseline, std::span<const uint8_t> coverage);
bool HasInk(const GlyphInk& glyph);

// The characters whose shapes are checked: full stop, comma, colon and semicolon.
bool IsCheckedPunctuation(char32_t c);
// Why the glyph does not read as the punctuation `c` is ("a full stop: ..."); empty when it does, or when `c` is not
// checked.
std::string PunctuationFault(char32_t c, const GlyphInk& glyph);

// The small letters whose shapes are checked: c and the letters built on it (ć, ç, Cyrillic с), which a font may
// draw a single pixel apart from o. Enlarged, that pixel is lost at a glance and "Dostępność" reads "Dostępnośó".
bool IsCheckedLetter(char32_t c);
// And the capitals with an acute or a grave: the 6x10 font's É and È carry a single pixel glued to the E's top bar,
// which reads as a bump on a plain E ("ÉCRASER" seen as "ECRASER").
// Why the glyph does not read as the letter `c`: a c's bowl above the baseline must be open on the right between its
// top and bottom rows ("a c: ..."); a capital's acute or grave, the ink above the letter's first row of three pixels
// or more, must be a stroke of two pixels at least ("an accented capital: ..."). Empty when it does, or when `c` is not
// checked.
std::string LetterFault(char32_t c, const GlyphInk& glyph);

// The capital O of each script a font may hold: Latin, Greek and Cyrillic.
inline constexpr std::u32string_view LettersO{U"O\u039F\u041E"};
// A zero must not pass for a capital O. Enlarged, the 6x10 font's zero and its O are both one ring around an empty
// counter, and "ОЗ" (Cyrillic: hit points) reads as "03". A zero reads as a figure with a mark in its counter, a
// dot or a slash, which no O has. Why the zero reads as the letter `letter` (named `letterName`), both glyphs laid
// in one cell: "a zero: ..."; empty when it does not.
std::string ZeroFault(const GlyphInk& zero, const GlyphInk& letter, const std::string& letterName);

// The Cyrillic capital З must not pass for the figure 3 either: "1 ОЗ" reads "1 03" when it does. The figure's round
// form curls in at the left at both ends, top and foot; the letter's ends are flat strokes that run out to its left
// edge at one end at least, as a printed З's serifs do. Why the З reads as the figure (both glyphs laid in one cell):
// "a З: ..."; empty when it does not.
std::string ZeFault(const GlyphInk& ze, const GlyphInk& three);

}  // namespace qv::tools

namespace qv::tools {

// A glyph painted one bit a pixel at a small size must keep its strokes: a size too small for the font's outlines
// leaves a stroke in loose pixels, where the radical 纟 reads as grit. Each piece of the glyph drawn large (its ink
// joined at an edge or a corner), painted at the small size, must be one piece: the painted pixels nearest to it,
// with the glyphs laid on one pen and `scale` times the painted size's units, joined. Pieces that meet when painted
// small are fine: a pixel font joins strokes that the outlines keep a hair apart. Why a stroke comes apart ("a stroke
// comes apart: 1 of the 4 pieces of its ink drawn large falls into loose pixels (3 pieces in all here)"); empty when
// none does.
// A `scale` of 0 lays the painted ink's box over the large ink's instead, for a glyph painted from a strike beside
// another face's outlines of the character.
std::string PiecesFault(const GlyphInk& painted, const GlyphInk& large, double scale);

// The marks that tell one letter from another must stand apart as painted: kana's voicing marks (the two dots of ド,
// without which it reads ト; the ring of パ, which tells it from バ), the accents of Latin and Cyrillic letters (É from
// E, Й from И), Hangul's short strokes. `marks` is the ink of the marks alone, in the large glyph's cell: a piece of
// the large glyph that is mostly marks is a mark. The painted pixels are laid on the large glyph as PiecesFault lays
// them, each the mark's or the letter's part it lies nearest to. Each mark must keep a pixel, and no pixel of a mark
// may meet a pixel of its letter or of another mark at an edge; pixels meeting at a corner only stand apart, as a
// pixel font draws a dot's slant. A strike draws a mark a pixel or so off from where the outlines have it, so in a
// painted piece one pixel nearer another part is the piece's own, unless it is half that part's painted ink or more.
// Why not ("a mark fuses into its stroke: ...", "its marks run together: ...", "a mark is lost: ..."); empty when the
// marks stand apart. A negative `scale` lays the boxes as 0 does, but takes the painted rows above the one in which
// the letter's top falls for the marks', the rows from it down for the letter's, that row found at the share of the
// ink's height above the baseline at which the outlines' letter starts (rounded down the glyph): a font drawn for its
// size squeezes its letter under its marks, and may give them no gap.
std::string FusedMarkFault(const GlyphInk& painted, const GlyphInk& large, const GlyphInk& marks, double scale);

// An acute or a grave must read as the letter it makes: a slanting stroke, rising to the right for an acute, to the
// left for a grave. A tick straight up, or a solid block, is a dot, and Ź painted so reads as Ż, É as Ė; a grave
// slanting the acute's way reads as the acute's letter. `c` is the letter, `marks` the ink of its accent drawn large,
// laid as FusedMarkFault lays them, each painted pixel the accent's or the letter's as it lies nearest. Why not ("an
// acute is a dot: ...", "a grave slants the acute's way: ..."); empty when it slants as it should, or when `c` has
// neither accent.
std::string AccentSlantFault(char32_t c, const GlyphInk& painted, const GlyphInk& large, const GlyphInk& marks,
                             double scale);

// Whether `c` carries an acute above it (Á, ź, Ќ) or a grave (È, ì, Ѝ).
bool HasAcute(char32_t c);
bool HasGrave(char32_t c);

// The letter an accented Latin or Cyrillic letter is written on (É on E, Й on И, ŕ on r), whose ink its accent is
// not; 0 for any other character. An accent over i or j takes the place of its dot: í is written on the dotless ı.
char32_t AccentedLetter(char32_t c);

// How many marks FusedMarkFault judges in `marks`, the ink of a glyph's marks drawn large.
int MarksApart(const GlyphInk& marks);

// The short strokes of a glyph drawn large, as marks for FusedMarkFault: its pieces no wider than a third of its ink
// and no taller than a third of it (the tick above Hangul's ㅎ and ㅊ, apart from the rest of the letter). Pieces
// larger than that are the letter's own strokes, which a strike may join where its designer chose to (ㅍ's bars).
GlyphInk ShortStrokes(const GlyphInk& large);

}  // namespace qv::tools

namespace qv::tools {

// A character as UTF-8, for the messages that name a glyph.
std::string Utf8Of(char32_t c);

}  // namespace qv::tools

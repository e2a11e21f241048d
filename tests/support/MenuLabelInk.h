// What a menu's painted labels show on the canvas, read from the built label sheet under each drawn label: where
// its letters lie, how tall their body stands, and the white box behind a highlighted one. The menus' tests check
// these against one another, so a label painted larger, further in, or with a box wider than its word shows
// whatever the sheet's rectangles say.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "platform/TextureFile.h"
#include "support/PaintedBackdrop.h"
#include "ui/StaticTextType.h"

namespace qv::test {

inline const TexturePixels& BuiltTexture(std::string_view textureName) { return BuiltPixels::Instance().Of(textureName); }

// The canvas box of a drawn label's letters (inclusive rows and columns) and the height of their body: the rows
// that hold at least a fifth of the busiest row's ink, from the first to the last.
struct LabelInk {
    int Left = 0, Right = -1, Top = 0, Bottom = -1;
    int Body = 0;
    bool Empty() const { return Right < Left; }
    int Width() const { return Right - Left + 1; }
};

inline std::ostream& operator<<(std::ostream& out, const LabelInk& ink) {
    return out << "letters x " << ink.Left << " to " << ink.Right << ", y " << ink.Top << " to " << ink.Bottom
               << ", body " << ink.Body << " rows";
}

inline constexpr const char* LabelNames[] = {"New Game", "Continue", "Settings", "Credits", "Exit",
                                             "Resume", "Restart", "Return to Hub", "Map", "Skill Tree",
                                             "Altar", "Computer", "Roots", "Save and Exit"};
static_assert(std::size(LabelNames) == size_t(StaticTextType::Count));

inline bool WritesIdeographs(Language language) {
    return language == Language::CN || language == Language::JP || language == Language::KR || language == Language::CHT;
}

// The ink of a sprite drawn at its own size (the menus draw their labels so).
inline LabelInk InkOf(const SpriteRecord& s) {
    LabelInk ink;
    const TexturePixels& texture = BuiltTexture(s.TextureName);
    const int x0 = s.Destination ? s.Destination->X : int(s.Position.X);
    const int y0 = s.Destination ? s.Destination->Y : int(s.Position.Y);
    std::vector<int> rows(size_t(std::max(s.Source.Height, 0)), 0);
    bool any = false;
    for (int v = 0; v < s.Source.Height; ++v)
        for (int u = 0; u < s.Source.Width; ++u) {
            const int sx = s.Source.X + u, sy = s.Source.Y + v;
            if (sx < 0 || sy < 0 || sx >= texture.Width || sy >= texture.Height) continue;
            if ((texture.Pixels[size_t(sy) * size_t(texture.Width) + size_t(sx)] >> 24) < 128) continue;
            ++rows[size_t(v)];
            const int x = x0 + u, y = y0 + v;
            if (!any) ink.Left = ink.Right = x, ink.Top = ink.Bottom = y;
            ink.Left = std::min(ink.Left, x), ink.Right = std::max(ink.Right, x);
            ink.Top = std::min(ink.Top, y), ink.Bottom = std::max(ink.Bottom, y);
            any = true;
        }
    if (!any) return LabelInk{};
    const int busiest = *std::max_element(rows.begin(), rows.end());
    int first = -1, last = -1;
    for (int v = 0; v < int(rows.size()); ++v)
        if (rows[size_t(v)] * 5 >= busiest) {
            if (first < 0) first = v;
            last = v;
        }
    ink.Body = last - first + 1;
    return ink;
}

// How large a label's letters are painted, in rows: the body of capitals (an accent, a tail or a dot above is no
// size); the whole height of ideographs and syllables, whose strokes thin out toward the top and the bottom.
inline int LetterRows(const LabelInk& ink, Language language) {
    return WritesIdeographs(language) ? ink.Bottom - ink.Top + 1 : ink.Body;
}

// Rows by which two labels painted at one size may differ: capitals of one size stand equally tall, while
// ideographs and syllables differ by a row among themselves.
inline int LetterRowsApart(Language language) { return WritesIdeographs(language) ? 1 : 0; }

// The first sprite drawn from `source` of the label sheet, and the white box drawn just before it (a highlight).
struct DrawnLabel {
    const SpriteRecord* Label = nullptr;
    const SpriteRecord* Box = nullptr;
};

inline DrawnLabel FindLabel(const std::vector<SpriteRecord>& sprites, const Rectangle& source) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (sprites[i].TextureName != "common_2" || !(sprites[i].Source == source)) continue;
        DrawnLabel found{&sprites[i], nullptr};
        if (i > 0 && sprites[i - 1].Source == TextureManager::TitleWhitePixel() && sprites[i - 1].Destination &&
            sprites[i - 1].Destination->Width < 480)
            found.Box = &sprites[i - 1];
        return found;
    }
    return {};
}

}  // namespace qv::test

#include "qvcontent/BossBarArt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "qvcontent/PixelFont.h"
#include "ui/UIManager.h"

namespace qv::tools {

namespace {

constexpr Color White(255, 255, 255), Orange(255, 173, 59), Grey(200, 200, 210), Ink(31, 24, 51);
constexpr int Scale = 5;  // a 3×5 glyph at five pixels a dot: 15×25 inside the 24×40 cell

// Rings what the cell holds with `colour`, on the clear pixels beside it (the eight around each).
void Ring(Image& image, const Rectangle& cell, Color colour) {
    std::vector<Point> ring;
    for (int y = cell.Y; y < cell.Bottom(); ++y)
        for (int x = cell.X; x < cell.Right(); ++x) {
            if (image.At(x, y).A != 0) continue;
            bool beside = false;
            for (int dy = -1; dy <= 1 && !beside; ++dy)
                for (int dx = -1; dx <= 1 && !beside; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    beside = nx >= cell.X && ny >= cell.Y && nx < cell.Right() && ny < cell.Bottom() &&
                             image.At(nx, ny).A != 0;
                }
            if (beside) ring.emplace_back(x, y);
        }
    for (const Point& p : ring) image.Set(p.X, p.Y, colour);
}

// Appear (0-7): the letter drops in from above, revealed row by row. Blink (8-12): odd frames wear an orange
// rim. Fade (13-15): ever fewer of its pixels stay. The letters stand over the room's top, whatever its walls'
// colours: a dark outline keeps them readable on the lightest, with the blink's orange rim outside it.
void PaintLetter(Image& image, const Rectangle& cell, char letter, int frame) {
    using U = UIManager;
    const std::string text(1, letter);
    const int w = PixelFont::TextWidth(text, Scale), h = PixelFont::TextHeight(1, Scale);
    const int x = cell.X + (cell.Width - w) / 2, y = cell.Y + (cell.Height - h) / 2;
    if (frame < U::_bossMaxAppearFrame) {
        const int shown = h * (frame + 1) / U::_bossMaxAppearFrame;
        // Never above the cell's top (it would spill into the letter painted above) nor onto its edge row,
        // where the outline goes.
        const int drop = std::min((h - shown) / 2, y - cell.Y - 1);
        PixelFont::DrawText(image, x, y - drop, text, White, Scale, {x, y - drop, w, shown});
        Ring(image, cell, Ink);
        return;
    }
    if (frame < U::_bossMaxAfterBlinkFrame) {
        PixelFont::DrawText(image, x, y, text, White, Scale, cell);
        Ring(image, cell, Ink);
        if ((frame - U::_bossMaxAppearFrame) % 2 == 1) Ring(image, cell, Orange);
        return;
    }
    Image glyph(cell.Width, cell.Height);
    PixelFont::DrawText(glyph, x - cell.X, y - cell.Y, text, White, Scale, {0, 0, cell.Width, cell.Height});
    const int keep = U::BossLetterFrames - frame;  // 3, 2, 1 pixels in four
    for (int gy = 0; gy < cell.Height; ++gy)
        for (int gx = 0; gx < cell.Width; ++gx)
            if (glyph.At(gx, gy).A != 0 && (gx + 2 * gy) % 4 < keep) image.Set(cell.X + gx, cell.Y + gy, White);
}

// White, so that each tint shows as itself, with a lighter lower edge for a little depth.
void PaintBar(Image& image, const Rectangle& r) {
    image.Fill(r, White);
    image.Fill({r.X, r.Bottom() - 1, r.Width, 1}, Grey);
}

}  // namespace

void AddBossBar(AtlasSheet& sheet) {
    for (int letter = 0; letter < 26; ++letter)
        for (int frame = 0; frame < UIManager::BossLetterFrames; ++frame)
            sheet.Pictures.push_back({UIManager::BossBigNameFont(letter, frame), [letter, frame](Image& i, const Rectangle& r) {
                                          PaintLetter(i, r, char('A' + letter), frame);
                                      }});
    sheet.Pictures.push_back({UIManager::_bossLifeBar, PaintBar});
}

}  // namespace qv::tools

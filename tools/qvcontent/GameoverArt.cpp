/*
 * Registers placeholder art for the game-over screen and the creature portraits on atlas sheets
 * that already exist, by appending to each sheet's texts, sprites and pictures. AddGameoverArt
 * drives the work: it finds sheets by asset name, then adds screen pieces, stars, trap frames and
 * portraits in turn. Pieces for the screen, stars and traps pass an overlap check that throws, and
 * what was added before the throw stays on the sheets. PlaceBestiaryPoses has to run before it,
 * because the portraits are placed by reading the offsets stored in the enemy records.
 */
#include "qvcontent/GameoverArt.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "bosses/Boss.h"
#include "gfx/TextureManager.h"
#include "qvcontent/KillerFrame.h"
#include "screens/GameoverKiller.h"
#include "screens/GameoverManager.h"

namespace qv::tools {

namespace {

using G = GameoverManager;

constexpr Color White(255, 255, 255);

// The reference points into the vector, so it holds only while no sheet is added or removed. A
// missing asset throws instead of creating a sheet.
AtlasSheet& SheetOf(std::vector<AtlasSheet>& sheets, const std::string& asset) {
    for (AtlasSheet& sheet : sheets)
        if (std::find(sheet.Assets.begin(), sheet.Assets.end(), asset) != sheet.Assets.end()) return sheet;
    throw std::runtime_error("no sheet holds " + asset);
}

// A new piece must not cover a picture the sheet already holds.
void CheckFree(const AtlasSheet& sheet, const Rectangle& r, const std::string& what) {
    // The error names the sheet by its first asset, so Assets must not be empty. The callers here
    // meet this by picking sheets through an asset they hold.
    for (const Rectangle& taken : sheet.AllRectangles())
        if (taken.Intersects(r))
            throw std::runtime_error(what + " overlaps the picture at (" + std::to_string(taken.X) + ", " +
                                     std::to_string(taken.Y) + ", " + std::to_string(taken.Width) + ", " +
                                     std::to_string(taken.Height) + ") already on " + sheet.Assets.front());
}

// The check runs before the push, so a rejected piece leaves the sheet as it was. Frame -1 marks a
// sprite that is not part of an animation.
void Add(AtlasSheet& sheet, const std::string& name, const Rectangle& r, int frame = -1) {
    CheckFree(sheet, r, name);
    sheet.Sprites.push_back({name, r, frame});
}

void PaintArrow(Image& image, const Rectangle& r, bool right, Color color) {
    for (int row = 0; row < r.Height; ++row) {
        // Rows lengthen towards the middle and shrink again, and multiplying before dividing keeps
        // the integer steps fine. An 8 by 8 arrow gets rows of 1, 3, 5, 7, 7, 5, 3 and 1 pixels.
        const int reach = std::min(row, r.Height - 1 - row) * r.Width * 2 / r.Height + 1;
        // The flat side lies on the left edge for a right arrow and on the right edge for a left
        // one. The clamp keeps a rectangle of zero width from receiving a pixel.
        for (int k = 0; k < std::min(reach, r.Width); ++k) image.Set(right ? r.X + k : r.Right() - 1 - k, r.Y + row, color);
    }
}

void AddScreenPieces(AtlasSheet& menus) {
    // Each language has its own banner rectangle, but the text is the same for all of them.
    for (int language = 0; language < int(G::ContinueSizes.size()); ++language) {
        const Rectangle banner = G::Continue(language);
        CheckFree(menus, banner, "continue banner");
        menus.Texts.push_back({"CONTINUE?", banner});
    }
    for (int kind = 0; kind < 3; ++kind) {
        Add(menus, "DECO", G::_leftDeco[size_t(kind)][0]);
        Add(menus, "DECO END", G::_leftDeco[size_t(kind)][1]);
        Add(menus, "DECO", G::_rightDeco[size_t(kind)][0]);
        Add(menus, "DECO END", G::_rightDeco[size_t(kind)][1]);
    }
    // Arrows and scroll pieces are white: the screen tints the scroll bar, and the highlighted arrows glow.
    for (int side = 0; side < 2; ++side)
        for (int lit = 0; lit < 2; ++lit) {
            const Rectangle r = G::_arrows[size_t(side)][size_t(lit)];
            CheckFree(menus, r, "panel arrow");
            const Color color = lit ? Color(255, 173, 59) : White;
            // The painter is stored and gets its rectangle when called, so it captures side and
            // color by value: both locals are gone once the loop moves on.
            menus.Pictures.push_back({r, [side, color](Image& image, const Rectangle& at) {
                                          PaintArrow(image, at, side == 1, color);
                                      }});
        }
    for (size_t piece = 0; piece < G::_descScrolling.size(); ++piece) {
        const Rectangle r = G::_descScrolling[piece];
        CheckFree(menus, r, "scroll bar piece");
        menus.Pictures.push_back({r, [piece](Image& image, const Rectangle& at) {
                                      // Piece 1 becomes a hollow frame; the others become
                                      // left-pointing arrows inset by one pixel at each side.
                                      if (piece == 1) image.Outline(at, White);
                                      else PaintArrow(image, {at.X + 1, at.Y, at.Width - 2, at.Height}, false, White);
                                  }});
    }
}

void AddTrapRows(std::vector<AtlasSheet>& sheets) {
    for (AtlasSheet& sheet : sheets) {
        // Only the worlds with traps; the tutorial's own sheet keeps its overlays below the pictures.
        const bool trapWorld = std::any_of(sheet.Assets.begin(), sheet.Assets.end(), [](const std::string& a) {
            return a == "Backgrounds/background_0" || a == "Backgrounds/background_3" || a == "Backgrounds/background_7";
        });
        if (!trapWorld) continue;
        int bottom = 0;
        // Kind 0 is skipped. The same trap rows go onto each matching sheet, so their rectangles
        // must be free on all of them.
        for (int kind = 1; kind < int(GameoverTrapType::Count); ++kind) {
            const GameoverTrapAnimation& trap = GameoverTrapAnimations[size_t(kind)];
            for (int f = 0; f < trap.FrameCount; ++f) {
                Add(sheet, TrapNames[size_t(kind)], trap.Frame(f), f);
                bottom = std::max(bottom, trap.Frame(f).Bottom());
            }
        }
        sheet.Height = SheetSide(bottom, sheet.Height);
    }
}

// The poses' frames, as the death screen draws them: each frame moved by the enemy's bestiary offsets.
Rectangle PoseBounds(const EnemyRecord& r) {
    const auto& frames = r.FramesOf(r.GameoverAnimation);
    // With no frames there is nothing to measure, and PlaceBestiaryPoses passes over a pose
    // without a positive width.
    if (frames.empty()) return {};
    // The union is taken in the frames' own coordinates, without the bestiary offsets, since the
    // caller derives those offsets from it.
    int left = frames[0].X, top = frames[0].Y, right = frames[0].Right(), bottom = frames[0].Bottom();
    for (const Rectangle& f : frames) {
        left = std::min(left, f.X), top = std::min(top, f.Y);
        right = std::max(right, f.Right()), bottom = std::max(bottom, f.Bottom());
    }
    return {left, top, right - left, bottom - top};
}

void AddPortraits(AtlasSheet& bestiary, const std::vector<EnemySource>& enemies, const std::vector<BossSource>& bosses) {
    int bottom = 0;
    for (const BossSource& boss : bosses) {
        const Rectangle icon = boss.Model->Icon();
        const Rectangle at(icon.X + boss.Model->BestiaryOffsetX(), icon.Y + boss.Model->BestiaryOffsetY(), icon.Width,
                           icon.Height);
        // Portraits are pushed directly, without the overlap check of Add, so frames of one pose
        // may share an area.
        bestiary.Sprites.push_back({boss.Model->Name(), at, -1});
        bottom = std::max(bottom, at.Bottom());
    }
    for (const EnemySource& e : enemies) {
        const auto& frames = e.Record.FramesOf(e.Record.GameoverAnimation);
        for (size_t f = 0; f < frames.size(); ++f) {
            const Rectangle at(frames[f].X + e.Record.BestiaryOffsetX, frames[f].Y + e.Record.BestiaryOffsetY,
                               frames[f].Width, frames[f].Height);
            // A pose of several frames is numbered from 0, while a single-frame pose gets -1 like
            // any still sprite.
            bestiary.Sprites.push_back({e.Name, at, frames.size() > 1 ? int(f) : -1});
            bottom = std::max(bottom, at.Bottom());
        }
    }
    bestiary.Width = std::max(bestiary.Width, BestiaryWidth);
    bestiary.Height = SheetSide(bottom, bestiary.Height);
}

}  // namespace

// Packs poses left to right on shelves, each shelf as tall as its tallest pose. The result depends
// on the order of the enemies, so inserting one can shift those after it.
void PlaceBestiaryPoses(std::vector<EnemySource>& enemies) {
    int x = 0, y = BestiaryPoseTop, shelf = 0;
    for (EnemySource& e : enemies) {
        EnemyRecord& r = e.Record;
        // Both offsets at zero count as unset; one non-zero offset is enough to keep the record's
        // own placement.
        if (r.BestiaryOffsetX != 0 || r.BestiaryOffsetY != 0) continue;
        const Rectangle pose = PoseBounds(r);
        if (pose.Width <= 0) continue;
        // With x at 2020, a pose 40 wide would end at 2060, past 2048, so it opens a new shelf. If
        // the first shelf was 60 tall, y goes from 48 to 108.
        if (x + pose.Width > BestiaryWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // The offset moves the whole pose, so its frames keep their relative positions. A pose
        // starting at (100, 30) and placed at (0, 108) gets offsets -100 and 78.
        r.BestiaryOffsetX = x - pose.X;
        r.BestiaryOffsetY = y - pose.Y;
        x += pose.Width;
        shelf = std::max(shelf, pose.Height);
    }
}

void AddGameoverArt(std::vector<AtlasSheet>& sheets, const std::vector<EnemySource>& enemies,
                    const std::vector<BossSource>& bosses) {
    AddScreenPieces(SheetOf(sheets, "common_" + std::to_string(G::TextureId)));
    AtlasSheet& drops = SheetOf(sheets, "common_" + std::to_string(G::StarsTextureId));
    // A star whose exact rectangle is already among the sprites is skipped; one that differs goes
    // through Add, which throws on a partial overlap.
    for (const Rectangle& star : G::_starRectangles)
        if (std::none_of(drops.Sprites.begin(), drops.Sprites.end(),
                         [&](const PlaceholderSprite& s) { return s.Bounds == star; }))
            Add(drops, "STAR", star);
    AddTrapRows(sheets);
    AddPortraits(SheetOf(sheets, "common_" + std::to_string(TextureManager::BestiaryTextureId)), enemies, bosses);
}

}  // namespace qv::tools

// The interface's art comes in parts, one file each: menus and prompts (InterfaceArt.cpp), the title and the
// menus' pictures (InterfaceTitleArt.cpp), the run's HUD (InterfaceHudArt.cpp) and the drops, shop and roots (InterfaceDropArt.cpp).
#pragma once

#include <memory>
#include <string>

#include "qvcontent/ArtBook.h"
#include "qvcontent/InterfacePaint.h"

namespace qv::tools {

using InterfaceSymbols = std::shared_ptr<const interface_art::SymbolBook>;

void AddMenuArt(ArtBook& book, const InterfaceSymbols& symbols);
void AddTitleArt(ArtBook& book, const InterfaceSymbols& symbols);
void AddHudArt(ArtBook& book, const InterfaceSymbols& symbols);
void AddDropArt(ArtBook& book, const InterfaceSymbols& symbols);

namespace interface_art {

// Text in white (or `color`) with an ink ring, as large as fits.
SpritePainter Letters(std::string text, Color color = White);
// One symbol in one palette; with `bob`, frames rise a pixel by turns.
SpritePainter SymbolPainter(InterfaceSymbols symbols, std::string symbol, std::string palette, bool bob = false);
// A seeded icon per name and frame in one palette.
SpritePainter Seeded(InterfaceSymbols symbols, std::string palette);
// The skill point: a cyan gem, as the skill points the player picks up, so that it never reads as money.
void PaintSkillPoint(Image& image, const Rectangle& r);
// A four-pointed glint whose arms grow and shrink through the frames, white at its heart.
void PaintSparkle(Image& image, const Rectangle& r, int frame, Color color);

}  // namespace interface_art

}  // namespace qv::tools

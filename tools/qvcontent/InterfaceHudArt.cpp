// The run's HUD on common 0: health frame, hearts and the hit chunks, the ammunition column, the weapon plate,
// the special bar and its icons, the fury gauge, money and bonus digits, bonus icons, the cursor and sparkles.
#include <algorithm>
#include <array>

#include "qvcontent/InterfaceParts.h"

namespace qv::tools {

namespace {

using namespace interface_art;

// The money counter always shows five digits; its padding zeros are dimmed so that the amount itself stands out,
// yet still read on their dark cells (4.6:1, the digits 17:1).
constexpr Color LeadingZero(139, 129, 162);

// One shell of the ammunition column: full at frame 0, then fired (a flash that rises), then a spent case
// that fades out.
void PaintShell(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const int f = std::max(s.Frame, 0);
    const int w = std::min(r.Width - 4, 8), x = r.X + (r.Width - w) / 2;
    const int tip = std::max(2, r.Height / 4), caseTop = r.Y + tip;
    if (f == 0) {
        RoundBox(image, {x, r.Y, w, tip + 2}, Orange, Ink, 2);
        image.Fill({x + 1, r.Y + 2, 1, tip - 1}, Yellow);
    } else if (f < 5) {
        const int rise = f * tip / 4;
        const int top = std::max(r.Y, r.Y + 1 - rise);
        RoundBox(image, {x + 1, top, w - 2, std::min(tip, caseTop - top)}, f % 2 ? White : Yellow, Clear, 1);
    }
    const Color body = f < 5 ? Orange : Mix(Orange, Plum, 25 * (f - 4));
    image.Fill({x, caseTop, w, r.Bottom() - caseTop}, Ink);
    image.Fill({x + 1, caseTop + 1, w - 2, r.Bottom() - caseTop - 2}, f == 0 ? body : Darker(body, 30));
    image.Fill({x + 1, r.Bottom() - 3, w - 2, 1}, Darker(body, 50));
}

// The heart container (empty, dark) and its fill, beating: the middle frames swell a pixel.
void PaintHeart(Image& image, const PlaceholderSprite& s, const SymbolBook& symbols) {
    const Rectangle& r = s.Bounds;
    const int f = std::max(s.Frame, 0);
    const int swell = f == 1 || f == 2 ? 0 : 1;
    const Rectangle area(r.X + swell, r.Y + swell, r.Width - 2 * swell, r.Height - 2 * swell);
    if (s.Name == "HEART FILL") DrawSymbol(image, area, symbols.Get("heart"), symbols.Colors("health"));
    else DrawSymbol(image, area, symbols.Get("heart"), {Plum, Wine, Ink});
}

void PaintLifeFrame(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const Color rim = s.Name == "LIFE WARN" ? Red : s.Name == "LIFE HIT" ? White : Ink;
    image.Outline(r, rim);
}

void PaintChunk(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    if (s.Name == "EDGE") {
        image.Fill(r, White);
        return;
    }
    image.Fill(r, Red);
    image.Fill({r.X, r.Y, r.Width, 1}, Color(255, 138, 138));
    if (r.Height > 2) image.Fill({r.X, r.Bottom() - 1, r.Width, 1}, Color(122, 28, 42));
}

void PaintWeaponPlate(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    RoundBox(image, r, Plum, s.Name == "READY" ? Cyan : Orange, 3);
    RoundBox(image, {r.X + 2, r.Y + 2, r.Width - 4, r.Height - 4}, Ink, Clear, 2);
}

// A coin turning: its width follows the turn, its face lit on one side.
// The money coin; frames 1 to 3, the refused purchase and the counter's blink, flash it red, white, red.
void PaintCoin(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const int f = std::max(s.Frame, 0);
    const Rectangle coin(r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2);
    RoundBox(image, coin, f == 0 ? Orange : f == 2 ? White : Red, Ink, 2);
    image.Fill({coin.X + 2, coin.Y + 2, 1, coin.Height - 4}, f == 0 ? Yellow : White);
}

// A price paid in health: a heart; its refusal frames flash it orange, white, orange.
void PaintLifePrice(Image& image, const PlaceholderSprite& s, const SymbolBook& symbols) {
    const int f = std::max(s.Frame, 0);
    const Color flash = f == 0 ? Clear : f == 2 ? White : Orange;
    DrawSymbol(image, s.Bounds, symbols.Get("heart"), symbols.Colors("health"), {0, 0}, flash);
}

// The coin appearing: a point of light that opens into the coin.
void PaintCoinIn(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const int f = std::max(s.Frame, 0) + 1;
    const int w = std::max(1, r.Width * f / 3), h = std::max(1, r.Height * f / 3);
    RoundBox(image, {r.X + (r.Width - w) / 2, r.Y + (r.Height - h) / 2, w, h}, f == 3 ? Orange : Yellow, Clear,
             std::min(w, h) / 3);
}

// The special bar's end pieces: a capsule end, lit more in each state; the middle column matches it.
Color BarColor(const std::string& name, int frame) {
    if (name == "BAR 1") return Cyan;
    if (name == "BAR 2") return Orange;
    if (name == "BAR 3") return Red;
    return Mix(Teal, Cyan, 20 * (std::max(frame, 0) % 6));
}

void PaintBarEnd(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const Color c = BarColor(s.Name, s.Frame);
    RoundBox(image, r, Plum, Ink, 5);
    RoundBox(image, {r.X + 3, r.Y + 4, r.Width - 6, r.Height - 8}, c, Clear, 2);
}

void PaintBarMiddle(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    image.Fill(r, Plum);
    image.Set(r.X, r.Y, Ink);
    image.Set(r.X, r.Bottom() - 1, Ink);
    const int state = (r.Y - 1152) / 16;
    const Color c = state == 1 ? Cyan : state == 2 ? Orange : state == 3 ? Red : Teal;
    image.Fill({r.X, r.Y + 4, r.Width, r.Height - 8}, c);
}

// The special icon: a bolt in a ring that glows brighter frame by frame.
void PaintSpecial(Image& image, const PlaceholderSprite& s, const SymbolBook& symbols) {
    const Rectangle& r = s.Bounds;
    const int f = std::max(s.Frame, 0);
    const Rectangle ring(r.X + 2, r.Y + (r.Height - (r.Width - 4)) / 2, r.Width - 4, r.Width - 4);
    RoundBox(image, ring, Mix(Plum, Teal, std::min(100, 10 * f)), Ink, ring.Width / 3);
    DrawSymbol(image, {ring.X + 4, ring.Y + 4, ring.Width - 8, ring.Height - 8}, symbols.Get("bolt"),
               symbols.Colors("stun"));
}

// The fury gauge: segments white for the game to tint, a bump of light and covers that close over it.
void PaintFuryPart(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    if (s.Name == "BUMP") return PaintSparkle(image, r, 2, White);
    if (s.Name == "COVER") {
        const int f = std::max(s.Frame, 0);
        image.Fill({r.X, r.Y, r.Width, std::max(1, r.Height * (f + 1) / 5)}, Plum);
        return;
    }
    image.Fill(r, White);
    if (r.Width > 2 && r.Height > 2) image.Fill({r.X + 1, r.Bottom() - 1, r.Width - 2, 1}, Grey);
}

// The coded stela's columns: runes stacked down a strip, one set per column.
void PaintCode(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    Dice dice(Hash("CODE" + std::to_string(s.Frame)));
    for (int y = r.Y + 1; y + 6 <= r.Bottom(); y += 8)
        for (int k = 0; k < 4; ++k) {
            const int x = r.X + 1 + dice.Below(std::max(1, r.Width - 2)), len = 2 + dice.Below(4);
            if (k % 2) image.Fill({r.X + 1, y + dice.Below(6), std::min(len, r.Width - 2), 1}, Cyan);
            else image.Fill({x, y, 1, len}, Cyan);
        }
}

void PaintCash(Image& image, const PlaceholderSprite& s) {
    PaintSparkle(image, s.Bounds, s.Frame, Orange);
}

}  // namespace

void AddHudArt(ArtBook& book, const InterfaceSymbols& symbols) {
    auto hud = [&](const std::string& name, SpritePainter p) { book.AddExact("common_0:" + name, std::move(p)); };
    for (const char* glyph : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "P", "/", "+", "-", ".", "X", "S", "X2"})
        hud(glyph, Letters(glyph));
    hud("LEADING 0", Letters("0", LeadingZero));
    hud("COIN", PaintCoin);
    hud("SKILL POINT", [](Image& i, const PlaceholderSprite& s) { PaintSkillPoint(i, s.Bounds); });
    hud("LIFE PRICE", [symbols](Image& i, const PlaceholderSprite& s) { PaintLifePrice(i, s, *symbols); });
    hud("COIN IN", PaintCoinIn);
    for (const char* n : {"BAR", "BAR 1", "BAR 2", "BAR 3"}) hud(n, PaintBarEnd);
    hud("BAR MID", PaintBarMiddle);
    for (const char* n : {"SPECIAL", "SPECIAL MID"})
        hud(n, [symbols](Image& i, const PlaceholderSprite& s) { PaintSpecial(i, s, *symbols); });
    const std::array<std::array<const char*, 3>, 10> bonuses{{
        {"BLAST", "star", "ammo"}, {"RELOAD", "reload", "reload"}, {"SWORD", "sword", "blade"},
        {"FURY", "bolt", "health"}, {"STUN", "bolt", "stun"}, {"HP", "heart", "health"},
        {"SHIELD", "shield", "shield"}, {"SMASH", "plus", "gold"}, {"SLASHES", "sword", "gold"},
        {"COOL", "gear", "shield"},
    }};
    for (const auto& [name, symbol, palette] : bonuses) hud(name, SymbolPainter(symbols, symbol, palette));
    // "AMMO" names both the column's shells (animated) and the ammunition bonus icon (a still).
    hud("AMMO", [symbols](Image& i, const PlaceholderSprite& s) {
        if (s.Frame >= 0) return PaintShell(i, s);
        DrawSymbol(i, s.Bounds, symbols->Get("bullet"), symbols->Colors("ammo"));
    });
    for (const char* n : {"LIFE", "LIFE WARN", "LIFE HIT"}) hud(n, PaintLifeFrame);
    for (const char* n : {"HEART", "HEART FILL"})
        hud(n, [symbols](Image& i, const PlaceholderSprite& s) { PaintHeart(i, s, *symbols); });
    for (const char* n : {"CHUNK", "EDGE"}) hud(n, PaintChunk);
    for (const char* n : {"WEAPON", "READY"}) hud(n, PaintWeaponPlate);
    hud("CASH", PaintCash);
    // The game draws the pointer centred on the mouse, where shots go: a reticle, not an arrow whose tip would
    // sit half its size away from the aim.
    hud("CURSOR", SymbolPainter(symbols, "pointer", "shield"));
    hud("SPARKLE", [](Image& i, const PlaceholderSprite& s) { PaintSparkle(i, s.Bounds, s.Frame, Yellow); });
    for (const char* n : {"F", "BUMP", "COVER"}) hud(n, PaintFuryPart);
    hud("CODE", PaintCode);
}

}  // namespace qv::tools

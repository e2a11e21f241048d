// Drops and shop on common 3: each item's and weapon's icon in every state (appearing, resting, hit, touched,
// broken for want of money), the auras behind them by kind, weapon mods, upgrade icons, the roots panel, the
// achievements and the toast. Items are built from hand-drawn symbols chosen by what the item does, a weapon mod
// being its own mark on a chip; weapons are drawn from their names (barrels, bulk, length), so each of the 21
// reads apart.
#include <algorithm>
#include <array>
#include <string_view>

#include "qvcontent/InterfaceParts.h"

namespace qv::tools {

namespace {

using namespace interface_art;

enum class DropState { Appear, Idle, Hit, Touch, Broke };

// The state a frame's name ends with, and the name without it.
DropState StateOf(std::string_view name, std::string_view base) {
    const std::string_view rest = name.substr(base.size());
    if (rest == " IN") return DropState::Appear;
    if (rest == " HIT") return DropState::Hit;
    if (rest == " TOUCH") return DropState::Touch;
    if (rest == " BROKE") return DropState::Broke;
    return DropState::Idle;
}

bool Has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

struct ItemLook {
    const char* Symbol;
    const char* Palette;
    const char* Badge = nullptr;  // the second thing an item gives, small in a corner
    const char* BadgePalette = nullptr;
};

// What each item shows: what its name says it gives, and the second thing as a badge. Only strengths of one
// kind look alike; a maximum raised wears a gold plus where a refill would not.
constexpr std::array<std::pair<std::string_view, ItemLook>, 43> ItemLooks{{
    {"PLUS1HP", {"heart", "health"}},
    {"PLUS2HP", {"heart", "health"}},
    {"PLUS3HP", {"heart", "health"}},
    {"MAX1HP", {"heart", "health", "plus", "gold"}},
    {"MAX2HP", {"heart", "health", "plus", "gold"}},
    {"SHIELD1", {"shield", "shield"}},
    {"SHIELD2", {"shield", "shield"}},
    {"PLUS1HPFULLAMMO", {"heart", "health", "bullet", "ammo"}},
    {"PLUSAPMAXAMMO", {"bullet", "ammo", "plus", "gold"}},
    {"PLUSBPMAXAMMO", {"bullet", "ammo", "plus", "gold"}},
    {"PLUSAPMAXAMMO1MAXHP", {"bullet", "ammo", "heart", "health"}},
    {"PLUSBPMAXAMMO2MAXHP", {"bullet", "ammo", "heart", "health"}},
    {"PLUSASUPERSLASH", {"sword", "gold", "star", "gold"}},
    {"PLUSBSUPERSLASH", {"sword", "gold", "star", "gold"}},
    {"MINUSAPRELOAD", {"reload", "reload"}},
    {"MINUSBPRELOAD", {"reload", "reload"}},
    {"MINUSAPSUPERRELOAD", {"reload", "gold"}},
    {"MINUSBPSUPERRELOAD", {"reload", "gold"}},
    {"FULLRELOAD", {"reload", "ammo", "bullet", "ammo"}},
    {"COMBOPLUS", {"star", "gold"}},
    {"PLUSAPSWORDDAMAGE", {"sword", "blade"}},
    {"PLUSBPSWORDDAMAGE", {"sword", "blade"}},
    {"PLUSAPDRONEDAMAGE", {"drone", "drone"}},
    {"PLUSBPDRONEDAMAGE", {"drone", "drone"}},
    {"PLUSAPSTUNDAMAGE", {"bolt", "stun"}},
    {"PLUSBPSTUNDAMAGE", {"bolt", "stun"}},
    {"REVEALFULLMAP", {"eye", "map"}},
    {"REVEALBOSSPOSITION", {"eye", "health"}},
    {"REVEALRANDOM", {"eye", "gold", "star", "plain"}},
    {"SUPERINSTANTRELOAD", {"reload", "stun", "bolt", "gold"}},
    {"SHIELDCOMBO1", {"shield", "shield", "star", "gold"}},
    {"SHIELDCOMBO2", {"shield", "shield", "star", "gold"}},
    {"CUCUMBER", {"cucumber", "reload"}},
    {"KEY", {"key", "gold"}},
    {"COMPUTERLOG", {"screen", "shield", "quill", "gold"}},
    {"COMPUTER", {"screen", "shield"}},
    {"PLUSBPMAXAMMOBPRELOAD", {"bullet", "ammo", "reload", "reload"}},
    {"PLUSBPDRONEDAMAGEBPRELOAD", {"drone", "drone", "reload", "reload"}},
    {"PLUSBPDRONEDAMAGEBPSWORDDAMAGE", {"drone", "drone", "sword", "blade"}},
    {"PLUSBPSTUNDAMAGEBPSWORDDAMAGE", {"bolt", "stun", "sword", "blade"}},
    {"MINUSBPSUPERRELOADBPRELOAD", {"reload", "gold", "reload", "reload"}},
    {"MINUSBPSUPERRELOADBPSTUNDAMAGE", {"reload", "gold", "bolt", "stun"}},
    {"MAXHP2SHIELD1", {"heart", "health", "shield", "shield"}},
}};

ItemLook LookOf(std::string_view name) {
    for (const auto& [item, look] : ItemLooks)
        if (item == name) return look;
    return {"star", "plain"};
}

// Each weapon mod's mark tells what its shots do: bleeding a drop of blood, phasing a machine's cog fading out,
// banishing a horned head melting away, stunning a dizzy spiral, piercing a shot through a plank, bouncing a
// shot coming back off a wall, tranquilizing a snail, unsettling a question mark; the mod slot is a plus. The
// mod's slot in the weapon wears the mark its drop wore, so the two read as one thing.
struct ModLook {
    std::string_view Item, Slot;
    const char* Mark;
    const char* Palette;
};
constexpr std::array<ModLook, 9> ModLooks{{
    {"BLEEDING MOD", "BLEED", "mod bleeding", "health"},
    {"PHASING MOD", "PHASE", "mod phasing", "shield"},
    {"BANISHING MOD", "BANISH", "mod banishing", "drone"},
    {"STUNNING MOD", "STUN", "mod stunning", "stun"},
    {"PIERCING MOD", "PIERCE", "mod piercing", "blade"},
    {"BOUNCING MOD", "BOUNCE", "mod bouncing", "ammo"},
    {"TRANQUILIZING MOD", "TRANQ", "mod tranquilizing", "map"},
    {"UNSETTLING MOD", "UNSETTLE", "mod unsettling", "unsettle"},
    {"ADD MOD SLOT", "", "mod slot", "gold"},
}};

const ModLook* ModOfItem(std::string_view item) {
    for (const ModLook& mod : ModLooks)
        if (mod.Item == item) return &mod;
    return nullptr;
}

const ModLook* ModOfSlot(std::string_view slot) {
    for (const ModLook& mod : ModLooks)
        if (!mod.Slot.empty() && mod.Slot == slot) return &mod;
    return nullptr;
}

// Where a frame stands in its animation: the appear frames grow, idle ones bob, a hit flashes, a broken drop
// shakes and fades to ink.
struct Motion {
    int Shrink = 0;
    Point Offset{0, 0};
    Color Flash = Clear;
};

Motion MotionOf(DropState state, int frame) {
    Motion m;
    const int f = std::max(frame, 0);
    switch (state) {
        case DropState::Appear: m.Shrink = std::max(0, 8 - 3 * f); break;
        case DropState::Idle: m.Offset = {0, (f / 2) % 2 ? -1 : 0}; break;
        case DropState::Touch: m.Offset = {0, -1}; break;
        case DropState::Hit: m.Flash = f % 2 ? Clear : White; break;
        case DropState::Broke: m.Offset = {f % 2 ? 1 : -1, 0}; m.Flash = f >= 2 ? Plum : Clear; break;
    }
    return m;
}

Rectangle Shrunk(const Rectangle& r, int k) { return {r.X + k, r.Y + k, r.Width - 2 * k, r.Height - 2 * k}; }

// A mod's drop: a chip with pins, green-rimmed round a dark face that carries the mod's mark.
void PaintModItem(Image& image, const Rectangle& area, const ModLook& mod, const Motion& m, const SymbolBook& symbols) {
    const Symbol& chip = symbols.Get("mod chip");
    DrawSymbol(image, area, chip, symbols.Colors("mod chip"), m.Offset, m.Flash);
    // The face lies inside the chip's pins, outline and rim, three of its pixels from each edge.
    const int scale = std::max(1, std::min(area.Width / chip.Width(), area.Height / chip.Height()));
    const int w = chip.Width() * scale, h = chip.Height() * scale, rim = 3 * scale;
    const Rectangle face(area.X + (area.Width - w) / 2 + rim, area.Y + (area.Height - h) / 2 + rim, w - 2 * rim,
                         h - 2 * rim);
    DrawSymbol(image, face, symbols.Get(mod.Mark), symbols.Colors(mod.Palette), m.Offset, m.Flash);
}

void PaintItem(Image& image, const PlaceholderSprite& s, std::string_view base, const SymbolBook& symbols) {
    const Motion m = MotionOf(StateOf(s.Name, base), s.Frame);
    const Rectangle area = Shrunk(s.Bounds, 6 + m.Shrink);
    if (const ModLook* mod = ModOfItem(base)) {
        PaintModItem(image, area, *mod, m, symbols);
        return;
    }
    const ItemLook look = LookOf(base);
    DrawSymbol(image, area, symbols.Get(look.Symbol), symbols.Colors(look.Palette), m.Offset, m.Flash);
    if (look.Badge != nullptr)
        DrawSymbol(image, {s.Bounds.Right() - 11, s.Bounds.Bottom() - 11, 8, 8}, symbols.Get(look.Badge),
                   symbols.Colors(look.BadgePalette), m.Offset, m.Flash);
}

// A weapon, pointing right: stock, body, one to three barrels, a grip; bulk and length from its name.
void PaintWeapon(Image& image, const PlaceholderSprite& s, std::string_view base) {
    const Motion m = MotionOf(StateOf(s.Name, base), s.Frame);
    const Rectangle r = Shrunk(s.Bounds, 3 + m.Shrink / 2);
    Color metal = Grey, trim = Orange;
    if (Has(base, "LASER")) metal = Color(120, 200, 230), trim = Cyan;
    if (Has(base, "ROCKET") || Has(base, "LAUNCHER") || Has(base, "NUKE")) metal = Color(110, 130, 80), trim = Red;
    if (Has(base, "REVOLVER")) metal = Color(220, 220, 235), trim = Color(133, 84, 56);
    if (Has(base, "SHOTGUN")) trim = Color(133, 84, 56);
    if (Has(base, "PIZZA")) metal = Orange, trim = Red;
    if (m.Flash.A != 0) metal = trim = m.Flash;
    const int barrels = Has(base, "TRIPLE") ? 3 : Has(base, "DOUBLE") || Has(base, "MULTI") ? 2 : 1;
    const bool heavy = Has(base, "HEAVY") || Has(base, "MINIGUN") || Has(base, "NUKE") || Has(base, "LAUNCHER");
    const bool shortGun = Has(base, "REVOLVER") || Has(base, "GUN") == false || Has(base, "MINI");
    const int bodyH = heavy ? 7 : 5, barrelH = heavy ? 3 : 2;
    const int cy = r.Y + r.Height / 2 + m.Offset.Y, x0 = r.X + m.Offset.X;
    const int bodyW = r.Width / 2, barrelW = shortGun ? r.Width / 3 : r.Width / 2 - 1;
    const Rectangle body(x0 + (Has(base, "REVOLVER") || Has(base, "DOUBLE GUN") ? 3 : 0), cy - bodyH / 2, bodyW, bodyH);
    image.Fill({body.X - 1, body.Y - 1, body.Width + 2, body.Height + 2}, Ink);
    for (int b = 0; b < barrels; ++b) {
        const Rectangle barrel(body.Right(), body.Y + b * (barrelH + 1), barrelW, barrelH);
        image.Fill({barrel.X, barrel.Y - 1, barrel.Width + 1, barrel.Height + 2}, Ink);
        image.Fill(barrel, metal);
        image.Set(barrel.Right() - 1, barrel.Y, trim);
    }
    image.Fill(body, metal);
    image.Fill({body.X, body.Y, body.Width, 1}, Lighter(metal, 30));
    image.Fill({body.X + 2, body.Bottom() - 1, body.Width - 4, 1}, trim);
    const Rectangle grip(body.X + body.Width / 3, body.Bottom(), 3, r.Height / 4);
    image.Fill({grip.X - 1, grip.Y, grip.Width + 2, grip.Height + 1}, Ink);
    image.Fill(grip, trim);
    if (Has(base, "PIZZA")) image.Fill({body.X + 2, body.Y + 1, 2, 2}, Red);
    if (Has(base, "ROCKET") || Has(base, "NUKE"))
        image.Fill({body.Right() + barrelW - 2, body.Y - 1, 3, bodyH + 2}, trim);
}

// The aura behind a drop, in its kind's colours (two kinds: two halves).
Color KindColor(std::string_view kind) {
    if (kind == "HEALTH") return Red;
    if (kind == "BLAST") return Orange;
    if (kind == "SLASH") return Color(170, 190, 255);
    if (kind == "UTILITY" || kind == "MOD") return Green;
    if (kind == "SMASH") return Yellow;
    return Cyan;
}

void PaintAura(Image& image, const PlaceholderSprite& s, std::string_view base) {
    const DropState state = StateOf(s.Name, base);
    const Motion m = MotionOf(state, s.Frame);
    const size_t space = base.find(' ');
    const Color first = KindColor(base.substr(0, space));
    const Color second = space == std::string_view::npos ? first : KindColor(base.substr(space + 1));
    const Rectangle& r = s.Bounds;
    const int cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2;
    const int f = std::max(s.Frame, 0);
    const int radius = std::max(2, r.Width / 2 - 2 - m.Shrink - (state == DropState::Idle ? f % 3 : 0));
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const int d = std::abs(x - cx) + std::abs(y - cy);  // a diamond
            if (d > radius) continue;
            if (state == DropState::Broke && (x + y + f) % 3 == 0) continue;  // it falls apart
            Color c = x < cx ? first : second;
            if (m.Flash.A != 0) c = m.Flash;
            if (d == radius) image.Set(x, y, Ink);
            else if (d >= radius - 2) image.Set(x, y, c);
            else if ((x + y) % 2 == 0) image.Set(x, y, Mix(c, Plum, 70));
        }
}

// A weapon's backing and its glitch: a dark plate with a cyan rim; the glitch shifts rows sideways by frame.
void PaintWeaponBack(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const int f = std::max(s.Frame, 0);
    RoundBox(image, Shrunk(r, 2), Plum, s.Name == "WEAPON BG TOUCH" ? White : Cyan, 3);
    if (s.Name != "GLITCH") return;
    Dice dice(Hash("GLITCH" + std::to_string(f)));
    for (int k = 0; k < 4; ++k)
        image.Fill({r.X + dice.Below(r.Width / 2), r.Y + dice.Below(r.Height), 4 + dice.Below(r.Width / 2), 1},
                   k % 2 ? Cyan : Red);
}

// A mod's slot: locked (a padlock), free (an empty socket), or the mod's own mark on a green-rimmed chip.
void PaintMod(Image& image, const PlaceholderSprite& s, const SymbolBook& symbols) {
    const Rectangle& r = s.Bounds;
    if (s.Name == "MOD BORDER") {
        RoundBox(image, r, Clear, s.Frame == 2 ? White : Orange, 3);
        return;
    }
    RoundBox(image, Shrunk(r, 2), s.Name == "LOCKED" ? Plum : Ink, Green, 2);
    if (s.Name == "FREE") return;
    if (s.Name == "LOCKED") {
        DrawSymbol(image, Shrunk(r, 5), symbols.Get("key"), symbols.Colors("plain"));
        return;
    }
    if (const ModLook* mod = ModOfSlot(s.Name))
        DrawSymbol(image, Shrunk(r, 5), symbols.Get(mod->Mark), symbols.Colors(mod->Palette));
}

// The roots panel's pieces, white for the game to tint, and its icons.
void PaintRootsPiece(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const std::string& n = s.Name;
    if (n == "TOP" || n == "BOTTOM") {
        image.Fill({r.X, r.Y + r.Height / 2 - 1, r.Width, 2}, White);
        for (int x = r.X; x + 2 <= r.Right(); x += 12) image.Fill({x, r.Y + 2, 2, r.Height - 4}, White);
        return;
    }
    if (n.starts_with("LINE")) {
        const Color c = n.ends_with("LIT") ? White : Grey;
        image.Fill({r.X, r.Y + r.Height / 2, r.Width, 2}, c);
        for (int x = r.X; x < r.Right(); x += 16) image.Fill({x, r.Y + 4, 1, r.Height - 8}, c);
        return;
    }
    if (n.starts_with("STEM")) {
        image.Fill({r.X + r.Width / 2, r.Y, 1, r.Height}, n == "STEM ON" ? White : Grey);
        return;
    }
    if (n == "TRUNK") {
        image.Fill(r, Color(133, 84, 56));
        image.Fill({r.X, r.Y, 1, r.Height}, Color(170, 118, 80));
        return;
    }
    // ROOTS: roots spreading down and out from the trunk's foot.
    Dice dice(Hash("ROOTS"));
    for (int k = 0; k < 9; ++k) {
        int x = r.X + r.Width / 2, y = r.Y;
        const int drift = k - 4;
        while (y < r.Bottom() && x >= r.X && x < r.Right()) {
            image.Fill({x, y, 2, 1}, Color(133, 84, 56));
            y += 1;
            if (dice.Below(3) == 0) x += drift > 0 ? 1 : drift < 0 ? -1 : 0;
        }
    }
}

void PaintNode(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    RoundBox(image, Shrunk(r, 1), Plum, White, std::min(r.Width, r.Height) / 3);
}

void PaintNo(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const int f = std::max(s.Frame, 0);
    for (int k = 4; k < r.Width - 4; ++k) {
        image.Fill({r.X + k, r.Y + k + (f % 2), 2, 2}, Red);
        image.Fill({r.X + r.Width - 1 - k, r.Y + k + (f % 2), 2, 2}, Red);
    }
}

void PaintStar(Image& image, const PlaceholderSprite& s, const SymbolBook& symbols) {
    DrawSymbol(image, s.Bounds, symbols.Get("star"), s.Name == "*" ? Palette{Grey, White, Plum} : symbols.Colors("gold"));
}

// The achievement toast: its frame pieces; the icon shows through the clear left end.
void PaintToast(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    image.Fill({r.X, r.Y, r.Width, 2}, Orange);
    image.Fill({r.X, r.Bottom() - 2, r.Width, 2}, Orange);
    if (s.Name == "TOAST") image.Fill({r.X, r.Y + 2, r.Width, r.Height - 4}, Ink);
}

// The upgrade icons: a seeded mark per upgrade, in three looks (plain, lit, chosen).
void PaintUpgrade(Image& image, const PlaceholderSprite& s, const SymbolBook& symbols) {
    const Rectangle& r = s.Bounds;
    const int look = std::max(s.Frame, 0);
    RoundBox(image, Shrunk(r, 1), Plum, look == 0 ? Wine : look == 1 ? Orange : White, 4);
    SeededIcon(image, Shrunk(r, 5), s.Name, symbols.Colors(look == 2 ? "gold" : "drone"));
}

void PaintAuraCursed(Image& image, const PlaceholderSprite& s) {
    const Rectangle& r = s.Bounds;
    const int f = std::max(s.Frame, 0);
    Dice dice(Hash("AURA" + std::to_string(f)));
    for (int k = 0; k < 40; ++k) {
        const int x = r.X + 4 + dice.Below(r.Width - 8), y = r.Bottom() - 2 - (dice.Below(r.Height) + 3 * f) % (r.Height - 1);
        image.Fill({x, y, 1 + k % 2, 2}, k % 3 ? Green : Teal);
    }
}

// The tooltip's symbols by frame: the corner mark as the box opens, the weapon's magazine, reload and "bullets
// per reload" (the HUD shows that one after its reload count too), its speed and the speed bar the game tints, and
// the three rarities.
void PaintTooltipIcon(Image& image, const PlaceholderSprite& s, const SymbolBook& symbols) {
    static constexpr std::array<std::array<const char*, 2>, 11> icons{{
        {"tip corner small", "gold"}, {"tip corner half", "gold"}, {"tip corner", "gold"},
        {"tip magazine", "ammo"}, {"tip reload", "reload"}, {"tip per reload", "ammo"}, {"tip speed", "stun"},
        {"tip speed bar", "tinted"}, {"tip one star", "plain"}, {"tip two stars", "shield"},
        {"tip three stars", "gold"},
    }};
    if (s.Frame < 0 || s.Frame >= int(icons.size())) return;
    const auto& [symbol, palette] = icons[size_t(s.Frame)];
    DrawSymbol(image, s.Bounds, symbols.Get(symbol), symbols.Colors(palette));
}

}  // namespace

void AddDropArt(ArtBook& book, const InterfaceSymbols& symbols) {
    auto drops = [&](const std::string& name, SpritePainter p) { book.Add("common_3:" + name, std::move(p)); };
    auto exact = [&](const std::string& name, SpritePainter p) { book.AddExact("common_3:" + name, std::move(p)); };
    constexpr std::array<const char*, 52> items{
        "PLUS1HP", "PLUS2HP", "PLUS3HP", "MAX1HP", "MAX2HP", "SHIELD1", "SHIELD2", "PLUS1HPFULLAMMO",
        "PLUSAPMAXAMMO", "PLUSBPMAXAMMO", "PLUSAPMAXAMMO1MAXHP", "PLUSBPMAXAMMO2MAXHP", "PLUSASUPERSLASH",
        "PLUSBSUPERSLASH", "MINUSAPRELOAD", "MINUSBPRELOAD", "MINUSAPSUPERRELOAD", "MINUSBPSUPERRELOAD", "FULLRELOAD",
        "COMBOPLUS", "PLUSAPSWORDDAMAGE", "PLUSBPSWORDDAMAGE", "PLUSAPDRONEDAMAGE", "PLUSBPDRONEDAMAGE",
        "PLUSAPSTUNDAMAGE", "PLUSBPSTUNDAMAGE", "REVEALFULLMAP", "REVEALBOSSPOSITION", "REVEALRANDOM",
        "SUPERINSTANTRELOAD", "SHIELDCOMBO1", "SHIELDCOMBO2", "CUCUMBER", "KEY", "COMPUTERLOG", "COMPUTER",
        "PLUSBPMAXAMMOBPRELOAD", "PLUSBPDRONEDAMAGEBPRELOAD", "PLUSBPDRONEDAMAGEBPSWORDDAMAGE",
        "PLUSBPSTUNDAMAGEBPSWORDDAMAGE", "MINUSBPSUPERRELOADBPRELOAD", "MINUSBPSUPERRELOADBPSTUNDAMAGE",
        "MAXHP2SHIELD1", "BLEEDING MOD", "PHASING MOD", "BANISHING MOD", "STUNNING MOD", "PIERCING MOD",
        "BOUNCING MOD", "TRANQUILIZING MOD", "UNSETTLING MOD", "ADD MOD SLOT",
    };
    constexpr std::array<const char*, 21> weapons{
        "BASIC SHOTGUN", "STRAIGHT SHOTGUN", "DOUBLE SHOTGUN", "SURGE SHOTGUN", "MACHINE GUN", "MINIGUN",
        "TRIPLE MACHINE GUN", "DOUBLE MINIGUN", "PULSE LASER", "HEAVY LASER", "RAPID LASER", "DOUBLE HEAVY LASER",
        "ROCKET LAUNCHER", "MINI NUKE", "MULTI LAUNCHER", "DOUBLE HEAVY ROCKET", "BASIC REVOLVER", "MASTER REVOLVER",
        "DOUBLE GUN", "ASSAULT RIFLE", "PIZZA GUN",
    };
    constexpr std::array<const char*, 13> kinds{
        "HEALTH", "BLAST", "SLASH", "HEALTH BLAST", "UTILITY", "SMASH", "BLAST BLAST", "BLAST SLASH", "SMASH SLASH",
        "SLASH SLASH", "HEALTH UTILITY", "MOD", "WEAPON",
    };
    for (const char* item : items)
        drops(item, [symbols, base = std::string(item)](Image& i, const PlaceholderSprite& s) { PaintItem(i, s, base, *symbols); });
    for (const char* weapon : weapons)
        drops(weapon, [base = std::string(weapon)](Image& i, const PlaceholderSprite& s) { PaintWeapon(i, s, base); });
    for (const char* kind : kinds)
        drops(kind, [base = std::string(kind)](Image& i, const PlaceholderSprite& s) { PaintAura(i, s, base); });
    for (const char* n : {"WEAPON BG", "GLITCH"}) drops(n, PaintWeaponBack);
    exact("TIP", [symbols](Image& i, const PlaceholderSprite& s) { PaintTooltipIcon(i, s, *symbols); });
    exact("RECYCLE", SymbolPainter(symbols, "reload", "reload"));
    for (const char* n : {"LOCKED", "FREE", "BLEED", "PHASE", "BANISH", "STUN", "PIERCE", "BOUNCE", "TRANQ", "UNSETTLE",
                          "MOD BORDER"})
        exact(n, [symbols](Image& i, const PlaceholderSprite& s) { PaintMod(i, s, *symbols); });
    for (const char* glyph : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "X", "<", ">", "+", "-"})
        exact(glyph, Letters(glyph));
    // The skill tree's counter: its symbol, and its cash-in sparkles kept off their last column, which the next
    // frame along begins with.
    exact("SKILL POINT", [](Image& i, const PlaceholderSprite& s) { PaintSkillPoint(i, s.Bounds); });
    exact("CASH", [](Image& i, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        PaintSparkle(i, {r.X, r.Y, r.Width - 1, r.Height}, s.Frame, Orange);
    });
    exact("UP", SymbolPainter(symbols, "plus", "gold"));
    drops("UPGRADE ", [symbols](Image& i, const PlaceholderSprite& s) { PaintUpgrade(i, s, *symbols); });
    exact("AURA", PaintAuraCursed);
    for (const char* n : {"STAR", "*"}) exact(n, [symbols](Image& i, const PlaceholderSprite& s) { PaintStar(i, s, *symbols); });
    for (const char* n : {"TOP", "BOTTOM", "LINE4", "LINE4 LIT", "LINE5", "LINE5 LIT", "STEM", "STEM ON", "TRUNK", "ROOTS"})
        exact(n, PaintRootsPiece);
    for (const char* n : {"NODE", "TRUNK NODE"}) exact(n, PaintNode);
    exact("NO", PaintNo);
    constexpr std::array<std::array<const char*, 3>, 11> roots{{
        {"W6", "quill", "drone"}, {"DIFF", "bolt", "health"}, {"GOLD", "coin", "gold"}, {"FOE", "eye", "health"},
        {"ROOMS", "key", "map"}, {"MAXHP", "heart", "health"}, {"HEAL", "plus", "reload"}, {"DMG", "sword", "blade"},
        {"WAVE", "star", "shield"}, {"TRAP", "bolt", "stun"}, {"FLOOR", "chip", "map"},
    }};
    for (const auto& [name, symbol, palette] : roots) {
        exact(name, SymbolPainter(symbols, symbol, "plain"));
        exact(std::string(name) + " ON", SymbolPainter(symbols, symbol, palette));
        exact(std::string(name) + " !", SymbolPainter(symbols, symbol, "gold", true));
    }
    exact("ACH", Seeded(symbols, "gold"));
    exact("ACH OFF", Seeded(symbols, "plain"));
    for (const char* n : {"T", "TOAST"}) exact(n, PaintToast);
}

}  // namespace qv::tools

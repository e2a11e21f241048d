#include "screens/CreditsManager.h"

#include <array>

#include "app/Randomizer.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextureManager.h"
#include "platform/ContentManager.h"
#include "platform/Graphics.h"
#include "screens/FontCredits.h"
#include "state/UserPreferences.h"

namespace qv {

namespace {

constexpr int CanvasWidth = 480, CanvasHeight = 270;

constexpr CreditsElement Title(int gap) {
    return {CreditsElementKind::TitleImage, {}, {}, {}, CreditsElement::Centred, gap};
}
constexpr CreditsElement Picture(Rectangle source, int gap, int x = CreditsElement::Centred) {
    return {CreditsElementKind::Image, {}, {}, source, x, gap};
}
constexpr CreditsElement Line(std::string_view text, int gap) {
    return {CreditsElementKind::Line, text, {}, {}, CreditsElement::Centred, gap};
}
constexpr CreditsElement Line(GameplayString text, int gap) {
    return {CreditsElementKind::Line, {}, {}, {}, CreditsElement::Centred, gap, false, text};
}
constexpr CreditsElement Row(GameplayString party, GameplayString role, int gap) {
    return {CreditsElementKind::Row, {}, {}, {}, CreditsElement::Centred, gap, false, party, role};
}
using G = GameplayString;

// The roll from top to bottom. Section headers, group lines and single lines are centred; rows pair the
// credited party with what they did. The team is credited by role; the software listed is what this program and
// its tests are built with, each under its own licence. The fonts come from the content (Content/FontCredits),
// which the content build makes from the fonts it paints the game's text from, so none can be left out here.
constexpr auto RollTable = std::to_array<CreditsElement>({
    Title(5),
    Picture(CreditsManager::SeparatorSource, 15),
    Line(G::Credits_TEAM, 15),
    Picture(CreditsManager::TeamPictureSources[0], CreditsElement::SameLine, 240),
    Picture(CreditsManager::TeamPictureSources[1], 15, 81),
    Row(G::Credits_LEAD, G::Credits_LEAD_ROLE, 5),  // these first two trade places at every showing
    Row(G::Credits_ENGINEERS, G::Credits_CODE, 5),
    Row(G::Credits_ENGINEERS, G::Credits_ART, 5),
    Row(G::Credits_ENGINEERS, G::Credits_STORY, 5),
    Row(G::Credits_TRANSLATORS, G::Credits_LANGUAGES, 15),

    Line(G::Credits_SOFTWARE, 15),
    Line("SDL2 (zlib License)", 5),
    Line("libepoxy (MIT License)", 5),
    Line("zlib (zlib License)", 5),
    Line("LZ4 (BSD 2-Clause License)", 5),
    Line("stb (public domain / MIT License)", 5),
    Line("JSON for Modern C++ by Niels Lohmann (MIT License)", 5),
    Line("FreeType (FreeType License)", 5),
    Line("libcurl (curl License)", 5),
    Line("OpenSSL libcrypto (Apache License 2.0)", 5),
    Line("GoogleTest (BSD 3-Clause License)", 5),
    Line("Google Benchmark (Apache License 2.0)", 5),
    Line("Easing equations by Robert Penner (BSD 3-Clause License)", 15),

    Line(G::Credits_FONTS, 15),
    // Here the content's font credits, each font's name over its licence.

    Line(G::Credits_THANKS, 65),
    Line(G::Credits_CUCUMBERS1, 0),
    Line(G::Credits_CUCUMBERS2, 0),
});

// The first two core-team rows, which trade places (texts only; the slots keep their spacing).
constexpr size_t PingFirst = 5;
static_assert(RollTable[PingFirst].Kind == CreditsElementKind::Row &&
              RollTable[PingFirst + 1].Kind == CreditsElementKind::Row);
// The fonts follow their heading.
constexpr size_t FontsAfter = [] {
    for (size_t i = 0; i < RollTable.size(); ++i)
        if (RollTable[i].LeftKey == G::Credits_FONTS) return i + 1;
    return RollTable.size();
}();
static_assert(FontsAfter < RollTable.size() && FontsAfter > PingFirst + 1);
constexpr int FontGap = 5, LastFontGap = 35;

struct Placed {
    const CreditsElement& Element;  // its texts (swapped for the first two core-team rows)
    std::string_view Left, Right;   // its texts in the current language
    int Top;                        // roll position
    int Height;                     // measured text height, truncated; the picture's height
    int LeftWidth;                  // measured width of the text (a row's left text)
};

std::string_view Translated(std::string_view fixed, GameplayString key) {
    if (key == CreditsElement::Untranslated) return fixed;
    return Localization::Instance()[key];
}

Rectangle TitleSource() {
    size_t language = size_t(UserPreferences::Instance().Language());
    if (language >= size_t(Language::Count)) language = size_t(Language::EN);
    return TextureManager::Instance().StaticText()[language][size_t(StaticTextType::Credits)];
}

Rectangle TitleInk() {
    size_t language = size_t(UserPreferences::Instance().Language());
    if (language >= size_t(Language::Count)) language = size_t(Language::EN);
    return TextureManager::Instance().LabelInk(Language(language), StaticTextType::Credits);
}

}  // namespace

std::string_view CreditsElement::LeftText() const { return Translated(Left, LeftKey); }
std::string_view CreditsElement::RightText() const { return Translated(Right, RightKey); }

std::span<const CreditsElement> CreditsManager::Roll() const { return _roll; }

void CreditsManager::LoadFontCredits(const std::filesystem::path& contentRoot) {
    std::vector<FontCredit> credits = ReadFontCredits(contentRoot);
    std::vector<CreditsElement> roll(RollTable.begin(), RollTable.begin() + FontsAfter);
    _fontTexts.clear();
    for (const FontCredit& c : credits) {
        _fontTexts.push_back(c.Font);
        _fontTexts.push_back(c.Licence.empty() ? std::string() : "(" + c.Licence + ")");
    }
    // The roll's texts point into _fontTexts, which is not touched again until the next load.
    for (size_t i = 0; i < credits.size(); ++i) {
        const bool last = i + 1 == credits.size();
        roll.push_back(Line(_fontTexts[2 * i], 0));
        roll.push_back(credits[i].LicenceKey == FontCredit::NoKey ? Line(_fontTexts[2 * i + 1], last ? LastFontGap : FontGap)
                                                                 : Line(credits[i].LicenceKey, last ? LastFontGap : FontGap));
    }
    roll.insert(roll.end(), RollTable.begin() + FontsAfter, RollTable.end());
    _roll = std::move(roll);
}

CreditsManager& CreditsManager::Instance() {
    static CreditsManager instance(Randomizer::Instance().NextFloat() < 0.5f);
    return instance;
}

CreditsManager::CreditsManager(bool creditsPing, FontSource font)
    : _font(std::move(font)), _creditsPing(creditsPing), _whitePixel(TextureManager::TitleWhitePixel()),
      _roll(RollTable.begin(), RollTable.end()) {}

const BMFont* CreditsManager::Font() const { return _font ? _font() : TextureManager::Instance().Font(); }

void CreditsManager::Reset(bool ending) {
    _creditsPing = !_creditsPing;
    _creditsScrolling = ending ? EndingStartScrolling : TitleStartScrolling;
    _currentCreditsTime = 0;
    _hasFinished = false;
    _isEnding = ending;
}

void CreditsManager::Load() {
    TextureManager::Instance().LoadTexture(_textureId, TextureType::Common);
    LoadFontCredits(ContentManager::TitleDirectory() / "Content");
}

// The step that reaches the still second scrolls by its whole length.
void CreditsManager::Update(float gameTime) {
    _currentCreditsTime += gameTime;
    if (_currentCreditsTime < _timeBeforeScrolling) return;
    _currentCreditsTime = _timeBeforeScrolling;
    _creditsScrolling -= gameTime * _creditsScrollSpeed;
    if (_creditsScrolling <= -float(RollEnd())) {
        _creditsScrolling = RestartScrolling;
        _hasFinished = true;
    }
}

// Lays the roll out from its top, visiting every element with its roll position; returns the roll position
// just below the last element.
template <class Visit> int CreditsManager::Walk(const BMFont* font, Visit&& visit) const {
    int y = RollTop;
    int last = y;
    for (size_t i = 0; i < _roll.size(); ++i) {
        const CreditsElement& slot = _roll[i];
        size_t shown = i;
        if (_creditsPing && i == PingFirst) shown = PingFirst + 1;
        if (_creditsPing && i == PingFirst + 1) shown = PingFirst;
        const CreditsElement& element = _roll[shown];
        const std::string_view left = element.LeftText(), right = element.RightText();
        int height = 0, width = 0;
        switch (element.Kind) {
            case CreditsElementKind::TitleImage: height = TitleSource().Height; break;
            case CreditsElementKind::Image: height = element.Source.Height; break;
            case CreditsElementKind::Line:
            case CreditsElementKind::Row:
                if (font) {
                    const Vector2 size = font->MeasureString(left, {0, 0}, 0, 0, false, 1);
                    width = int(size.X);
                    height = int(size.Y);
                }
                break;
        }
        visit(Placed{element, left, right, y, height, width});
        last = y + height;
        if (slot.Gap != CreditsElement::SameLine) y += height + slot.Gap;
    }
    return last;
}

int CreditsManager::RollEnd() const {
    return Walk(Font(), [](const Placed&) {});
}

void CreditsManager::Draw(SpriteBatch& spriteBatch) {
    const TextureManager& textures = TextureManager::Instance();
    const Texture2D* texture = textures.Get(_textureId, TextureType::Common);
    const BMFont* font = Font();
    if (!_isEnding && texture)
        spriteBatch.Draw(*texture, Rectangle(0, 0, CanvasWidth, CanvasHeight), _whitePixel,
                         TextureManager::BackgroundColor() * 0.8f);
    const int scroll = int(_creditsScrolling);
    auto text = [&](std::string_view s, float x, int top, Color color) {
        font->DrawString(spriteBatch, s, Vector2(x, float(top)), color, {0, 0}, TextAlignment::Left, -1, 0, 1);
    };
    Walk(font, [&](const Placed& p) {
        const int top = p.Top + scroll;
        if (top + p.Height < 0 || top > CanvasHeight) return;  // measured and stepped over, not drawn
        const CreditsElement& e = p.Element;
        switch (e.Kind) {
            case CreditsElementKind::TitleImage:
            case CreditsElementKind::Image: {
                if (!texture) return;
                const Rectangle source = e.Kind == CreditsElementKind::TitleImage ? TitleSource() : e.Source;
                // The title's word is centred, not its picture: a short word leaves most of its picture empty.
                const Rectangle ink = e.Kind == CreditsElementKind::TitleImage ? TitleInk() : source;
                const int x = e.X == CreditsElement::Centred ? (CanvasWidth - ink.Width) / 2 - (ink.X - source.X) : e.X;
                const Color tint = e.Kind == CreditsElementKind::TitleImage ? _nameColor : Color::White();
                spriteBatch.Draw(*texture, Rectangle(x, top, source.Width, source.Height), source, tint);
                break;
            }
            case CreditsElementKind::Line:
                if (!font) return;
                text(p.Left, float(int(float(CanvasWidth - p.LeftWidth) * 0.5f)), top,
                     e.RoleColour ? RoleColor : _nameColor);
                break;
            case CreditsElementKind::Row: {
                if (!font) return;
                const float centred = float(CanvasWidth - p.LeftWidth) * 0.5f;
                text(p.Left, float(int(centred - float(p.LeftWidth) * 0.5f - 2)), top, _nameColor);
                text(p.Right, float(int(centred + float(p.LeftWidth) * 0.5f + 3)), top, RoleColor);
                break;
            }
        }
    });
}

}  // namespace qv

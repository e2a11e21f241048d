#include "screens/CreditsManager.h"

#include <array>

#include "app/Randomizer.h"
#include "gfx/BMFont.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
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
constexpr CreditsElement RoleLine(std::string_view text, int gap) {
    return {CreditsElementKind::Line, text, {}, {}, CreditsElement::Centred, gap, true};
}
constexpr CreditsElement Row(std::string_view party, std::string_view role, int gap) {
    return {CreditsElementKind::Row, party, role, {}, CreditsElement::Centred, gap};
}

// The roll from top to bottom. Section headers, group lines and single lines are centred; rows pair the
// credited party with what they did. The software and fonts listed are the ones this program is built with.
constexpr auto RollTable = std::to_array<CreditsElement>({
    Title(5),
    Picture(CreditsManager::SeparatorSource, 15),
    Line("- CORE DEV TEAM -", 15),
    Picture(CreditsManager::TeamPictureSources[0], CreditsElement::SameLine, 240),
    Picture(CreditsManager::TeamPictureSources[1], 15, 81),
    Row("Jules Jarrow", "Creative Director", 5),  // these first two trade places at every showing
    Row("Teo Ravensworth", "Lead Programmer", 5),
    Row("Lune Eastholm", "Art Director", 5),
    Row("Nico Glenroe", "Game Designer", 5),
    Row("Orin Nightingale", "Gameplay Programmer", 5),
    Row("Perrin Lowry", "Level Designer", 5),
    Row("Joaquin Northcote", "Animator", 5),
    Row("Nadia Fairbrook", "Illustrator", 5),
    Row("Zev Corrigan", "Composer", 5),
    Row("Alba Pellham", "Sound Designer", 5),
    Row("Fenn Lockhart", "Writer", 5),
    Row("Yuna Dunmere", "Producer", 15),

    Line("- TRAILERS -", 15),
    Line("Lanternfish Studio", 5),
    Row("Sunniva Hartwell", "Trailer Director", 15),
    Line("Pale Harbor Films", 5),
    Row("Wendel Quill", "Editor", 5),
    Row("Dagny Nightingale", "Motion Designer", 5),
    Row("Perrin Merriweather", "Colourist", 5),
    Row("Viggo Blackwood", "Sound Mix", 15),

    Line("- PUBLISHING -", 15),
    Line("Brenmoor Games", 5),
    Row("Lune Oakenfold", "Chief Executive", 5),
    Row("Oskar Lockhart", "Head of Publishing", 5),
    Row("Lior Stillwater", "Executive Producer", 5),
    Row("Wren Jarrow", "Producer", 5),
    Row("Ottilie Hartwell", "Associate Producer", 5),
    Row("Tamsin Thornbury", "Business Development", 5),
    Row("Roald Foxley", "Brand Manager", 5),
    Row("Konrad Larkspur", "Community Manager", 5),
    Row("Hollis Nightingale", "Community Manager", 5),
    Row("Tamsin Quill", "Social Media", 5),
    Row("Soren Yarrow", "Marketing Artist", 5),
    Row("Greta Lockhart", "Video Editor", 5),
    Row("Alba Merriweather", "QA Manager", 5),
    Row("Perrin Penrose", "QA Lead", 5),
    Row("Ulric Holloway", "QA Tester", 5),
    Row("Konrad Kingsley", "QA Tester", 5),
    Row("Yuna Coldwell", "QA Tester", 5),
    Row("Ida Fenwick", "QA Tester", 5),
    Row("Viggo Moss", "Release Manager", 5),
    Row("Carys Yarrow", "Platform Relations", 5),
    Row("Gwen Pellham", "Legal", 5),
    Row("Rhea Umber", "Finance", 5),
    Row("Zora Fairbrook", "Localization Manager", 5),
    Row("Maren Holloway", "Operations", 15),
    Line("Northwind Interactive", 5),
    Row("Lena Wexford", "Publishing Director", 5),
    Row("Bastien Stillwater", "Producer", 5),
    Row("Anselm Eastholm", "Marketing Lead", 5),
    Row("Jory Inglewood", "Marketing", 5),
    Row("Wren Kestrel", "Events", 5),
    Row("Lena Jarrow", "Partnerships", 5),
    Row("Hana Corrigan", "QA Lead", 5),
    Row("Oskar Sutherland", "QA Tester", 15),

    Line("- PR & MARKETING -", 15),
    Line("Signal & Ember PR", 5),
    Row("Dario Birchall", "Account Director", 5),
    Row("Roald Merriweather", "PR Manager", 5),
    Row("Ida Vance", "PR Manager", 5),
    Row("Liesl Whitlock", "Media Relations", 5),
    Row("Ysolde Holloway", "Creator Relations", 15),
    Line("Wildcard Agency", 5),
    Row("Viggo Elmsworth", "Creative Lead", 5),
    Row("Carys Eastholm", "Copywriter", 15),

    Line("- LOCALIZATION -", 15),
    Line("Polyglot Forge", 5),
    Row("Fenn Redfern", "Project Manager", 5),
    Row("Fleur Umber", "French", 5),
    Row("Ivo Eastholm", "French", 5),
    Row("Perrin Wexford", "Italian", 5),
    Row("Hugo Ravensworth", "Italian", 5),
    Row("Tamsin Tanglewood", "German", 5),
    Row("Sela Jessop", "German", 5),
    Row("Ivo Whitlock", "Spanish", 5),
    Row("Ilse Fenwick", "Spanish", 5),
    Row("Nora Kestrel", "Russian", 5),
    Row("Brielle Hartwell", "Russian", 5),
    Row("Isolde Dunmere", "Brazilian Portuguese", 5),
    Row("Vera Coldwell", "Brazilian Portuguese", 5),
    Row("Esme Ivesdale", "Polish", 5),
    Row("Zora Blackwood", "Polish", 15),
    Line("Eastern Script Studio", 5),
    Row("Teo Lowry", "Simplified Chinese", 5),
    Row("Isolde Fairbrook", "Simplified Chinese", 5),
    Row("Pavel Everly", "Traditional Chinese", 5),
    Row("Una Lockhart", "Traditional Chinese", 15),
    Line("Harbour Lights Localization", 5),
    Row("Dov Jessop", "Japanese", 5),
    Row("Lior Foxley", "Japanese", 5),
    Row("Zev Ingram", "Korean", 5),
    Row("Petra Redfern", "Korean", 15),

    Line("- OPEN-SOURCE SOFTWARE -", 15),
    Line("SDL2 (zlib License)", 5),
    Line("OpenGL through libepoxy (MIT License)", 5),
    Line("zlib (zlib License)", 5),
    Line("stb (MIT License)", 5),
    Line("LZ4 (BSD 2-Clause License)", 5),
    Line("FreeType (FreeType License)", 5),
    Line("JSON for Modern C++ by Niels Lohmann (MIT License)", 5),
    Line("libcurl (curl License)", 5),
    Line("OpenSSL (Apache License 2.0)", 5),
    Line("GoogleTest (BSD 3-Clause License)", 5),
    Line("Easing equations by Robert Penner (BSD License)", 5),
    Line("DejaVu fonts (Bitstream Vera License)", 5),
    Line("misc-fixed font of X.Org (public domain)", 5),
    Line("WenQuanYi Micro Hei font (Apache License 2.0)", 15),

    Line("- SPECIAL THANKS -", 15),
    Row("Wren Whitlock", "Early Feedback", 5),
    Row("Konrad Jessop", "Playtesting", 5),
    Row("Ravi Oakenfold", "Playtesting", 5),
    Row("Nils Fairbrook", "Accessibility Advice", 15),
    Row("Quinn Jarrow", "Moral Support", 15),

    Line("- OUR HEROES -", 15),
    Row("Our families", "Love and patience", 15),
    Row("Our friends", "Endless support", 5),
    Row("Our pets", "Keyboard walks", 35),

    Line("To all the Alpha testers", 5),
    Line("and the Preview group <3", 35),
    Line("And you! <3", 65),
    Line("Quillvane is dedicated to Ruskfeld", 0),
    RoleLine("1908 - 2020", 65),
    Line("No cucumbers were harmed during", 0),
    Line("the making of Quillvane, we swear.", 0),
});

// The first two core-team rows, which trade places (texts only; the slots keep their spacing).
constexpr size_t PingFirst = 5;
static_assert(RollTable[PingFirst].Kind == CreditsElementKind::Row &&
              RollTable[PingFirst + 1].Kind == CreditsElementKind::Row);

struct Placed {
    const CreditsElement& Element;  // its texts (swapped for the first two core-team rows)
    int Top;                        // roll position
    int Height;                     // measured text height, truncated; the picture's height
    int LeftWidth;                  // measured width of the text (a row's left text)
};

Rectangle TitleSource() {
    size_t language = size_t(UserPreferences::Instance().Language());
    if (language >= size_t(Language::Count)) language = size_t(Language::EN);
    return TextureManager::Instance().StaticText()[language][size_t(StaticTextType::Credits)];
}

}  // namespace

std::span<const CreditsElement> CreditsManager::Roll() { return RollTable; }

CreditsManager& CreditsManager::Instance() {
    static CreditsManager instance(Randomizer::Instance().NextFloat() < 0.5f);
    return instance;
}

CreditsManager::CreditsManager(bool creditsPing, FontSource font)
    : _font(std::move(font)), _creditsPing(creditsPing), _whitePixel(TextureManager::TitleWhitePixel()) {}

const BMFont* CreditsManager::Font() const { return _font ? _font() : TextureManager::Instance().Font(); }

void CreditsManager::Reset(bool ending) {
    _creditsPing = !_creditsPing;
    _creditsScrolling = ending ? EndingStartScrolling : TitleStartScrolling;
    _currentCreditsTime = 0;
    _hasFinished = false;
    _isEnding = ending;
}

void CreditsManager::Load() { TextureManager::Instance().LoadTexture(_textureId, TextureType::Common); }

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
    for (size_t i = 0; i < RollTable.size(); ++i) {
        const CreditsElement& slot = RollTable[i];
        size_t shown = i;
        if (_creditsPing && i == PingFirst) shown = PingFirst + 1;
        if (_creditsPing && i == PingFirst + 1) shown = PingFirst;
        const CreditsElement& element = RollTable[shown];
        int height = 0, width = 0;
        switch (element.Kind) {
            case CreditsElementKind::TitleImage: height = TitleSource().Height; break;
            case CreditsElementKind::Image: height = element.Source.Height; break;
            case CreditsElementKind::Line:
            case CreditsElementKind::Row:
                if (font) {
                    const Vector2 size = font->MeasureString(element.Left, {0, 0}, 0, 0, false, 1);
                    width = int(size.X);
                    height = int(size.Y);
                }
                break;
        }
        visit(Placed{element, y, height, width});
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
                const int x = e.X == CreditsElement::Centred ? (CanvasWidth - source.Width) / 2 : e.X;
                const Color tint = e.Kind == CreditsElementKind::TitleImage ? _nameColor : Color::White();
                spriteBatch.Draw(*texture, Rectangle(x, top, source.Width, source.Height), source, tint);
                break;
            }
            case CreditsElementKind::Line:
                if (!font) return;
                text(e.Left, float(int(float(CanvasWidth - p.LeftWidth) * 0.5f)), top,
                     e.RoleColour ? RoleColor : _nameColor);
                break;
            case CreditsElementKind::Row: {
                if (!font) return;
                const float centred = float(CanvasWidth - p.LeftWidth) * 0.5f;
                text(e.Left, float(int(centred - float(p.LeftWidth) * 0.5f - 2)), top, _nameColor);
                text(e.Right, float(int(centred + float(p.LeftWidth) * 0.5f + 3)), top, RoleColor);
                break;
            }
        }
    });
}

}  // namespace qv

// The credits: one roll of text lines and pictures scrolling up over the canvas. From the title screen it
// stands still for a second over a dimmed backdrop, then scrolls and starts again from below each time its
// last line has left the top edge, until the player closes it; after an ending it enters from below over the
// ending's last picture and reports when its last line has gone. The roll's length is measured with the font
// in use, so a taller or shorter font neither cuts the roll short nor pads its end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/StringKeys.h"
#include "platform/MathTypes.h"

namespace qv {

class BMFont;
class SpriteBatch;

enum class CreditsElementKind : uint8_t {
    TitleImage,  // the word "Credits" of the current language, centred, in the name colour
    Image,       // a picture of the credits' texture at its own size, white
    Line,        // one centred text
    Row,         // the credited party right-aligned against the centre, its role from just right of it
};

struct CreditsElement {
    static constexpr int Centred = -1;
    static constexpr int SameLine = -1000;  // as a gap: the next element starts at the same y
    static constexpr GameplayString Untranslated = GameplayString::Count;

    CreditsElementKind Kind;
    std::string_view Left;   // Line: the text; Row: the credited party
    std::string_view Right;  // Row: the role or a note
    Rectangle Source;        // Image
    int X = Centred;         // Image: left edge, or centred
    int Gap = 0;             // after the element the cursor moves by its height plus this
    bool RoleColour = false; // Line: in the role colour instead of the name colour
    // Headings, roles and the closing lines are written in the player's language: their keys in the string
    // tables, which stand in for Left and Right.
    GameplayString LeftKey = Untranslated;
    GameplayString RightKey = Untranslated;

    std::string_view LeftText() const;   // in the current language
    std::string_view RightText() const;
};

class CreditsManager {
public:
    static constexpr int _textureId = 2;                  // common texture of every picture of the roll
    static constexpr float _timeBeforeScrolling = 1.0f;   // seconds the roll stands still after a reset
    static constexpr float _creditsScrollSpeed = 24.0f;   // canvas pixels per second
    static constexpr float TitleStartScrolling = 0;       // from the title the first picture shows at once
    static constexpr float EndingStartScrolling = 270;    // after an ending the roll enters from below
    static constexpr float RestartScrolling = 250;        // after the end: the first element just below the edge
    static constexpr int RollTop = 30;                    // roll position of the first element
    static constexpr Color NameColor{255, 173, 59, 255};
    // Light enough to read on the veil over the title.
    static constexpr Color RoleColor{213, 93, 100, 255};
    static constexpr Rectangle SeparatorSource{1536, 1840, 284, 2};
    static constexpr Rectangle TeamPictureSources[2]{{1536, 1856, 159, 89}, {1712, 1856, 159, 89}};

    // The font the roll is measured and written with; by default the one the preferences ask for.
    using FontSource = std::function<const BMFont*()>;

    static CreditsManager& Instance();  // first order of the core team drawn at random
    explicit CreditsManager(bool creditsPing, FontSource font = {});
    CreditsManager(const CreditsManager&) = delete;  // the roll's font lines point into its own texts
    CreditsManager& operator=(const CreditsManager&) = delete;

    // Flips the order of the first two core-team rows and puts the roll at its start, still for a second:
    // scroll 0 from the title, 270 (below the screen, no backdrop) after an ending.
    void Reset(bool ending);
    void Load();  // the credits' texture and the fonts the roll names (LoadFontCredits of the game's Content)
    // Puts the fonts of <contentRoot>/FontCredits under the roll's fonts heading, each name over its licence;
    // throws naming the file when it is missing or damaged. Until then the roll names no font.
    void LoadFontCredits(const std::filesystem::path& contentRoot);
    void Update(float gameTime);
    bool HasFinished() const { return _hasFinished; }  // the roll passed its end at least once since Reset
    void Draw(SpriteBatch& spriteBatch);

    // Roll position just below the last line, with the font in use (texts count 0 high without a font):
    // the roll has passed its end once the scroll reaches minus this.
    int RollEnd() const;
    float Scrolling() const { return _creditsScrolling; }
    bool CreditsPing() const { return _creditsPing; }
    bool IsEnding() const { return _isEnding; }
    std::span<const CreditsElement> Roll() const;

private:
    template <class Visit> int Walk(const BMFont* font, Visit&& visit) const;

    const BMFont* Font() const;

    FontSource _font;
    bool _creditsPing;
    float _creditsScrolling = 0;
    float _currentCreditsTime = 0;
    bool _hasFinished = false;
    bool _isEnding = false;
    Rectangle _whitePixel;
    Color _nameColor = NameColor;
    std::vector<std::string> _fontTexts;  // each font's name and its licence's name ("" when said in words)
    std::vector<CreditsElement> _roll;
};

}  // namespace qv

// The open skill tree over the hub: a veil, the title, the branches lit up to the last owned node, the 29 nodes
// with their state, price and flashes, the selected skill's demonstration clip, the skill-point counter, the
// selected skill's plate, icon, price and description, the share of the tree owned, and the back prompt. It
// reads what UpdateSkillUI advances and writes back only whether the pointer rests on the back prompt.
#include <algorithm>
#include <string>

#include "app/MathHelper.h"
#include "app/ScreenShaker.h"
#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/Localization.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "ui/StaticTextType.h"
#include "ui/UIManager.h"

namespace qv {

namespace {
// The completion red as words on the navy: the plate edges keep the deeper red, the words take one that reads.
Color CompletionInk() { return ReadableOn(UIManager::_skillCompletionColor, TextureManager::BackgroundColor()); }
}  // namespace

namespace {

using A = SkillTreeAtlas;

constexpr int CanvasWidth = 480, CanvasHeight = 270;
constexpr int LabelRowHeight = 32, LabelBaseline = 1035, ChtLabelRow = 23;
// The selected skill's texts start clear of the big icon's frame (x 7 to 71): the plate runs out from behind the
// frame, its name and the description beside it, a few pixels off the frame's edge.
constexpr int BigFrameX = 7, BigFrameY = 182;
constexpr int PlateX = 52, NameX = 76, DescriptionX = 74;

Point Truncated(Vector2 v) { return {int(v.X), int(v.Y)}; }

SkillType SkillAt(int slot) { return GameSettings::Instance().SkillOrder()[size_t(slot)]; }
int BitOf(SkillType skill) { return MathHelper::HighestBit(uint32_t(skill)); }

struct BranchLine {
    int Dark, Lit;
    Point Position;
    bool Mirrored;
};
constexpr std::array<BranchLine, 6> BranchLines{{
    {2, 3, {96, 154}, true}, {2, 3, {238, 139}, false}, {4, 5, {80, 124}, true},
    {4, 5, {238, 109}, false}, {2, 3, {96, 94}, true}, {2, 3, {238, 79}, false},
}};

}  // namespace

void UIManager::DrawSkillUI(SpriteBatch& sb) {
    const Texture2D* tree = _links.CommonTexture ? _links.CommonTexture(A::TreeTexture) : nullptr;
    if (!_links.State || !_links.Atlas) return;
    const GameStates& s = *_links.State;
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    const std::optional<Point> pointer = Pointer();
    const Point shakeP = _links.Shaker ? Truncated((*_links.Shaker)[int(ScreenShakeType::SkillPoints)]) : Point(0, 0);
    const Point shakeD = _links.Shaker ? Truncated((*_links.Shaker)[int(ScreenShakeType::SkillDescription)]) : Point(0, 0);
    const int stage = std::min(_selectedSkillFrame - 2, 3);
    const Color white = Color::White();
    auto blit = [&](Rectangle source, int x, int y, Color color = Color::White()) {
        if (tree) sb.Draw(*tree, Rectangle(x, y, source.Width, source.Height), source, color);
    };
    auto owns = [&](SkillType k) { return Any(s.Skills() & k); };

    // 1. Veil.
    if (const Texture2D* hud = _links.CommonTexture ? _links.CommonTexture(0) : nullptr)
        sb.Draw(*hud, Rectangle(0, 0, CanvasWidth, CanvasHeight), TextureManager::WhitePixel(),
                TextureManager::BackgroundColor() * 0.85f);

    // 2. Title: the label keeps its offset inside its row of the label sheet.
    if (_links.Preferences) {
        const Language language = _links.Preferences->Language();
        const auto& labels = _links.Atlas->StaticText();
        if (size_t(language) < labels.size()) {
            const Rectangle label = labels[size_t(language)][size_t(StaticTextType::Skilltree)];
            const int row = language == Language::CHT ? ChtLabelRow : int(language);
            DrawPicture(sb, PromptTextureId, label,
                        {A::TitleX, 29 + (label.Y - (LabelBaseline + LabelRowHeight * row)), label.Width, label.Height},
                        _miniMapDoorColor);
        }
    }

    // 3-4. Ornaments, branch lines lit from the trunk to the last owned node, the crown's and the trunk's stems.
    blit(A::_skillTreeRectangles[0], A::TopOrnamentAt.X, A::TopOrnamentAt.Y);
    blit(A::_skillTreeRectangles[1], 113, 182);
    for (int b = 0; b < int(BranchLines.size()); ++b) {
        const BranchLine& line = BranchLines[size_t(b)];
        const Rectangle dark = A::_skillTreeRectangles[size_t(line.Dark)];
        const SpriteEffects flip = line.Mirrored ? SpriteEffects::FlipHorizontally : SpriteEffects::None;
        if (tree)
            sb.Draw(*tree, Rectangle(line.Position.X, line.Position.Y, dark.Width, dark.Height), dark, white, 0,
                    Vector2(0, 0), flip, 0);
        if (b >= s.UnlockedSkillBranches()) continue;
        Rectangle lit = A::_skillTreeRectangles[size_t(line.Lit)];
        const int cut = std::min(32 * GetSkillBranchSize(b), lit.Width);
        lit.Width -= cut;
        const int x = line.Position.X + (line.Mirrored ? cut : 0);
        if (tree && lit.Width > 0)
            sb.Draw(*tree, Rectangle(x, line.Position.Y, lit.Width, lit.Height), lit, white, 0, Vector2(0, 0), flip, 0);
    }
    blit(A::_skillTreeRectangles[s.UnlockedSkillBranches() > 6 ? 7 : 6], 239, 53);
    blit(A::_skillTreeRectangles[8], 217, 153);

    // 5. Nodes.
    const auto& digits = _links.Atlas->MoneyFontSkillTree();
    auto digit = [&](int style, int d) -> Rectangle {
        const auto& row = digits[size_t(std::clamp(style, 0, int(digits.size()) - 1))];
        return row.empty() ? Rectangle() : row[size_t(std::clamp(d, 0, int(row.size()) - 1))];
    };
    for (int i = 0; i < A::SlotCount; ++i) {
        Point p = A::_skillPositions[size_t(i)];
        if (i == _acquiredSkill) p = p + shakeP;
        const SkillType skill = SkillAt(i);
        const bool owned = owns(skill), enabled = Any(s.EnabledSkills() & skill);
        const bool available = IsSkillAvailable(i);
        const int k = available ? BitOf(skill) : A::PadlockBit;
        blit(A::_skillFrameRectangles[0], p.X, p.Y);
        blit(A::_skillFrameRectangles[owned ? 2 : 1], p.X, p.Y);
        int variant = owned && enabled ? 1 : 0;
        if (i == _acquiredSkill && _currentSkillCantFrame == 2) variant = 2;
        blit(A::SkillIcon(k, variant), p.X, p.Y);
        if (i == _selectedSkill && _selectedSkillFrame > 3)
            blit(A::_skillFrameRectangles[size_t(std::min(_selectedSkillFrame, 6))], p.X, p.Y);
        else if (i == _previousSelectedSkill && _selectedSkillFrame == 3)
            blit(A::_skillFrameRectangles[3], p.X, p.Y);
        if (i == _acquiredSkill && _currentSkillCantFrame >= 0)
            blit(A::_skillCantFrames[size_t(_currentSkillCantFrame)], p.X, p.Y);

        const int price = GameSettings::Instance().GetSkillPrice(k);
        if (owned || price <= 0) continue;
        int style = i == _selectedSkill ? 3 : 2;
        if (i == _acquiredSkill && _currentSkillCantFrame >= 0)
            style = _currentSkillCantFrame == 0 || _currentSkillCantFrame == 2 ? 1 : 2;
        const bool masked = i == _selectedSkill && (_selectedSkillFrame == 4 || _selectedSkillFrame == 5);
        const int maskDy = _selectedSkillFrame == 5 ? 2 : 0;
        auto number = [&](int d, int x) {
            if (masked) blit(A::_skillNumberMask, x + 1, p.Y + 24 + maskDy);
            else blit(digit(style, d), x, p.Y + 24);
        };
        if (price >= 10) {
            number((price / 10) % 10, p.X + 8);
            number(price % 10, p.X + 15);
        } else {
            number(price, p.X + 12);
        }
    }

    // 6. The selected skill's demonstration, on the side away from its node, fading in after a wait.
    for (int i = 0; i < A::SlotCount; ++i) {
        const int b = BitOf(SkillAt(i));
        const A::Clip& clip = A::_skillClips[size_t(b)];
        const float time = _skillTutorialTimes[size_t(b)];
        if (clip.Frames <= 0 || time < _skillTutorialWaitAppearTime) continue;
        if (GetSkillBranch(i) >= s.UnlockedSkillBranches()) continue;
        const float alpha = (time - _skillTutorialWaitAppearTime) * 4;
        const Point at = A::_skillPositions[size_t(i)].X > 240 ? Point(60, 71) : Point(260, 67);
        const Rectangle frame = A::ClipFrame(clip, std::clamp(_currentSkillTutorialFrames[size_t(b)], 0, clip.Frames - 1));
        DrawPicture(sb, clip.Texture, frame, {at.X, at.Y, frame.Width, frame.Height}, white * alpha);
        const Rectangle border = A::_skillTutorialBorder;
        DrawPicture(sb, A::ClipBorderTexture, border, {at.X - 4, at.Y - 2, border.Width, border.Height}, white * alpha);
    }

    // 7. Trunk.
    blit(A::_skillFrameRectangles[7], 216, 159);
    if (_selectedSkill == A::Trunk && _selectedSkillFrame > 3)
        blit(A::_skillFrameRectangles[size_t(std::min(_selectedSkillFrame, 6) + 5)], 216, 159);
    else if (_previousSelectedSkill == A::Trunk && _selectedSkillFrame == 3)
        blit(A::_skillFrameRectangles[8], 216, 159);

    // 8. The right-hand text.
    if (font) {
        const std::string blood = Localization::Instance()[GameplayString::Judge_Blood];
        DrawText(sb, blood, Vector2(float(467 - TextWidth(blood)), 225), CompletionInk());
    }

    // 9. The skill-point counter, shaking with a refused purchase.
    if (tree) DrawMoney(sb, *tree, 12 + shakeP.X, 246 + shakeP.Y, 1, _currentMoneyState, true);

    // 10. The selected skill.
    if (_selectedSkill >= 0) DrawSelectedSkill(sb, shakeD, stage);

    // 11. The share of the tree owned, centred under the canvas.
    if (font) {
        const int n = int(MathHelper::NumberOfSetBits(uint32_t(s.Skills() & ~(SkillType::Count | SkillType::BloodRain))));
        const int percent = int(float(n) / float(A::SlotCount) * 100);
        const int numberWidth = int(font->MeasureInt32(percent, 1).X);
        const int x = int(float(CanvasWidth - numberWidth - TextWidth("%")) * 0.5f);
        font->DrawInt32(sb, percent, Vector2(float(x), 175), CompletionInk(), 1);
        DrawText(sb, "%", Vector2(float(x + numberWidth), 175), CompletionInk());
    }

    // 12. The back prompt, left-aligned at x 17; a click on it closes the tree.
    const std::string back = Localization::Instance()[SettingsString::BACK];
    const int backWidth = MeasureStandardMenuPrompt(ActionPromptType::Cancel, back);
    _isHubUIBackHighlighted =
        DrawStandardMenuPrompt(sb, 17 + backWidth, 33, ActionPromptType::Cancel, back, pointer).IsMouseSelected;
}

void UIManager::DrawSelectedSkill(SpriteBatch& sb, Point shakeD, int stage) {
    const Texture2D* tree = _links.CommonTexture ? _links.CommonTexture(A::TreeTexture) : nullptr;
    const GameStates& s = *_links.State;
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    auto blit = [&](Rectangle source, int x, int y, Color color = Color::White()) {
        if (tree) sb.Draw(*tree, Rectangle(x, y, source.Width, source.Height), source, color);
    };
    const SkillType skill = SkillAt(_selectedSkill);
    const int b = BitOf(skill);
    const bool owned = Any(s.Skills() & skill), enabled = Any(s.EnabledSkills() & skill);
    const int branch = GetSkillBranch(_selectedSkill);
    const bool locked = branch >= s.UnlockedSkillBranches();
    const bool flashWhite = _currentSkillAcquisitionFrame == 0;

    // 10.1 Texts: a locked branch hides its skill and tells which world opens it.
    std::string name = Localization::Instance()[SkillsString(2 * b)];
    std::string description = Localization::Instance()[SkillsString(2 * b + 1)];
    Color textColor = _skillTextColor;
    if (locked) {
        constexpr std::array<GameplayString, 5> lockTexts{GameplayString::Skill_LOCK_W1, GameplayString::Skill_LOCK_W2,
                                                          GameplayString::Skill_LOCK_W3, GameplayString::Skill_LOCK_W4,
                                                          GameplayString::Skill_LOCK_W5};
        name = "???";
        description = branch >= 2 ? Localization::Instance()[lockTexts[size_t(std::min(branch - 2, 4))]] : "???";
        textColor = CompletionInk();
    }

    // 10.2 The name plate, widened for the skills that carry their controls.
    const int plus = TextWidth("+");
    int plateWidth = NameX - PlateX + TextWidth(name) + 5;
    if (!locked) {
        if (skill == SkillType::SuperFury) plateWidth += 4 + MeasureControlPrompt(OptionEntry::Special, true);
        else if (skill == SkillType::SmashDash)
            plateWidth += 4 + MeasureControlPrompt(OptionEntry::Smash, true) + 3 + plus + 3 +
                          MeasureControlPrompt(OptionEntry::Dash, true);
        else if (skill == SkillType::GroundPound)
            plateWidth += 4 + MeasureControlPrompt(OptionEntry::Down, true) + 3 + plus + 3 +
                          MeasureControlPrompt(OptionEntry::Dash, true);
    }
    Rectangle plate(PlateX + shakeD.X, 207 + shakeD.Y, plateWidth, 15);
    if (stage == 1) plate = {plate.X, plate.Y + 1, plate.Width + 1, plate.Height - 2};
    else if (stage == 2) plate = {plate.X, plate.Y - 1, plate.Width + 1, plate.Height + 2};
    if (tree) sb.Draw(*tree, plate, A::_skillWhitePixel, flashWhite ? Color::White() : _skillTextColor);
    const int e = plate.Right() + shakeD.X, t = plate.Y + shakeD.Y;
    if (tree) {
        sb.Draw(*tree, Rectangle(e - 1, t, 1, 1), A::_skillWhitePixel, _skillCompletionColor);
        sb.Draw(*tree, Rectangle(e - 1, t + plate.Height - 1, 1, 1), A::_skillWhitePixel, _skillCompletionColor);
    }

    // 10.3 The controls on the plate: read left to right, Dash + Smash (or Down).
    // The red backing is too dark for the dark ink: its keys and glyphs read in white.
    const Color ink = ReadableInk(_mapPromptColor);
    auto half = [](int w) { return (w + 1) / 2; };
    if (!locked && skill == SkillType::SuperFury) {
        const int w = MeasureControlPrompt(OptionEntry::Special, true);
        DrawControlPrompt(sb, OptionEntry::Special, e - 4 - half(w), t + 7, _mapPromptColor, ink, false);
    } else if (!locked && (skill == SkillType::SmashDash || skill == SkillType::GroundPound)) {
        const OptionEntry first = skill == SkillType::SmashDash ? OptionEntry::Smash : OptionEntry::Down;
        const int w2 = MeasureControlPrompt(first, true), w1 = MeasureControlPrompt(OptionEntry::Dash, true);
        DrawControlPrompt(sb, first, e - 4 - half(w2), t + 7, _mapPromptColor, ink, false);
        DrawText(sb, "+", Vector2(float(e - 4 - w2 - plus - 3), float(t)), _mapPromptColor);
        DrawControlPrompt(sb, OptionEntry::Dash, e - 4 - w2 - plus - 6 - half(w1), t + 7, _mapPromptColor, ink, false);
    }

    // 10.4 The big icon in its frame.
    const Point frameAt = Point(BigFrameX, BigFrameY) + shakeD;
    blit(A::_skillBigFrameRectangles[0], frameAt.X, frameAt.Y);
    if (stage > 1 && !flashWhite) blit(A::SkillBigIcon(b, owned ? 1 : 0), 15 + shakeD.X, 190 + shakeD.Y);
    blit(A::_skillBigFrameRectangles[size_t(std::clamp(stage, 1, 3))], frameAt.X, frameAt.Y,
         flashWhite ? Color::White() : _skillTextColor);

    // 10.5 The state line: the price and the unlock prompt, the switch prompt, or the padlock.
    const bool ready = _currentSkillUnlockCooldown <= 0;
    if (IsSkillAvailable(_selectedSkill)) {
        if (!owned) {
            const int price = GameSettings::Instance().GetSkillPrice(b);
            const auto& digits = _links.Atlas->MoneyFontSkillTree()[2];
            auto glyph = [&](int d) { return digits.empty() ? Rectangle() : digits[size_t(std::clamp(d, 0, int(digits.size()) - 1))]; };
            if (price >= 10) {
                blit(glyph((price / 10) % 10), 27 + shakeD.X, 244 + shakeD.Y);
                blit(glyph(price % 10), 34 + shakeD.X, 244 + shakeD.Y);
                blit(A::_skillMoneyIcon, 43 + shakeD.X, 244 + shakeD.Y);
            } else {
                blit(glyph(price), 30 + shakeD.X, 244 + shakeD.Y);
                blit(A::_skillMoneyIcon, 39 + shakeD.X, 244 + shakeD.Y);
            }
            if (ready)
                DrawStandardMenuPrompt(sb, 467 + shakeD.X, 207 + shakeD.Y, ActionPromptType::Select,
                                       Localization::Instance()[GameplayString::Skill_UNLOCK]);
        } else if (ready) {
            DrawStandardMenuPrompt(sb, 467 + shakeD.X, 207 + shakeD.Y, ActionPromptType::Select,
                                   Localization::Instance()[enabled ? GameplayString::Skill_DISABLE
                                                                    : GameplayString::Skill_ENABLE]);
        }
    } else {
        blit(A::SkillIcon(A::PadlockBit, 0), 23 + shakeD.X, 232 + shakeD.Y);
    }

    // 10.6 The beam over the node that was bought or switched on.
    if (_currentSkillAcquisitionFrame >= 0) {
        const Point p = A::_skillPositions[size_t(std::clamp(_acquiredSkill, 0, A::SlotCount - 1))];
        blit(A::AcquisitionFrame(_currentSkillAcquisitionFrame), p.X - 16 + shakeD.X, p.Y - 48 + shakeD.Y);
    }

    // 10.7-10.8 The description, then the name on the plate, each one cursor frame after the other.
    if (!font) return;
    if (stage > 2)
        font->DrawString(sb, description, Vector2(float(DescriptionX + shakeD.X), float(225 + shakeD.Y)), textColor,
                         Vector2(330, 0), TextAlignment::Left, -1, 0, 1);
    if (stage > 1)
        font->DrawString(sb, name, Vector2(float(NameX + shakeD.X), float(207 + shakeD.Y)),
                         TextureManager::BackgroundColor(), Vector2(330, 0), TextAlignment::Left, -1, 0, 1);
}

}  // namespace qv

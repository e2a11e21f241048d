#include "qvcontent/StoryArt.h"

#include <algorithm>
#include <string>

#include "story/DialogManager.h"
#include "story/TutorialManager.h"

namespace qv::tools {

namespace {

constexpr int TutorialTileset = 4;
constexpr Color Ink(31, 24, 51), Orange(255, 173, 59), Cyan(44, 232, 245), White(255, 255, 255), Red(201, 48, 56);

// A dark box with its edge ConversationBoxEdgeInset pixels inside it, so that the speaker's name and the
// continue key, which sit on the edge, lie on the dark all round. It grows from a thin line to its full height
// while opening and shrinks back while closing.
void PaintBox(Image& image, const Rectangle& r, int frame) {
    constexpr int open = DialogManager::_visibleFrame;
    const int step = frame <= open ? frame + 1 : DialogManager::_frameCount - frame;  // 1..6
    const int height = std::max(2, r.Height * step / (open + 1));
    const Rectangle box(r.X, r.Y + (r.Height - height) / 2, r.Width, height);
    image.Fill(box, Ink);
    const int inset = std::min(ConversationBoxEdgeInset, (height - 2) / 2);
    image.Outline({box.X + ConversationBoxEdgeInset, box.Y + inset, box.Width - 2 * ConversationBoxEdgeInset,
                   box.Height - 2 * inset},
                  Orange);
}

// ---- The control panels: a small picture of the move each teaches, in a cyan frame. The keys go where the
// game places them (a column at the left, or a row of their own), so the pictures keep to the right-hand
// column beside them and to the rows the keys leave free.

// Drawing in a panel's own coordinates.
struct PanelPen {
    Image& Picture;
    Point Origin;
    void Fill(int x, int y, int w, int h, Color c) const { Picture.Fill({Origin.X + x, Origin.Y + y, w, h}, c); }
    void Dot(int x, int y, Color c) const { Picture.Set(Origin.X + x, Origin.Y + y, c); }
};

enum class Pose { Stand, Jump, Crouch, Cling };

// A figure 5 wide and 10 high (crouching: 8) with its top-left at (x, y).
void Figure(const PanelPen& pen, int x, int y, Pose pose, Color c = White) {
    const int drop = pose == Pose::Crouch ? 2 : 0;
    pen.Fill(x + 1, y + drop, 3, 3, c);      // head
    pen.Fill(x + 1, y + 3 + drop, 3, 4, c);  // body
    const int arms = pose == Pose::Jump || pose == Pose::Cling ? y + 3 : y + 4 + drop;
    pen.Dot(x, arms, c);
    pen.Dot(x + 4, arms, c);
    if (pose == Pose::Jump) {  // knees drawn up
        pen.Fill(x, y + 7, 2, 1, c);
        pen.Fill(x + 3, y + 7, 2, 1, c);
    } else if (pose == Pose::Crouch) {
        pen.Fill(x, y + 9, 2, 1, c);
        pen.Fill(x + 3, y + 9, 2, 1, c);
    } else {
        pen.Fill(x + 1, y + 7, 1, 3, c);
        pen.Fill(x + 3, y + 7, 1, 3, c);
    }
}

void Ground(const PanelPen& pen, int y, int from = 2, int to = 58) { pen.Fill(from, y, to - from, 1, Cyan); }

// A dotted arrow straight up or down along column x, its head at `to`.
void VerticalArrow(const PanelPen& pen, int x, int from, int to, Color c = Cyan) {
    const int step = to < from ? -1 : 1;
    for (int y = from; y != to; y += step)
        if ((y - from) % 2 == 0) pen.Dot(x, y, c);
    pen.Dot(x, to, c);
    pen.Fill(x - 1, to - step, 3, 1, c);
    pen.Fill(x - 2, to - 2 * step, 5, 1, c);
}

// Speed lines trailing a dash from x0 to x1 at rows y, y + 2, y + 4.
void SpeedLines(const PanelPen& pen, int x0, int x1, int y) {
    for (int k = 0; k < 3; ++k)
        for (int x = x0 + 2 * k; x < x1 - k; x += 3) pen.Fill(x, y + 2 * k, 2, 1, Cyan);
}

// Two jumps, the second from the air: beside the two keys, lower first.
void PaintJumpPanel(const PanelPen& pen) {
    Ground(pen, 114);
    Figure(pen, 52, 104, Pose::Stand);
    VerticalArrow(pen, 54, 101, 88);
    Figure(pen, 52, 76, Pose::Jump);
    VerticalArrow(pen, 54, 73, 52);
    pen.Fill(52, 86, 5, 1, Cyan);  // the puff of the jump in the air
    Figure(pen, 52, 40, Pose::Jump);
}

// Down with jump: through the platform below the keys.
void PaintJumpDownPanel(const PanelPen& pen) {
    for (int x = 10; x < 50; x += 4) pen.Fill(x, 66, 3, 2, Cyan);
    Figure(pen, 27, 56, Pose::Stand);
    VerticalArrow(pen, 29, 70, 96, White);
    Figure(pen, 27, 100, Pose::Stand);
    Ground(pen, 112);
}

// A swing of the blade at the foe in front, under the key.
void PaintSlashPanel(const PanelPen& pen) {
    Ground(pen, 78);
    Figure(pen, 12, 66, Pose::Stand);
    for (int k = -6; k <= 6; ++k) {  // the arc in front of the figure
        const int dx = 14 - (k * k) / 6;
        pen.Dot(12 + dx, 70 + k, White);
        pen.Dot(11 + dx, 70 + k, Cyan);
    }
    pen.Fill(40, 66, 8, 10, Red);  // the foe, with its eye
    pen.Fill(41, 69, 2, 2, Ink);
}

// Climbing the wall: up from the ground, clinging, and on up.
void PaintWallRunPanel(const PanelPen& pen) {
    pen.Fill(46, 2, 12, 116, Cyan);
    for (int y = 8; y < 118; y += 8) pen.Fill(46, y, 12, 1, Ink);  // courses of bricks
    for (int y = 2; y < 118; y += 8) pen.Fill(y % 16 == 2 ? 52 : 49, y, 1, 6, Ink);
    Ground(pen, 110, 2, 46);
    Figure(pen, 18, 100, Pose::Stand);
    for (int k = 0; k < 14; ++k) pen.Dot(24 + k, 97 - 2 * k, Cyan);
    Figure(pen, 40, 60, Pose::Cling);
    VerticalArrow(pen, 42, 56, 32);
    Figure(pen, 40, 18, Pose::Cling);
}

// A dash along the ground, above its key.
void PaintDashPanel(const PanelPen& pen) {
    Ground(pen, 80);
    Figure(pen, 6, 70, Pose::Stand, Cyan);
    Figure(pen, 18, 70, Pose::Stand, Cyan);
    SpeedLines(pen, 12, 44, 72);
    Figure(pen, 46, 70, Pose::Stand);
}

// Jump, jump again, then dash through the air: up the right-hand column beside the keys, the dash at the top.
void PaintDashJumpPanel(const PanelPen& pen) {
    Ground(pen, 160);
    Figure(pen, 52, 150, Pose::Stand);
    VerticalArrow(pen, 54, 148, 126);
    Figure(pen, 52, 114, Pose::Jump);
    VerticalArrow(pen, 54, 112, 96);
    Figure(pen, 52, 84, Pose::Jump);
    VerticalArrow(pen, 54, 82, 50);
    Figure(pen, 52, 36, Pose::Jump, Cyan);
    Figure(pen, 40, 36, Pose::Jump, Cyan);
    SpeedLines(pen, 12, 38, 38);
    Figure(pen, 6, 36, Pose::Jump);
}

// A smash from the air down onto the ground, below the key and the warning.
void PaintSmashPanel(const PanelPen& pen) {
    Figure(pen, 26, 48, Pose::Jump);
    pen.Fill(27, 62, 3, 28, White);
    VerticalArrow(pen, 28, 88, 94, White);
    Figure(pen, 26, 100, Pose::Crouch);
    Ground(pen, 110);
    for (int k = 0; k < 3; ++k) {  // the impact's sparks
        pen.Dot(20 - 2 * k, 107 - 2 * k, Orange);
        pen.Dot(36 + 2 * k, 107 - 2 * k, Orange);
    }
}

// Shots from the gun at a foe, above the key.
void PaintBlastPanel(const PanelPen& pen) {
    Ground(pen, 46);
    Figure(pen, 6, 36, Pose::Stand);
    pen.Fill(11, 39, 4, 2, White);  // the gun
    for (int x : {20, 28, 36}) pen.Fill(x, 39, 4, 1, Orange);
    pen.Fill(46, 34, 8, 12, Red);
    pen.Fill(47, 37, 2, 2, Ink);
}

void PaintPanel(Image& image, const Rectangle& r) {
    image.Fill(r, Ink);
    image.Outline(r, Cyan);
}

void PaintControlPanel(Image& image, const Rectangle& r, TutorialPanel panel) {
    PaintPanel(image, r);
    const PanelPen pen{image, {r.X, r.Y}};
    switch (panel) {
        case TutorialPanel::Jump: return PaintJumpPanel(pen);
        case TutorialPanel::JumpDown: return PaintJumpDownPanel(pen);
        case TutorialPanel::Slash: return PaintSlashPanel(pen);
        case TutorialPanel::WallRun: return PaintWallRunPanel(pen);
        case TutorialPanel::Dash: return PaintDashPanel(pen);
        case TutorialPanel::DashJump: return PaintDashJumpPanel(pen);
        case TutorialPanel::Smash: return PaintSmashPanel(pen);
        case TutorialPanel::Blast: return PaintBlastPanel(pen);
        default: return;  // the reload panel is the plain frame
    }
}

void PaintPlus(Image& image, const Rectangle& r) {
    image.Fill({r.X + r.Width / 2, r.Y, 1, r.Height}, White);
    image.Fill({r.X, r.Y + r.Height / 2, r.Width, 1}, White);
}

void PaintWarning(Image& image, const Rectangle& r, int frame) {
    image.Fill({r.X + 7, r.Y + 2 + frame % 2, 2, 8}, Red);
    image.Fill({r.X + 7, r.Y + 12, 2, 2}, Red);
}

// A beam of light that widens frame by frame.
void PaintArrival(Image& image, const Rectangle& r, int frame) {
    const int width = 2 + (r.Width - 2) * frame / (TutorialManager::_arrivalFrameCount - 1);
    image.Fill({r.X + (r.Width - width) / 2, r.Y, width, r.Height}, White);
}

}  // namespace

void AddConversationBox(AtlasSheet& sheet) {
    for (size_t f = 0; f < DialogManager::_frames.size(); ++f)
        sheet.Pictures.push_back({DialogManager::_frames[f], [f](Image& i, const Rectangle& r) { PaintBox(i, r, int(f)); }});
    constexpr std::array<const char*, 7> faces{"MERCH", "ZZZ", "DRONE", "KEEPER", "HELP", "MERCH2", "MERCH3"};
    for (size_t p = 0; p < faces.size(); ++p) sheet.Sprites.push_back({faces[p], DialogManager::_portraits[p], -1});
    for (const Rectangle& mask : DialogManager::_masks) sheet.Lamps.push_back({mask, Ink});
}

AtlasSheet TutorialBackgroundSheet(const AtlasSheet& backgrounds) {
    AtlasSheet sheet = backgrounds;
    sheet.Assets = {"Backgrounds/background_" + std::to_string(TutorialTileset)};
    for (int f = 0; f < TutorialManager::_arrivalFrameCount; ++f)
        sheet.Pictures.push_back({TutorialManager::ArrivalFrame(f), [f](Image& i, const Rectangle& r) { PaintArrival(i, r, f); }});
    for (size_t p = 0; p < TutorialManager::_panels.size(); ++p)
        sheet.Pictures.push_back({TutorialManager::_panels[p], [p](Image& i, const Rectangle& r) {
                                      PaintControlPanel(i, r, TutorialPanel(p));
                                  }});
    for (size_t f = 0; f < TutorialManager::_smashWarning.size(); ++f)
        sheet.Pictures.push_back(
            {TutorialManager::_smashWarning[f], [f](Image& i, const Rectangle& r) { PaintWarning(i, r, int(f)); }});
    sheet.Pictures.push_back({TutorialManager::_plusRectangle, PaintPlus});
    // The cover is this texel stretched and tinted: white gives the tint itself.
    sheet.WhitePixels.push_back({TutorialManager::CoverTexel().X, TutorialManager::CoverTexel().Y, 1, 1});
    int bottom = 0;
    for (const Rectangle& r : sheet.AllRectangles()) bottom = std::max(bottom, r.Bottom());
    sheet.Height = SheetSide(bottom, sheet.Height);
    return sheet;
}

}  // namespace qv::tools

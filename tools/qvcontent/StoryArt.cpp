#include "qvcontent/StoryArt.h"

#include <algorithm>
#include <string>

#include "story/DialogManager.h"
#include "story/TutorialManager.h"

namespace qv::tools {

namespace {

constexpr int TutorialTileset = 4;
constexpr Color Ink(31, 24, 51), Orange(255, 173, 59), Cyan(44, 232, 245), White(255, 255, 255), Red(201, 48, 56);

// The box grows from a thin line to its full height while opening and shrinks back while closing.
void PaintBox(Image& image, const Rectangle& r, int frame) {
    constexpr int open = DialogManager::_visibleFrame;
    const int step = frame <= open ? frame + 1 : DialogManager::_frameCount - frame;  // 1..6
    const int height = std::max(2, r.Height * step / (open + 1));
    const Rectangle box(r.X, r.Y + (r.Height - height) / 2, r.Width, height);
    image.Fill(box, Ink);
    image.Outline(box, Orange);
}

void PaintPanel(Image& image, const Rectangle& r) {
    image.Fill(r, Ink);
    image.Outline(r, Cyan);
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
    for (const Rectangle& panel : TutorialManager::_panels) sheet.Pictures.push_back({panel, PaintPanel});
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

// The boss bar's letters and bar on common texture 3: clear of every other picture there (or one of the two would
// be drawn with the other's art), and painted so a letter shows as itself.
#include <gtest/gtest.h>

#include "qvcontent/AtlasSheets.h"
#include "ui/UIManager.h"

namespace qv::tools {
namespace {

using U = UIManager;

const AtlasSheet* CommonThree(const std::vector<AtlasSheet>& sheets) {
    for (const AtlasSheet& sheet : sheets)
        if (std::find(sheet.Assets.begin(), sheet.Assets.end(), "common_3") != sheet.Assets.end()) return &sheet;
    return nullptr;
}

bool IsBossBarPiece(const Rectangle& r) {
    const int x = r.X - U::BossLettersX, y = r.Y - U::BossLettersY;
    return r == U::_bossLifeBar || (r.Width == 24 && r.Height == 40 && x >= 0 && y >= 0 && x % 24 == 0 &&
                                    y % 40 == 0 && x < 24 * U::BossLetterFrames && y < 40 * 26);
}

int Opaque(const Image& image, const Rectangle& r) {
    int n = 0;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) n += image.At(x, y).A != 0;
    return n;
}

}  // namespace

TEST(BossBarArt, CoversNoOtherPicture) {
    const std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    const AtlasSheet* sheet = CommonThree(sheets);
    ASSERT_NE(sheet, nullptr);
    const Rectangle letters(U::BossLettersX, U::BossLettersY, 24 * U::BossLetterFrames, 40 * 26);
    int ours = 0;
    for (const Rectangle& r : sheet->AllRectangles()) {
        if (IsBossBarPiece(r)) {
            ++ours;
            continue;
        }
        EXPECT_FALSE(r.Intersects(letters) || r.Intersects(U::_bossLifeBar))
            << "(" << r.X << "," << r.Y << "," << r.Width << "," << r.Height << ") lies on the boss bar's art";
    }
    EXPECT_EQ(ours, 26 * U::BossLetterFrames + 1);
}

// The appear frames show ever more of the letter, the fade frames ever less; the bar is opaque end to end.
TEST(BossBarArt, LettersAppearAndFade) {
    const std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    const Image image = PaintAtlasSheet(*CommonThree(sheets));
    for (int letter : {0, 22, 25}) {
        SCOPED_TRACE(letter);
        EXPECT_LT(Opaque(image, U::BossBigNameFont(letter, 0)), Opaque(image, U::BossBigNameFont(letter, 7)));
        EXPECT_GT(Opaque(image, U::BossBigNameFont(letter, 12)), Opaque(image, U::BossBigNameFont(letter, 13)));
        EXPECT_GT(Opaque(image, U::BossBigNameFont(letter, 13)), Opaque(image, U::BossBigNameFont(letter, 15)));
        EXPECT_GT(Opaque(image, U::BossBigNameFont(letter, 15)), 0);
    }
    const Rectangle a = U::BossBigNameFont(0, 8), b = U::BossBigNameFont(1, 8);
    int differ = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x) differ += image.At(a.X + x, a.Y + y) != image.At(b.X + x, b.Y + y);
    EXPECT_GT(differ, 20) << "A is not B";
    EXPECT_EQ(Opaque(image, U::_bossLifeBar), U::_bossLifeBar.Width * U::_bossLifeBar.Height);
}

}  // namespace qv::tools

// The level title card of every world in Japanese, in a real window of 1280x720: a new run of each world (worlds 1
// to 6, world 6 being the post-game's) for a player who reads Japanese, its card read back from the window once it
// has faded in. The card's name "ワールドN" is a picture of common texture 2; the window must show each separate piece
// of that picture's ink (ド's two voicing dots are two of them) as a separate piece: a picture painted so small
// that its dots run into ト's arm, or scaled so that they run together, reads "ワールト3". So does the hub's card
// "キャンプ", whose プ keeps its ring apart from its stroke. The pictures are written where QV_CARD_SHOTS names, one a
// card, for whoever wants to look. A stepped run: needs a display (Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Rig.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "platform/FileSystem.h"
#include "platform/TextureFile.h"
#include "state/GameStates.h"
#include "support/TestLanguage.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr int CanvasWidth = 480, CanvasHeight = 270;
constexpr int JapaneseRow = 1387 + 32 * 8;
constexpr float ShownTime = 0.3f + 0.8f;  // the name's delay and fade-in: from then on it is drawn whole

// The name cells of the Japanese cards on common texture 2, by tileset: x, y, width, height.
struct Card {
    int Tileset;
    const char* World;
    Rectangle Cell;
};
const Card Cards[] = {
    {0, "1", {320, 1626, 109, 18}}, {2, "2", {544, 1626, 79, 18}},  {3, "3", {752, 1626, 38, 18}},
    {5, "4", {944, 1626, 38, 18}},  {6, "5", {1136, 1626, 56, 18}}, {7, "6", {1312, 1626, 40, 18}},
};

// Separate pieces of ink (pixels touching at an edge or a corner belong together) among `ink`, `width` a row.
int Pieces(std::vector<bool> ink, int width) {
    const int height = width > 0 ? int(ink.size()) / width : 0;
    int pieces = 0;
    for (int start = 0; start < int(ink.size()); ++start) {
        if (!ink[size_t(start)]) continue;
        ++pieces;
        std::vector<int> open{start};
        ink[size_t(start)] = false;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % width + dx, y = at / width + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height || !ink[size_t(y * width + x)]) continue;
                    ink[size_t(y * width + x)] = false;
                    open.push_back(y * width + x);
                }
        }
    }
    return pieces;
}

// The card's name as painted: its pieces of ink in the texture the game draws it from.
int PaintedPieces(const TexturePixels& texture, Rectangle cell) {
    std::vector<bool> ink;
    for (int y = cell.Y; y < cell.Bottom(); ++y)
        for (int x = cell.X; x < cell.Right(); ++x)
            ink.push_back((texture.Pixels[size_t(y) * size_t(texture.Width) + size_t(x)] >> 24) >= 128);
    return Pieces(std::move(ink), cell.Width);
}

// The card's name as the window shows it: the white of its ink where the canvas draws the name, centred and moved by
// as much as its cell's foot stands below the language's row of cells (row 1643 for Japanese), scaled up.
int ShownPieces(const test::Picture& window, Rectangle cell) {
    const double scale = double(window.Width) / CanvasWidth;
    const int x = (CanvasWidth - cell.Width) / 2, y = (CanvasHeight - cell.Height) / 2 + cell.Bottom() - JapaneseRow;
    const int x0 = int(x * scale), x1 = int((x + cell.Width) * scale + 0.999);
    const int y0 = int(y * scale), y1 = int((y + cell.Height) * scale + 0.999);
    std::vector<bool> ink;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            const Color c = window.At(px, py);
            ink.push_back(c.R > 128 && c.G > 128 && c.B > 128);  // the white name over the dark wipe
        }
    return Pieces(std::move(ink), x1 - x0);
}

class CardGame : public test::WorldRunGame {
public:
    CardGame() : WorldRunGame(60) {}
    test::Picture Shown;

protected:
    void Update(const GameTime& time) override {
        WorldRunGame::Update(time);
        const TransitionManager& transition = TransitionManager::Instance();
        const bool appearing = transition.LevelTitleState() == TransitionState::Appearing && !transition.IsLoading();
        // This run's own card, seen fading in: the last run's may still stand in the process's state at the start.
        if (appearing && transition.LevelTitleTime() < ShownTime) _fading = true;
        if (Shown.Width == 0 && _fading && appearing && transition.LevelTitleTime() >= ShownTime)
            Shown = test::ReadWindow(*Device());
        // The run ends in the level it loaded, as a player's would go on from there: the next run starts afresh.
        if (Shown.Width > 0 && ShownLevel()) Exit();
    }

private:
    bool _fading = false;
};

}  // namespace

TEST(LevelCardRun, EveryJapaneseWorldCardShowsEachPieceOfItsName) {
    const auto bytes = TryReadAllBytes(SystemHelper::FilesLocation() / "Content" / "common_2.qvtex");
    ASSERT_TRUE(bytes && !bytes->empty()) << "no common texture 2 beside the program";
    const TexturePixels texture = ReadTextureFile(*bytes, "common_2");
    int whole = 0;
    for (const Card& card : Cards) {
        test::PrepareNewRun();
        test::UseLanguage(Language::JP);
        GameStates::Instance().SetIsPostGame(card.Tileset == 7);
        GameStates::DebugStartingTileset = card.Tileset;
        CardGame game;
        test::PlayNewRun(game);
        GameStates::DebugStartingTileset = 0;
        GameStates::Instance().SetIsPostGame(false);
        ASSERT_GT(game.Shown.Width, 0) << "world " << card.World << ": no card within a minute";
        test::SavePicture("QV_CARD_SHOTS", game.Shown, std::string("-world") + card.World);
        const int painted = PaintedPieces(texture, card.Cell), shown = ShownPieces(game.Shown, card.Cell);
        // ワ, ー and the figure, ル's two strokes, ド's letter and each of its two dots: 8 pieces apart at least.
        EXPECT_GE(painted, 8) << "world " << card.World << ": the name is painted in " << painted
                              << " pieces: ド's dots run together or into its arm";
        EXPECT_EQ(shown, painted) << "world " << card.World << ": the window shows " << shown << " pieces of the "
                                  << painted << " the name is painted in";
        whole += painted >= 8 && shown == painted;
    }
    test::UseLanguage(Language::EN);
    std::printf("%d of %zu Japanese world cards show every piece of their names\n", whole, std::size(Cards));
    EXPECT_EQ(whole, int(std::size(Cards)));
}

// The hub's card "キャンプ" ends in プ, whose ring tells it from フ and ブ. The ring stands highest at the card's right:
// the piece of painted ink that holds the cell's rightmost pixel is the ring alone, a ring of a few pixels apart
// from the stroke (a ring run into the stroke makes that piece the whole フ), and the window shows every piece of the
// card as painted.
TEST(LevelCardRun, TheJapaneseHubCardShowsTheRingOfItsLastKanaApart) {
    const auto bytes = TryReadAllBytes(SystemHelper::FilesLocation() / "Content" / "common_2.qvtex");
    ASSERT_TRUE(bytes && !bytes->empty()) << "no common texture 2 beside the program";
    const TexturePixels texture = ReadTextureFile(*bytes, "common_2");
    const Rectangle cell{0, 1626, 75, 18};
    auto inked = [&](int x, int y) {
        return cell.Contains(Point(x, y)) &&
               (texture.Pixels[size_t(y) * size_t(texture.Width) + size_t(x)] >> 24) >= 128;
    };
    // The ring's piece: from the cell's rightmost inked pixel, its ink joined at an edge or a corner.
    std::vector<Point> ring;
    for (int x = cell.Right() - 1; x >= cell.X && ring.empty(); --x)
        for (int y = cell.Y; y < cell.Bottom() && ring.empty(); ++y)
            if (inked(x, y)) ring.push_back(Point(x, y));
    ASSERT_FALSE(ring.empty()) << "the hub's card is painted blank";
    std::vector<bool> seen(size_t(cell.Width) * size_t(cell.Height), false);
    seen[size_t(ring[0].Y - cell.Y) * size_t(cell.Width) + size_t(ring[0].X - cell.X)] = true;
    for (size_t i = 0; i < ring.size(); ++i)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const Point p(ring[i].X + dx, ring[i].Y + dy);
                if (!inked(p.X, p.Y) || seen[size_t(p.Y - cell.Y) * size_t(cell.Width) + size_t(p.X - cell.X)]) continue;
                seen[size_t(p.Y - cell.Y) * size_t(cell.Width) + size_t(p.X - cell.X)] = true;
                ring.push_back(p);
            }
    int left = cell.Right(), top = cell.Bottom(), bottom = cell.Y;
    for (const Point p : ring) left = std::min(left, p.X), top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    EXPECT_LE(ring.size(), 12u) << "プ's ring is painted in one piece with " << ring.size() << " pixels of ink";
    EXPECT_LE(ring[0].X - left, 4) << "the ring's piece reaches " << ring[0].X - left + 1 << " columns wide";
    EXPECT_LE(bottom - top, 4) << "the ring's piece reaches " << bottom - top + 1 << " rows high";

    test::PrepareNewRun();
    test::UseLanguage(Language::JP);
    GameStates::DebugStartingTileset = 1;  // the hub
    CardGame game;
    test::PlayNewRun(game);
    GameStates::DebugStartingTileset = 0;
    test::UseLanguage(Language::EN);
    ASSERT_GT(game.Shown.Width, 0) << "no hub card within a minute";
    test::SavePicture("QV_CARD_SHOTS", game.Shown, "-hub");
    const int painted = PaintedPieces(texture, cell), shown = ShownPieces(game.Shown, cell);
    EXPECT_EQ(shown, painted) << "the window shows " << shown << " pieces of the " << painted
                              << " the hub's name is painted in";
}

}  // namespace qv

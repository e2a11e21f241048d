// The level title card of every world in Japanese, in a real window of 1280x720: a new run of each world (worlds 1
// to 6, world 6 being the post-game's) for a player who reads Japanese, its card read back from the window once it
// has faded in. The card's name "ワールドN" is a picture of common texture 2; the window must show each separate piece
// of that picture's ink (ド's two voicing dots are two of them) as a separate piece: a picture painted so small
// that its dots run into ト's arm, or scaled so that they run together, reads "ワールト3". The pictures are written
// where QV_CARD_SHOTS names, one a world, for whoever wants to look. A stepped run: needs a display (Xvfb).
#include <gtest/gtest.h>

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

}  // namespace qv

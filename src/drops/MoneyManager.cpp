/*
 * Supplies the coins' frames from fixed tables and creates, on first use, the one manager whose
 * pool is wired to the game's services.
 */
#include "drops/MoneyManager.h"

#include "app/Randomizer.h"
#include "drops/DropLinks.h"
#include "gfx/TextureManager.h"
#include "state/GameStates.h"

namespace qv {

namespace {

constexpr int CoinFrameCount = 7, CoinSide = 16;

constexpr std::array<Rectangle, 1> EmptyCoinFrames{{{1552, 128, CoinSide, CoinSide}}};

// Coin types 1 to 3 lie side by side on one row, the skill point on the row below.
constexpr std::array<Rectangle, CoinFrameCount> CoinRow(int x0, int y) {
    // Frames follow each other every 16 pixels, so a row of seven is 112 wide: one starting at
    // 1568 ends where the next begins, at 1680.
    std::array<Rectangle, CoinFrameCount> frames{};
    for (int j = 0; j < CoinFrameCount; ++j) frames[size_t(j)] = {x0 + CoinSide * j, y, CoinSide, CoinSide};
    return frames;
}
constexpr std::array<std::array<Rectangle, CoinFrameCount>, 4> CoinFrames{
    CoinRow(1568, 128), CoinRow(1680, 128), CoinRow(1792, 128), CoinRow(1648, 144)};

}  // namespace

std::span<const Rectangle> MoneyManager::GetFrame(int value) {
    // Type 0 has no row, so type 1 is found at index 0.
    if (value < 1 || value > MaxMoneyValue) return EmptyCoinFrames;
    return CoinFrames[size_t(value - 1)];
}

MoneyManager& MoneyManager::Instance() {
    // The texture is passed as a function, so it is looked up when asked for and not while the
    // manager is built.
    static MoneyManager manager(MoneyPoolLinks{
        GameDropFeedback(), &GameStates::Instance(), &Randomizer::Instance(),
        [] { return TextureManager::Instance().Get(Money::TextureId, TextureType::Common); }});
    return manager;
}

}  // namespace qv

// The coins and skill points in flight: a fixed ring of 400 pick-ups, oldest first. Nothing is allocated while
// playing, and no value is ever lost: a pick-up pushed out of a full ring, cleaned away or collected is credited
// to the pending money (or the pending skill points) exactly once.
#pragma once

#include <array>
#include <functional>

#include "drops/Money.h"
#include "rooms/RoomDropSeams.h"
#include "world/SceneDrawing.h"
#include "world/WorldSeams.h"

namespace qv {

class GameStates;

struct MoneyPoolLinks {
    IDropFeedback* Feedback = nullptr;
    GameStates* States = nullptr;
    Randomizer* Random = nullptr;
    std::function<const Texture2D*()> Texture;  // the coins' picture; null while not loaded
};

class MoneyPool final : public IMoneyPool, public MoneyPoolSeam, public ScenePoolSeam {
public:
    static constexpr int MaxMoneys = 400;

    explicit MoneyPool(MoneyPoolLinks links);

    void Add(int32_t type, Vector2 position, Vector2 direction) override;
    void Update(float gameTime, Vector2 playerPosition) override;
    void Clean();
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) override;
    int Count() const override { return _activeMoneys; }
    int32_t MoneyValue(int32_t coinType) const override;

    int StartMoney() const { return _startMoney; }
    const Money& At(int i) const { return _moneys[size_t((_startMoney + i) % MaxMoneys)]; }  // i-th oldest live

private:
    void Credit(const Money& money);

    MoneyPoolLinks _links;
    std::array<Money, MaxMoneys> _moneys{};
    int _activeMoneys = 0;
    int _startMoney = 0;
};

}  // namespace qv

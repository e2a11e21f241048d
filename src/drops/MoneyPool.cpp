#include "drops/MoneyPool.h"

#include <limits>

#include "drops/MoneyManager.h"
#include "state/GameStates.h"

namespace qv {

MoneyPool::MoneyPool(MoneyPoolLinks links) : _links(std::move(links)) {}

int32_t MoneyPool::MoneyValue(int32_t coinType) const {
    if (coinType < 0 || coinType > MoneyManager::MaxMoneyValue) return 0;
    return MoneyManager::MoneyValue[size_t(coinType)];
}

// A skill point's value is only its mark: it counts one pending skill point, never money.
void MoneyPool::Credit(const Money& money) {
    GameStates& states = *_links.States;
    const int value = money.Value();
    if (value == std::numeric_limits<int32_t>::max())
        states.SetPlayerPendingSkillPoints(states.PlayerPendingSkillPoints() + 1);
    else if (value > 0)
        states.SetPlayerPendingMoney(states.PlayerPendingMoney() + value);
}

void MoneyPool::Add(int32_t type, Vector2 position, Vector2 direction) {
    if (_activeMoneys == MaxMoneys) {
        // The ring is full: the oldest pick-up is paid out and makes room.
        Credit(_moneys[size_t(_startMoney)]);
        _startMoney = (_startMoney + 1) % MaxMoneys;
        _activeMoneys = MaxMoneys - 1;
    }
    _moneys[size_t((_startMoney + _activeMoneys) % MaxMoneys)].Init(type, position, direction, *_links.Random);
    ++_activeMoneys;
}

void MoneyPool::Update(float gameTime, Vector2 playerPosition) {
    for (int i = _startMoney; i < _startMoney + _activeMoneys;) {
        Money& money = _moneys[size_t(i % MaxMoneys)];
        if (!money.Update(gameTime, playerPosition, *_links.Feedback)) {
            ++i;
            continue;
        }
        Credit(money);
        --_activeMoneys;
        // The last live pick-up takes the finished one's slot and is examined in its turn.
        std::swap(money, _moneys[size_t((_startMoney + _activeMoneys) % MaxMoneys)]);
    }
}

void MoneyPool::Clean() {
    for (int i = 0; i < _activeMoneys; ++i) Credit(At(i));
    _activeMoneys = 0;
}

void MoneyPool::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) {
    const Texture2D* texture = _links.Texture ? _links.Texture() : nullptr;
    if (!texture) return;
    for (int i = 0; i < _activeMoneys; ++i) At(i).Draw(spriteBatch, scenePosition, *texture);
}

}  // namespace qv

// The owner of the coin ring, with the coins' frames and values. One for the whole process.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "drops/MoneyPool.h"

namespace qv {

class MoneyManager final : public MoneyManagerSeam {
public:
    static constexpr int MaxMoneyValue = 4;  // the highest coin type
    static constexpr std::array<int32_t, MaxMoneyValue + 1> MoneyValue{0, 1, 2, 4,
                                                                        std::numeric_limits<int32_t>::max()};

    static MoneyManager& Instance();  // created on first use
    explicit MoneyManager(MoneyPoolLinks links) : _pool(std::move(links)) {}

    MoneyPool& Pool() override { return _pool; }
    void Clean() override { _pool.Clean(); }
    // The frames of a coin type; an unknown type has the empty coin's.
    static std::span<const Rectangle> GetFrame(int value);

private:
    MoneyPool _pool;
};

}  // namespace qv

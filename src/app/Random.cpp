#include "app/Random.h"

#include <random>

namespace qv {

// Words are stepped as uint32_t so that wrapping is defined; the two arithmetic shifts go through int32_t,
// where C++20 guarantees sign propagation.
namespace {

uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
int32_t S(uint32_t v) { return static_cast<int32_t>(v); }
int32_t ArithmeticShiftRight(uint32_t v, int n) { return S(v) >> n; }

int32_t PlatformSeed() {
    std::random_device device;
    std::uniform_int_distribution<int32_t> below(0, Random::MaxRand - 1);
    return below(device);
}

}  // namespace

Random::Random(int32_t seed) : _seed(seed < 0 ? PlatformSeed() : seed) { Reset(0); }

void Random::Reset(int32_t position) {
    _state = {_seed, S(_mat1), S(_mat2), S(_tmat)};
    // Eight passes, i up to 8 inclusive: the state words are mixed twice each.
    for (uint32_t i = 1; i <= 8; ++i) {
        uint32_t p = U(_state[(i - 1) & 3]);
        uint32_t mixed = p ^ U(ArithmeticShiftRight(p, 30));
        _state[i & 3] = S(U(_state[i & 3]) ^ (i + 1812433253u * mixed));
    }
    for (int64_t k = 0; k < int64_t(position) + 9; ++k) NextState();
}

void Random::NextState() {
    uint32_t y = U(_state[3]);
    uint32_t x = (U(_state[0]) & _tinyMask) ^ U(_state[1]) ^ U(_state[2]);
    x ^= x << _tinySh0;
    y ^= (y >> _tinySh1) ^ x;  // logical shift: y is unsigned here
    _state[0] = _state[1];
    _state[1] = _state[2];
    _state[2] = S(x ^ (y << _tinySh1));
    _state[3] = S(y);
    if (y & 1) {
        _state[1] = S(U(_state[1]) ^ _mat1);
        _state[2] = S(U(_state[2]) ^ _mat2);
    }
}

int32_t Random::Temper() const {
    // The wrapped sum is shifted as a whole, arithmetically.
    int32_t t1 = ArithmeticShiftRight(U(_state[0]) + U(_state[2]), _tinySh8);
    uint32_t out = U(_state[3]) ^ U(t1);
    if (t1 & 1) out ^= _tmat;
    return S(out);
}

int32_t Random::PositiveMod(int32_t v, int32_t m) {
    // -1 divides everything; asking the hardware for INT32_MIN % -1 would trap.
    int32_t r = m == -1 ? 0 : v % m;
    return r < 0 ? S(U(r) + U(m)) : r;
}

int32_t Random::Next(int32_t max) {
    NextState();  // before the zero test: a draw always advances the state
    if (max == 0) return 0;
    return PositiveMod(Temper(), max);
}

int32_t Random::Next() { return Next(MaxRand); }

int32_t Random::Next(int32_t min, int32_t max) { return S(U(min) + U(Next(S(U(max) - U(min))))); }

float Random::DrawToSingle(int32_t draw) {
    // Single precision on purpose: draws from MaxRand - 30 up round to 2^30 and give exactly 1.0.
    float d = static_cast<float>(draw);
    return d * 1.0f * 0x1p-30f;
}

float Random::NextSingle() { return DrawToSingle(Next()); }

}  // namespace qv

#pragma once
// The one seedable random source. Integer ranges are half-open, float ranges closed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x7A4C'F15Bu) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // low included, high excluded; returns low when the range is empty.
    int Range(int low, int high) {
        if (high <= low) return low;
        return std::uniform_int_distribution<int>(low, high - 1)(gen_);
    }
    // Both ends included.
    float Range(float low, float high) {
        uint32_t u = std::uniform_int_distribution<uint32_t>(0, kSteps)(gen_);
        return low + (high - low) * (static_cast<float>(u) / kSteps);
    }
    float Value() { return Range(0.0f, 1.0f); }

private:
    static constexpr uint32_t kSteps = 1u << 24;
    std::mt19937_64 gen_;
};

}  // namespace engine

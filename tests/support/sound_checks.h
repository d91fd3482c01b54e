#pragma once
// Checks on rendered sound shared by the sound tests and bench/music_bench: the longest stretch
// that comes back sample for sample, and the sharpest corner in a wave (a click).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tk_test {

// Interleaved stereo float frames as the 16-bit samples a WAV file (or a device) holds.
inline std::vector<int16_t> Quantize(const std::vector<float>& stereo) {
    std::vector<int16_t> q(stereo.size());
    for (size_t i = 0; i < stereo.size(); ++i)
        q[i] = static_cast<int16_t>(std::lround(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
    return q;
}

// The longest run of frames that appears twice, both channels equal, in frames. Runs shorter
// than `block` frames are not seen (0 is returned); stretches of silence do not count.
// Every aligned block is hashed, then a rolling hash passes every position: any repeat of at
// least two blocks holds one aligned block whole, so it is found.
inline long LongestExactRepeat(const std::vector<int16_t>& stereo, long block = 2048) {
    const long frames = static_cast<long>(stereo.size() / 2);
    if (frames < 2 * block) return 0;
    auto frame = [&](long i) {
        return static_cast<uint32_t>(static_cast<uint16_t>(stereo[2 * i])) << 16 |
               static_cast<uint16_t>(stereo[2 * i + 1]);
    };
    constexpr uint64_t kBase = 0x100000001B3ull;
    uint64_t top = 1;  // kBase^(block-1)
    for (long i = 1; i < block; ++i) top *= kBase;
    std::unordered_map<uint64_t, std::vector<long>> aligned;
    for (long start = 0; start + block <= frames; start += block) {
        uint64_t h = 0;
        int loud = 0;
        for (long i = start; i < start + block; ++i) {
            h = h * kBase + frame(i);
            loud = std::max(loud, std::abs(static_cast<int>(stereo[2 * i])));
        }
        if (loud > 8) aligned[h].push_back(start);  // silence repeats by nature
    }
    long best = 0;
    uint64_t h = 0;
    for (long i = 0; i < block; ++i) h = h * kBase + frame(i);
    for (long p = 0; p + block <= frames;) {
        auto it = aligned.find(h);
        long skip = 1;
        if (it != aligned.end()) {
            for (long q : it->second) {
                if (q == p) continue;
                long back = 0, len = 0;
                while (p - back > 0 && q - back > 0 && frame(p - back - 1) == frame(q - back - 1)) ++back;
                while (p + len < frames && q + len < frames && frame(p + len) == frame(q + len)) ++len;
                if (len >= block) {
                    best = std::max(best, back + len);
                    skip = std::max(skip, len - block + 1);
                }
            }
        }
        for (long k = 0; k < skip && p + block < frames; ++k, ++p) h = (h - frame(p) * top) * kBase + frame(p + block);
        if (p + block >= frames) break;
    }
    return best;
}

// The largest second difference |x[n] - 2 x[n-1] + x[n-2]| on either channel: a smooth wave
// bends gently, a click is a corner.
inline float SharpestCorner(const std::vector<float>& stereo) {
    float worst = 0;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 4 + c; i < stereo.size(); i += 2)
            worst = std::max(worst, std::fabs(stereo[i] - 2 * stereo[i - 2] + stereo[i - 4]));
    return worst;
}

}  // namespace tk_test

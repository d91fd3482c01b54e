#include "shell/Loudness.h"

// The K-weighting is two biquads (a high shelf for the head, a high-pass under 40 Hz), made for
// any rate from their analog prototypes by the bilinear transform. Blocks of 400 ms overlap by
// 75 %; the integrated figure drops blocks under -70 LUFS, then those 10 LU under the mean.
#include <algorithm>
#include <cmath>
#include <vector>

namespace loudness {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

Biquad Shelf(int rate) {
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / rate), vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad HighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate), a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double Lufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -200.0; }

// Mean squares of K-weighted audio summed over channels, per 100 ms step.
struct Steps {
    std::vector<double> energy;  // per 100 ms
    double peak = 0;
};

template <typename Sample>
Steps Weigh(size_t frames, int channels, int rate, Sample sample) {
    Steps out;
    std::vector<Biquad> shelf(static_cast<size_t>(channels), Shelf(rate)), hp(static_cast<size_t>(channels), HighPass(rate));
    const size_t step = static_cast<size_t>(rate / 10);
    double acc = 0;
    size_t inStep = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double x = sample(i, c);
            out.peak = std::max(out.peak, std::fabs(x));
            const double y = hp[static_cast<size_t>(c)].Run(shelf[static_cast<size_t>(c)].Run(x));
            acc += y * y;
        }
        if (++inStep == step) {
            out.energy.push_back(acc / static_cast<double>(step));
            acc = 0;
            inStep = 0;
        }
    }
    return out;
}

// The loudest window of `n` steps.
double MaxWindow(const std::vector<double>& e, size_t n) {
    if (e.size() < n) n = e.size();
    if (n == 0) return -70;
    double sum = 0, best = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        sum += e[i];
        if (i >= n) sum -= e[i - n];
        if (i + 1 >= n) best = std::max(best, sum / static_cast<double>(n));
    }
    return std::max(-70.0, Lufs(best));
}

Figures FromSteps(const Steps& s) {
    Figures f;
    f.peak = s.peak;
    f.maxMomentary = MaxWindow(s.energy, 4);
    f.maxShortTerm = MaxWindow(s.energy, 30);
    // gating blocks: 400 ms every 100 ms
    std::vector<double> blocks;
    for (size_t i = 3; i < s.energy.size(); ++i)
        blocks.push_back((s.energy[i] + s.energy[i - 1] + s.energy[i - 2] + s.energy[i - 3]) / 4.0);
    if (blocks.empty() && !s.energy.empty()) {  // shorter than one block: the whole of it
        double sum = 0;
        for (double e : s.energy) sum += e;
        blocks.push_back(sum / static_cast<double>(s.energy.size()));
    }
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double b : blocks)
            if (Lufs(b) > gate) {
                sum += b;
                ++n;
            }
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return f;
    f.integrated = std::max(-70.0, Lufs(gatedMean(Lufs(absolute) - 10.0)));
    return f;
}

}  // namespace

double Figures::PeakDbfs() const { return peak > 0 ? 20.0 * std::log10(peak) : -200.0; }

Figures MeasureStereo(const float* stereo, size_t frames, int rate) {
    return FromSteps(Weigh(frames, 2, rate, [&](size_t i, int c) { return static_cast<double>(stereo[2 * i + static_cast<size_t>(c)]); }));
}

Figures MeasureMono(const float* samples, size_t count, int rate) {
    return FromSteps(Weigh(count, 2, rate, [&](size_t i, int) { return static_cast<double>(samples[i]); }));
}

}  // namespace loudness

#include "shell/SoundBank.h"

// Sections: building blocks (noise, filters, damped partials, pads) · effects · bank
//
// Why it is fast: notes are damped sines run by a rotation recurrence (a few multiplies per
// sample, no sin() in the inner loop), and each note renders only its own few seconds. A loop
// renders its notes round the end of the buffer ("wrap"), so a tail that runs past the end
// sounds at the start: the loop point is seamless by construction.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

using engine::AudioClip;
using engine::AudioClipRef;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int R = SoundBank::kRate;

long Samples(double seconds, int rate = R) { return std::lround(seconds * rate); }

// ---- building blocks ---------------------------------------------------------------------

struct Noise {
    uint32_t s;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// Chamberlin state-variable filter: a soft resonant low-pass whose cutoff may move per sample.
struct Svf {
    float low = 0, band = 0;
    float damping = 1.2f;  // 1/Q
    float Lowpass(float in, float cutoffHz) {
        // 2 sin(x) by its series: the cutoff may move every sample, and x stays below pi/6
        float x = static_cast<float>(kPi) * std::min(cutoffHz, R / 6.0f) / R;
        float f = 2.0f * x * (1.0f - x * x / 6.0f);
        low += f * band;
        float high = in - low - damping * band;
        band += f * high;
        return low;
    }
};

// A smooth rise from 0 to 1 over n samples (smoothstep: as soft as a raised cosine, no cos()).
// exp(-t / tau) sample by sample, by one multiply.
struct Decay {
    double v = 1, k;
    explicit Decay(double tau) : k(std::exp(-1.0 / (tau * R))) {}
    float Next() {
        double out = v;
        v *= k;
        return static_cast<float>(out);
    }
};

float FadeIn(long i, long n) {
    if (i >= n) return 1.0f;
    float t = static_cast<float>(i) / static_cast<float>(n);
    return t * t * (3.0f - 2.0f * t);
}

// Adds `part` into `buf` from `start`, wrapping round the end when asked (loops), else cut.
void AddInto(std::vector<float>& buf, long start, const std::vector<float>& part, long len, bool wrap) {
    const long size = static_cast<long>(buf.size());
    if (size == 0) return;
    if (wrap) start = ((start % size) + size) % size;
    for (long i = 0; i < len;) {
        long at = start + i;
        if (at >= size) {
            if (!wrap) return;
            at -= size * (at / size);
        }
        long run = std::min(len - i, size - at);
        for (long k = 0; k < run; ++k) buf[static_cast<size_t>(at + k)] += part[static_cast<size_t>(i + k)];
        i += run;
    }
}

// Adds amp * r^n * sin(n w) for n < len. A rotation recurrence would be one long chain of
// dependent multiplies; eight interleaved phases (each stepping by 8 w) break it into lanes
// the compiler vectorises, which is what makes a whole music loop cost a few milliseconds.
void AddDampedSine(float* out, long len, double w, double r, double amp) {
    constexpr int L = 8;
    alignas(32) float re[L], im[L];
    for (int k = 0; k < L; ++k) {
        double m = amp * std::pow(r, k);
        re[k] = static_cast<float>(m * std::cos(k * w));
        im[k] = static_cast<float>(m * std::sin(k * w));
    }
    const double rL = std::pow(r, L);
    const float cr = static_cast<float>(rL * std::cos(L * w)), ci = static_cast<float>(rL * std::sin(L * w));
    long i = 0;
    for (; i + L <= len; i += L) {
        float* o = out + i;
        for (int k = 0; k < L; ++k) o[k] += im[k];
        float nr[L], ni[L];
        for (int k = 0; k < L; ++k) {
            nr[k] = re[k] * cr - im[k] * ci;
            ni[k] = re[k] * ci + im[k] * cr;
        }
        for (int k = 0; k < L; ++k) {
            re[k] = nr[k];
            im[k] = ni[k];
        }
    }
    for (int k = 0; i < len; ++i, ++k) out[i] += im[k];
}

struct Partial {
    double ratio;  // of the note's frequency
    float amp;
    double tau;    // seconds for the amplitude to fall to 1/e
};

// A struck or plucked note: damped sine partials, a short rise, and a fade over the last part
// so the cut at the end is silent.
void AddNote(std::vector<float>& buf, long start, double freq, float gain, std::span<const Partial> partials,
             double attackSeconds, bool wrap, int rate = R) {
    thread_local std::vector<float> scratch;
    double longest = 0;
    for (const Partial& p : partials) longest = std::max(longest, p.tau);
    const long len = Samples(longest * 5.0, rate);
    scratch.assign(static_cast<size_t>(len), 0.0f);
    for (const Partial& p : partials) {
        double f = freq * p.ratio;
        if (f >= rate * 0.45) continue;  // above what the clip can hold
        const long plen = std::min(len, Samples(p.tau * 5.0, rate));
        AddDampedSine(scratch.data(), plen, 2.0 * kPi * f / rate, std::exp(-1.0 / (p.tau * rate)), p.amp * gain);
    }
    const long attack = std::max(1L, Samples(attackSeconds, rate));
    for (long i = 0; i < std::min(attack, len); ++i) scratch[static_cast<size_t>(i)] *= FadeIn(i, attack);
    const long fade = len / 6;
    for (long i = 0; i < fade; ++i) scratch[static_cast<size_t>(len - 1 - i)] *= static_cast<float>(i) / fade;
    AddInto(buf, start, scratch, len, wrap);
}

// A held chord tone: two slightly detuned sines and a faint octave, rising and falling slowly.
void AddPad(std::vector<float>& buf, long start, double freq, float gain, double holdSeconds, double attackSeconds,
            double releaseSeconds, bool wrap, int rate = R) {
    thread_local std::vector<float> scratch;
    const long attack = Samples(attackSeconds, rate), release = Samples(releaseSeconds, rate);
    const long len = attack + Samples(holdSeconds, rate) + release;
    scratch.assign(static_cast<size_t>(len), 0.0f);
    const double ratios[] = {0.9983, 1.0017, 2.0};
    const float amps[] = {0.5f, 0.5f, 0.12f};
    for (int k = 0; k < 3; ++k)
        AddDampedSine(scratch.data(), len, 2.0 * kPi * freq * ratios[k] / rate, 1.0, amps[k] * gain);
    for (long i = 0; i < attack; ++i) scratch[static_cast<size_t>(i)] *= FadeIn(i, attack);
    for (long i = 0; i < release; ++i) scratch[static_cast<size_t>(len - 1 - i)] *= FadeIn(i, release);
    AddInto(buf, start, scratch, len, wrap);
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

void Normalize(std::vector<float>& s, float peak) {
    float p = Peak(s);
    if (p <= 0) return;
    float k = peak / p;
    for (float& v : s) v *= k;
}

// An effect's last touches: no DC (a gentle high-pass), a silent end, and its target peak.
AudioClip MakeClip(std::string name, std::vector<float> s) {
    AudioClip c;
    c.name = std::move(name);
    c.sampleRate = R;
    c.samples = std::move(s);
    return c;
}

AudioClip FinishEffect(std::string name, std::vector<float> s, float peak) {
    const float a = static_cast<float>(std::exp(-2.0 * kPi * 25.0 / R));
    float x1 = 0, y1 = 0;
    for (float& v : s) {
        float y = v - x1 + a * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
    const long fade = std::min(static_cast<long>(s.size()), Samples(0.008));
    for (long i = 0; i < fade; ++i) s[s.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / fade;
    Normalize(s, peak);
    return MakeClip(std::move(name), std::move(s));
}

// A loop's last touches: no DC (the mean, which keeps the seam intact) and its target peak.
AudioClip FinishLoop(std::string name, std::vector<float> s, float peak) {
    double sum = 0;
    for (float v : s) sum += v;
    const float mean = static_cast<float>(sum / std::max<size_t>(1, s.size()));
    for (float& v : s) v -= mean;
    Normalize(s, peak);
    return MakeClip(std::move(name), std::move(s));
}

// A sine whose pitch glides exponentially from f0 to f1 over `glide` seconds, decaying.
void AddGlide(std::vector<float>& buf, long start, double f0, double f1, double glide, double tau, float amp,
              double attack, double harmonic2 = 0) {
    const long len = std::min(static_cast<long>(buf.size()) - start, Samples(tau * 7.0));
    const long att = std::max(1L, Samples(attack));
    const long glideLen = std::max(1L, Samples(glide));
    const double rise = std::pow(f1 / f0, 1.0 / static_cast<double>(glideLen));
    double phase = 0, f = f0;
    Decay decay(tau);
    for (long i = 0; i < len; ++i) {
        phase += 2.0 * kPi * f / R;
        if (i < glideLen) f *= rise;
        double env = decay.Next() * FadeIn(i, att);
        buf[static_cast<size_t>(start + i)] +=
            amp * static_cast<float>(env * (std::sin(phase) + harmonic2 * std::sin(2.0 * phase)));
    }
}

// ---- effects -----------------------------------------------------------------------------

AudioClip MakeClick() {
    std::vector<float> s(static_cast<size_t>(Samples(0.05)), 0.0f);
    static constexpr Partial tick[] = {{1.0, 1.0f, 0.006}, {0.41, 0.55f, 0.012}};
    AddNote(s, 0, 1500.0, 1.0f, tick, 0.0007, false);
    Noise n{0xC11C4u};
    Svf lp;
    Decay decay(0.0015);
    for (long i = 0; i < Samples(0.01); ++i) {
        s[static_cast<size_t>(i)] += 0.18f * lp.Lowpass(n.Next(), 3500.0f) * decay.Next() * FadeIn(i, Samples(0.0004));
    }
    return FinishEffect("click", std::move(s), 0.35f);
}

AudioClip MakeBubble() {
    std::vector<float> s(static_cast<size_t>(Samples(0.2)), 0.0f);
    AddGlide(s, 0, 380.0, 1150.0, 0.11, 0.05, 1.0f, 0.003, 0.12);
    return FinishEffect("bubble", std::move(s), 0.45f);
}

AudioClip MakeSplash() {
    std::vector<float> s(static_cast<size_t>(Samples(0.75)), 0.0f);
    Noise n{0x5B1A5u};
    Svf lp, lp2;  // two in a row: a soft wash, not a hiss
    lp.damping = 1.0f;
    lp2.damping = 1.3f;
    Decay sweep(0.12), decay(0.14);
    for (size_t i = 0; i < s.size(); ++i) {
        float cutoff = 500.0f + 2800.0f * sweep.Next();
        float env = decay.Next() * FadeIn(static_cast<long>(i), Samples(0.006));
        s[i] += 0.8f * env * lp2.Lowpass(lp.Lowpass(n.Next(), cutoff), cutoff);
    }
    AddGlide(s, Samples(0.015), 200.0, 520.0, 0.09, 0.07, 0.7f, 0.004);
    Noise drops{0xD809u};
    for (int k = 0; k < 5; ++k) {
        double at = 0.08 + 0.37 * (drops.Next() * 0.5 + 0.5);
        double f = 900.0 + 700.0 * (drops.Next() * 0.5 + 0.5);
        float amp = 0.2f + 0.15f * (drops.Next() * 0.5f + 0.5f);
        AddGlide(s, Samples(at), f, f * 1.3, 0.02, 0.012, amp, 0.002);
    }
    return FinishEffect("splash", std::move(s), 0.5f);
}

AudioClip MakeCoin() {
    std::vector<float> s(static_cast<size_t>(Samples(0.8)), 0.0f);
    static constexpr Partial first[] = {{1.0, 1.0f, 0.2}, {2.0, 0.3f, 0.09}, {3.0, 0.12f, 0.05}, {4.2, 0.05f, 0.03}};
    static constexpr Partial second[] = {{1.0, 1.0f, 0.3}, {2.0, 0.3f, 0.12}, {3.0, 0.12f, 0.06}, {4.2, 0.05f, 0.03}};
    AddNote(s, 0, Midi(83), 0.8f, first, 0.001, false);             // B5
    AddNote(s, Samples(0.085), Midi(88), 1.0f, second, 0.001, false);  // E6
    return FinishEffect("coin", std::move(s), 0.45f);
}

constexpr Partial kBell[] = {{1.0, 1.0f, 0.7}, {2.0, 0.22f, 0.4}, {2.76, 0.14f, 0.25}, {5.4, 0.04f, 0.1}};

AudioClip MakeChime() {
    std::vector<float> s(static_cast<size_t>(Samples(1.9)), 0.0f);
    AddNote(s, 0, Midi(79), 0.7f, kBell, 0.002, false);              // G5
    AddNote(s, Samples(0.09), Midi(84), 0.8f, kBell, 0.002, false);  // C6
    AddNote(s, Samples(0.18), Midi(88), 1.0f, kBell, 0.002, false);  // E6
    return FinishEffect("chime", std::move(s), 0.45f);
}

// Three ratchet ticks in half a second: about six a second at pitch 1, a whirr at pitch 7.
// Ticks are pitched low (a wooden tock) because the wheel plays them up to seven times faster.
AudioClip MakeWheel() {
    std::vector<float> s(static_cast<size_t>(Samples(0.5)), 0.0f);
    const double tone[] = {430.0, 410.0, 450.0};
    Noise n{0x3EE1u};
    for (int k = 0; k < 3; ++k) {
        long at = static_cast<long>(s.size()) * k / 3;
        static constexpr Partial tick[] = {{1.0, 1.0f, 0.006}, {2.4, 0.5f, 0.003}};
        AddNote(s, at, tone[k], 1.0f, tick, 0.0004, true);
        Svf lp;
        Decay decay(0.0012);
        for (long i = 0; i < Samples(0.006); ++i) {
            s[static_cast<size_t>(at + i)] += 0.3f * lp.Lowpass(n.Next(), 2000.0f) * decay.Next() * FadeIn(i, Samples(0.0004));
        }
    }
    return FinishLoop("wheel", std::move(s), 0.3f);
}

AudioClip MakeThud() {
    std::vector<float> s(static_cast<size_t>(Samples(0.4)), 0.0f);
    // the pitch falls from about 205 Hz to 95 Hz: a knock on wood, not a boom
    double phase = 0;
    Decay fall(0.035), decay(0.09), knock(0.025);
    for (size_t i = 0; i < s.size(); ++i) {
        phase += 2.0 * kPi * (95.0 + 110.0 * fall.Next()) / R;
        double env = decay.Next() * FadeIn(static_cast<long>(i), Samples(0.002));
        s[i] += static_cast<float>(env * (std::sin(phase) + 0.25 * knock.Next() * std::sin(2.3 * phase)));
    }
    Noise n{0x7D0Du};
    Svf lp;
    Decay tap(0.008);
    for (long i = 0; i < Samples(0.04); ++i) {
        s[static_cast<size_t>(i)] += 0.25f * lp.Lowpass(n.Next(), 800.0f) * tap.Next();
    }
    return FinishEffect("thud", std::move(s), 0.5f);
}

// The moments of play, all of one family: soft bells, water and wood, nothing sharp.

// A fish arriving: a soft plop into the water and a few bubbles rising from it.
AudioClip MakeArrive() {
    std::vector<float> s(static_cast<size_t>(Samples(0.7)), 0.0f);
    AddGlide(s, 0, 240.0, 620.0, 0.07, 0.06, 0.9f, 0.003, 0.1);
    Noise n{0xA881u};
    Svf lp;
    Decay decay(0.05);
    for (long i = 0; i < Samples(0.2); ++i)
        s[static_cast<size_t>(i)] += 0.25f * lp.Lowpass(n.Next(), 1400.0f) * decay.Next() * FadeIn(i, Samples(0.004));
    const double at[] = {0.16, 0.27, 0.36, 0.44};
    const double f[] = {700, 860, 1040, 1250};
    for (int k = 0; k < 4; ++k) AddGlide(s, Samples(at[k]), f[k], f[k] * 1.6, 0.04, 0.025, 0.35f - 0.05f * k, 0.002);
    return FinishEffect("arrive", std::move(s), 0.6f);
}

// Coins paid for something new: two coins and a quick sparkle above them.
AudioClip MakePurchase() {
    std::vector<float> s(static_cast<size_t>(Samples(1.0)), 0.0f);
    static constexpr Partial coin[] = {{1.0, 1.0f, 0.18}, {2.0, 0.3f, 0.08}, {3.0, 0.1f, 0.04}};
    AddNote(s, 0, Midi(84), 0.7f, coin, 0.001, false);                // C6
    AddNote(s, Samples(0.07), Midi(88), 0.8f, coin, 0.001, false);    // E6
    AddNote(s, Samples(0.16), Midi(91), 0.45f, kBell, 0.002, false);  // G6
    AddNote(s, Samples(0.22), Midi(96), 0.35f, kBell, 0.002, false);  // C7
    return FinishEffect("purchase", std::move(s), 0.45f);
}

// Pellets dropping into the water: a scatter of tiny plinks.
AudioClip MakeFeed() {
    std::vector<float> s(static_cast<size_t>(Samples(0.55)), 0.0f);
    const double at[] = {0.0, 0.06, 0.15, 0.21, 0.3};
    const double f[] = {1500, 1900, 1650, 2100, 1750};
    for (int k = 0; k < 5; ++k) AddGlide(s, Samples(at[k]), f[k], f[k] * 1.25, 0.015, 0.018, 0.5f - 0.06f * k, 0.0015);
    Noise n{0xFEEDu};
    Svf lp;
    Decay decay(0.08);
    for (long i = 0; i < Samples(0.3); ++i) s[static_cast<size_t>(i)] += 0.06f * lp.Lowpass(n.Next(), 2500.0f) * decay.Next();
    return FinishEffect("feed", std::move(s), 0.4f);
}

// A fish taking a pellet: a small soft gulp.
AudioClip MakeEat() {
    std::vector<float> s(static_cast<size_t>(Samples(0.22)), 0.0f);
    AddGlide(s, 0, 520.0, 260.0, 0.05, 0.03, 1.0f, 0.002, 0.15);
    AddGlide(s, Samples(0.05), 900.0, 1300.0, 0.02, 0.012, 0.3f, 0.001);
    return FinishEffect("eat", std::move(s), 0.4f);
}

// A finger rubbing the glass: a soft squeak that loops while the finger moves (its pitch and
// level follow the finger's speed).
AudioClip MakeSqueak() {
    const long n = Samples(0.5), tail = Samples(0.06);
    std::vector<float> s(static_cast<size_t>(n + tail), 0.0f);
    Noise noise{0x5C0Eu};
    Svf band;
    band.damping = 0.25f;  // narrow: the rub rings near its pitch
    double phase = 0;
    for (long i = 0; i < n + tail; ++i) {
        const double t = static_cast<double>(i) / R;
        const double f = 1150.0 + 60.0 * std::sin(2 * kPi * 10.0 * t);  // the finger's judder
        phase += 2 * kPi * f / R;
        const double tone = std::sin(phase) + 0.3 * std::sin(2 * phase);
        const float rub = band.Lowpass(noise.Next(), 2400.0f);
        const double swell = 0.75 + 0.25 * std::sin(2 * kPi * 4.0 * t);
        s[static_cast<size_t>(i)] = static_cast<float>(swell * (0.5 * tone + 0.6 * rub));
    }
    // the tail is faded into the start, so the loop point is seamless
    for (long i = 0; i < tail; ++i) {
        const float k = static_cast<float>(i) / tail;
        s[static_cast<size_t>(i)] = s[static_cast<size_t>(i)] * k + s[static_cast<size_t>(n + i)] * (1 - k);
    }
    s.resize(static_cast<size_t>(n));
    return FinishLoop("squeak", std::move(s), 0.2f);
}

// A reward claimed: a rising run of bells over a warm chord.
AudioClip MakeClaim() {
    std::vector<float> s(static_cast<size_t>(Samples(2.0)), 0.0f);
    const int run[] = {72, 76, 79, 84, 88};
    for (int k = 0; k < 5; ++k) AddNote(s, Samples(0.075 * k), Midi(run[k]), 0.55f + 0.1f * k, kBell, 0.002, false);
    for (int note : {60, 64, 67}) AddPad(s, 0, Midi(note), 0.22f, 0.6, 0.08, 0.9, false);
    static constexpr Partial coin[] = {{1.0, 1.0f, 0.25}, {2.0, 0.3f, 0.1}, {3.0, 0.1f, 0.05}};
    AddNote(s, Samples(0.42), Midi(91), 0.5f, coin, 0.001, false);
    return FinishEffect("claim", std::move(s), 0.55f);
}

// A milestone reached: a brighter fanfare, up and answered.
AudioClip MakeMilestone() {
    std::vector<float> s(static_cast<size_t>(Samples(2.4)), 0.0f);
    const int run[] = {67, 72, 76, 79, 84, 79, 84, 88};
    const double at[] = {0, 0.09, 0.18, 0.27, 0.36, 0.62, 0.71, 0.8};
    for (int k = 0; k < 8; ++k) AddNote(s, Samples(at[k]), Midi(run[k]), 0.5f + 0.06f * k, kBell, 0.002, false);
    for (int note : {55, 64, 67, 72}) AddPad(s, 0, Midi(note), 0.18f, 0.9, 0.1, 1.1, false);
    return FinishEffect("milestone", std::move(s), 0.55f);
}

// A fish grown up: a quick run up a pentatonic scale, like a sparkle.
AudioClip MakeGrowUp() {
    std::vector<float> s(static_cast<size_t>(Samples(1.4)), 0.0f);
    const int run[] = {76, 79, 81, 84, 86, 88, 91, 93};
    for (int k = 0; k < 8; ++k) AddNote(s, Samples(0.055 * k), Midi(run[k]), 0.35f + 0.05f * k, kBell, 0.002, false);
    return FinishEffect("grow_up", std::move(s), 0.45f);
}

// A page of the album turning: a soft papery swish.
AudioClip MakePageTurn() {
    std::vector<float> s(static_cast<size_t>(Samples(0.32)), 0.0f);
    Noise n{0xBA6Eu};
    Svf bp, lp;
    bp.damping = 0.9f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(s.size());
        const float env = std::sin(static_cast<float>(kPi) * t) * std::sin(static_cast<float>(kPi) * t);
        const float cutoff = 900.0f + 2600.0f * std::sin(static_cast<float>(kPi) * t);
        s[i] = env * lp.Lowpass(bp.Lowpass(n.Next(), cutoff), 5000.0f);
    }
    return FinishEffect("page_turn", std::move(s), 0.3f);
}

void PutLe(std::FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

}  // namespace

// ---- bank --------------------------------------------------------------------------------

SoundBank& SoundBank::Get() {
    static SoundBank bank;
    return bank;
}

AudioClipRef SoundBank::Lazy(AudioClipRef& slot, Maker make) {
    std::lock_guard lock(mutex_);
    if (!slot) slot = std::make_shared<const AudioClip>(make());
    return slot;
}

AudioClipRef SoundBank::ButtonClick() { return Lazy(click_, MakeClick); }
AudioClipRef SoundBank::Bubble() { return Lazy(bubble_, MakeBubble); }
AudioClipRef SoundBank::Splash() { return Lazy(splash_, MakeSplash); }
AudioClipRef SoundBank::Coin() { return Lazy(coin_, MakeCoin); }
AudioClipRef SoundBank::Chime() { return Lazy(chime_, MakeChime); }
AudioClipRef SoundBank::WheelWhirr() { return Lazy(wheel_, MakeWheel); }
AudioClipRef SoundBank::Thud() { return Lazy(thud_, MakeThud); }
AudioClipRef SoundBank::Arrive() { return Lazy(arrive_, MakeArrive); }
AudioClipRef SoundBank::Purchase() { return Lazy(purchase_, MakePurchase); }
AudioClipRef SoundBank::Feed() { return Lazy(feed_, MakeFeed); }
AudioClipRef SoundBank::Eat() { return Lazy(eat_, MakeEat); }
AudioClipRef SoundBank::Squeak() { return Lazy(squeak_, MakeSqueak); }
AudioClipRef SoundBank::Claim() { return Lazy(claim_, MakeClaim); }
AudioClipRef SoundBank::Milestone() { return Lazy(milestone_, MakeMilestone); }
AudioClipRef SoundBank::GrowUp() { return Lazy(growUp_, MakeGrowUp); }
AudioClipRef SoundBank::PageTurn() { return Lazy(pageTurn_, MakePageTurn); }

std::vector<AudioClipRef> SoundBank::All() {
    return {ButtonClick(), Bubble(), Splash(), Coin(),  Chime(),     WheelWhirr(), Thud(),     Arrive(),
            Purchase(),    Feed(),   Eat(),    Squeak(), Claim(), Milestone(), GrowUp(),     PageTurn()};
}

namespace {

bool WritePcm(const std::vector<float>& samples, int channels, int rate, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t ch = static_cast<uint32_t>(channels);
    std::fwrite("RIFF", 1, 4, f);
    PutLe(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutLe(f, 16, 4);  // format chunk size
    PutLe(f, 1, 2);   // PCM
    PutLe(f, ch, 2);
    PutLe(f, static_cast<uint32_t>(rate), 4);
    PutLe(f, static_cast<uint32_t>(rate) * 2 * ch, 4);
    PutLe(f, 2 * ch, 2);
    PutLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    PutLe(f, dataBytes, 4);
    for (float v : samples) {
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        PutLe(f, static_cast<uint32_t>(static_cast<int16_t>(q)) & 0xFFFFu, 2);
    }
    bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool SoundBank::WriteWav(const AudioClip& clip, const std::string& path) {
    return WritePcm(clip.samples, 1, clip.sampleRate, path);
}

bool SoundBank::WriteStereoWav(const std::vector<float>& stereo, int rate, const std::string& path) {
    return WritePcm(stereo, 2, rate, path);
}

#include "shell/SoundBank.h"

// Sections: building blocks (noise, filters, damped partials, pads) · effects · music · bank
//
// Why it is fast: notes are damped sines run by a rotation recurrence (a few multiplies per
// sample, no sin() in the inner loop), and each note renders only its own few seconds. The two
// music loops render every note round the end of the buffer ("wrap"), so a tail that runs past
// the end sounds at the start: the loop point is seamless by construction.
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

// ---- music -------------------------------------------------------------------------------

constexpr Partial kPluck[] = {{1.0, 1.0f, 0.55}, {2.0, 0.2f, 0.18}, {3.0, 0.07f, 0.09}, {5.4, 0.03f, 0.05}};
// Broken chords ring shorter than a melody, so eighth notes do not smear into a wash.
constexpr Partial kArp[] = {{1.0, 1.0f, 0.4}, {2.0, 0.2f, 0.15}, {3.0, 0.06f, 0.08}};
constexpr Partial kBass[] = {{1.0, 1.0f, 0.7}, {2.0, 0.25f, 0.25}};
constexpr Partial kSoftBell[] = {{1.0, 1.0f, 0.9}, {2.0, 0.2f, 0.45}, {2.76, 0.1f, 0.25}};

struct NoteEvent {
    double beat;
    int midi;
    float velocity;
};

struct Song {
    long beatSamples;
    int beats;
    std::vector<std::vector<int>> chords;  // one per two bars, pad voicing
};

// A little room: the plucks come back a dotted eighth and a bar and a half later, quieter,
// wrapped round the loop like everything else. Done in place, from the end backwards (an
// output only reads earlier samples, still untouched), keeping aside the stretch at the end
// that the start reads round the loop; no second loop-sized buffer.
void AddEchoes(std::vector<float>& s, long beatSamples) {
    const long size = static_cast<long>(s.size());
    const long d1 = beatSamples * 3 / 4, d2 = beatSamples * 3 / 2;
    const float g1 = 0.26f, g2 = 0.12f;
    std::vector<float> tail(s.end() - d2, s.end());  // the last d2 samples, before any change
    auto original = [&](long i) {                     // the dry sample at i (i may be < 0)
        return i >= 0 ? s[static_cast<size_t>(i)] : tail[static_cast<size_t>(i + d2)];
    };
    for (long n = size - 1; n >= 0; --n)
        s[static_cast<size_t>(n)] += g1 * original(n - d1) + g2 * original(n - d2);
}

// Pads and bass hold nothing above about 1.2 kHz, so they are made at a quarter of the rate
// and brought up by interpolation (its images sit some 40 dB down, under everything else):
// a quarter of the work for the longest notes of the loop.
constexpr int kLowDivide = 4;
constexpr int kLowRate = R / kLowDivide;

void AddPads(std::vector<float>& low, const Song& song, float gain) {
    const double beat = static_cast<double>(song.beatSamples) / R;
    const long bar2 = 8 * song.beatSamples / kLowDivide;
    for (size_t c = 0; c < song.chords.size(); ++c) {
        long start = static_cast<long>(c) * bar2 - Samples(0.6, kLowRate);
        for (int note : song.chords[c])
            AddPad(low, start, Midi(note), gain, 8 * beat - 1.2, 1.2, 1.8, true, kLowRate);
    }
}

// Adds the quarter-rate loop `low` into `mix`, interpolated, wrapping at the loop point.
void AddUpsampled(std::vector<float>& mix, const std::vector<float>& low) {
    const size_t n = low.size();
    for (size_t j = 0; j < n; ++j) {
        const float a = low[j], b = low[j + 1 < n ? j + 1 : 0];
        for (int k = 0; k < kLowDivide; ++k)
            mix[j * kLowDivide + static_cast<size_t>(k)] += a + (b - a) * (static_cast<float>(k) / kLowDivide);
    }
}

std::vector<float> Render(const Song& song, std::span<const Partial> timbre, const std::vector<NoteEvent>& melody,
                          const std::vector<NoteEvent>& bass, const std::vector<NoteEvent>& bells, float padGain) {
    const size_t size = static_cast<size_t>(song.beatSamples) * static_cast<size_t>(song.beats);
    std::vector<float> mix(size, 0.0f);
    auto at = [&](double beat) { return std::lround(beat * static_cast<double>(song.beatSamples)); };
    for (const NoteEvent& e : melody) AddNote(mix, at(e.beat), Midi(e.midi), e.velocity, timbre, 0.004, true);
    for (const NoteEvent& e : bells) AddNote(mix, at(e.beat), Midi(e.midi), e.velocity, kSoftBell, 0.003, true);
    AddEchoes(mix, song.beatSamples);  // the plucks only: bass and pads come after
    std::vector<float> low(size / kLowDivide, 0.0f);
    for (const NoteEvent& e : bass)
        AddNote(low, at(e.beat) / kLowDivide, Midi(e.midi), e.velocity, kBass, 0.008, true, kLowRate);
    AddPads(low, song, padGain);
    AddUpsampled(mix, low);
    return mix;
}

// C major pentatonic at 75 beats a minute, eight bars: C, Am, F, G (sus2), two bars each.
AudioClip MakeMusic1() {
    Song song{Samples(0.8), 32, {{48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 57}}};
    std::vector<NoteEvent> melody = {
        {0, 76, 1.0f},  {1.5, 74, 0.7f}, {2, 72, 0.8f},  {4, 67, 0.8f},  {5, 69, 0.7f},  {6, 72, 0.9f},
        {8, 69, 0.9f},  {9.5, 72, 0.7f}, {10, 76, 0.9f}, {12, 74, 0.8f}, {13, 72, 0.7f}, {14, 69, 0.9f},
        {16, 72, 0.9f}, {17, 69, 0.7f},  {18, 67, 0.8f}, {19.5, 69, 0.6f}, {20, 72, 0.8f}, {22, 74, 0.9f},
        {24, 74, 0.9f}, {25, 76, 0.8f},  {26, 79, 0.9f}, {27.5, 76, 0.6f}, {28, 74, 0.8f}, {30, 67, 0.7f},
        // a quiet answer an octave up, on off-beats
        {3.5, 84, 0.25f}, {11.5, 88, 0.25f}, {19, 84, 0.25f}, {23.5, 86, 0.25f}, {31, 79, 0.25f}};
    std::vector<NoteEvent> bass;
    const int roots[] = {48, 48, 45, 45, 41, 41, 43, 43};
    for (int bar = 0; bar < 8; ++bar) {
        bass.push_back({bar * 4.0, roots[bar], 0.6f});
        bass.push_back({bar * 4.0 + 2.0, roots[bar] + 7, 0.35f});
    }
    return FinishLoop("music_calm_1", Render(song, kPluck, melody, bass, {}, 0.16f), 0.2f);
}

// F major pentatonic at 70 beats a minute: slow broken chords over Fadd9, Dm7, Bb, C (sus),
// with a soft bell now and then.
AudioClip MakeMusic2() {
    Song song{Samples(60.0 / 70.0), 32, {{41, 48, 57}, {38, 45, 53}, {46, 53, 62}, {48, 55, 62}}};
    const int arps[4][4] = {{65, 69, 72, 79}, {62, 65, 69, 72}, {62, 65, 70, 74}, {60, 67, 72, 74}};
    const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    std::vector<NoteEvent> melody;
    for (int bar = 0; bar < 8; ++bar) {
        const int* chord = arps[bar / 2];
        for (int k = 0; k < 8; ++k) {
            if (bar % 2 == 1 && k == 7) continue;  // breathe at the end of each chord
            float v = k == 0 ? 0.6f : 0.38f;
            melody.push_back({bar * 4.0 + k * 0.5, chord[order[k]], v});
        }
    }
    std::vector<NoteEvent> bells = {{0, 84, 0.5f}, {14, 81, 0.4f}, {16, 86, 0.45f}, {28, 79, 0.4f}};
    std::vector<NoteEvent> bass;
    const int roots[] = {41, 41, 38, 38, 46, 46, 48, 48};
    for (int bar = 0; bar < 8; ++bar) bass.push_back({bar * 4.0, roots[bar], 0.55f});
    return FinishLoop("music_calm_2", Render(song, kArp, melody, bass, bells, 0.14f), 0.2f);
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
AudioClipRef SoundBank::MusicCalm1() { return Lazy(music1_, MakeMusic1); }
AudioClipRef SoundBank::MusicCalm2() { return Lazy(music2_, MakeMusic2); }

std::vector<AudioClipRef> SoundBank::All() {
    return {ButtonClick(), Bubble(), Splash(), Coin(), Chime(), WheelWhirr(), Thud(), MusicCalm1(), MusicCalm2()};
}

bool SoundBank::WriteWav(const AudioClip& clip, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    PutLe(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutLe(f, 16, 4);  // format chunk size
    PutLe(f, 1, 2);   // PCM
    PutLe(f, 1, 2);   // mono
    PutLe(f, static_cast<uint32_t>(clip.sampleRate), 4);
    PutLe(f, static_cast<uint32_t>(clip.sampleRate * 2), 4);
    PutLe(f, 2, 2);
    PutLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    PutLe(f, dataBytes, 4);
    for (float v : clip.samples) {
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        PutLe(f, static_cast<uint32_t>(static_cast<int16_t>(q)) & 0xFFFFu, 2);
    }
    bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

#include "shell/MusicStream.h"

// Sections: random source and pitches · instruments · voices · the room and the bus ·
// the composer (sections, phrases, melody) · the stream (moods and their cross-fade)
//
// How it stays fresh: every phrase (one chord, one or two bars) is composed just before it is
// heard from a random source that never starts over. A section of four chords picks its
// progression (never the one before), sometimes a new key, how long each chord lasts, which
// layers play and on which instruments, the broken-chord pattern and the bass rhythm. The melody
// keeps a short motif and, phrase by phrase, repeats it on the new chord, varies one note,
// turns its contour over, rests, or makes a new one; notes land a few milliseconds early or late
// and a little softer or louder, as a player's would. So even a repeated phrase is never the
// same samples.
//
// How it stays cheap: notes are sums of a few damped sines run by rotating phasors (a few
// multiplies a sample, no sin() in the loop), rendered voice by voice over the device's block.
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- random source and pitches -----------------------------------------------------------

struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) { Next(); }
    uint32_t Next() {  // PCG32
        uint64_t old = state;
        state = old * 6364136223846793005ull + 1442695040888963407ull;
        uint32_t x = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (x >> rot) | (x << ((32u - rot) & 31u));
    }
    double Unit() { return Next() * (1.0 / 4294967296.0); }
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Unit() * n); }
    bool Chance(double p) { return Unit() < p; }
    double Range(double a, double b) { return a + (b - a) * Unit(); }
};

double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// A step of the major scale counted from the tonic (0 the tonic, 7 its octave, -1 the
// leading note below) as a MIDI note.
int ScaleNote(int tonic, int step) {
    int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    return tonic + 12 * octave + kMajor[step - 7 * octave];
}

// ---- instruments -------------------------------------------------------------------------

struct Partial {
    double ratio, amp;
    double tau;  // seconds to fall to 1/e; 0 holds (a sustained voice)
};

struct Instrument {
    std::array<Partial, 4> partials;
    int count;
    double attack;   // seconds, a smooth rise
    double release;  // sustained: the fall after the note; struck: the fade that ends it
    bool sustained;
    double gain;
};

// A warm pad: two slightly detuned sines beating slowly, and a faint octave.
const Instrument kPad{{{{0.9966, 0.5, 0}, {1.0034, 0.5, 0}, {2.0, 0.07, 0}, {}}}, 3, 1.6, 2.4, true, 0.105};
const Instrument kBass{{{{1, 1, 1.1}, {2, 0.28, 0.45}, {3, 0.06, 0.25}, {}}}, 3, 0.012, 0.08, false, 0.34};
const Instrument kHarp{{{{1, 1, 0.9}, {2, 0.3, 0.35}, {3, 0.1, 0.18}, {4, 0.04, 0.1}}}, 4, 0.004, 0.06, false, 0.16};
const Instrument kKalimba{{{{1, 1, 0.55}, {2, 0.12, 0.25}, {4.04, 0.14, 0.05}, {}}}, 3, 0.003, 0.06, false, 0.18};
const Instrument kPiano{{{{1, 1, 1.3}, {2, 0.22, 0.5}, {3, 0.07, 0.25}, {}}}, 3, 0.006, 0.06, false, 0.15};
const Instrument kBell{{{{1, 1, 1.6}, {2, 0.22, 0.8}, {2.76, 0.1, 0.45}, {5.4, 0.025, 0.15}}}, 4, 0.003, 0.06, false, 0.13};
const Instrument kFlute{{{{1, 1, 0}, {2, 0.1, 0}, {3, 0.035, 0}, {}}}, 3, 0.09, 0.35, true, 0.11};

struct NoteOn {
    double start;  // absolute sample
    const Instrument* instrument;
    double midi;
    double velocity;
    double seconds;  // sustained voices: how long before the release
    float pan;       // -1 left .. 1 right
};

// ---- voices ------------------------------------------------------------------------------

// One sounding note: each partial a phasor turned (and shrunk, for a decaying one) every sample.
struct Voice {
    std::array<double, 4> re{}, im{}, c{}, s{}, amp{};
    int count = 0;
    long age = 0, delay = 0;  // samples sounded; samples to wait within the block
    long attack = 1, hold = 0, fade = 1;
    double level = 1, releaseK = 1;
    float gainL = 0, gainR = 0;
    bool sustained = false, done = false;

    Voice(const NoteOn& n, int rate) {
        const Instrument& in = *n.instrument;
        const double f = Hz(n.midi);
        double longest = 0;
        for (int k = 0; k < in.count; ++k) {
            const Partial& p = in.partials[static_cast<size_t>(k)];
            if (f * p.ratio >= rate * 0.42) continue;  // above what the rate holds
            const double w = 2.0 * kPi * f * p.ratio / rate;
            const double r = p.tau > 0 ? std::exp(-1.0 / (p.tau * rate)) : 1.0;
            re[static_cast<size_t>(count)] = 1;
            c[static_cast<size_t>(count)] = r * std::cos(w);
            s[static_cast<size_t>(count)] = r * std::sin(w);
            amp[static_cast<size_t>(count)] = p.amp * in.gain * n.velocity;
            longest = std::max(longest, p.tau);
            ++count;
        }
        sustained = in.sustained;
        attack = std::max(1L, std::lround(in.attack * rate));
        if (sustained) {
            hold = std::max(attack, std::lround(n.seconds * rate));
            releaseK = std::exp(-1.0 / (in.release * 0.35 * rate));  // about -25 dB after `release`
        } else {
            hold = std::lround(longest * 4.5 * rate);
            fade = std::max(1L, std::lround(in.release * rate));
        }
        // constant-power pan
        const double angle = (std::clamp(static_cast<double>(n.pan), -1.0, 1.0) + 1.0) * kPi / 4.0;
        gainL = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
        gainR = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
        if (count == 0) done = true;
    }

    // The envelope at this age: a smoothstep rise, then the hold, then the fall.
    double Envelope() {
        double e = 1;
        if (age < attack) {
            double t = static_cast<double>(age) / static_cast<double>(attack);
            e = t * t * (3.0 - 2.0 * t);
        }
        if (sustained) {
            if (age >= hold) {
                level *= releaseK;
                if (level < 1e-4) done = true;
            }
            return e * level;
        }
        if (age >= hold) {
            long into = age - hold;
            if (into >= fade) done = true;
            return e * (1.0 - static_cast<double>(into) / static_cast<double>(fade));
        }
        return e;
    }

    // Adds up to `frames` samples into the block (after its delay); done once it has ended.
    void Render(float* left, float* right, int frames) {
        for (long i = delay; i < frames && !done; ++i) {
            double sum = 0;
            for (int k = 0; k < count; ++k) {
                const size_t j = static_cast<size_t>(k);
                const double nr = re[j] * c[j] - im[j] * s[j];
                im[j] = re[j] * s[j] + im[j] * c[j];
                re[j] = nr;
                sum += amp[j] * im[j];
            }
            const float v = static_cast<float>(sum * Envelope());
            left[i] += v * gainL;
            right[i] += v * gainR;
            ++age;
        }
        delay = 0;
    }
};

// ---- the room and the bus ----------------------------------------------------------------

// A small room (after Schroeder and Moorer): damped combs in parallel, then all-passes, with
// the right channel's delays a little longer than the left's, so the room spreads the sound.
struct Room {
    struct Comb {
        std::vector<float> buf;
        size_t at = 0;
        float store = 0;
        float Run(float x, float feedback, float damp) {
            float y = buf[at];
            store = y * (1 - damp) + store * damp;
            buf[at] = x + store * feedback;
            if (++at == buf.size()) at = 0;
            return y;
        }
    };
    struct AllPass {
        std::vector<float> buf;
        size_t at = 0;
        float Run(float x) {
            float b = buf[at];
            buf[at] = x + b * 0.5f;
            if (++at == buf.size()) at = 0;
            return b - x;
        }
    };
    std::array<Comb, 4> combL, combR;
    std::array<AllPass, 2> passL, passR;
    float feedback = 0.8f, damp = 0.35f;

    explicit Room(int rate) {
        const double k = rate / 44100.0;
        const int combs[4] = {1116, 1277, 1422, 1557}, passes[2] = {556, 341}, spread = 23;
        for (int i = 0; i < 4; ++i) {
            combL[static_cast<size_t>(i)].buf.assign(static_cast<size_t>(std::lround(combs[i] * k)), 0.0f);
            combR[static_cast<size_t>(i)].buf.assign(static_cast<size_t>(std::lround((combs[i] + spread) * k)), 0.0f);
        }
        for (int i = 0; i < 2; ++i) {
            passL[static_cast<size_t>(i)].buf.assign(static_cast<size_t>(std::lround(passes[i] * k)), 0.0f);
            passR[static_cast<size_t>(i)].buf.assign(static_cast<size_t>(std::lround((passes[i] + spread) * k)), 0.0f);
        }
    }
    void Run(float in, float& outL, float& outR) {
        float l = 0, r = 0;
        for (auto& c : combL) l += c.Run(in, feedback, damp);
        for (auto& c : combR) r += c.Run(in, feedback, damp);
        for (auto& p : passL) l = p.Run(l);
        for (auto& p : passR) r = p.Run(r);
        outL = l * 0.25f;
        outR = r * 0.25f;
    }
};

// ---- the composer ------------------------------------------------------------------------

struct MoodStyle {
    double bpmLow, bpmHigh;
    std::array<int, 4> tonics;  // keys it moves between
    double pad, bass, arp, melody, bells;  // how often each layer plays in a section
    double melodyRest;                     // how often a phrase's melody rests
    bool quarterArps;                      // broken chords in quarters, not eighths
    double gain;
};

// Home is the brightest and moves most; the tank is slower and plucked; the calm mode is pads
// and a few bells, with long chords.
const MoodStyle kStyles[3] = {
    {72, 78, {60, 65, 62, 58}, 0.9, 0.85, 0.85, 0.75, 0.35, 0.2, false, 0.69},
    {64, 70, {62, 57, 60, 64}, 0.9, 0.7, 0.9, 0.6, 0.45, 0.3, false, 0.70},
    {52, 56, {63, 56, 61, 58}, 1.0, 0.35, 0.35, 0.35, 0.6, 0.5, true, 0.76},
};

// Chord roots as scale steps, four chords a section: the calm, familiar turns of pop ballads
// and lullabies.
constexpr int kProgressions[][4] = {{0, 5, 3, 4}, {0, 2, 3, 0}, {5, 3, 0, 4}, {3, 0, 1, 4}, {0, 3, 5, 4},
                                    {1, 4, 0, 5}, {3, 4, 2, 5}, {0, 4, 5, 3}, {5, 1, 4, 0}, {0, 3, 0, 4},
                                    {3, 5, 1, 4}, {0, 1, 3, 4}, {5, 4, 3, 4}, {0, 5, 1, 4}};
constexpr int kProgressionCount = static_cast<int>(std::size(kProgressions));

// Broken chords: per eighth of a bar, a rung of the chord's ladder (-1 rests).
constexpr int kArpPatterns[][8] = {{0, 1, 2, 3, 2, 1, 2, 1}, {0, 2, 1, 3, 0, 2, 1, 3}, {0, -1, 2, -1, 1, -1, 3, -1},
                                   {0, 1, 2, 4, 3, 2, 1, -1}, {2, -1, 1, 0, -1, 1, 2, -1}, {0, 2, 4, 2, 5, 4, 2, -1},
                                   {1, 0, 2, 1, 3, 2, 4, -1}, {0, -1, -1, 2, -1, 3, 1, -1}};
constexpr int kArpPatternCount = static_cast<int>(std::size(kArpPatterns));

struct MotifNote {
    double beat;  // within the motif
    int step;     // scale steps from the motif's first note
    double beats; // how long it sounds
};

class Composer {
public:
    MusicMood mood;
    double gain = 0, gainStep = 0;  // cross-fade: where it is and how far a sample moves it
    std::vector<Voice> voices;

    Composer(MusicMood m, uint64_t seed, int rate, double startSample)
        : mood(m), rng_(seed), style_(&kStyles[static_cast<int>(m)]), rate_(rate), next_(startSample) {
        tonic_ = style_->tonics[static_cast<size_t>(rng_.Below(4))];
        melodyStep_ = 9 + rng_.Below(3);
    }

    // Composes phrases until the music is written `ahead` samples past `now`.
    void WriteAhead(double now, double ahead, long& phrases) {
        while (next_ < now + ahead) {
            ComposePhrase();
            ++phrases;
        }
    }

    // Starts the notes that begin before `blockEnd` (at their place within the block).
    void StartNotes(double blockStart, int frames) {
        const double end = blockStart + frames;
        size_t i = 0;
        for (; i < pending_.size() && pending_[i].start < end; ++i) {
            Voice v(pending_[i], rate_);
            v.delay = std::clamp(std::lround(pending_[i].start - blockStart), 0L, static_cast<long>(frames - 1));
            if (!v.done) voices.push_back(v);
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(i));
    }

    double StyleGain() const { return style_->gain; }

private:
    Rng rng_;
    const MoodStyle* style_;
    int rate_;
    double next_;  // where the next phrase starts (absolute sample)
    double bpm_ = 70;
    int tonic_ = 60;
    int progression_[4] = {0, 5, 3, 4}, lastProgression_ = -1;
    int chord_ = 4;  // the chord of the section that comes next; 4 starts a new section
    int sections_ = 0;
    int barsPerChord_ = 2;
    bool pad_ = true, bass_ = true, arp_ = true, melody_ = false, bells_ = false;
    const Instrument* arpVoice_ = &kHarp;
    const Instrument* melodyVoice_ = &kBell;
    int arpPattern_ = 0, bassPattern_ = 0;
    std::vector<int> voicing_;
    std::vector<MotifNote> motif_;
    int melodyStep_ = 9;  // the melody's last note, in scale steps from the tonic
    bool rested_ = false;
    double panPhase_ = 0;
    std::vector<NoteOn> pending_;

    double BeatSamples() const { return rate_ * 60.0 / bpm_; }

    void Add(double beat, double phraseStart, const Instrument& in, double midi, double velocity, double seconds,
             float pan) {
        double jitter = rng_.Range(-0.006, 0.006) * rate_;  // a player's few milliseconds
        double at = std::max(phraseStart + beat * BeatSamples() + jitter, phraseStart);
        NoteOn n{at, &in, midi, std::clamp(velocity * rng_.Range(0.9, 1.08), 0.05, 1.2), seconds, pan};
        pending_.insert(std::upper_bound(pending_.begin(), pending_.end(), n,
                                         [](const NoteOn& a, const NoteOn& b) { return a.start < b.start; }),
                        n);
    }

    void NewSection() {
        ++sections_;
        chord_ = 0;
        if (sections_ > 1 && rng_.Chance(0.2)) tonic_ = style_->tonics[static_cast<size_t>(rng_.Below(4))];
        int p;
        do p = rng_.Below(kProgressionCount);
        while (p == lastProgression_);
        lastProgression_ = p;
        std::copy(std::begin(kProgressions[p]), std::end(kProgressions[p]), progression_);
        bpm_ = rng_.Range(style_->bpmLow, style_->bpmHigh);
        barsPerChord_ = rng_.Chance(mood == MusicMood::Calm ? 0.85 : 0.6) ? 2 : 1;
        pad_ = rng_.Chance(style_->pad);
        bass_ = rng_.Chance(style_->bass);
        arp_ = rng_.Chance(style_->arp);
        // the first section is an introduction: the melody comes in after it
        melody_ = sections_ > 1 && rng_.Chance(style_->melody);
        bells_ = rng_.Chance(style_->bells);
        if (!pad_ && !arp_) pad_ = true;
        const Instrument* arps[] = {&kHarp, &kKalimba, &kPiano};
        const Instrument* tunes[] = {&kBell, &kFlute, &kPiano};
        arpVoice_ = arps[mood == MusicMood::Tank ? rng_.Below(2) : rng_.Below(3)];
        melodyVoice_ = tunes[mood == MusicMood::Calm ? rng_.Below(2) : rng_.Below(3)];
        if (melodyVoice_ == arpVoice_) melodyVoice_ = &kBell;
        arpPattern_ = rng_.Below(kArpPatternCount);
        bassPattern_ = rng_.Below(4);
        if (motif_.empty() || rng_.Chance(0.5)) NewMotif();
    }

    // The chord's tones as scale steps (root, third, fifth, and now and then a seventh or ninth).
    std::vector<int> ChordSteps(int root) {
        std::vector<int> steps = {root, root + 2, root + 4};
        double colour = rng_.Unit();
        if (colour < 0.3) steps.push_back(root + 6);
        else if (colour < 0.55) steps.push_back(root + 8);
        return steps;
    }

    // The pad's notes: each chord tone in the octave nearest the voice it follows, so chords
    // move smoothly instead of jumping.
    std::vector<int> Voicing(const std::vector<int>& steps) {
        std::vector<int> notes;
        for (size_t i = 0; i < steps.size(); ++i) {
            int note = ScaleNote(tonic_, steps[i]);
            int target = i < voicing_.size() ? voicing_[i] : 55 + 4 * static_cast<int>(i);
            while (note < target - 6) note += 12;
            while (note > target + 6) note -= 12;
            note = std::clamp(note, 48, 72);
            notes.push_back(note);
        }
        std::sort(notes.begin(), notes.end());
        notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
        voicing_ = notes;
        return notes;
    }

    void NewMotif() {
        motif_.clear();
        const int count = 3 + rng_.Below(4);
        double beat = rng_.Chance(0.3) ? 0.5 : 0;
        int step = 0;
        for (int i = 0; i < count && beat < 7; ++i) {
            double len = rng_.Chance(0.55) ? 1.0 : (rng_.Chance(0.5) ? 0.5 : 1.5);
            motif_.push_back({beat, step, len});
            beat += len;
            int move = rng_.Below(10);
            step += move < 6 ? (rng_.Chance(0.5) ? 1 : -1) : move < 9 ? (rng_.Chance(0.5) ? 2 : -2) : (rng_.Chance(0.5) ? 4 : -3);
        }
        motif_.back().beats += 1.0 + rng_.Below(2);  // the phrase breathes out on its last note
    }

    // The nearest chord tone to `step` (scale steps), for notes on strong beats.
    static int NearestChordTone(int step, const std::vector<int>& chord) {
        int best = step, dist = 99;
        for (int c : chord)
            for (int o = -14; o <= 14; o += 7) {
                int cand = c % 7 + o + 7 * (step / 7);
                if (std::abs(cand - step) < dist) {
                    dist = std::abs(cand - step);
                    best = cand;
                }
            }
        return best;
    }

    void Melody(double start, double beats, const std::vector<int>& chord) {
        double choice = rng_.Unit();
        if (!rested_ && choice < style_->melodyRest) {
            rested_ = true;
            return;
        }
        rested_ = false;
        choice = rng_.Unit();
        std::vector<MotifNote> notes = motif_;
        if (choice < 0.2) {
            NewMotif();
            notes = motif_;
        } else if (choice < 0.4) {
            for (auto& n : notes) n.step = -n.step;  // the contour turned over
        } else if (choice < 0.65 && notes.size() > 1) {
            auto& n = notes[static_cast<size_t>(1 + rng_.Below(static_cast<int>(notes.size()) - 1))];
            n.step += rng_.Chance(0.5) ? 1 : -1;  // one note moves
        } else if (choice < 0.8) {
            for (auto& n : notes) n.beat += 0.5;  // the same tune, off the beat
        }
        // start from the chord tone nearest where the tune left off, kept in a singing range
        int anchor = NearestChordTone(melodyStep_, chord);
        while (ScaleNote(tonic_, anchor) > 84) anchor -= 7;
        while (ScaleNote(tonic_, anchor) < 67) anchor += 7;
        const float pan = static_cast<float>(rng_.Range(-0.2, 0.2));
        for (const MotifNote& n : notes) {
            if (n.beat >= beats) break;
            int step = anchor + n.step;
            bool strong = std::fmod(n.beat, 2.0) == 0.0;
            if (strong || n.beats >= 1.5) step = NearestChordTone(step, chord);
            int midi = ScaleNote(tonic_, step);
            while (midi > 88) midi -= 12, step -= 7;
            while (midi < 64) midi += 12, step += 7;
            double len = std::min(n.beats, beats - n.beat) * 60.0 / bpm_;
            Add(n.beat, start, *melodyVoice_, midi, strong ? 0.95 : 0.75, len * 0.9, pan);
            melodyStep_ = step;
        }
    }

    void ComposePhrase() {
        if (chord_ >= 4) NewSection();
        const int root = progression_[chord_++];
        const double start = next_;
        const double beats = 4.0 * barsPerChord_;
        const double seconds = beats * 60.0 / bpm_;
        std::vector<int> chord = ChordSteps(root);

        if (pad_) {
            std::vector<int> notes = Voicing(chord);
            for (size_t i = 0; i < notes.size(); ++i) {
                float pan = notes.size() > 1 ? static_cast<float>(-0.6 + 1.2 * static_cast<double>(i) / (notes.size() - 1)) : 0.f;
                Add(0, start, kPad, notes[i], 0.8, seconds - 0.2, pan);
            }
        }
        if (bass_) {
            int note = ScaleNote(tonic_, root);
            while (note >= 48) note -= 12;
            while (note < 36) note += 12;
            for (int bar = 0; bar < barsPerChord_; ++bar) {
                double b = bar * 4.0;
                switch (bassPattern_) {
                    case 0: Add(b, start, kBass, note, 0.9, 0, 0); break;
                    case 1:
                        Add(b, start, kBass, note, 0.9, 0, 0);
                        Add(b + 2, start, kBass, note + 7, 0.55, 0, 0);
                        break;
                    case 2:
                        Add(b, start, kBass, note, 0.9, 0, 0);
                        Add(b + 1.5, start, kBass, note, 0.5, 0, 0);
                        Add(b + 3, start, kBass, note + 7, 0.5, 0, 0);
                        break;
                    default:
                        if (bar == 0) Add(b, start, kBass, note, 0.95, 0, 0);
                        break;
                }
            }
        }
        if (arp_) {
            // the chord's ladder from about middle C upwards, two octaves of rungs
            std::vector<int> ladder;
            for (int o = 0; o < 2; ++o)
                for (int s : chord) ladder.push_back(s + 7 * o);
            std::sort(ladder.begin(), ladder.end());
            int base = 0;
            while (ScaleNote(tonic_, ladder.front() + base) < 57) base += 7;
            while (ScaleNote(tonic_, ladder.front() + base) > 66) base -= 7;
            const int* pattern = kArpPatterns[arpPattern_];
            for (int bar = 0; bar < barsPerChord_; ++bar)
                for (int e = 0; e < 8; ++e) {
                    if (style_->quarterArps && e % 2) continue;
                    int rung = pattern[e];
                    if (rung < 0 || rung >= static_cast<int>(ladder.size())) continue;
                    panPhase_ += 0.37;
                    float pan = static_cast<float>(0.45 * std::sin(panPhase_));
                    double v = (e == 0 ? 0.85 : e % 2 ? 0.55 : 0.7) * (style_->quarterArps ? 0.8 : 1.0);
                    Add(bar * 4.0 + e * 0.5, start, *arpVoice_, ScaleNote(tonic_, ladder[static_cast<size_t>(rung)] + base), v,
                        0, pan);
                }
        }
        if (melody_) Melody(start, beats, chord);
        if (bells_ && rng_.Chance(0.55)) {
            // a soft answer high up, off the beat
            int count = 1 + rng_.Below(2);
            for (int i = 0; i < count; ++i) {
                int step = chord[static_cast<size_t>(rng_.Below(static_cast<int>(chord.size())))] + 14;
                int midi = ScaleNote(tonic_, step);
                while (midi > 93) midi -= 12;
                while (midi < 79) midi += 12;
                double beat = 0.5 + rng_.Below(static_cast<int>(beats) - 1) + (rng_.Chance(0.5) ? 0.5 : 0);
                Add(std::min(beat, beats - 0.5), start, kBell, midi, 0.35, 0, static_cast<float>(rng_.Range(-0.6, 0.6)));
            }
        }
        next_ = start + beats * BeatSamples();
    }
};

}  // namespace

// ---- the stream --------------------------------------------------------------------------

struct MusicStream::Impl {
    uint64_t seed;
    uint64_t composersMade = 0;
    int rate = 0;
    double now = 0;  // samples written
    long phrases = 0;
    std::vector<Composer> composers;  // the last is the mood heard; the others fade out
    std::unique_ptr<Room> room;
    float lowL = 0, lowR = 0, lowK = 0;  // the bus's gentle low-pass
    float limiter = 0, limiterRelease = 0;
    std::vector<float> left, right, cl, cr;  // the bus and one composer's share of a block
    mutable std::mutex phrasesMutex;

    void Reset(int r, MusicMood mood) {
        rate = r;
        now = 0;
        composers.clear();
        composers.emplace_back(mood, seed + 977 * composersMade++, rate, 0.0);
        composers.back().gain = 1;
        room = std::make_unique<Room>(rate);
        lowK = static_cast<float>(1.0 - std::exp(-2.0 * kPi * 4800.0 / rate));
        limiterRelease = static_cast<float>(std::exp(-1.0 / (0.25 * rate)));
        lowL = lowR = limiter = 0;
    }

    void TurnTo(MusicMood mood) {
        const double step = 1.0 / (kCrossFadeSeconds * rate);
        for (Composer& c : composers) c.gainStep = -step;
        // a mood that was fading out comes back where it is, instead of a second copy
        auto back = std::find_if(composers.begin(), composers.end(), [&](const Composer& c) { return c.mood == mood; });
        if (back != composers.end()) {
            Composer c = std::move(*back);
            composers.erase(back);
            c.gainStep = step;
            composers.push_back(std::move(c));
            return;
        }
        Composer c(mood, seed + 977 * composersMade++, rate, now + 0.05 * rate);
        c.gain = 0;
        c.gainStep = step;
        composers.push_back(std::move(c));
    }

    void Render(float* out, int frames, MusicMood wanted) {
        if (composers.back().mood != wanted) TurnTo(wanted);
        left.assign(static_cast<size_t>(frames), 0.0f);
        right.assign(static_cast<size_t>(frames), 0.0f);
        cl.resize(static_cast<size_t>(frames));
        cr.resize(static_cast<size_t>(frames));
        for (Composer& c : composers) {
            {
                std::lock_guard lock(phrasesMutex);
                c.WriteAhead(now, 0.25 * rate + frames, phrases);
            }
            c.StartNotes(now, frames);
            std::fill(cl.begin(), cl.end(), 0.0f);
            std::fill(cr.begin(), cr.end(), 0.0f);
            for (Voice& v : c.voices) v.Render(cl.data(), cr.data(), frames);
            std::erase_if(c.voices, [](const Voice& v) { return v.done; });
            const double styleGain = c.StyleGain();
            for (int i = 0; i < frames; ++i) {
                c.gain = std::clamp(c.gain + c.gainStep, 0.0, 1.0);
                // an equal-power fade: the music keeps its loudness through the turn
                const float g = static_cast<float>(std::sin(c.gain * kPi / 2) * styleGain);
                left[static_cast<size_t>(i)] += cl[static_cast<size_t>(i)] * g;
                right[static_cast<size_t>(i)] += cr[static_cast<size_t>(i)] * g;
            }
        }
        for (size_t i = composers.size() - 1; i-- > 0;)
            if (composers[i].gainStep < 0 && composers[i].gain <= 0) composers.erase(composers.begin() + static_cast<long>(i));
        for (int i = 0; i < frames; ++i) {
            float l = left[static_cast<size_t>(i)], r = right[static_cast<size_t>(i)];
            float wetL, wetR;
            room->Run((l + r) * 0.5f, wetL, wetR);
            l += 0.3f * wetL;
            r += 0.3f * wetR;
            lowL += lowK * (l - lowL);
            lowR += lowK * (r - lowR);
            // a limiter, so a loud chord meeting a bell never clips
            const float peak = std::max(std::fabs(lowL), std::fabs(lowR));
            limiter = std::max(peak, limiter * limiterRelease);
            const float g = limiter > 0.85f ? 0.85f / limiter : 1.0f;
            out[2 * i] = lowL * g;
            out[2 * i + 1] = lowR * g;
        }
        now += frames;
    }
};

MusicStream::MusicStream(uint32_t seed, MusicMood mood) : impl_(std::make_unique<Impl>()), wanted_(static_cast<int>(mood)) {
    impl_->seed = seed;
}

MusicStream::~MusicStream() = default;

void MusicStream::SetMood(MusicMood mood) { wanted_.store(static_cast<int>(mood)); }

void MusicStream::Read(float* stereo, int frames, int rate) {
    if (frames <= 0 || rate <= 0) return;
    if (rate != impl_->rate) impl_->Reset(rate, this->mood());
    impl_->Render(stereo, frames, this->mood());
}

long MusicStream::PhrasesComposed() const {
    std::lock_guard lock(impl_->phrasesMutex);
    return impl_->phrases;
}

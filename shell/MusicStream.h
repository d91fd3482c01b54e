#pragma once
// The game's music, composed and played as it is heard, so it never comes round again: a calm
// progression of chords chosen phrase by phrase (which progression, which key, which voicing),
// played by a soft pad, a bass, plucked broken chords and a bell or flute melody that varies a
// motif as it goes (rhythm, contour, register, rests), with the instruments and the layers that
// play changing from one section to the next. Stereo, with a small room and a gentle low-pass;
// every note rises and falls smoothly, so nothing clicks.
//
// Three moods: Home (brighter), Tank (slower, plucked) and Calm (pads and a few bells, for the
// calm mode); asking for another mood cross-fades to it over kCrossFadeSeconds. The same seed
// gives the same music: tests and the measuring tool hear what players hear.
//
// Threads: Read runs on the audio thread (the mixer calls it); SetMood may be called from any
// thread. Nothing is made while no device pulls.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio.h"

enum class MusicMood { Home = 0, Tank = 1, Calm = 2 };

class MusicStream : public engine::AudioStream {
public:
    static constexpr double kCrossFadeSeconds = 4.0;

    explicit MusicStream(uint32_t seed = 1, MusicMood mood = MusicMood::Home);
    ~MusicStream() override;

    void SetMood(MusicMood mood);
    MusicMood mood() const { return static_cast<MusicMood>(wanted_.load()); }
    void Read(float* stereo, int frames, int rate) override;

    // Phrases composed so far (a tool's and a test's view of the variety).
    long PhrasesComposed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<int> wanted_;
};

#pragma once
// The game's sound effects, synthesised in code (no sound files ship with the game), 44.1 kHz
// mono; the music is made while it plays (MusicStream). Every clip is made the first time it is
// asked for and kept; the same clip comes out on every machine (fixed seeds, no clock).
//
// Levels are set so the clips sit together and just above the music (about -18 LUFS): no
// effect's loudest 400 ms is more than 6 dB louder than the music, and every peak stays under
// -1 dBFS (the click and the wheel lower, as they repeat).
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio.h"

class SoundBank {
public:
    static constexpr int kRate = 44100;

    // The one bank of the process.
    static SoundBank& Get();

    engine::AudioClipRef ButtonClick();  // a short soft tick
    engine::AudioClipRef Bubble();       // a rising blip
    engine::AudioClipRef Splash();       // a filtered noise burst with a bloop
    engine::AudioClipRef Coin();         // a two-note bright chime
    engine::AudioClipRef Chime();        // soft bells, rising
    engine::AudioClipRef WheelWhirr();   // a ratchet loop; its pitch follows the wheel
    engine::AudioClipRef Thud();         // a low soft knock
    engine::AudioClipRef Arrive();       // a fish arriving: a plop and rising bubbles
    engine::AudioClipRef Purchase();     // coins paid: two coins and a sparkle
    engine::AudioClipRef Feed();         // pellets dropping into the water
    engine::AudioClipRef Eat();          // a fish taking a pellet: a soft gulp
    engine::AudioClipRef Squeak();       // a finger on the glass: a loop, pitch follows the finger
    engine::AudioClipRef Claim();        // a reward claimed: bells rising over a chord
    engine::AudioClipRef Milestone();    // a milestone: a brighter fanfare
    engine::AudioClipRef GrowUp();       // a fish grown up: a quick sparkling run
    engine::AudioClipRef PageTurn();     // an album page: a soft swish

    // Every clip, in the order above (builds whatever is not built yet).
    std::vector<engine::AudioClipRef> All();

    // Writes a clip as a 16-bit PCM WAV file (for listening tools); false when it cannot.
    static bool WriteWav(const engine::AudioClip& clip, const std::string& path);
    // Interleaved stereo samples (the music as it is heard) as a 16-bit PCM WAV file.
    static bool WriteStereoWav(const std::vector<float>& stereo, int rate, const std::string& path);

private:
    SoundBank() = default;
    using Maker = engine::AudioClip (*)();
    engine::AudioClipRef Lazy(engine::AudioClipRef& slot, Maker make);

    std::mutex mutex_;
    engine::AudioClipRef click_, bubble_, splash_, coin_, chime_, wheel_, thud_;
    engine::AudioClipRef arrive_, purchase_, feed_, eat_, squeak_, claim_, milestone_, growUp_, pageTurn_;
};

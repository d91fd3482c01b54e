#pragma once
// The game's sounds, synthesised in code (no sound files ship with the game): short effects and
// two calm music loops, 44.1 kHz mono. Every clip is made the first time it is asked for and
// kept; the same clip comes out on every machine (fixed seeds, no clock).
//
// Levels are set so the clips sit together: effects peak near -6 dBFS (the click and the
// wheel lower, as they repeat), the music well below so effects read over it.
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
    engine::AudioClipRef MusicCalm1();   // a seamless loop, about 26 s
    engine::AudioClipRef MusicCalm2();   // a seamless loop, about 27 s

    // Every clip, in the order above (builds whatever is not built yet).
    std::vector<engine::AudioClipRef> All();

    // Writes a clip as a 16-bit PCM WAV file (for listening tools); false when it cannot.
    static bool WriteWav(const engine::AudioClip& clip, const std::string& path);

private:
    SoundBank() = default;
    using Maker = engine::AudioClip (*)();
    engine::AudioClipRef Lazy(engine::AudioClipRef& slot, Maker make);

    std::mutex mutex_;
    engine::AudioClipRef click_, bubble_, splash_, coin_, chime_, wheel_, thud_, music1_, music2_;
};

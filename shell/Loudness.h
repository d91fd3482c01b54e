#pragma once
// Loudness as listeners hear it (ITU-R BS.1770: K-weighted mean square, gated), so the music
// and the effects are mastered and checked by one measure: integrated loudness in LUFS over the
// whole sound, the loudest 3-second (short-term) and 400 ms (momentary) windows, and the sample
// peak. -18 LUFS integrated is where phone games put their music.
#include <cstddef>

namespace loudness {

struct Figures {
    double integrated = -70;    // LUFS; -70 or less means silence
    double maxShortTerm = -70;  // LUFS, the loudest 3 s
    double maxMomentary = -70;  // LUFS, the loudest 400 ms
    double peak = 0;            // largest |sample|
    double PeakDbfs() const;
};

// Interleaved stereo frames at `rate`.
Figures MeasureStereo(const float* stereo, size_t frames, int rate);
// Mono samples, heard on both speakers (as the mixer plays an effect).
Figures MeasureMono(const float* samples, size_t count, int rate);

}  // namespace loudness

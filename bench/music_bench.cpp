// The music and the effects, measured. As a benchmark: what one second of each mood costs to
// make (on the audio thread, in the device's 1024-frame blocks). With `--render DIR [MINUTES]`:
// writes MINUTES (20 unless told) of each mood and every effect as WAV files into DIR and
// prints their loudness (BS.1770, as ffmpeg's ebur128 filter measures it), peaks, the longest
// stretch that comes back sample for sample, and the sharpest corner in the wave.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/Loudness.h"
#include "shell/MusicStream.h"
#include "shell/SoundBank.h"
#include "tests/support/sound_checks.h"

namespace {

constexpr int kRate = 44100, kBlock = 1024;
const char* const kMoodNames[] = {"home", "tank", "calm"};

std::vector<float> RenderMusic(MusicMood mood, double seconds, double* cpuSeconds = nullptr) {
    MusicStream music(1, mood);
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
    const auto start = std::chrono::steady_clock::now();
    for (size_t at = 0; at < out.size(); at += 2 * kBlock) {
        const int frames = static_cast<int>(std::min<size_t>(kBlock, (out.size() - at) / 2));
        music.Read(out.data() + at, frames, kRate);
    }
    if (cpuSeconds) cpuSeconds[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

void BM_MusicSecond(benchmark::State& state) {
    MusicStream music(1, static_cast<MusicMood>(state.range(0)));
    std::vector<float> block(2 * kBlock);
    for (int i = 0; i < 200; ++i) music.Read(block.data(), kBlock, kRate);  // past the first swell
    for (auto _ : state) {
        for (int b = 0; b < kRate / kBlock; ++b) music.Read(block.data(), kBlock, kRate);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetLabel(kMoodNames[state.range(0)]);
}
BENCHMARK(BM_MusicSecond)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int Render(const std::string& dir, double minutes) {
    std::printf("%-14s %9s %9s %9s %9s %12s %8s\n", "sound", "LUFS", "max S", "max M", "peak dB", "repeat s", "corner");
    for (int m = 0; m < 3; ++m) {
        double cpu = 0;
        std::vector<float> s = RenderMusic(static_cast<MusicMood>(m), minutes * 60, &cpu);
        const auto f = loudness::MeasureStereo(s.data(), s.size() / 2, kRate);
        const long repeat = tk_test::LongestExactRepeat(tk_test::Quantize(s));
        std::printf("music %-8s %9.1f %9.1f %9.1f %9.1f %12.3f %8.4f   (%.1f ms of work a second)\n", kMoodNames[m],
                    f.integrated, f.maxShortTerm, f.maxMomentary, f.PeakDbfs(), static_cast<double>(repeat) / kRate,
                    tk_test::SharpestCorner(s), 1000 * cpu / (minutes * 60));
        SoundBank::WriteStereoWav(s, kRate, dir + "/music_" + kMoodNames[m] + ".wav");
    }
    for (const auto& clip : SoundBank::Get().All()) {
        const auto f = loudness::MeasureMono(clip->samples.data(), clip->samples.size(), clip->sampleRate);
        std::printf("effect %-7s %9.1f %9.1f %9.1f %9.1f\n", clip->name.c_str(), f.integrated, f.maxShortTerm,
                    f.maxMomentary, f.PeakDbfs());
        SoundBank::WriteWav(*clip, dir + "/" + clip->name + ".wav");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--render") == 0)
        return Render(argv[2], argc >= 4 ? std::atof(argv[3]) : 20.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

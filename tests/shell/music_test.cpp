// The music made while it plays (its level, its variety, its smoothness, its moods), the
// effects' level beside it, and the mixer's stream voices and limiter that carry it.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "engine/audio.h"
#include "scenes/SoundSetup.h"
#include "shell/GameSound.h"
#include "shell/Loudness.h"
#include "shell/MusicStream.h"
#include "shell/SoundBank.h"
#include "tests/support/harness.h"
#include "tests/support/sound_checks.h"

namespace {

// Half the device's rate: the same music (notes are timed in seconds), a quarter of the work.
constexpr int kRate = 22050;
// A second difference this sharp is a click; the music's own steepest bends (bells at this
// rate) stay under a third of it.
constexpr float kClick = 0.03f;

// Under the sanitizers (unoptimised, every access checked) the synthesiser runs some eighty
// times slower: there the music is only played long enough to run every voice and the room,
// and its level and variety are left to the optimised build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr double kLong = kSanitized ? 15 : 120;  // seconds of each mood

std::vector<float> Render(MusicStream& m, double seconds, int block = 1024) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t at = 0; at < out.size();) {
        int frames = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), (out.size() - at) / 2));
        m.Read(out.data() + at, frames, kRate);
        at += static_cast<size_t>(frames) * 2;
    }
    return out;
}

double Correlation(const std::vector<float>& s) {
    double lr = 0, ll = 0, rr = 0;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        lr += s[i] * s[i + 1];
        ll += s[i] * s[i];
        rr += s[i + 1] * s[i + 1];
    }
    return lr / std::sqrt(ll * rr);
}

const char* MoodName(MusicMood m) { return m == MusicMood::Home ? "home" : m == MusicMood::Tank ? "tank" : "calm"; }

}  // namespace

TEST(MusicStream, EachMoodIsMasteredSmoothWideAndNeverComesRound) {
    for (MusicMood mood : {MusicMood::Home, MusicMood::Tank, MusicMood::Calm}) {
        SCOPED_TRACE(MoodName(mood));
        MusicStream music(7, mood);
        const std::vector<float> s = Render(music, kLong);
        const auto f = loudness::MeasureStereo(s.data(), s.size() / 2, kRate);
        EXPECT_LT(f.PeakDbfs(), -1.0);
        EXPECT_LT(tk_test::SharpestCorner(s), kClick);
        EXPECT_LT(Correlation(s), 0.97);  // stereo, not the same signal twice
        if (kSanitized) continue;
        EXPECT_GT(f.integrated, -21.0);  // about -18 LUFS; the first section is a quiet intro
        EXPECT_LT(f.integrated, -15.5);
        EXPECT_GT(music.PhrasesComposed(), 10);
        // nothing comes back sample for sample, not even a tenth of a second
        EXPECT_EQ(tk_test::LongestExactRepeat(tk_test::Quantize(s), kRate / 10), 0);
    }
}

TEST(MusicStream, TheSameMusicWhateverTheDeviceBlockSize) {
    MusicStream a(3), b(3);
    const std::vector<float> big = Render(a, kSanitized ? 3 : 12, 1024);
    std::vector<float> odd(big.size());
    for (size_t at = 0, k = 0; at < odd.size(); ++k) {  // blocks of 333, 517, 1, 333, ...
        const int sizes[] = {333, 517, 1};
        int frames = static_cast<int>(std::min<size_t>(static_cast<size_t>(sizes[k % 3]), (odd.size() - at) / 2));
        b.Read(odd.data() + at, frames, kRate);
        at += static_cast<size_t>(frames) * 2;
    }
    EXPECT_EQ(big, odd);
}

TEST(MusicStream, ANewScreenTurnsTheMoodSlowlyWithoutAClickOrAHole) {
    MusicStream music(11, MusicMood::Home);
    const double lead = kSanitized ? 4 : 40;
    std::vector<float> s = Render(music, lead);
    music.SetMood(MusicMood::Tank);
    const std::vector<float> turn = Render(music, kSanitized ? 6 : 20);
    s.insert(s.end(), turn.begin(), turn.end());
    EXPECT_LT(tk_test::SharpestCorner(s), kClick);
    EXPECT_EQ(music.mood(), MusicMood::Tank);
    if (kSanitized) return;
    const size_t frames = s.size() / 2;
    // the loudness through the turn stays within a few dB of the music before it
    const auto before = loudness::MeasureStereo(s.data() + 2 * 25 * kRate, 15 * kRate, kRate);
    const auto during = loudness::MeasureStereo(s.data() + 2 * 40 * kRate, 6 * kRate, kRate);
    const auto after = loudness::MeasureStereo(s.data() + 2 * 46 * kRate, frames - 46 * kRate, kRate);
    EXPECT_NEAR(during.integrated, before.integrated, 5.0);
    EXPECT_NEAR(after.integrated, before.integrated, 5.0);
}

TEST(SoundBank, EveryEffectSitsJustAboveTheMusicAndNeverClips) {
    for (const auto& clip : SoundBank::Get().All()) {
        SCOPED_TRACE(clip->name);
        const auto f = loudness::MeasureMono(clip->samples.data(), clip->samples.size(), clip->sampleRate);
        EXPECT_LE(f.maxMomentary, -18.0 + 6.0);  // the music is mastered to about -18 LUFS
        EXPECT_LT(f.PeakDbfs(), -1.0);
    }
}

// ---- the mixer's stream voices and its limiter

namespace {

// A stream of a constant level that counts its reads.
struct Level : engine::AudioStream {
    float value;
    std::atomic<int> reads{0};
    explicit Level(float v) : value(v) {}
    void Read(float* stereo, int frames, int) override {
        ++reads;
        for (int i = 0; i < 2 * frames; ++i) stereo[i] = value;
    }
};

float MixOne(engine::AudioMixer& m, int frames = 512) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m.Mix(out.data(), frames, 44100);
    return out[out.size() - 2];
}

int kSource = 0, kOther = 0;

}  // namespace

TEST(AudioMixer, AStreamPlaysAtItsVolumeIsReadOnceABlockAndNotAtAllWhenStoppedOrSilent) {
    engine::AudioMixer m;
    auto stream = std::make_shared<Level>(0.4f);
    m.PlayStream(&kSource, stream, 0.5f);
    EXPECT_TRUE(m.IsPlaying(&kSource));
    EXPECT_NEAR(MixOne(m), 0.2f, 1e-6);
    m.PlayStream(&kSource, stream, 0.25f);  // the same stream again: it goes on, at the new volume
    EXPECT_NEAR(MixOne(m), 0.1f, 1e-6);
    EXPECT_EQ(stream->reads, 2);
    EXPECT_EQ(m.VoiceCount(), 1);

    m.Advance(5.0);  // no device pulling: nothing is made
    EXPECT_EQ(stream->reads, 2);
    m.Stop(&kSource);
    EXPECT_FALSE(m.IsPlaying(&kSource));
    MixOne(m, 2048);  // the fade out
    const int afterFade = stream->reads;
    EXPECT_NEAR(MixOne(m), 0.0f, 1e-6);
    EXPECT_EQ(stream->reads, afterFade);
    EXPECT_EQ(m.VoiceCount(), 0);
}

TEST(AudioMixer, TheLimiterHoldsLoudMeetingsUnderTheCeilingAndLetsGoSmoothly) {
    engine::AudioMixer m;
    auto loud = std::make_shared<Level>(0.8f);
    m.PlayStream(&kSource, loud, 1.0f);
    auto clip = std::make_shared<engine::AudioClip>();
    clip->samples.assign(4410, 0.8f);  // 0.1 s
    m.PlayOneShot(&kOther, clip, 1, 1);
    std::vector<float> out(2 * 44100);
    m.Mix(out.data(), 44100, 44100);
    float peak = 0, step = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        peak = std::max(peak, std::fabs(out[i]));
        // once the one-shot has ended (its own drop aside) the gain comes back gently
        if (i >= 2 * 4412) step = std::max(step, std::fabs(out[i] - out[i - 2]));
    }
    EXPECT_LE(peak, engine::AudioMixer::kCeiling + 1e-6f);
    EXPECT_LT(step, 0.01f);
    EXPECT_NEAR(out[out.size() - 2], 0.8f, 1e-3);  // and is whole again well after it
}

// ---- the sound player and the music's mood

TEST(GameSoundMusic, TheMoodFollowsTheScreenAndTheMusicDipsUnderAFanfare) {
    tk_test::Harness h;
    h.rt().RegisterScene("Home", [](engine::Runtime& rt) { scenes::AddGameSound(rt); });
    h.rt().RegisterScene("Tank", [](engine::Runtime& rt) { scenes::AddGameSound(rt); });
    h.rt().LoadScene("Home");
    h.Frames(2);
    GameSound* gs = GameSound::instance.get();
    ASSERT_NE(gs, nullptr);
    ASSERT_TRUE(gs->music);
    EXPECT_EQ(gs->music->mood(), MusicMood::Home);
    h.rt().LoadScene("Tank");
    h.Frames(2);
    EXPECT_EQ(gs->music->mood(), MusicMood::Tank);
    gs->SetCalm(true);
    h.Frames(1);
    EXPECT_EQ(gs->music->mood(), MusicMood::Calm);
    h.rt().LoadScene("Home");  // a new screen is never calm
    h.Frames(2);
    EXPECT_EQ(gs->music->mood(), MusicMood::Home);

    gs->MusicVolume(0.8f);
    gs->PlayCue(GameSound::Cue::Claim);
    h.Frames(30);
    EXPECT_NEAR(gs->BGM1->volume(), 0.8f * GameSound::kDuck, 1e-3);
    h.Frames(60 * 4);
    EXPECT_NEAR(gs->BGM1->volume(), 0.8f, 1e-6);
}

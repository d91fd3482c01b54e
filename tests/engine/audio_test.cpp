// The mixer (voices, pitch, volume, overlap, stop, clipping) and audio sources on objects.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/audio.h"
#include "tests/support/harness.h"

using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioMixer;
using engine::AudioSource;

namespace {

constexpr int kRate = 44100;
int speaker = 0, otherSpeaker = 0;  // stand-ins for two sources: their addresses key the voices

AudioClipRef Constant(float value, int samples, int rate = kRate) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->samples.assign(static_cast<size_t>(samples), value);
    return c;
}

// 0, 1/n, 2/n, ...: the output tells where in the clip a voice stands.
AudioClipRef Ramp(int samples, int rate = kRate) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    for (int i = 0; i < samples; ++i) c->samples.push_back(static_cast<float>(i) / samples);
    return c;
}

// The left channel of `frames` mixed frames (checking the right one matches).
std::vector<float> Mixed(AudioMixer& m, int frames, int rate = kRate) {
    std::vector<float> stereo(static_cast<size_t>(frames) * 2, 99.0f);
    m.Mix(stereo.data(), frames, rate);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
        left.push_back(stereo[2 * i]);
    }
    return left;
}

}  // namespace

TEST(AudioMixer, OneShotsOverlapAndSumAtTheirVolumes) {
    AudioMixer m;
    auto clip = Constant(0.4f, 1000);
    m.PlayOneShot(&speaker, clip, 0.5f, 1);
    EXPECT_NEAR(Mixed(m, 10)[5], 0.2f, 1e-6);
    m.PlayOneShot(&speaker, clip, 0.5f, 1);  // a second one starts over the first
    EXPECT_NEAR(Mixed(m, 10)[5], 0.4f, 1e-6);
    EXPECT_EQ(m.VoiceCount(), 2);
    EXPECT_FALSE(m.IsPlaying(&speaker));  // one-shots are not the main voice
    Mixed(m, 1000);
    EXPECT_EQ(m.VoiceCount(), 0);  // both ended with their clip
    EXPECT_EQ(Mixed(m, 4), std::vector<float>(4, 0.0f));
}

TEST(AudioMixer, PitchResamplesWithInterpolation) {
    struct Case {
        float pitch;
        int clipRate;
        double step;  // clip samples per output frame
    } cases[] = {{1, kRate, 1}, {0.5f, kRate, 0.5}, {2, kRate, 2}, {1, 22050, 0.5}, {7, kRate, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " clip rate " << c.clipRate);
        AudioMixer m;
        const int n = 7000;
        m.Play(&speaker, Ramp(n, c.clipRate), 1, c.pitch, false);
        auto out = Mixed(m, 100);
        for (int i : {1, 3, 10, 99}) EXPECT_NEAR(out[i], i * c.step / n, 1e-5) << "frame " << i;
        // the voice ends when the clip runs out, sooner at a higher pitch
        int framesLeft = static_cast<int>(std::ceil(n / c.step)) - 100;
        Mixed(m, framesLeft - 2);
        EXPECT_TRUE(m.IsPlaying(&speaker));
        Mixed(m, 4);
        EXPECT_FALSE(m.IsPlaying(&speaker));
    }
}

TEST(AudioMixer, PitchZeroHoldsTheVoiceSilentWhereItStands) {
    AudioMixer m;
    const int n = 1000;
    m.Play(&speaker, Ramp(n), 1, 1, false);
    Mixed(m, 100);
    m.Set(&speaker, 1, 0);
    EXPECT_EQ(Mixed(m, 5000), std::vector<float>(5000, 0.0f));
    EXPECT_TRUE(m.IsPlaying(&speaker));
    m.Set(&speaker, 1, 1);
    EXPECT_NEAR(Mixed(m, 1)[0], 100.0f / n, 1e-5);  // goes on from frame 100
}

TEST(AudioMixer, VolumeChangesRampInsteadOfJumping) {
    AudioMixer m;
    m.Play(&speaker, Constant(0.5f, kRate), 1, 1, true);
    Mixed(m, 10);
    m.Set(&speaker, 0.2f, 1);
    auto out = Mixed(m, 441);  // 10 ms
    EXPECT_GT(out[0], 0.45f);  // no step down in one sample: that would click
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i], out[i - 1] + 1e-7f);
    EXPECT_NEAR(out.back(), 0.1f, 1e-6);  // 0.5 * 0.2 once the ramp is done
}

TEST(AudioMixer, StopEndsTheMainVoiceOnlyAndFadesItOut) {
    AudioMixer m;
    m.Play(&speaker, Constant(0.3f, kRate), 1, 1, true);
    m.PlayOneShot(&speaker, Constant(0.1f, kRate), 1, 1);
    m.Play(&otherSpeaker, Constant(0.05f, kRate), 1, 1, true);
    Mixed(m, 10);
    m.Stop(&speaker);
    EXPECT_FALSE(m.IsPlaying(&speaker));  // at once, though it is still fading
    EXPECT_TRUE(m.IsPlaying(&otherSpeaker));
    auto out = Mixed(m, 441);
    EXPECT_GT(out[0], 0.4f);
    EXPECT_NEAR(out.back(), 0.15f, 1e-6);  // the one-shot and the other source play on
    EXPECT_EQ(m.VoiceCount(), 2);

    m.StopSource(&speaker);  // a source going away takes its one-shots too
    Mixed(m, 441);
    EXPECT_EQ(m.VoiceCount(), 1);
    EXPECT_TRUE(m.IsPlaying(&otherSpeaker));
}

TEST(AudioMixer, PlayAgainRestartsTheMainVoiceFromTheStart) {
    AudioMixer m;
    const int n = 10000;
    m.Play(&speaker, Ramp(n), 1, 1, false);
    Mixed(m, 5000);
    m.Play(&speaker, Ramp(n), 1, 1, false);
    Mixed(m, 441);  // the old voice fades out meanwhile
    EXPECT_EQ(m.VoiceCount(), 1);
    EXPECT_NEAR(Mixed(m, 1)[0], 441.0f / n, 1e-5);
}

TEST(AudioMixer, LoopsWrapSeamlessly) {
    AudioMixer m;
    auto c = std::make_shared<AudioClip>();
    c->samples = {0.0f, 0.1f, 0.2f, 0.3f};
    m.Play(&speaker, c, 1, 0.5f, true);
    auto out = Mixed(m, 12);
    // half-steps; between the last sample and the first it interpolates toward the first
    const float expect[] = {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.15f, 0, 0.05f, 0.1f, 0.15f};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(out[i], expect[i], 1e-6) << i;
    EXPECT_TRUE(m.IsPlaying(&speaker));
}

TEST(AudioMixer, LoudPileUpsAreSoftClippedQuietMixesUntouched) {
    AudioMixer m;
    for (int i = 0; i < 4; ++i) m.PlayOneShot(&speaker, Constant(0.5f, 100), 1, 1);
    float loud = Mixed(m, 10)[5];
    EXPECT_GT(loud, 0.9f);
    EXPECT_LT(loud, 1.0f);
    AudioMixer q;
    q.PlayOneShot(&speaker, Constant(0.6f, 100), 1, 1);
    EXPECT_FLOAT_EQ(Mixed(q, 10)[5], 0.6f);
}

TEST(AudioMixer, TooManyVoicesDropTheOldestOneShot) {
    AudioMixer m;
    m.Play(&otherSpeaker, Constant(0.1f, kRate), 1, 1, true);
    for (int i = 0; i < 40; ++i) m.PlayOneShot(&speaker, Constant(0.01f, kRate), 1, 1);
    EXPECT_EQ(m.VoiceCount(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(m.IsPlaying(&otherSpeaker));  // a main voice never gives way to effects
}

TEST(AudioMixer, AdvanceEndsVoicesWithoutADevice) {
    AudioMixer m;
    m.PlayOneShot(&speaker, Constant(0.1f, kRate / 10), 1, 1);  // 0.1 s
    m.Play(&otherSpeaker, Constant(0.1f, kRate / 10), 1, 1, true);
    m.Play(&speaker, Constant(0.1f, kRate / 10), 1, 0.5f, false);  // 0.2 s at half pitch
    m.Advance(0.15);
    EXPECT_EQ(m.VoiceCount(), 2);
    EXPECT_TRUE(m.IsPlaying(&speaker));
    m.Advance(0.1);
    EXPECT_FALSE(m.IsPlaying(&speaker));
    EXPECT_TRUE(m.IsPlaying(&otherSpeaker));  // a loop goes round
}

TEST(AudioMixer, MixingOnAnotherThreadWhileTheGamePlaysAndStops) {
    AudioMixer m;
    auto clip = Constant(0.1f, 2000);
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> buf(512);
        while (!done) m.Mix(buf.data(), 256, kRate);
    });
    for (int i = 0; i < 3000; ++i) {
        m.Play(&speaker, clip, 1, 1 + (i % 7) * 0.5f, i % 2 == 0);
        m.PlayOneShot(&otherSpeaker, clip, 0.5f, 1);
        m.Set(&speaker, 0.5f, 2);
        if (i % 3 == 0) m.Stop(&speaker);
        if (i % 11 == 0) m.StopSource(&otherSpeaker);
    }
    done = true;
    device.join();
    EXPECT_LE(m.VoiceCount(), AudioMixer::kMaxVoices);
}

// ---- sources

class AudioSourceTest : public testing::Test {
protected:
    tk_test::Harness h;
    AudioSource& MakeSource(AudioClipRef clip, bool playOnAwake = false) {
        auto& o = h.rt().CreateObject("speaker");
        return o.AddComponentWith<AudioSource>([&](AudioSource& s) {
            s.clip = std::move(clip);
            s.playOnAwake = playOnAwake;
            s.loop = true;
        });
    }
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsPlayingOnTheFirstFrame) {
    auto& s = MakeSource(Constant(0.2f, kRate), true);
    EXPECT_FALSE(s.isPlaying());
    h.Frames(1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playCount, 1);
    h.Frames(3);
    EXPECT_EQ(s.playCount, 1);
}

TEST_F(AudioSourceTest, VolumeAndPitchReachTheVoicesAlreadyPlaying) {
    auto& s = MakeSource(Constant(0.4f, kRate));
    s.Play();
    s.PlayOneShot(Constant(0.2f, kRate));
    s.SetVolume(0.5f);
    EXPECT_NEAR(Mixed(h.rt().audio(), 1000).back(), 0.3f, 1e-6);
    s.SetPitch(0);
    EXPECT_EQ(Mixed(h.rt().audio(), 1000).back(), 0.0f);
    EXPECT_EQ(s.playCount, 2);
}

TEST_F(AudioSourceTest, SettingsOutsideTheirRangeAreHeld) {
    auto& s = MakeSource(nullptr);
    s.SetVolume(2.5f);
    EXPECT_EQ(s.volume(), 1.0f);
    s.SetVolume(-1);
    EXPECT_EQ(s.volume(), 0.0f);
    s.SetPitch(-3);
    EXPECT_EQ(s.pitch(), 0.0f);
    s.SetPitch(NAN);
    EXPECT_EQ(s.pitch(), 0.0f);
    s.Play();  // no clip: counted, silent, harmless
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ADestroyedSourceFallsSilent) {
    auto& s = MakeSource(Constant(0.2f, kRate), true);
    h.Frames(1);
    s.PlayOneShot(Constant(0.2f, kRate));
    h.rt().Destroy(s.gameObject());
    h.Frames(1);
    Mixed(h.rt().audio(), 441);
    EXPECT_EQ(h.rt().audio().VoiceCount(), 0);
}

TEST_F(AudioSourceTest, AMadeOnPlayLoopIsMadeOnlyWhenADeviceCanPlayIt) {
    int made = 0;
    auto& s = MakeSource(nullptr, true);
    s.makeClip = [&] {
        ++made;
        return Constant(0.3f, kRate);
    };
    h.rt().audio().deviceOpen = false;
    h.Frames(2);
    EXPECT_TRUE(s.isPlaying());  // silently, in the clip's place
    EXPECT_EQ(made, 0);
    EXPECT_EQ(s.clip, nullptr);

    h.rt().audio().deviceOpen = true;
    s.Play();
    s.Play();
    EXPECT_EQ(made, 1);
    ASSERT_NE(s.clip, nullptr);
    EXPECT_NEAR(Mixed(h.rt().audio(), 512).back(), 0.3f, 0.05f);  // the real clip is heard
}

// A device opened off the game's thread comes a few frames after the first sounds: they wait for
// it, the music loop it was started without is made and heard once it plays, and where it turns
// out there is none, nothing is made and the voices run out on the frame clock as ever.
TEST(AudioSourceDevice, SoundsPlayedWhileADeviceIsBeingOpenedAreHeardOnceItPlays) {
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "a device opens" : "there is none");
        tk_test::Harness h;
        AudioMixer& mixer = h.rt().audio();
        mixer.deviceOpen = false;
        mixer.devicePending = true;
        int made = 0;
        auto& music = h.rt().CreateObject("music").AddComponentWith<AudioSource>([&](AudioSource& s) {
            s.loop = s.playOnAwake = true;
            s.makeClip = [&] {
                ++made;
                return Constant(0.3f, kRate);
            };
        });
        auto& effect = h.rt().CreateObject("effect").AddComponent<AudioSource>();
        h.Frames(1);  // the music starts, silently
        effect.PlayOneShot(Constant(0.25f, kRate / 100));  // ten milliseconds
        h.Frames(3);  // fifty milliseconds of frames: nothing has run out
        EXPECT_EQ(made, 0);
        EXPECT_EQ(mixer.VoiceCount(), 2);

        mixer.devicePending = false;
        mixer.deviceOpen = opens;
        h.Frames(1);
        EXPECT_TRUE(music.isPlaying());
        if (opens) {
            EXPECT_EQ(made, 1);
            EXPECT_NEAR(Mixed(mixer, 64).back(), 0.3f + 0.25f, 0.08f);  // the music and the waiting effect
        } else {
            EXPECT_EQ(made, 0);
            EXPECT_EQ(mixer.VoiceCount(), 1);  // the effect ran out; the silent loop goes on
        }
    }
}

// A device that takes long to open does not hold the sounds back for ever: after a moment they
// run out on the frame clock as without one, and are not all heard at once when it comes.
TEST(AudioSourceDevice, ADeviceSlowToOpenHoldsTheSoundsOnlyAMoment) {
    tk_test::Harness h;
    AudioMixer& mixer = h.rt().audio();
    mixer.deviceOpen = false;
    mixer.devicePending = true;
    auto& effect = h.rt().CreateObject("effect").AddComponent<AudioSource>();
    h.Frames(1);
    effect.PlayOneShot(Constant(0.25f, kRate / 10));  // a tenth of a second
    h.Frames(15);  // a quarter of a second: still waiting
    EXPECT_EQ(mixer.VoiceCount(), 1);
    h.Frames(60);
    EXPECT_EQ(mixer.VoiceCount(), 0);
}

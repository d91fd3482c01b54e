// The sound player (one survivor across scenes, volumes, effects, the wheel sound) and the
// clips it plays (levels, lengths, clean starts, ends and loop points).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/SavedKeys.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "scenes/SoundSetup.h"
#include "shell/GameSound.h"
#include "shell/SoundBank.h"
#include "tests/support/harness.h"

using engine::AudioClipRef;

// ---- clips

TEST(SoundBank, ClipsSitAtModerateLevelsAndStartEndAndLoopCleanly) {
    auto& bank = SoundBank::Get();
    struct Case {
        AudioClipRef clip;
        float minSeconds, maxSeconds;
        // Used twice below: as the ceiling and, halved, as the floor. The button click's 0.4 means
        // its loudest sample must lie between 0.2 and 0.4.
        float maxPeak;  // effects about -6 dBFS, repeating ones lower
        bool loop;
    } cases[] = {
        {bank.ButtonClick(), 0.02f, 0.12f, 0.4f, false}, {bank.Bubble(), 0.08f, 0.4f, 0.5f, false},
        {bank.Splash(), 0.3f, 1.2f, 0.5f, false},        {bank.Coin(), 0.3f, 1.2f, 0.5f, false},
        {bank.Chime(), 0.6f, 2.5f, 0.5f, false},         {bank.WheelWhirr(), 0.1f, 1.0f, 0.35f, true},
        {bank.Thud(), 0.15f, 0.6f, 0.5f, false},         {bank.Arrive(), 0.3f, 1.0f, 0.6f, false},
        {bank.Purchase(), 0.4f, 1.2f, 0.45f, false},     {bank.Feed(), 0.2f, 0.8f, 0.4f, false},
        {bank.Eat(), 0.1f, 0.4f, 0.4f, false},           {bank.Squeak(), 0.2f, 1.0f, 0.2f, true},
        {bank.Claim(), 0.8f, 2.5f, 0.55f, false},        {bank.Milestone(), 1.0f, 3.0f, 0.55f, false},
        {bank.GrowUp(), 0.5f, 2.0f, 0.45f, false},       {bank.PageTurn(), 0.15f, 0.6f, 0.3f, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.clip);
        const auto& s = c.clip->samples;
        SCOPED_TRACE(c.clip->name);
        EXPECT_EQ(c.clip->sampleRate, 44100);
        EXPECT_GE(c.clip->Length(), c.minSeconds);
        EXPECT_LE(c.clip->Length(), c.maxSeconds);
        double sum = 0;
        float peak = 0, biggestStep = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            // Checked before the sample is used, because std::max(peak, NaN) gives back peak and a
            // broken sample would pass the level check unseen.
            ASSERT_TRUE(std::isfinite(s[i]));
            sum += s[i];
            peak = std::max(peak, std::fabs(s[i]));
            // The first sample has no neighbour before it. The largest step is the yardstick for
            // the loop check further down.
            if (i) biggestStep = std::max(biggestStep, std::fabs(s[i] - s[i - 1]));
        }
        EXPECT_LE(peak, c.maxPeak + 1e-4f);
        EXPECT_GE(peak, c.maxPeak * 0.5f);  // not silent either
        EXPECT_LT(std::fabs(sum / s.size()), 1e-3);  // no DC offset
        // A looping clip goes from its last sample straight to its first, so that join is measured
        // like any other step. The other clips come out of silence and return to it, so both ends
        // must be close to zero or they would click.
        if (c.loop) {
            // round the loop point the wave moves no more than anywhere inside it
            EXPECT_LE(std::fabs(s.front() - s.back()), biggestStep);
        } else {
            EXPECT_LT(std::fabs(s.front()), 1e-3f);
            EXPECT_LT(std::fabs(s.back()), 1e-3f);
        }
    }
    // Set TANKFUL_SOUND_DIR to a folder to get every clip as a WAV file to listen to.
    if (const char* dir = std::getenv("TANKFUL_SOUND_DIR")) {
        for (const auto& c : bank.All()) EXPECT_TRUE(SoundBank::WriteWav(*c, std::string(dir) + "/" + c->name + ".wav"));
    }
}

TEST(SoundBank, ClipsAreMadeOnceAndShared) {
    auto& bank = SoundBank::Get();
    EXPECT_EQ(bank.Splash(), bank.Splash());
    EXPECT_EQ(&SoundBank::Get(), &bank);
}

// ---- the sound player

class GameSoundTest : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test starts with a harness of its own.
    tk_test::Harness h;
    void RegisterScenes() {
        h.rt().RegisterScene("Home", [](engine::Runtime& rt) { scenes::AddGameSound(rt); });
        h.rt().RegisterScene("Tank", [](engine::Runtime& rt) { scenes::AddGameSound(rt); });
    }
    // Looks the instance up at each call, so a test that restarts must call it again instead of
    // keeping the old reference. EXPECT is used because gtest's fatal assertions need a function
    // that returns void.
    GameSound& Player() {
        GameSound* gs = GameSound::instance.get();
        EXPECT_NE(gs, nullptr);
        return *gs;
    }
};

TEST_F(GameSoundTest, OnePlayerSurvivesEveryScene_TheFirst) {
    RegisterScenes();
    h.rt().LoadScene("Home");
    h.Frames(2);
    GameSound* first = GameSound::instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->BGM1->isPlaying());

    for (const char* scene : {"Tank", "Home", "Tank"}) {
        SCOPED_TRACE(scene);
        h.rt().LoadScene(scene);  // each brings a second player along
        h.Frames(2);
        auto players = h.rt().FindObjectsOfType<GameSound>();
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(players[0], first);
        EXPECT_EQ(GameSound::instance.get(), first);
        int musicSources = 0;
        // Counted by object name over the whole runtime, so a source left behind by a removed
        // player would be found even though its GameSound is gone.
        for (auto* o : h.rt().AllObjects()) musicSources += o->name == "BGM1";
        EXPECT_EQ(musicSources, 1);  // the duplicate went with all its sources
    }
    // the music played on: never restarted, never doubled
    EXPECT_EQ(first->BGM1->playCount, 1);
    EXPECT_TRUE(first->BGM1->isPlaying());
    // The surviving player's music is the one voice; music from a duplicate would make it two.
    EXPECT_EQ(h.rt().audio().VoiceCount(), 1);
}

TEST_F(GameSoundTest, ASecondPlayerInTheSameFrameRemovesItself) {
    // Held as Ref, not as plain pointers, because one of the two objects is destroyed during the
    // frame and its Ref then tests false.
    engine::Ref<engine::GameObject> first(scenes::AddGameSound(h.rt()));
    engine::Ref<engine::GameObject> second(scenes::AddGameSound(h.rt()));
    h.Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(&Player().gameObject(), first.get());
    EXPECT_EQ(h.rt().audio().VoiceCount(), 1);  // the duplicate's music never started
}

TEST_F(GameSoundTest, VolumesAreReadWhenThePlayerIsCreated) {
    struct Case {
        float storedBgm, storedSfx;  // as found in the store
        float bgm, sfx;              // as heard
    } cases[] = {{-1, -1, 1, 1}, {0.3f, 0.25f, 0.3f, 0.25f}, {5, -2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedBgm << " " << c.storedSfx);
        // The first case writes nothing, so it meets keys that were never set; it has to stay
        // first, since later cases leave values in the store. In the last case 5 is enough to let
        // the -2 be stored too.
        if (c.storedBgm >= 0 || c.storedSfx >= 0) {
            h.prefs().SetFloat(Keys::kVolumeBgm, c.storedBgm);
            h.prefs().SetFloat(Keys::kVolumeSfx, c.storedSfx);
        }
        // The restart comes after the values are stored, because a player that already exists
        // would not show what a new one reads.
        h.Restart();
        scenes::AddGameSound(h.rt());
        GameSound& gs = Player();
        for (auto& s : {gs.BGM1, gs.BGM2}) EXPECT_FLOAT_EQ(s->volume(), c.bgm);
        for (auto& s : {gs.ButtonClick, gs.SoundSrc1, gs.SoundScrc2, gs.wheelSrc}) EXPECT_FLOAT_EQ(s->volume(), c.sfx);
    }
}

TEST_F(GameSoundTest, WheelPitchFollowsTheWheelWithinZeroToSeven) {
    scenes::AddGameSound(h.rt());
    GameSound& gs = Player();
    gs.StartSpinwheel();
    EXPECT_TRUE(gs.wheelSrc->isPlaying());
    const struct {
        float v, pitch;
    } cases[] = {{9.5f, 7}, {-1, 0}, {3.25f, 3.25f}, {0.1f, 0.1f}, {7, 7}, {NAN, 0}};
    for (auto c : cases) {
        gs.UpdateSpinwheel(c.v);
        EXPECT_FLOAT_EQ(gs.wheelSrc->pitch(), c.pitch) << c.v;
    }
    gs.StopSpinWheel();
    EXPECT_FALSE(gs.wheelSrc->isPlaying());
}

TEST_F(GameSoundTest, ClicksRestartEffectsOverlap) {
    scenes::AddGameSound(h.rt());
    GameSound& gs = Player();
    // Stops the test here if there are fewer than seven clips, as effect 6 is played below.
    ASSERT_GE(gs.Clips.size(), 7u);
    for (const auto& clip : gs.Clips) EXPECT_TRUE(clip);
    auto& mixer = h.rt().audio();
    // Taken as a baseline, so the count at the end does not depend on whether the music has
    // already started.
    const int before = mixer.VoiceCount();

    gs.PlayButtonClick();
    gs.PlayButtonClick();  // restarts: the old click fades, one click sounds on
    EXPECT_TRUE(gs.ButtonClick->isPlaying());
    EXPECT_EQ(gs.ButtonClick->playCount, 2);

    gs.PlaySound1(0);
    gs.PlaySound1(6);
    gs.PlaySound2(2);
    EXPECT_EQ(gs.SoundSrc1->playCount, 2);
    EXPECT_EQ(gs.SoundScrc2->playCount, 1);
    // No frame runs between the calls, so the first click is still fading and holds a voice. The
    // effects add one voice per call, even the two played on the same source.
    EXPECT_EQ(mixer.VoiceCount(), before + 2 + 3);  // two clicks (one fading) and three effects
}

TEST_F(GameSoundTest, AnEffectNumberWithoutAClipIsSkippedWithALine) {
    scenes::AddGameSound(h.rt());
    GameSound& gs = Player();
    // Seven clips are numbered 0 to 6, so 7 is the first number past the end and -1 lies just
    // before the start. An eighth clip would make 7 valid, and the message expected below would
    // change too.
    gs.PlaySound1(7);
    gs.PlaySound2(-1);
    EXPECT_EQ(gs.SoundSrc1->playCount + gs.SoundScrc2->playCount, 0);
    EXPECT_TRUE(h.log().Contains("GameSound has no effect clip 7 (it holds 7)"));
}

// Moving between scenes and out of the game: the splash screen's timed switch, the button scene
// change, the keeper that survives once, and the back key's exit panel.
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/tween.h"
#include "scenes/AllScenes.h"
#include "engine/ui.h"
#include "shell/AnimSpeed.h"
#include "shell/DND.h"
#include "shell/ExitPanel.h"
#include "shell/GameSound.h"
#include "shell/StorePageButton.h"
#include "shell/SwitchScene.h"
#include "tests/support/harness.h"

namespace {

// Drives the game's registered scenes through the harness and checks what happens between them:
// timed and button-driven loads, the objects that outlive a load, the exit panel and the store
// buttons. The constructor registers the scenes, but a test has to start or load one itself before
// it uses the sound player or the exit panel, which are reached through their static instances.
// Delays are checked from both sides, once shortly before the moment and once shortly after.
// Clicks are counted as a difference from a count taken beforehand.
class SceneFlow : public ::testing::Test {
protected:
    tk_test::Harness h;
    SceneFlow() { scenes::RegisterAll(h.rt()); }
    engine::GameObject& Obj(const std::string& path) {
        engine::GameObject* o = h.rt().FindObject(path, true);
        if (!o) throw std::runtime_error("no object named " + path);
        return *o;
    }
    // Needs a scene begun through StartIn, which places the panel; before that there is no
    // instance to dereference.
    ExitPanel& Exit() { return *ExitPanel::instance.get(); }
    // Sets the key state by hand, then runs one frame so that the scene's updates can see the
    // press.
    void Back() {
        h.rt().input.backDown = true;
        h.Frames(1);
    }
};

TEST_F(SceneFlow, TheSplashScreenPlacesTheSurvivorsAndMovesToHomeAfterTwoSeconds) {
    scenes::StartIn(h.rt(), scenes::DefaultStartScene(h.rt()));
    EXPECT_EQ(h.rt().sceneName(), "Splash");
    EXPECT_TRUE(GameSound::instance && ExitPanel::instance);
    // 1.9 s and then 0.15 s more, 2.05 s in all, so the two checks enclose the switch at two
    // seconds.
    h.Seconds(1.9f);
    EXPECT_EQ(h.rt().sceneName(), "Splash");
    h.Seconds(0.15f);
    EXPECT_EQ(h.rt().sceneName(), "Home");
    EXPECT_TRUE(GameSound::instance && ExitPanel::instance) << "the survivors outlive the splash";
}

TEST_F(SceneFlow, AStartInAnotherSceneGetsTheSurvivorsToo) {
    scenes::StartIn(h.rt(), "Home");
    h.Frames(1);
    EXPECT_TRUE(GameSound::instance && ExitPanel::instance);
    // A count is needed here, as the instance pointer alone would not reveal a second copy.
    EXPECT_EQ(h.rt().FindObjectsOfType<ExitPanel>().size(), 1u);
    h.rt().LoadScene("Splash");  // entered again (a script may): nothing is placed twice
    h.Frames(1);
    EXPECT_EQ(h.rt().FindObjectsOfType<ExitPanel>().size(), 1u);
    EXPECT_EQ(h.rt().FindObjectsOfType<GameSound>().size(), 1u);
}

TEST_F(SceneFlow, TheBackKeyDoesNothingOnTheSplashScreen) {
    scenes::StartIn(h.rt(), "Splash");
    h.Frames(1);
    Back();
    // The panel does exist on the splash screen, so this shows that the key is ignored there and
    // not that there was nothing to open.
    EXPECT_FALSE(Exit().PanelIn);
    EXPECT_FALSE(Exit().BlockBG->activeSelf());
}

TEST_F(SceneFlow, TheBackKeyOpensTheExitPanelOnceAndCancelClosesIt) {
    scenes::StartIn(h.rt(), "Home");
    h.Frames(1);
    // Pos[0] is the hidden place and Pos[1] the shown one; the panel's position is compared with
    // them after each slide.
    const engine::Vec3 hidden = Exit().Pos[0]->transform().position(), shown = Exit().Pos[1]->transform().position();
    Back();
    EXPECT_TRUE(Exit().PanelIn);
    EXPECT_TRUE(Exit().BlockBG->activeSelf());
    h.Seconds(0.6f);
    EXPECT_EQ(Exit().Panel->transform().position(), shown);

    Back();  // again: the panel stays where it is, no new slide
    // The first slide ended within the 0.6 s above, so a move running now could only have been
    // started by the second press.
    EXPECT_FALSE(h.rt().tweens().IsRunning(*Exit().Panel, engine::TweenKind::Move));

    Exit().ClosePanel();
    h.Seconds(0.25f);
    EXPECT_TRUE(Exit().BlockBG->activeSelf()) << "the background goes 0.3 s into the slide";
    // 0.25 + 0.1 = 0.35 s after closing, just past the 0.3 s at which the background goes. The
    // panel gets 0.3 s more to finish its slide.
    h.Seconds(0.1f);
    EXPECT_FALSE(Exit().BlockBG->activeSelf());
    EXPECT_FALSE(Exit().PanelIn);
    h.Seconds(0.3f);
    EXPECT_EQ(Exit().Panel->transform().position(), hidden);

    Back();
    EXPECT_TRUE(Exit().PanelIn) << "it opens again after a close";
}

TEST_F(SceneFlow, ConfirmingTheExitPanelEndsTheRun) {
    scenes::StartIn(h.rt(), "Home");
    h.Frames(1);
    Back();
    Exit().Quit();
    EXPECT_TRUE(h.rt().quitRequested);
}

TEST_F(SceneFlow, ASecondKeeperInASceneEnteredAgainIsDestroyedOnCreation) {
    // The scene's builder makes a keeper on every load, so loading it twice produces the duplicate
    // this test needs.
    h.rt().RegisterScene("Keep", [](engine::Runtime& rt) { rt.CreateObject("Keeper").AddComponent<DND>(); });
    h.rt().LoadScene("Keep");
    h.Frames(1);
    DND* first = DND::instance.get();
    ASSERT_NE(first, nullptr);
    h.rt().LoadScene("Keep");
    h.Frames(1);
    // The same address as before: the older keeper stays and the newcomer goes. The count below
    // rules out a second one living on unnoticed.
    EXPECT_EQ(DND::instance.get(), first);
    EXPECT_EQ(h.rt().FindObjectsOfType<DND>().size(), 1u);
}

TEST_F(SceneFlow, ASceneButtonClicksAtOnceAndLoadsThreeTenthsOfASecondLater) {
    scenes::StartIn(h.rt(), "Home");
    h.Frames(1);
    auto& sw = h.rt().CreateObject("SwitchScene").AddComponent<SwitchScene>();
    const int clicks = GameSound::instance->ButtonClick->playCount;
    sw.LoadLevelWithoutAds("Tank");
    // No frame has run since the call, so the click does not wait for the delayed load.
    EXPECT_EQ(GameSound::instance->ButtonClick->playCount, clicks + 1);
    // 0.25 s is before the load at 0.3 s; the 0.1 s below takes the time to 0.35 s, after it.
    h.Seconds(0.25f);
    EXPECT_EQ(h.rt().sceneName(), "Home");
    h.Seconds(0.1f);
    EXPECT_EQ(h.rt().sceneName(), "Tank");
}

TEST_F(SceneFlow, TheStorePageButtonsRunTheirListenersAndOpenTheirAddressFromTheSettings) {
    scenes::StartIn(h.rt(), "Home");
    h.Frames(1);
    std::vector<std::string> opened;
    // Stands in for the platform's opener and records each address, so nothing leaves the test. It
    // captures a local list by reference and is replaced before the test ends.
    h.rt().urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return false;  // nothing could open it: the game carries on
    };
    auto* more = h.rt().FindObjectOfType<MoreGamesClick>();
    auto* rate = h.rt().FindObjectOfType<RateUSManager>();
    ASSERT_TRUE(more && rate);
    int ran = 0;
    more->AddListener([&] { ++ran; });
    const int clicks = GameSound::instance->ButtonClick->playCount;
    more->Click();
    rate->Click();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(GameSound::instance->ButtonClick->playCount, clicks + 2);
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0], opened[1]);
    // A reverse search from position 0 can match only at the very start, so a result of 0 means
    // the address begins with that prefix.
    EXPECT_EQ(opened[1].rfind("https://", 0), 0u) << opened[1];
    EXPECT_EQ(h.rt().sceneName(), "Home");

    h.rt().urlOpener = nullptr;  // a platform that cannot open addresses at all: the address is logged
    rate->Click();
    EXPECT_EQ(h.rt().sceneName(), "Home");
    EXPECT_TRUE(h.log().Contains("Cannot open " + opened[1])) << "the rate-us address is told";
}

TEST_F(SceneFlow, AnimSpeedSetsTheAnimatorsSpeedWhenCreated) {
    engine::GameObject& o = h.rt().CreateObject("Animated");
    auto& anim = o.AddComponent<engine::Animator>();
    // The callback fills in Speed while the component is being added. No frame runs before the
    // check, so the animator has to be on the object first.
    o.AddComponentWith<AnimSpeed>([](AnimSpeed& a) { a.Speed = 0.25f; });
    EXPECT_FLOAT_EQ(anim.speed, 0.25f);
}

}  // namespace

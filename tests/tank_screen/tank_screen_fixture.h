#pragma once
// The real "Tank" scene, built by its scene builder over the real content, in the headless
// harness, with a rewarded-video broker over an SDK whose outcomes the test decides.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdmobHandler.h"
#include "ads/RewardedAdSdk.h"
#include "aquarium/Dust.h"
#include "aquarium/Fish.h"
#include "aquarium/FishTank.h"
#include "aquarium/Floating.h"
#include "core/CoinCounter.h"
#include "core/CommonVars.h"
#include "core/SavedKeys.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui/scratch_off.h"
#include "scenes/TankScene.h"
#include "shell/GameSound.h"
#include "tank_screen/FishControl.h"
#include "tank_screen/FishTankManager.h"
#include "tank_screen/TankStats.h"
#include "tests/support/harness.h"

namespace tank_test {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// An SDK that loads, rewards, closes and fails exactly when the test says so.
class FakeAds : public RewardedAdSdk, public RewardBasedVideoAd {
public:
    void Initialize(const std::string&) override {}
    RewardBasedVideoAd& RewardedVideo() override { return *this; }
    void LoadAd(const AdRequest&, const std::string&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        ++shows;
        loaded = false;
    }
    void Load() {
        loaded = true;
        if (OnAdLoaded) OnAdLoaded();
    }
    // A video played to its end: opening, started, rewarded, closed.
    void PlayToEnd() {
        if (OnAdOpening) OnAdOpening();
        if (OnAdStarted) OnAdStarted();
        if (OnAdRewarded) OnAdRewarded(Reward{"coins", 1});
        if (OnAdClosed) OnAdClosed();
    }
    void Fail() {
        if (OnAdFailedToLoad) OnAdFailedToLoad("no fill");
    }
    int loads = 0, shows = 0;
    bool loaded = false;
};

class TankScreen : public ::testing::Test {
public:
    tk_test::Harness h;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    const std::string oldTank = CommonVars::FishTank;

    TankScreen() {
        // Every run starts with a cold coin cache, as the program does.
        CoinCounter::CoinValue = 0;
        auto& obj = h.rt().CreateObject("AdmobHandler");
        h.rt().DontDestroyOnLoad(obj);
        auto& blocker = h.rt().CreateObject("BlockBg", &obj);
        blocker.SetActive(false);
        obj.AddComponentWith<AdmobHandler>([&](AdmobHandler& a) {
            a.AdmobAndroidID = "app";
            a.RewardVideoID = "unit";
            a.sdk = ads;
            a.BlockBg = engine::Ref<GameObject>(blocker);
        });
        h.rt().RegisterScene(scenes::kTankScene, scenes::BuildTankScene);
    }
    ~TankScreen() override { CommonVars::FishTank = oldTank; }

    // Opens the tank screen on `tank` and runs its first frame (the scene start).
    void Open(const std::string& tank = "Tank02") {
        CommonVars::FishTank = tank;
        h.rt().LoadScene(scenes::kTankScene);
        h.Frames(1);
    }

    FishTankManager& M() { return *h.rt().FindObjectOfType<FishTankManager>(); }
    FishTank& Tank() { return *h.rt().FindObjectOfType<FishTank>(); }
    TankStats& Stats() { return *h.rt().FindObjectOfType<TankStats>(true); }
    AdmobHandler& Broker() { return *AdmobHandler::instance.get(); }

    GameObject& Obj(const std::string& name) {
        GameObject* o = h.rt().FindObject(name, true);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    bool Shown(const std::string& name) { return Obj(name).activeInHierarchy(); }
    int Clicks() { return GameSound::instance->ButtonClick->playCount; }

    // The centre of a UI element on screen.
    Vec2 Centre(const std::string& name) {
        engine::Rect2 r = Obj(name).GetComponent<engine::UIRect>()->ScreenRect();
        return (r.min + r.max) * 0.5f;
    }
    // A finger on a UI element: press, a frame, release, a frame (the click runs on release).
    void TapUI(const std::string& name) { h.Tap(Centre(name)); }

    Vec2 ScreenOf(Vec3 world) {
        Vec3 s = M().MyCam->WorldToScreen(world);
        return {s.x, s.y};
    }
    Vec3 WorldAt(Vec2 screen, float depth = 100) { return M().MyCam->ScreenToWorld(Vec3(screen.x, screen.y, depth)); }

    // A decoration bought into the tank, placed on the sand at world x (the template's y).
    GameObject& Plant(int id, float x) {
        GameObject* p = Tank().CreatePlant(id);
        Vec3 at = p->transform().position();
        p->transform().SetPosition({x, at.y, at.z});
        return *p;
    }
    GameObject& Accessory(int id, float x) {
        GameObject* a = Tank().CreateAccess(id);
        Vec3 at = a->transform().position();
        a->transform().SetPosition({x, at.y, at.z});
        return *a;
    }
    // A point on a decoration a little above its base, where its collider surely is.
    Vec2 OnDecoration(GameObject& d) { return ScreenOf(d.transform().position() + Vec3(0, 0.4f, 0)); }

    // A fish that keeps still where it is put, so a ray can find it.
    GameObject& StillFish(Vec3 at) {
        GameObject* f = Tank().CreateFish(0);
        f->GetComponent<Fish>()->SetEnabled(false);
        f->transform().SetPosition(at);
        h.Seconds(0.6f);  // the pop-up to full size
        return *f;
    }

    int Pellets() { return static_cast<int>(h.rt().FindObjectsOfType<Floating>().size()); }
    float Food() { return h.prefs().GetFloat(Keys::kFishFood, Keys::kDefaultFishFood); }
    int Coins() { return h.prefs().GetInt(Keys::kCoins, Keys::kDefaultCoins); }
};

}  // namespace tank_test

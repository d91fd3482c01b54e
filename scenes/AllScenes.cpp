#include "scenes/AllScenes.h"

#include "ads/AdmobHandler.h"
#include "scenes/AdsSetup.h"
#include "scenes/AquariumScene.h"
#include "scenes/DemoScene.h"
#include "scenes/SoundSetup.h"
#include "scenes/TankScene.h"
#include "shell/GameSound.h"

namespace scenes {

void RegisterAll(engine::Runtime& rt) {
    rt.RegisterScene("Demo", BuildDemoScene);
    rt.RegisterScene(kAquariumScene, BuildAquarium);
    rt.RegisterScene("Tank", BuildTankScene);
}

void PlaceSurvivors(engine::Runtime& rt) {
    // Placed once, before the first scene: the sound player and the video broker live for the
    // whole run. The broker has no duplicate check, so it is never placed twice.
    if (!GameSound::instance) AddGameSound(rt);
    if (!AdmobHandler::instance) AddAdBroker(rt);
}

std::string DefaultStartScene(const engine::Runtime& rt) { return rt.HasScene("Tank") ? "Tank" : "Demo"; }

}  // namespace scenes

#include "scenes/AllScenes.h"

#include "ads/AdPolicy.h"
#include "ads/AdmobHandler.h"
#include "scenes/AdsSetup.h"
#include "scenes/AquariumScene.h"
#include "scenes/ConsentSetup.h"
#include "scenes/DemoScene.h"
#include "scenes/FunFactsScene.h"
#include "scenes/SoundSetup.h"
#include "scenes/TankScene.h"
#include "shell/GameSound.h"

namespace scenes {

void RegisterAll(engine::Runtime& rt) {
    rt.RegisterScene("Demo", BuildDemoScene);
    rt.RegisterScene(kAquariumScene, BuildAquarium);
    rt.RegisterScene("Tank", BuildTankScene);
    rt.RegisterScene(kFunFactsScene, BuildFunFactsScene);
}

void PlaceSurvivors(engine::Runtime& rt) {
    // Placed once, before the first scene: the sound player, the video broker and the consent
    // panel live for the whole run. The last two have no duplicate check, so they are never
    // placed twice.
    if (!GameSound::instance) AddGameSound(rt);
    if (!AdmobHandler::instance) AddAdBroker(rt);
    if (!AdPolicy::instance) AddConsentPanel(rt);
}

std::string DefaultStartScene(const engine::Runtime& rt) { return rt.HasScene("Tank") ? "Tank" : "Demo"; }

}  // namespace scenes

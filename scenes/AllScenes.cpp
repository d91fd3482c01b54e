#include "scenes/AllScenes.h"

#include "scenes/AlbumScene.h"
#include "scenes/AquariumScene.h"
#include "scenes/ConsentSetup.h"
#include "scenes/Survivors.h"
#include "scenes/DemoScene.h"
#include "scenes/FunFactsScene.h"
#include "scenes/HomeScene.h"
#include "scenes/SplashScene.h"
#include "scenes/TankScene.h"

namespace scenes {

void RegisterAll(engine::Runtime& rt) {
    // A change of language builds the panels over every screen again in it (the running screen
    // is loaded again by whoever changed it).
    rt.rebuildTexts = [&rt] {
        for (const char* name : {"ExitPanel", "AdPolicy"})
            if (engine::GameObject* o = rt.FindObject(name, true)) rt.Destroy(*o);
        AddExitPanel(rt);
        AddConsentPanel(rt);
    };
    rt.RegisterScene("Demo", BuildDemoScene);
    rt.RegisterScene(kAquariumScene, BuildAquarium);
    rt.RegisterScene("Tank", BuildTankScene);
    rt.RegisterScene(kSplashScene, BuildSplashScene);
    rt.RegisterScene(kHomeScene, BuildHomeScene);
    rt.RegisterScene(kFunFactsScene, BuildFunFactsScene);
    rt.RegisterScene(kAlbumScene, BuildAlbumScene);
}

std::string DefaultStartScene(const engine::Runtime& rt) { return rt.HasScene(kSplashScene) ? kSplashScene : "Demo"; }

void StartIn(engine::Runtime& rt, const std::string& scene) {
    // The splash screen places the survivors itself; a run that starts elsewhere gets them first.
    if (scene != kSplashScene) PlaceSurvivors(rt);
    // Comes after PlaceSurvivors so that the scene's builder already finds the survivors in place.
    rt.LoadScene(scene);
}

}  // namespace scenes

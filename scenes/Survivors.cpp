#include "scenes/Survivors.h"

#include "ads/AdPolicy.h"
#include "ads/AdmobHandler.h"
#include "engine/ui.h"
#include "scenes/AdsSetup.h"
#include "scenes/ConsentSetup.h"
#include "scenes/HomeScene.h"
#include "scenes/SoundSetup.h"
#include "scenes/UiKit.h"
#include "shell/ExitPanel.h"
#include "shell/GameSound.h"

namespace scenes {

using namespace kit;
using engine::Ref;

void PlaceSurvivors(engine::Runtime& rt) {
    if (!GameSound::instance) AddGameSound(rt);
    if (!AdmobHandler::instance) AddAdBroker(rt);
    if (!ExitPanel::instance) AddExitPanel(rt);
    // "Home" opens the consent panel on the first visit, so it exists before "Home" first starts.
    if (!AdPolicy::instance) AddConsentPanel(rt);
}

void AddExitPanel(engine::Runtime& rt) {
    engine::Runtime::BuildBatch batch(rt);
    const HomeSettings set = HomeSettings::LoadContent();
    GameObject& root = rt.CreateObject("ExitPanel");
    root.AddComponent<engine::Canvas>().sortingOrder = 900;  // over every screen, under a video

    const SlidingParts parts = SlidingPanel(rt, root, Edge::kBottom, Vec3(640, 1000, 0), {620, 320}, 0.55f, 34);
    GameObject& panel = parts.panel;
    Title(rt, "ExitTitle", panel, {0, -96}, {560, 60}, set.Text("exitTitle"), 40);
    Label(rt, "ExitText", panel, {0, -20}, {540, 70}, set.Text("exitText"), 28, engine::Text::Font::Body,
          Palette::kSoftText);

    panel.SetActive(false);  // nothing to draw until the first opening
    auto& exit = root.AddComponentWith<ExitPanel>([&](ExitPanel& e) { parts.Wire(e); });
    Ref<ExitPanel> self(exit);
    PillButton(rt, "ClosePanel", panel, {-140, 90}, {240, 80}, "", set.Text("exitStay"), GreenStyle(40), [self] {
        if (self) self->ClosePanel();
    });
    PillButton(rt, "Quit", panel, {140, 90}, {240, 80}, "", set.Text("exitQuit"), RedStyle(40), [self] {
        if (self) self->Quit();
    });
}

}  // namespace scenes

/*
 * Builds the objects that outlast a scene change, creating each one only while its static instance
 * pointer is empty, so a later call adds just what is absent. The turn-sideways card and the exit
 * panel are put together here; the sound player, ad broker and consent panel come from their own
 * set-up functions. Both local builders put the logic component on a root with its own canvas and
 * hide only a child.
 */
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
#include "shell/TurnSideways.h"

namespace scenes {

using namespace kit;
using engine::Ref;

void PlaceSurvivors(engine::Runtime& rt) {
    if (!GameSound::instance) AddGameSound(rt);
    if (!AdmobHandler::instance) AddAdBroker(rt);
    if (!ExitPanel::instance) AddExitPanel(rt);
    // "Home" opens the consent panel on the first visit, so it exists before "Home" first starts.
    if (!AdPolicy::instance) AddConsentPanel(rt);
    if (!TurnSideways::instance) AddTurnSideways(rt);
}

void AddTurnSideways(engine::Runtime& rt) {
    engine::Runtime::BuildBatch batch(rt);
    const HomeSettings set = HomeSettings::LoadContent();
    GameObject& root = rt.CreateObject("TurnSideways");
    root.AddComponent<engine::Canvas>().sortingOrder = 950;  // over every screen and the exit panel

    // The tank's water over the whole screen; it takes every touch.
    GameObject& cover = Ui(rt, "TurnSidewaysCover", root, {640, 360}, {1280, 720});
    FullScreen(cover);
    auto& water = cover.AddComponent<engine::Image>();
    water.sprite = engine::SpriteLibrary::Load("art/bg/water.svg");
    water.preserveAspect = false;
    GameObject& card = Ui(rt, "TurnSidewaysCard", cover, {0, 0}, {900, 640});
    // Touches pass through the card to the water behind it, which stops them.
    Face(card, PanelStyle(40)).raycastTarget = false;
    Picture(rt, "TurnSidewaysArrow", card, {90, -170}, {150, 150}, "art/ui/turn_arrow.svg");
    // Created after the arrow, so it draws over it where they overlap: the phone spans x -75 to
    // 75, the arrow 15 to 165.
    GameObject& phone = Ui(rt, "TurnSidewaysPhone", card, {0, -110}, {150, 250});
    auto& phoneImg = phone.AddComponent<engine::Image>();
    phoneImg.sprite = engine::SpriteLibrary::Load("art/ui/turn_phone.svg");
    phoneImg.raycastTarget = false;
    Title(rt, "TurnSidewaysTitle", card, {0, 110}, {820, 80}, set.Text("turnSideways"), 54);
    Label(rt, "TurnSidewaysNote", card, {0, 200}, {820, 60}, set.Text("turnSidewaysNote"), 32, engine::Text::Font::Body,
          Palette::kSoftText);
    // Only the cover is hidden; the root stays active with the component that holds it.
    cover.SetActive(false);
    root.AddComponentWith<TurnSideways>([&](TurnSideways& t) {
        t.Card = cover;
        t.Phone = phone;
    });
}

void AddExitPanel(engine::Runtime& rt) {
    engine::Runtime::BuildBatch batch(rt);
    const HomeSettings set = HomeSettings::LoadContent();
    GameObject& root = rt.CreateObject("ExitPanel");
    root.AddComponent<engine::Canvas>().sortingOrder = 900;  // over every screen, under a video

    // A centre at y 1000 and a height of 320 put the top edge at 840, below the 720 high layout.
    const SlidingParts parts = SlidingPanel(rt, root, Edge::kBottom, Vec3(640, 1000, 0), {620, 320}, 0.55f, 34);
    GameObject& panel = parts.panel;
    Title(rt, "ExitTitle", panel, {0, -96}, {560, 60}, set.Text("exitTitle"), 40);
    Label(rt, "ExitText", panel, {0, -20}, {540, 70}, set.Text("exitText"), 28, engine::Text::Font::Body,
          Palette::kSoftText);

    panel.SetActive(false);  // nothing to draw until the first opening
    auto& exit = root.AddComponentWith<ExitPanel>([&](ExitPanel& e) { parts.Wire(e); });
    // The buttons outlive this function's locals, so they capture a Ref and test it on each click;
    // a destroyed panel makes the click do nothing. The component must therefore exist before the
    // buttons.
    Ref<ExitPanel> self(exit);
    PillButton(rt, "ClosePanel", panel, {-140, 90}, {240, 80}, "", set.Text("exitStay"), GreenStyle(40), [self] {
        if (self) self->ClosePanel();
    });
    PillButton(rt, "Quit", panel, {140, 90}, {240, 80}, "", set.Text("exitQuit"), RedStyle(40), [self] {
        if (self) self->Quit();
    });
}

}  // namespace scenes

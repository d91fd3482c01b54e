/*
 * Builds the opening scene: it sets up the objects that later scenes rely on, lays the title and
 * art over a full-screen sea, and adds the component that leads on to the next scene.
 */
#include "scenes/SplashScene.h"

#include "engine/render.h"
#include "engine/ui.h"
#include "scenes/HomeScene.h"
#include "scenes/Survivors.h"
#include "scenes/UiKit.h"
#include "shell/AutomaticSceneSwitch.h"

namespace scenes {

using namespace kit;

void BuildSplashScene(engine::Runtime& rt) {
    engine::Runtime::BuildBatch batch(rt);
    // The survivors are placed here, once per run, before "Home" first starts.
    PlaceSurvivors(rt);
    // Only the tagline is taken from these settings; the title is fixed in the code.
    const HomeSettings set = HomeSettings::LoadContent();

    GameObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    GameObject& bg = Ui(rt, "SplashBG", canvas, {640, 360}, {1280, 720});
    Face(bg, Style(0x2A9CC4, 0x06324A, 0x06324A, 0, 0, false));
    FullScreen(bg);  // the sea reaches every edge; the art stays in the middle
    // The art is added after the background and keeps its place in the 1280 x 720 layout.
    Picture(rt, "SplashArt", canvas, {640, 330}, {420, 280}, "art/fish/clownfish_whole.svg");
    Picture(rt, "SplashBubble1", canvas, {880, 220}, {46, 46}, "art/bg/bubble.svg");
    Picture(rt, "SplashBubble2", canvas, {920, 150}, {30, 30}, "art/bg/bubble.svg");
    Picture(rt, "SplashBubble3", canvas, {860, 110}, {22, 22}, "art/bg/bubble.svg");
    engine::Text& name = Title(rt, "SplashTitle", canvas, {640, 130}, {900, 120}, "Tankful", 96);
    name.outline = true;
    Label(rt, "SplashTagline", canvas, {640, 540}, {900, 60}, set.Text("splashTagline"), 36,
          engine::Text::Font::Title, Palette::kSoftText)
        .outline = true;

    // The switch needs no canvas, so it has an object of its own.
    rt.CreateObject("AutomaticSceneSwitch").AddComponent<AutomaticSceneSwitch>();
}

}  // namespace scenes

/*
 * Adds a photo button and a calm-mode button to a screen's bar, with the layers behind them. A
 * message bubble and a full-screen tap catcher each get their own canvas and start inactive. One
 * new object carries both mode components, which are handed these layers here; each button only
 * forwards its tap to its component.
 */
#include "scenes/PhotoSetup.h"

#include "core/ContentText.h"

#include "scenes/UiKit.h"
#include "tank_screen/PhotoMode.h"

namespace scenes {

using namespace kit;
using engine::Ref;

void AddPhotoAndCalm(engine::Runtime& rt, GameObject& canvas, GameObject& bar, GameObject& glass) {
    auto* below = canvas.GetComponent<engine::Canvas>();
    // Without a Canvas component the base is 0, giving layers 40 and 45; a base of 100 gives 140
    // and 145.
    const int order = below ? below->sortingOrder : 0;

    // The message: its own canvas over the screen's, so nothing covers it.
    GameObject& toastRoot = rt.CreateObject("PhotoToastCanvas");
    toastRoot.AddComponent<engine::Canvas>().sortingOrder = order + 40;
    GameObject& toast = Ui(rt, "PhotoToast", toastRoot, {640, 640}, {640, 100});
    Anchor(toast, Edge::kBottom);
    // The bubble takes no taps itself, so it does not block controls beneath it.
    Face(toast, BubbleStyle(26)).raycastTarget = false;
    Picture(rt, "PhotoToastIcon", toast, {-270, 0}, {56, 56}, "art/ui/camera.svg");
    engine::Text& text =
        Label(rt, "PhotoToastText", toast, {30, 0}, {540, 92}, "", 26, engine::Text::Font::Body, Palette::kDarkText);
    toast.SetActive(false);

    // The calm mode's clear layer: the first tap anywhere lands here, not on the tank.
    GameObject& calmRoot = rt.CreateObject("CalmCanvas");
    calmRoot.AddComponent<engine::Canvas>().sortingOrder = order + 45;
    GameObject& catcher = Ui(rt, "CalmCatcher", calmRoot, {640, 360}, {1280, 720});
    FullScreen(catcher);
    catcher.AddComponent<engine::Image>().drawShape = false;
    catcher.SetActive(false);

    GameObject& modes = rt.CreateObject("PhotoAndCalm");
    auto& photo = modes.AddComponent<PhotoMode>();
    photo.Toast = toast;
    photo.ToastText = text;
    photo.Keep = {Ref<GameObject>(toastRoot)};
    auto& calm = modes.AddComponent<AmbientMode>();
    calm.Catcher = catcher;
    calm.Keep = {Ref<GameObject>(glass)};

    // The button callbacks outlive this function, so they hold Refs and test them; a tap after the
    // component is gone does nothing.
    Ref<PhotoMode> photoRef(photo);
    Ref<AmbientMode> calmRef(calm);
    Anchor(RoundButton(rt, "PhotoBtn", bar, {62, 296}, 80, "art/ui/camera.svg", content::Text("tank_screen.json", "captionPhoto"), RoundStyle(80),
                       [photoRef] {
                           if (photoRef) photoRef->TakePhoto();
                       }),
           Edge::kTopLeft);
    // 120 below the photo button's 296, which leaves 40 between two buttons of size 80.
    Anchor(RoundButton(rt, "CalmBtn", bar, {62, 416}, 80, "art/ui/calm.svg", content::Text("tank_screen.json", "captionCalm"), RoundStyle(80),
                       [calmRef] {
                           if (calmRef) calmRef->Enter();
                       }),
           Edge::kTopLeft);
}

}  // namespace scenes

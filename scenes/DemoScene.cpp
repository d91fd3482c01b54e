/*
 * Builds the demo scene and runs its two behaviours: fish that swim to and fro, and a canvas whose
 * button and slider update labels. The builder makes the camera, backdrop, fish and UI in turn,
 * giving each fish a DemoSwimmer that moves it every frame. A single DemoControls on the canvas
 * holds references to the widgets; the listeners call it, and it writes the new state into them.
 * Those references must be set before its first slider update, which the builder makes itself.
 */
#include "scenes/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render.h"
#include "engine/ui.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// ---- DemoSwimmer

void DemoSwimmer::Start() {
    // The height at start becomes the middle of the bobbing, so the object must be placed before
    // this runs. The random phase keeps the fish from bobbing in unison.
    baseY_ = transform().position().y;
    phase_ = runtime().random.Range(0.0f, 2 * engine::kPi);
}

void DemoSwimmer::Update() {
    const float dt = runtime().time.deltaTime;
    Vec3 p = transform().position();
    // The heading is tested along with the limit: a fish still outside after turning would
    // otherwise be flipped again on every frame and never get back.
    if (p.x > maxX && direction > 0) direction = -1;
    if (p.x < minX && direction < 0) direction = 1;
    auto* sr = GetComponent<engine::SpriteRenderer>();
    if (sr) {
        // Facing runs from one side to the other in turnSeconds; the fish slows while it turns.
        float step = dt * 2 / std::max(turnSeconds, 0.01f);
        // With turnSeconds at 0.6, a frame of 0.03 s gives a step of 0.1, so going from -1 to 1
        // takes 20 frames. The clamp lets the last step land exactly on the direction instead of
        // swinging past it.
        float diff = direction - sr->facing;
        sr->facing += std::clamp(diff, -step, step);
    }
    // Facing passes through 0 in mid-turn, where the fish would stand still; the floor keeps a
    // quarter of its speed. Without a sprite there is no turn to show and the speed stays full.
    float pace = sr ? std::max(std::fabs(sr->facing), 0.25f) : 1.0f;
    phase_ += bobSpeed * dt;
    p.x += direction * speed * pace * dt;
    // The height is worked out from the fixed base rather than added up, so it cannot drift. A
    // fish based at 1.8 with the default amplitude stays between 1.55 and 2.05.
    p.y = baseY_ + bobAmplitude * std::sin(phase_);
    transform().SetPosition(p);
}

// ---- DemoControls

std::string DemoTapText(int taps) {
    if (taps == 0) return "Not tapped yet";
    return "Tapped " + std::to_string(taps) + (taps == 1 ? " time" : " times");
}

// Two decimals are shown, so 0.5 reads "Value: 0.50". snprintf cuts off what would not fit the
// buffer.
std::string DemoSliderText(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Value: %.2f", static_cast<double>(value));
    return buf;
}

// The count rises even when the label is gone, so it stays right whatever is on show.
void DemoControls::OnTap() {
    ++taps;
    if (GameObject* o = TapLabel.get())
        if (auto* t = o->GetComponent<engine::Text>()) t->text = DemoTapText(taps);
}

// Brings the readout, the fill and the knob in line with one value from 0 to 1. Each part is
// checked on its own, so one that is missing does not stop the others.
void DemoControls::OnSlider(float value) {
    if (GameObject* o = SliderLabel.get())
        if (auto* t = o->GetComponent<engine::Text>()) t->text = DemoSliderText(value);
    if (GameObject* o = SliderFill.get())
        if (auto* img = o->GetComponent<engine::Image>()) img->fillAmount = value;
    GameObject* handle = SliderHandle.get();
    GameObject* slider = Slider.get();
    if (handle && slider) {
        float width = slider->GetComponent<engine::UIRect>()->size.x;
        // The knob's position is local to the slider's middle: on the 400-wide track, 0 puts it at
        // -200, 0.25 at -100 and 1 at 200.
        handle->transform().SetLocalPosition({(value - 0.5f) * width, 0, 0});
    }
}

// ---- building

namespace {

constexpr float kCameraZ = -9.27f;

// The position is relative to the parent, so children of the button or slider are placed from its
// middle, while those of the canvas use its 1280 x 720 layout.
GameObject& UiObject(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 pos, Vec2 size) {
    auto& o = rt.CreateObject(name, &parent);
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    o.AddComponent<engine::UIRect>().size = size;
    return o;
}

engine::Text& Label(GameObject& o, const std::string& text, float fontSize, engine::Text::Font font) {
    auto& t = o.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.font = font;
    t.outline = true;
    return t;
}

engine::ShapeStyle Flat(Color top, Color bottom, float radius) {
    engine::ShapeStyle s;
    s.top = top;
    s.bottom = bottom;
    s.cornerRadius = radius;
    s.borderWidth = 2;
    s.border = Color::Hex(0x0B2A40);
    s.shadow = false;
    return s;
}

// Each picture is optional: if it cannot be loaded its object is not created, and the camera's
// background colour shows instead.
void AddBackdrop(engine::Runtime& rt) {
    if (auto water = engine::SpriteLibrary::Load("art/bg/water.svg")) {
        auto& o = rt.CreateObject("Water");
        o.transform().SetPosition({0, 0, 5});
        auto& sr = o.AddComponent<engine::SpriteRenderer>();
        sr.sprite = water;
        // Ten units high and 17.78 wide, the shape of a 1280 x 720 screen. The sorting orders put
        // the water at -100, the sand at -50 and the fish from 0 up.
        sr.size = {10.0f * 1280 / 720, 10};
        sr.sortingOrder = -100;
    }
    if (auto sand = engine::SpriteLibrary::Load("art/sand/sand0.svg", {0.5f, 1.0f})) {
        auto& o = rt.CreateObject("Sand");
        o.transform().SetPosition({0, -5, 4});
        auto& sr = o.AddComponent<engine::SpriteRenderer>();
        sr.sprite = sand;
        sr.size = {10.0f * 1280 / 720, 0};
        sr.sortingOrder = -50;
    }
}

void AddFish(engine::Runtime& rt) {
    struct Swim {
        const char* art;
        Vec3 at;
        float width, speed, direction;
    };
    const Swim fish[] = {
        {"art/fish/clownfish_whole.svg", {-4, 1.8f, 1}, 1.8f, 1.6f, 1},
        {"art/fish/blue_tang_whole.svg", {3, 0.3f, 2}, 2.2f, 1.2f, -1},
        {"art/fish/koi_whole.svg", {0, -1.6f, 0.5f}, 2.6f, 1.0f, 1},
        {"art/fish/neon_tetra_whole.svg", {5, 3.0f, 3}, 1.3f, 2.1f, -1},
    };
    int i = 0;
    for (const Swim& f : fish) {
        auto sprite = engine::SpriteLibrary::Load(f.art);
        if (!sprite) sprite = engine::SpriteLibrary::Load("art/demo/fish.svg");  // the logged line says why
        auto& o = rt.CreateObject("Fish" + std::to_string(i));
        o.transform().SetPosition(f.at);
        auto& sr = o.AddComponent<engine::SpriteRenderer>();
        sr.sprite = sprite;
        sr.size = {f.width, 0};
        sr.sortingOrder = i;
        // Facing starts equal to the direction, so no fish begins with a turn.
        sr.facing = f.direction;
        o.AddComponentWith<DemoSwimmer>([&](DemoSwimmer& s) {
            s.speed = f.speed;
            s.direction = f.direction;
            // The limits apply to the fish's middle, so half its width is taken off: the 1.8-wide
            // clownfish turns at -6.1 and 6.1, which keeps its body within about 7 units of the
            // centre.
            s.minX = -7 + f.width / 2;
            s.maxX = 7 - f.width / 2;
        });
        ++i;
    }
}

void AddUi(engine::Runtime& rt) {
    auto& canvasObj = rt.CreateObject("Canvas");
    canvasObj.AddComponent<engine::Canvas>();
    auto& controls = canvasObj.AddComponent<DemoControls>();

    auto& title = UiObject(rt, "TitleLabel", canvasObj, {640, 64}, {700, 90});
    Label(title, "<b>Tankful</b> <color=yellow>demo</color>", 60, engine::Text::Font::Title);

    // The button: a rounded face with its caption above it.
    auto& button = UiObject(rt, "TapButton", canvasObj, {220, 640}, {260, 88});
    button.AddComponent<engine::Image>().shape = Flat(Color::Hex(0xFFB347), Color::Hex(0xE07B00), 24);
    auto& caption = UiObject(rt, "TapButtonText", button, {0, 0}, {260, 88});
    Label(caption, "<b>Tap me</b>", 36, engine::Text::Font::Title);
    auto& tapLabel = UiObject(rt, "TapLabel", canvasObj, {220, 560}, {360, 56});
    Label(tapLabel, DemoTapText(0), 30, engine::Text::Font::Body);
    Ref<DemoControls> ctl(controls);
    button.AddComponent<engine::Button>().AddListener([ctl] {
        if (auto* c = ctl.get()) c->OnTap();
    });

    // The slider: an invisible touch catcher as tall as a finger, a thin track, its fill and a knob.
    auto& sliderObj = UiObject(rt, "Slider", canvasObj, {960, 640}, {400, 72});
    auto& catcher = sliderObj.AddComponent<engine::Image>();
    catcher.drawShape = false;
    auto& track = UiObject(rt, "SliderTrack", sliderObj, {0, 0}, {400, 18});
    auto& trackImg = track.AddComponent<engine::Image>();
    trackImg.shape = Flat(Color::Hex(0x0E3A5C), Color::Hex(0x164E78), 9);
    // The track, fill and knob lie over the catcher and must let touches through, or the slider
    // beneath would not get them.
    trackImg.raycastTarget = false;
    auto& fill = UiObject(rt, "SliderFill", sliderObj, {0, 0}, {400, 18});
    auto& fillImg = fill.AddComponent<engine::Image>();
    fillImg.shape = Flat(Color::Hex(0x7FE3FF), Color::Hex(0x2CB5E8), 9);
    fillImg.fillMethod = engine::Image::Fill::Horizontal;
    fillImg.raycastTarget = false;
    auto& handle = UiObject(rt, "SliderHandle", sliderObj, {0, 0}, {48, 48});
    auto& handleImg = handle.AddComponent<engine::Image>();
    handleImg.shape = Flat(Color::White(), Color::Hex(0xCFE8F5), 24);
    handleImg.raycastTarget = false;
    auto& sliderLabel = UiObject(rt, "SliderLabel", canvasObj, {960, 572}, {400, 56});
    Label(sliderLabel, "", 30, engine::Text::Font::Body);

    // OnSlider skips any reference that is not set, so these must come before the call at the end
    // or the first readout would stay blank.
    controls.TapLabel = Ref<GameObject>(tapLabel);
    controls.SliderLabel = Ref<GameObject>(sliderLabel);
    controls.SliderFill = Ref<GameObject>(fill);
    controls.SliderHandle = Ref<GameObject>(handle);
    controls.Slider = Ref<GameObject>(sliderObj);

    auto& slider = sliderObj.AddComponent<engine::Slider>();
    slider.AddListener([ctl](float v) {
        if (auto* c = ctl.get()) c->OnSlider(v);
    });
    // This sets the value without calling the listener, so OnSlider is called by hand to show
    // "Value: 0.50", half a fill and a centred knob.
    slider.SetValueWithoutNotify(0.5f);
    controls.OnSlider(slider.value());
}

}  // namespace

void BuildDemoScene(engine::Runtime& rt) {
    auto& cam = rt.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, kCameraZ});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.background = Color::Hex(0x1C6EA4);  // water blue, behind everything else
    AddBackdrop(rt);
    AddFish(rt);
    AddUi(rt);
}

}  // namespace scenes

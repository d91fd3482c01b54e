// Sections: settings · the world (camera, water, sand, tank) · the catalogue and the tank model ·
// the UI (dust overlay, dead-fish panel).
#include "scenes/AquariumScene.h"

#include "core/ContentText.h"
#include <nlohmann/json.hpp>

#include "aquarium/Catalogue.h"
#include "aquarium/Dust.h"
#include "aquarium/FishTank.h"
#include "core/CommonVars.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace scenes {
namespace {

// 2 x 24 x 60 x 60 x 1000 = 172,800,000 milliseconds, a value a float holds without rounding.
constexpr float kDefaultDustDelayMs = 172800000;  // 2 days
constexpr int kTankLayer = 2;                     // the swim volume collides with nothing
constexpr float kCameraZ = -9.27f;

GameObject& Sprite(engine::Runtime& rt, const std::string& name, const std::string& path, Vec2 pivot, Vec3 pos,
                   Vec2 size, const std::string& layer) {
    GameObject& o = rt.CreateObject(name);
    o.transform().SetPosition(pos);
    auto& sr = o.AddComponent<engine::SpriteRenderer>();
    sr.sprite = engine::SpriteLibrary::Load(path, pivot);
    sr.size = size;
    sr.sortingLayerName = layer;
    return o;
}

// Places a UI box by its pivot, which defaults to its centre. The UI's y axis runs downwards, so a
// negative y under a centred parent lies above the parent's middle.
GameObject& UiObject(engine::Runtime& rt, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                     Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = rt.CreateObject(name, parent);
    o.transform().SetLocalPosition({pos, 0});  // under a parent: relative to it
    auto& r = o.AddComponent<engine::UIRect>();
    r.size = size;
    r.pivot = pivot;
    return o;
}

// Returns the text component rather than its object, so that a caller can set further fields in
// the same statement, as the dead-fish title does with its font.
engine::Text& Label(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 pos, Vec2 size,
                    const std::string& text, float fontSize) {
    GameObject& o = UiObject(rt, name, &parent, pos, size);
    auto& t = o.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

void BuildWorld(engine::Runtime& rt) {
    GameObject& cam = rt.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, kCameraZ});
    cam.AddComponent<engine::Camera>().orthographicSize = 5;

    // The view is 10 units high (twice orthographicSize) and about 17.8 wide at 16:9, so 18.0 x
    // 10.2 covers it with a small margin.
    Sprite(rt, "Water", "art/bg/water.svg", {0.5f, 0.5f}, {0, 0, 20}, {18.0f, 10.2f}, "Background");
    GameObject& sand = Sprite(rt, "Sand", "art/sand/sand0.svg", {0.5f, 1.0f}, {0, -5.05f, 1}, {18.2f, 1.9f}, "Sand");
    // The solid floor dead fish come to rest on, a little below the sand's visible surface.
    GameObject& floor = rt.CreateObject("SandFloor", &sand);
    // This is a world position, so the sand's own offset is not added to it. The box is 1.4 high,
    // which puts its top at -4.45 + 0.7 = -3.75, 0.6 below the sand's top edge. Its depth of 40
    // reaches from z -18 to 22 and so spans the tank's whole depth.
    floor.transform().SetPosition({0, -4.45f, 2});
    floor.AddComponent<engine::BoxCollider>().size = {40, 1.4f, 40};
}

}  // namespace

float DustDelayMs() {
    const std::string path = engine::ContentFile("settings.json");
    const engine::FileRead in = engine::ReadFile(path);
    if (!in.ok()) {
        engine::Log::Line(path + ": cannot be read; the dust delay is 2 days");
        return kDefaultDustDelayMs;
    }
    try {
        nlohmann::json doc = nlohmann::json::parse(in.bytes);
        // On a document that is not an object find gives end(), so a file holding an array is
        // handled like a missing key. The type is tested before the value is read, because get
        // would throw a type error on a string and the catch below takes parse errors only. A
        // value of 0 or -5 falls through to the log line and the default.
        auto it = doc.find("dustDelayMs");
        if (it != doc.end() && it->is_number() && it->get<double>() > 0) return it->get<float>();
        engine::Log::Line(path + ": \"dustDelayMs\" is missing or not a number above 0; the dust delay is 2 days");
    } catch (const nlohmann::json::parse_error& e) {
        engine::Log::Line(path + ": is not valid JSON (" + e.what() + "); the dust delay is 2 days");
    }
    return kDefaultDustDelayMs;
}

void BuildAquarium(engine::Runtime& rt) {
    engine::SortingLayers::Set({"Default", "Background", "Sand", "plants", "Fish"});
    auto& physics = rt.physics();
    // Gravity is weak so that bodies sink slowly: from rest and without drag, one falls 0.05 units
    // in the first second.
    physics.gravity = Vec3(0, -0.1f, 0);
    physics.IgnoreLayerCollision(12, 12);
    // The loop runs over all 32 layers, the tank's own included, so no pair with the swim volume
    // is left colliding.
    for (int l = 0; l < 32; ++l) physics.IgnoreLayerCollision(kTankLayer, l);

    BuildWorld(rt);

    Catalogue cat = Catalogue::LoadContent();

    // The UI comes before the tank model so that its fields can point at the panel.
    GameObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();

    // With its pivot at the top-left corner, this box covers the whole 1280 x 720 canvas. That is
    // why the image and its group both give up touches: otherwise the overlay would catch them
    // even while it is invisible.
    GameObject& dust = UiObject(rt, "Fungus", &canvas, {0, 0}, {1280, 720}, {0, 0});
    auto& dustImg = dust.AddComponent<engine::Image>();
    dustImg.sprite = engine::SpriteLibrary::Load("art/ui/dust.svg");
    dustImg.raycastTarget = false;
    dustImg.preserveAspect = false;
    auto& group = dust.AddComponent<engine::CanvasGroup>();
    group.alpha = 0;  // the dust fades in as its countdown runs out
    group.blocksRaycasts = false;
    group.interactable = false;
    float dustDelay = DustDelayMs();
    dust.AddComponentWith<Dust>([dustDelay](Dust& d) { d.msToWait = dustDelay; });

    // Built after the dust under the same canvas, so that it is drawn over it.
    GameObject& panel = UiObject(rt, "Deadpanel", &canvas, {640, 330}, {520, 300});
    panel.AddComponent<engine::Image>();
    Label(rt, "DeadTitle", panel, {0, -85}, {460, 60}, "<b>" + content::Text("tank_screen.json", "deadTitle") + "</b>", 34).font = engine::Text::Font::Title;
    engine::Text& count = Label(rt, "deadCount_txt", panel, {0, -20}, {460, 50}, "", 30);
    GameObject& button = UiObject(rt, "RemoveDeadFishes", &panel, {0, 80}, {260, 84});
    auto& face = button.AddComponent<engine::Image>();
    face.shape.top = engine::Color::Hex(0x58D68D);
    face.shape.bottom = engine::Color::Hex(0x239B56);
    face.shape.border = engine::Color::Hex(0x145A32);
    auto& press = button.AddComponent<engine::Button>();
    Label(rt, "RemoveLabel", button, {0, 0}, {240, 70}, "<b>" + content::Text("tank_screen.json", "captionRemove") + "</b>", 30);

    GameObject& fishParent = rt.CreateObject("FishParent");
    GameObject& plantParent = rt.CreateObject("PlantParent");
    GameObject& accessParent = rt.CreateObject("AccessParent");

    GameObject& tank = rt.CreateObject("FishTank");
    tank.layer = kTankLayer;
    tank.transform().SetPosition({0, 0.4f, 2});
    auto& bounds = tank.AddComponent<engine::BoxCollider>();
    bounds.size = {14, 6.4f, 4};  // x -7..7, y -2.8..3.6, z 0..4
    bounds.isTrigger = true;
    FishTank& model = tank.AddComponentWith<FishTank>([&](FishTank& t) {
        t.TankType = TankType::Real;
        t.FishTankName = CommonVars::FishTank;
        t.fishes = cat.fishes;
        t.Deadpanel = &panel;
        t.FishParent = &fishParent;
        t.deadCount_txt = &count;
        // Plants and accessories are appended in catalogue order; another order here would change
        // which item a given position in the list stands for.
        for (const Plants& p : cat.plants) t.Plant.push_back(p.Plant);
        t.PlantParent = &plantParent;
        for (const ::Access& a : cat.access) t.Access.push_back(a.Accessory);
        t.AccessParent = &accessParent;
    });
    // The listener holds a checked reference instead of a plain pointer, so a tap that comes after
    // the tank is gone does nothing.
    engine::Ref<FishTank> modelRef(model);
    press.AddListener([modelRef] {
        if (FishTank* t = modelRef.get()) t->RemoveDeadFishes();
    });
    panel.SetActive(false);
}

}  // namespace scenes

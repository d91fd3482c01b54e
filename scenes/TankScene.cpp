// The tank screen's "editor": every object, component and field value of the scene "Tank".
//
// Sections: settings · the look (palette and widget makers) · the world · the button bar, stop
// buttons and hints · the shop panels and their entry templates · the sand panel · the stats
// panel · the edit panel · guides, bubble and messages · assembling the scene.
//
// The UI is one canvas. Its children draw in order, later ones on top: the dust on the glass
// first (over the fish, under every control), then the bar, the modes' controls, the panels,
// the guides and the messages last.
#include "scenes/TankScene.h"

#include "core/ContentText.h"
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>

#include "ads/AdmobHandler.h"
#include "aquarium/Catalogue.h"
#include "aquarium/Dust.h"
#include "aquarium/FishTank.h"
#include "aquarium/FishNames.h"
#include "aquarium/Floating.h"
#include "core/CoinCounter.h"
#include "core/CommonVars.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui/scratch_off.h"
#include "home/Keyboard.h"
#include "scenes/AdsSetup.h"
#include "scenes/AquariumScene.h"
#include "scenes/CareSetup.h"
#include "scenes/SoundSetup.h"
#include "scenes/PhotoSetup.h"
#include "scenes/SettingsFile.h"
#include "scenes/EconomySettings.h"
#include "scenes/HomeScene.h"
#include "scenes/UiKit.h"
#include "shell/GameSound.h"
#include "shell/SettingBtn.h"
#include "shell/SwitchScene.h"
#include "tank_screen/AccessList.h"
#include "tank_screen/BarCoins.h"
#include "tank_screen/BubbleStream.h"
#include "tank_screen/FadeAway.h"
#include "tank_screen/FirstFishHint.h"
#include "tank_screen/SwimArea.h"
#include "tank_screen/FishControl.h"
#include "tank_screen/FishInfo.h"
#include "tank_screen/FishList.h"
#include "tank_screen/FishNaming.h"
#include "tank_screen/FishTankManager.h"
#include "tank_screen/HungryCount.h"
#include "tank_screen/RelaxedCareOffer.h"
#include "tank_screen/GridLayout.h"
#include "tank_screen/GuideHand.h"
#include "tank_screen/PlantList.h"
#include "tank_screen/SandDepth.h"
#include "tank_screen/SliderLook.h"
#include "tank_screen/TankStats.h"
#include "tank_screen/TankThumbnail.h"

using engine::Color;
using engine::GameObject;
using engine::ShapeStyle;
using engine::Vec2;
using engine::Vec3;

namespace scenes {

using namespace kit;

// ---- settings

namespace {


// Reads one value; a value of the wrong kind is reported and the default kept.
class SettingsReader {
public:
    SettingsReader(std::string file, const nlohmann::json& doc) : file_(std::move(file)), doc_(doc) {}
    void Float(const char* key, float& out, float lo = -1e9f) {
        auto it = doc_.find(key);
        if (it == doc_.end()) return;
        if (!it->is_number() || it->get<double>() < lo) return Bad(key, "a number");
        out = it->get<float>();
    }
    void Vec(const nlohmann::json& j, const std::string& where, Vec3& out) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            return Bad(where, "three numbers");
        out = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    }
    void Bad(const std::string& key, const std::string& want) { BadSetting(file_, key, want); }

private:
    std::string file_;
    const nlohmann::json& doc_;
};

}  // namespace

std::string TankScreenSettings::Text(const std::string& key) const {
    return FindText(texts, key, "tank_screen.json");
}

TankScreenSettings TankScreenSettings::Load(const std::string& path) {
    TankScreenSettings s;
    const std::optional<nlohmann::json> read = ReadSettingsObject(path, "the tank screen uses its default settings");
    if (!read) return s;
    const nlohmann::json& doc = *read;
    SettingsReader r(path, doc);
    r.Float("notEnoughSeconds", s.notEnoughSeconds, 0.1f);
    r.Float("pelletSize", s.pelletSize, 0.01f);
    if (auto it = doc.find("sizeSlider"); it != doc.end()) {
        float lo = s.sizeMin, hi = s.sizeMax;
        if (it->is_object()) {
            SettingsReader sr(path, *it);
            sr.Float("min", lo, 0.05f);
            sr.Float("max", hi, 0.05f);
        }
        if (it->is_object() && lo < hi) s.sizeMin = lo, s.sizeMax = hi;
        else r.Bad("sizeSlider", "{\"min\": a, \"max\": b} with 0.05 <= a < b");
    }
    if (auto it = doc.find("swimBounds"); it != doc.end()) {
        if (it->is_object() && it->contains("center") && it->contains("size")) {
            r.Vec((*it)["center"], "swimBounds.center", s.swimCenter);
            Vec3 size = s.swimSize;
            r.Vec((*it)["size"], "swimBounds.size", size);
            if (size.x > 0 && size.y > 0 && size.z > 0) s.swimSize = size;
            else r.Bad("swimBounds.size", "three numbers above 0");
        } else {
            r.Bad("swimBounds", "{\"center\": [x, y, z], \"size\": [x, y, z]}");
        }
    }
    if (auto it = doc.find("pellets"); it != doc.end()) {
        std::vector<std::string> list;
        if (it->is_array())
            for (const auto& p : *it)
                if (p.is_string()) list.push_back(p.get<std::string>());
        if (!list.empty() && it->size() == list.size()) s.pellets = list;
        else r.Bad("pellets", "a list of picture paths");
    }
    if (auto it = doc.find("bubbleSpots"); it != doc.end()) {
        std::vector<float> spots;
        bool ok = it->is_array();
        if (ok)
            for (const auto& v : *it) {
                if (!v.is_number()) ok = false;
                else spots.push_back(v.get<float>());
            }
        if (ok) s.bubbleSpots = spots;
        else r.Bad("bubbleSpots", "a list of x positions");
    }
    ReadTexts(path, doc, s.texts);
    return s;
}

TankScreenSettings TankScreenSettings::LoadContent() {
    return Load(engine::ContentFile("tank_screen.json"));
}

// ---- the look

namespace {

constexpr float kCameraZ = -9.27f;
constexpr int kTankLayer = 2;  // the swim volume collides with nothing
constexpr int kFishLayer = 12;

// A binding from a button to an operation of the controller, safe once the scene is gone.
struct Calls {
    engine::Ref<FishTankManager> manager;
    std::function<void()> operator()(void (FishTankManager::*op)()) const {
        auto m = manager;
        return [m, op] {
            if (FishTankManager* p = m.get()) (p->*op)();
        };
    }
};

// ---- the world

struct World {
    engine::SpriteRenderer* sand = nullptr;
    GameObject* fishParent = nullptr;
    GameObject* plantParent = nullptr;
    GameObject* accessParent = nullptr;
    GameObject* foodParent = nullptr;
    engine::Camera* camera = nullptr;
};

World BuildWorld(engine::Runtime& rt, const TankScreenSettings& set) {
    World w;
    engine::SortingLayers::Set({"Default", "Background", "Sand", "plants", "Fish"});
    auto& physics = rt.physics();
    physics.IgnoreLayerCollision(kFishLayer, kFishLayer);
    for (int l = 0; l < 32; ++l) physics.IgnoreLayerCollision(kTankLayer, l);

    GameObject& cam = rt.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, kCameraZ});
    w.camera = &cam.AddComponent<engine::Camera>();
    w.camera->orthographicSize = 5;
    w.camera->background = Color::Hex(0x0B4F73);

    GameObject& water = rt.CreateObject("Water");
    water.transform().SetPosition({0, 0, 20});
    auto& waterSr = water.AddComponent<engine::SpriteRenderer>();
    waterSr.sprite = engine::SpriteLibrary::Load("art/bg/water.svg");
    waterSr.size = {18.0f, 10.2f};
    waterSr.sortingLayerName = "Background";
    // Wider screens see more water and light sideways, taller ones more water above.
    water.AddComponentWith<engine::CoverView>([](engine::CoverView& c) { c.height = true; });

    // The sand pictures hang from their top edge, and their first quarter is the wavy surface:
    // placed so, the surface lies at the plants' highest base (y -3.1) and the sand reaches the
    // bottom of the screen.
    GameObject& sand = rt.CreateObject("SandImg");
    sand.transform().SetPosition({0, -2.41f, 3});
    w.sand = &sand.AddComponent<engine::SpriteRenderer>();
    w.sand->size = {18.2f, 2.66f};
    w.sand->sortingLayerName = "Sand";
    sand.AddComponent<engine::CoverView>();
    // Below it the same sand mirrored, for screens taller than 16:9: the seam matches itself.
    GameObject& deep = rt.CreateObject("SandDeep", &sand);
    deep.transform().SetLocalPosition({0, -2 * 2.66f, 0});
    deep.transform().SetLocalScale({1, -1, 1});
    auto& deepSr = deep.AddComponent<engine::SpriteRenderer>();
    deepSr.size = {18.2f, 2.66f};
    deepSr.sortingLayerName = "Sand";
    deepSr.sortingOrder = -1;
    deep.AddComponent<engine::CoverView>();
    deep.AddComponent<SandDepth>();  // after the cover: it sets the width, this the height
    // The solid floor that dead fish and pellets come to rest on, a little below the surface.
    GameObject& floor = rt.CreateObject("SandFloor", &sand);
    floor.transform().SetPosition({0, -4.45f, 2});
    floor.AddComponent<engine::BoxCollider>().size = {40, 1.4f, 40};

    for (size_t i = 0; i < set.bubbleSpots.size(); ++i) {
        GameObject& stream = rt.CreateObject("Bubbles" + std::to_string(i));
        stream.transform().SetPosition({set.bubbleSpots[i], -3.4f, 3.5f});
        for (int b = 0; b < 6; ++b) {
            GameObject& bubble = rt.CreateObject("Bubble", &stream);
            auto& sr = bubble.AddComponent<engine::SpriteRenderer>();
            sr.sprite = engine::SpriteLibrary::Load("art/bg/bubble.svg");
            float size = 0.14f + 0.05f * static_cast<float>(b % 3);
            sr.size = {size, size};
            sr.sortingLayerName = "plants";
            sr.sortingOrder = -100;
        }
        stream.AddComponent<BubbleStream>();
    }

    w.fishParent = &rt.CreateObject("FishParent");
    w.plantParent = &rt.CreateObject("PlantParent");
    w.accessParent = &rt.CreateObject("AccessParent");
    w.foodParent = &rt.CreateObject("FoodParent");
    return w;
}

// A pellet: a small sprite that sinks slowly under the tank's weak gravity and rests on the sand.
std::vector<engine::PrefabRef> PelletTemplates(const TankScreenSettings& set) {
    std::vector<engine::PrefabRef> out;
    for (size_t i = 0; i < set.pellets.size(); ++i) {
        auto sprite = engine::SpriteLibrary::Load(set.pellets[i]);
        if (!sprite) continue;
        auto p = std::make_shared<engine::Prefab>();
        p->name = "FishFood" + std::to_string(i);
        float size = set.pelletSize;
        p->build = [sprite, size](GameObject& root) {
            auto& sr = root.AddComponent<engine::SpriteRenderer>();
            sr.sprite = sprite;
            sr.size = {size, 0};
            sr.sortingLayerName = "Fish";
            sr.sortingOrder = -1;
            auto& rb = root.AddComponent<engine::Rigidbody>();
            rb.useGravity = true;
            rb.mass = 0.1f;
            root.AddComponent<engine::BoxCollider>().size = {size, size, size};
            // Switched on for each copy the player drops.
            root.AddComponent<Floating>().SetEnabled(false);
        };
        out.push_back(p);
    }
    return out;
}

// ---- the button bar, stop buttons and hints

void BuildButtonSet(engine::Runtime& rt, GameObject& canvas, FishTankManager& m, const Calls& call) {
    GameObject& bar = rt.CreateObject("ButtonSet", &canvas);
    m.ButtonSet = bar;
    // The dock runs to the top right corner, where the coin balance sits (outside the bar, so
    // it stays in sight when the bar hides).
    GameObject& dock = Ui(rt, "ButtonDock", bar, {822, 62}, {904, 118});
    Face(dock, Tinted(Color{0.02f, 0.16f, 0.24f, 0.38f}, 30)).raycastTarget = false;
    // Home, cleaning and settings keep to the top left corner, the dock to the top right.
    Anchor(dock, Edge::kTopRight);

    // Back to the tank list: the click at once, the home screen 0.3 s later.
    GameObject& home = RoundButton(rt, "Home", bar, {62, 56}, 80, "art/ui/home.svg", content::Text("tank_screen.json", "captionHome"), RoundStyle(80), nullptr);
    Anchor(home, Edge::kTopLeft);
    engine::Ref<SwitchScene> toHome(home.AddComponent<SwitchScene>());
    home.GetComponent<engine::Button>()->AddListener([toHome] {
        if (toHome) toHome->LoadLevelWithoutAds("Home");
    });
    GameObject& clean = RoundButton(rt, "CleanBtn", bar, {164, 56}, 80, "art/ui/clean.svg", content::Text("tank_screen.json", "captionClean"), OrangeStyle(40),
                                    call(&FishTankManager::ToggleCleanMode));
    Anchor(clean, Edge::kTopLeft);
    m.CleanBtn = clean;
    clean.SetActive(false);  // shown by the tank's dust once it needs cleaning, never for the first frame

    struct Entry {
        const char* name;
        const char* icon;
        std::string caption;
        void (FishTankManager::*op)();
    };
    const Entry entries[] = {
        {"ToggleFeedTime", "art/ui/feed.svg", content::Text("tank_screen.json", "captionFeed"), &FishTankManager::ToggleFeedTime},
        {"ToggleRemoveMode", "art/ui/remove.svg", content::Text("tank_screen.json", "captionRemove"), &FishTankManager::ToggleRemoveMode},
        {"OpenFishPanel", "art/ui/shop.svg", content::Text("tank_screen.json", "captionFish"), &FishTankManager::OpenFishPanel},
        {"OpenPlantPanel", "art/ui/plants.svg", content::Text("tank_screen.json", "captionPlants"), &FishTankManager::OpenPlantPanel},
        {"OpenAccessPanel", "art/ui/access.svg", content::Text("tank_screen.json", "captionDecor"), &FishTankManager::OpenAccessPanel},
        {"OpenStonePanel", "art/ui/sand.svg", content::Text("tank_screen.json", "captionSand"), &FishTankManager::OpenStonePanel},
        {"OpenStatsPanel", "art/ui/stats.svg", content::Text("tank_screen.json", "captionStats"), &FishTankManager::OpenStatsPanel},
    };
    float x = 420;
    for (const Entry& e : entries) {
        Anchor(RoundButton(rt, e.name, bar, {x, 54}, 80, e.icon, e.caption, RoundStyle(80), call(e.op)),
               Edge::kTopRight);
        x += 100;
    }

    // The gear of the settings panel (music and sound volumes), in the bar's own look.
    GameObject& gear = Ui(rt, "SettingBtn", bar, {62, 176}, {80, 80});
    Face(gear, RoundStyle(80));
    Anchor(gear, Edge::kTopLeft);
    gear.AddComponent<SettingBtn>();
    Picture(rt, "SettingBtnIcon", gear, {0, 0}, {50, 50}, "art/ui/settings.svg");
    Label(rt, "SettingBtnCaption", gear, {0, 59}, {120, 36}, "<b>" + content::Text("tank_screen.json", "settingsCaption") + "</b>", 18).outline = true;
}

GameObject& StopButton(engine::Runtime& rt, GameObject& canvas, const std::string& name, const std::string& text,
                       std::function<void()> fn) {
    GameObject& o = PillButton(rt, name, canvas, {880, 58}, {330, 80}, "art/ui/close.svg", text, GreenStyle(40),
                               std::move(fn));
    Anchor(o, Edge::kTopRight);
    o.SetActive(false);
    return o;
}

GameObject& Hint(engine::Runtime& rt, GameObject& canvas, const std::string& name, const std::string& icon,
                 const std::string& text) {
    GameObject& o = Ui(rt, name, canvas, {386, 58}, {620, 78});
    Face(o, Style(0x0F5E78, 0x0A3446, 0x05202B, 39, 3)).raycastTarget = false;
    Picture(rt, name + "Icon", o, {-270, 0}, {52, 52}, icon);
    Label(rt, name + "Text", o, {30, 0}, {540, 70}, text, 27);
    Anchor(o, Edge::kTopLeft);
    o.SetActive(false);
    return o;
}

// ---- the shop panels and their entry templates

struct SidePanel {
    GameObject* panel = nullptr;
    GameObject* content = nullptr;  // the scroll view's content
};

constexpr float kPanelWidth = 440;
constexpr float kPanelShownX = 1280 - kPanelWidth / 2;

// A panel that slides in from the right edge, with a title, a close button and a scrolling
// grid of entries from `listTop` down.
SidePanel MakeSidePanel(engine::Runtime& rt, GameObject& canvas, const std::string& name, const std::string& title,
                        const std::string& closeName, std::function<void()> close, float listTop, int columns,
                        Vec2 cell, const std::string& contentName) {
    SidePanel sp;
    GameObject& panel = Ui(rt, name, canvas, {kPanelShownX + kPanelWidth + 40, 360}, {kPanelWidth + 40, 740});
    sp.panel = &panel;
    // The panel's right edge lies beyond the screen, so only its left corners show round. It
    // keeps to the right edge and, on a taller screen, reaches from top to bottom, its list too.
    Face(panel, PanelStyle(34));
    Anchor(panel, Edge::kTopRight, false, true);
    // The title keeps clear of the close button on its right, however long it is.
    Title(rt, name + "Title", panel, {-46, -318}, {284, 56}, title);
    RoundButton(rt, closeName, panel, {140, -316}, 66, "art/ui/close.svg", "", RedStyle(33), std::move(close));

    float viewTop = listTop - 360;  // relative to the panel's centre
    float viewHeight = 720 - listTop - 8;
    GameObject& view = Ui(rt, name + "List", panel, {-20, viewTop}, {kPanelWidth - 8, viewHeight}, {0.5f, 0});
    Face(view, Tinted(Color{0, 0, 0, 0}, 0));  // catches drags between the entries
    Anchor(view, Edge::kTopRight, false, true);
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    GameObject& content = Ui(rt, contentName, view, {0, 0}, {kPanelWidth - 8, viewHeight}, {0.5f, 0});
    scroll.content = content;
    auto& grid = content.AddComponent<GridLayout>();
    grid.columns = columns;
    grid.cellSize = cell;
    grid.spacing = {10, 10};
    grid.padding = 6;
    grid.minHeight = viewHeight;
    sp.content = &content;

    panel.AddComponent<engine::Animator>();
    auto& slide = panel.AddComponent<engine::SlidingPanel>();
    slide.shownPosition = Vec3(kPanelShownX + 20, 360, 0);
    slide.hiddenPosition = Vec3(kPanelShownX + kPanelWidth + 40, 360, 0);
    slide.duration = 0.5f;
    return sp;
}

const Vec2 kCell{128, 178};

// The picture, price badge and "free" tag of an entry card (its buy button is the card).
struct CardParts {
    engine::Image* picture = nullptr;
    GameObject* priceBox = nullptr;
    engine::Text* priceTxt = nullptr;
    GameObject* freeTag = nullptr;
    engine::Button* button = nullptr;
    engine::Text* name = nullptr;
};

// Top to bottom: the picture, the name, the price badge (or the "free" tag).
CardParts MakeCard(engine::Runtime& rt, GameObject& root) {
    CardParts c;
    root.AddComponent<engine::UIRect>().size = kCell;
    Face(root, CardStyle());
    c.button = &Clickable(root, {});
    GameObject& glow = Ui(rt, "Glow", root, {0, -34}, {112, 92});
    Face(glow, Tinted(Color{1, 1, 1, 0.08f}, 14)).raycastTarget = false;
    c.picture = &Picture(rt, "Picture", root, {0, -34}, {108, 84}, "");
    c.name = &Label(rt, "nameTxt", root, {0, 24}, {120, 26}, "", 18, engine::Text::Font::Title, Palette::kText);
    c.name->outline = true;

    GameObject& badge = Ui(rt, "priceBox", root, {0, 62}, {108, 38});
    Face(badge, OrangeStyle(19));
    Picture(rt, "PriceCoin", badge, {-34, 0}, {30, 30}, "art/ui/coin.svg");
    engine::Text& price = Label(rt, "priceTxt", badge, {14, 0}, {70, 34}, "", 24, engine::Text::Font::Title,
                                Palette::kText);
    price.outline = true;
    c.priceBox = &badge;
    c.priceTxt = &price;

    GameObject& free = Ui(rt, "FreeTag", root, {0, 62}, {108, 38});
    Face(free, GreenStyle(19));
    Label(rt, "FreeLabel", free, {0, 0}, {100, 34}, "<b>" + content::Text("tank_screen.json", "free") + "</b>", 22, engine::Text::Font::Title).outline = true;
    free.SetActive(false);
    c.freeTag = &free;
    return c;
}

engine::PrefabRef FishEntryTemplate() {
    auto p = std::make_shared<engine::Prefab>();
    p->name = "FishList";
    p->build = [](GameObject& root) {
        auto& rt = root.runtime();
        CardParts c = MakeCard(rt, root);
        // The name button: a small "i" on the card's corner with a full-size touch area.
        GameObject& info = Ui(rt, "FishBtn", root, {34, -61}, {64, 64});
        auto& catcher = info.AddComponent<engine::Image>();
        catcher.drawShape = false;
        auto& infoBtn = Clickable(info, {});
        GameObject& dot = Ui(rt, "FishBtnFace", info, {10, -4}, {34, 34});
        Face(dot, BubbleStyle(17)).raycastTarget = false;
        Label(rt, "FishBtnLabel", dot, {0, 0}, {30, 30}, "<b>i</b>", 22, engine::Text::Font::Title, Palette::kDarkText);
        root.AddComponentWith<FishList>([&](FishList& e) {
            e.fishImg = c.picture;
            e.button = c.button;
            e.FishBtn = &infoBtn;
            e.priceBox = c.priceBox;
            e.priceTxt = c.priceTxt;
            e.freeTag = c.freeTag;
            e.nameTxt = c.name;
        });
    };
    return p;
}

// A decoration entry: the card with the entry component of its list, whose picture field is named
// after its list (plantImg, fishImg).
template <class Entry>
engine::PrefabRef DecorEntryTemplate(const char* name, engine::Ref<engine::Image> Entry::*picture) {
    auto p = std::make_shared<engine::Prefab>();
    p->name = name;
    p->build = [picture](GameObject& root) {
        CardParts c = MakeCard(root.runtime(), root);
        root.AddComponentWith<Entry>([&](Entry& e) {
            e.*picture = c.picture;
            e.button = c.button;
            e.priceBox = c.priceBox;
            e.priceTxt = c.priceTxt;
            e.freeTag = c.freeTag;
            e.nameTxt = c.name;
        });
    };
    return p;
}

engine::PrefabRef PlantEntryTemplate() { return DecorEntryTemplate("PlantList", &PlantList::plantImg); }
engine::PrefabRef AccessEntryTemplate() { return DecorEntryTemplate("AccessList", &AccessList::fishImg); }

// ---- the sand panel

void BuildStonePanel(engine::Runtime& rt, GameObject& canvas, FishTankManager& m, const Calls& call,
                     const std::vector<engine::SpriteRef>& sands, const TankScreenSettings& set) {
    SidePanel sp = MakeSidePanel(rt, canvas, "StonePanel", set.Text("sandTitle"), "CloseStonePanel",
                                 call(&FishTankManager::CloseStonePanel), 96, 1, {396, 66}, "SandList");
    m.StonePanel = *sp.panel;
    engine::Ref<FishTankManager> mref(m);
    for (size_t j = 0; j < sands.size(); ++j) {
        int id = static_cast<int>(j);
        GameObject& btn = rt.CreateObject("SandBtns" + std::to_string(j), sp.content);
        btn.AddComponent<engine::UIRect>().size = {396, 66};
        Face(btn, CardStyle(14));
        Clickable(btn, [mref, id] {
            if (FishTankManager* p = mref.get()) p->ChangeSand(id);
        });
        // Child 0: the picture; child 1: the lock icon (shown while locked); then the marker
        // of the sand this tank shows.
        auto& pic = Picture(rt, "SandPicture", btn, {0, 0}, {380, 54}, "");
        pic.sprite = sands[j];
        pic.preserveAspect = false;
        GameObject& lock = Ui(rt, "SandLock", btn, {0, 0}, {380, 54});
        Face(lock, Tinted(Color{0.02f, 0.1f, 0.15f, 0.55f}, 10)).raycastTarget = false;
        Picture(rt, "SandLockIcon", lock, {156, -2}, {46, 46}, "art/ui/lock.svg");
        Picture(rt, "SandVideoIcon", lock, {-150, 0}, {40, 40}, "art/ui/video.svg");
        Label(rt, "SandLockText", lock, {10, 0}, {250, 40}, "<b>" + set.Text("sandLocked") + "</b>", 20).outline = true;
        GameObject& mark = Ui(rt, "SandCurrent", btn, {0, 0}, {392, 62});
        ShapeStyle ring = Tinted(Color{0, 0, 0, 0}, 14);
        ring.border = Palette::kCoin;
        ring.borderWidth = 5;
        Face(mark, ring).raycastTarget = false;
        mark.SetActive(false);
        m.SandBtns.emplace_back(btn);
    }
    if (auto* grid = sp.content->GetComponent<GridLayout>()) {
        grid->spacing = {8, 8};
        grid->Arrange();
    }
}

// ---- the stats panel

void BuildStatsPanel(engine::Runtime& rt, GameObject& canvas, FishTankManager& m, const Calls& call,
                     TankStats& stats, const TankScreenSettings& set) {
    GameObject& panel = Backdrop(rt, "StatsPanel", canvas);
    m.StatsPanel = panel;
    GameObject& card = Ui(rt, "StatsCard", panel, {0, 0}, {680, 530});
    Face(card, PanelStyle(36));
    stats.TankNameTxt = Title(rt, "TankNameTxt", card, {0, -208}, {520, 64}, "", 42);
    RoundButton(rt, "CloseStatsPanel", card, {302, -224}, 66, "art/ui/close.svg", "", RedStyle(33),
                call(&FishTankManager::CloseStatsPanel));

    // Fish
    Picture(rt, "FishIcon", card, {-270, -118}, {76, 52}, "art/fish/clownfish_whole.svg");
    Label(rt, "FishLabel", card, {-80, -118}, {280, 44}, set.Text("statsFish"), 28, engine::Text::Font::Body,
          Palette::kSoftText, engine::Text::Align::Left);
    stats.fishCountTxt = Label(rt, "fishCountTxt", card, {230, -118}, {140, 56}, "", 42, engine::Text::Font::Title,
                               Palette::kCoin);

    // Food
    Picture(rt, "FoodIcon", card, {-270, -30}, {62, 62}, "art/ui/food_bag.svg");
    Label(rt, "FoodLabel", card, {-80, -52}, {280, 30}, set.Text("statsFood"), 24, engine::Text::Font::Body, Palette::kSoftText,
          engine::Text::Align::Left);
    stats.foodFill = MakeBar(rt, "foodFill", card, {-30, -18}, {330, 30}, OrangeStyle(12)).fill;
    stats.foodstatTxt = Label(rt, "foodstatTxt", card, {230, -30}, {150, 66}, "", 24, engine::Text::Font::Title);

    // Cleanliness and the time left
    Picture(rt, "CleanIcon", card, {-270, 62}, {62, 62}, "art/ui/sparkle.svg");
    Label(rt, "CleanLabel", card, {-80, 40}, {280, 30}, set.Text("statsClean"), 24, engine::Text::Font::Body,
          Palette::kSoftText, engine::Text::Align::Left);
    stats.CleanProgressFill = MakeBar(rt, "CleanProgressFill", card, {-30, 74}, {330, 30}, GreenStyle(12)).fill;
    stats.CleanlinessPerTxt = Label(rt, "CleanlinessPerTxt", card, {230, 62}, {150, 56}, "", 32,
                                    engine::Text::Font::Title);
    Label(rt, "CleanTimeLabel", card, {-96, 136}, {300, 40}, set.Text("statsDust"), 24, engine::Text::Font::Body,
          Palette::kSoftText, engine::Text::Align::Right);
    stats.CleanTimeTxt = Label(rt, "CleanTimeTxt", card, {170, 136}, {200, 44}, "", 30, engine::Text::Font::Title,
                               Palette::kText, engine::Text::Align::Left);

    // Under the refill button, seen while it is hidden (a bag at least half full).
    stats.RefillNote = Label(rt, "RefillNote", card, {0, 204}, {320, 70},
                             set.Text("statsRefillNote"), 21, engine::Text::Font::Body,
                             Palette::kSoftText)
                           .gameObject();

    engine::Ref<TankStats> sref(stats);
    GameObject& refill = PillButton(rt, "RefilBtn", card, {-100, 204}, {330, 76}, "art/ui/video.svg", set.Text("refillFood"),
                                    OrangeStyle(38), [sref] {
                                        if (TankStats* s = sref.get()) s->WatchVideoForRefillFood();
                                    });
    stats.RefilBtn = refill;
    // The same full bag for coins, greyed with its price while the wallet is short.
    const int price = EconomySettings::Load().foodPrice;
    stats.FoodPrice = price;
    GameObject& buy = PillButton(rt, "BuyFoodBtn", card, {176, 204}, {222, 76}, "art/ui/coin.svg",
                                 std::to_string(price), GreenStyle(38), [sref] {
                                     if (TankStats* s = sref.get()) s->BuyFoodForCoins();
                                 });
    buy.AddComponent<engine::CanvasGroup>();
    stats.BuyFoodBtn = buy;

    // The message after a refill: a banner where the refill button was, so the full bar shows.
    GameObject& done = Ui(rt, "Refilled", panel, {0, 205}, {560, 100});
    Face(done, Style(0x2FA866, 0x1B7A47, 0x0E4A2B, 50, 3));
    Picture(rt, "RefilledIcon", done, {-228, 0}, {70, 70}, "art/ui/food_bag.svg");
    Title(rt, "RefilledText", done, {-20, 0}, {330, 60}, set.Text("refilled"), 32).outline = true;
    engine::Ref<GameObject> doneRef(done);
    PillButton(rt, "CloseRefilled", done, {208, 0}, {116, 70}, "", "OK", OrangeStyle(35), [sref, doneRef] {
        if (TankStats* s = sref.get())
            if (GameObject* d = doneRef.get()) s->ClosePanel(*d);
    });
    done.SetActive(false);
    stats.Refilled = done;
    panel.SetActive(false);
}

// ---- the edit panel

void BuildEditPanel(engine::Runtime& rt, GameObject& canvas, FishTankManager& m, const Calls& call,
                    const TankScreenSettings& set) {
    GameObject& panel = Ui(rt, "EditPanel", canvas, {640, 66}, {780, 118});
    Face(panel, PanelStyle(30));
    Anchor(panel, Edge::kTop);
    m.EditPanel = panel;
    RoundButton(rt, "SortBackward", panel, {-320, -10}, 72, "art/ui/backward.svg", content::Text("tank_screen.json", "captionBack"), RoundStyle(72),
                call(&FishTankManager::SortBackward));
    RoundButton(rt, "SortForward", panel, {-216, -10}, 72, "art/ui/forward.svg", content::Text("tank_screen.json", "captionFront"), RoundStyle(72),
                call(&FishTankManager::SortForward));

    auto& s = LookedSlider(rt, "slide", panel, {0, -6}, {250, 70}, set.sizeMin, set.sizeMax,
                           {"SizeFill", "SizeHandle", {0, 8}, {220, 18}, 40});
    s.SetValueWithoutNotify(1);
    GameObject& slider = s.gameObject();
    Label(rt, "SizeSmall", slider, {-112, -32}, {40, 24}, "<b>A</b>", 16, engine::Text::Font::Title, Palette::kSoftText);
    Label(rt, "SizeLabel", slider, {0, -32}, {120, 24}, "<b>" + content::Text("tank_screen.json", "size") + "</b>", 18, engine::Text::Font::Title,
          Palette::kSoftText);
    Label(rt, "SizeLarge", slider, {112, -34}, {40, 28}, "<b>A</b>", 26, engine::Text::Font::Title, Palette::kSoftText);
    m.slide = s;
    engine::Ref<FishTankManager> mref(m);
    s.AddListener([mref](float) {
        if (FishTankManager* p = mref.get()) p->ChangeSize();
    });

    RoundButton(rt, "RemoveItem", panel, {216, -10}, 72, "art/ui/trash.svg", content::Text("tank_screen.json", "captionRemove"), RedStyle(36),
                call(&FishTankManager::RemoveItem));
    RoundButton(rt, "CloseEditPanel", panel, {320, -10}, 72, "art/ui/close.svg", content::Text("tank_screen.json", "captionDone"), GreenStyle(36),
                call(&FishTankManager::CloseEditPanel));
    panel.SetActive(false);
}

// ---- guides, bubble and messages

GameObject& GuideCard(engine::Runtime& rt, GameObject& canvas, const std::string& name, Vec2 at, Vec2 size,
                      const std::string& title, const std::string& text, const std::string& closeName,
                      std::function<void()> close) {
    GameObject& guide = Ui(rt, name, canvas, at, size);
    Face(guide, PanelStyle(32));
    Picture(rt, name + "Icon", guide, {-size.x / 2 + 70, -size.y / 2 + 62}, {86, 86}, "art/ui/hand.svg");
    Title(rt, name + "Title", guide, {40, -size.y / 2 + 52}, {size.x - 180, 56}, title, 36);
    Label(rt, name + "Text", guide, {30, 4}, {size.x - 120, size.y - 170}, text, 26);
    PillButton(rt, closeName, guide, {0, size.y / 2 - 50}, {220, 68}, "", content::Text("tank_screen.json", "gotIt"), GreenStyle(34), std::move(close));
    guide.SetActive(false);
    return guide;
}

// The first tank's welcome under the fish shop's button (see FirstFishHint): a hand whose finger
// taps up at the button and a bubble naming the free fish.
GameObject& FirstFishBubble(engine::Runtime& rt, GameObject& canvas, const TankScreenSettings& set,
                            const std::vector<Fishes>& fishes) {
    const float x = 620;  // the fish shop's button
    GameObject& root = Ui(rt, "FirstFishHint", canvas, {x, 250}, {1, 1});
    Anchor(root, Edge::kTopRight);
    std::string text = set.Text("firstFishNoneFree");
    for (const Fishes& f : fishes)
        if (f.Available && f.Price <= 0) {
            text = set.Text("firstFish");
            if (size_t at = text.find("{fish}"); at != std::string::npos) text.replace(at, 6, f.Fishname);
            break;
        }
    GameObject& bubble = Ui(rt, "FirstFishBubble", root, {0, 46}, {400, 104});
    Face(bubble, BubbleStyle(26)).raycastTarget = false;
    Label(rt, "FirstFishText", bubble, {0, 0}, {370, 92}, "<b>" + text + "</b>", 27, engine::Text::Font::Title,
          Palette::kDarkText);
    GameObject& from = Ui(rt, "FirstFishFrom", root, {0, -100}, {1, 1});
    GameObject& to = Ui(rt, "FirstFishTo", root, {0, -124}, {1, 1});
    GameObject& hand = Ui(rt, "FirstFishHand", root, {0, -100}, {84, 84}, {0.42f, 0.06f});
    auto& img = hand.AddComponent<engine::Image>();
    img.sprite = engine::SpriteLibrary::Load("art/ui/hand.svg");
    img.raycastTarget = false;
    hand.SetActive(false);
    root.AddComponentWith<GuideHand>([&](GuideHand& g) {
        g.Hand = hand;
        g.From = from;
        g.To = to;
        g.duration = 0.9f;
    });
    root.SetActive(false);
    return root;
}

engine::PrefabRef NotEnoughTemplate(const TankScreenSettings& set) {
    auto p = std::make_shared<engine::Prefab>();
    p->name = "NotEnoughPanel";
    p->position = Vec3(640, 330, 0);
    std::string text = set.Text("notEnough");
    float seconds = set.notEnoughSeconds;
    p->build = [text, seconds](GameObject& root) {
        auto& rt = root.runtime();
        root.AddComponent<engine::UIRect>().size = {600, 130};
        Face(root, RedStyle(65));
        auto& group = root.AddComponent<engine::CanvasGroup>();
        group.blocksRaycasts = false;  // a message: touches go through to the shop
        group.interactable = false;
        Picture(rt, "NotEnoughCoin", root, {-228, 0}, {92, 92}, "art/ui/coin.svg");
        Title(rt, "NotEnoughText", root, {44, 0}, {470, 90}, text, 44).outline = true;
        root.AddComponentWith<FadeAway>([seconds](FadeAway& f) { f.seconds = seconds; });
    };
    return p;
}

GameObject& BuildDeadPanel(engine::Runtime& rt, GameObject& canvas, engine::Text*& countOut, engine::Text*& namesOut,
                           engine::Button*& removeOut, const TankScreenSettings& set) {
    GameObject& panel = Backdrop(rt, "Deadpanel", canvas);
    GameObject& card = Ui(rt, "DeadCard", panel, {0, -20}, {560, 320});
    Face(card, PanelStyle(34));
    Title(rt, "DeadTitle", card, {0, -100}, {500, 60}, set.Text("deadTitle"), 38);
    // A goldfish belly up, faded.
    engine::Image& icon = Picture(rt, "DeadIcon", card, {-150, -10}, {110, 76}, "art/fish/goldfish_whole.svg");
    icon.color = Color{0.75f, 0.8f, 0.85f, 1};
    icon.transform().SetLocalEulerAngles({0, 0, 180});
    countOut = &Label(rt, "deadCount_txt", card, {60, -24}, {280, 60}, "", 40, engine::Text::Font::Title, Palette::kCoin);
    namesOut = &Label(rt, "deadNames_txt", card, {60, 26}, {300, 40}, "", 24, engine::Text::Font::Body,
                      Palette::kSoftText);
    namesOut->wrap = false;
    GameObject& remove =
        PillButton(rt, "RemoveDeadFishes", card, {0, 100}, {280, 80}, "art/ui/trash.svg", content::Text("tank_screen.json", "captionRemove"), OrangeStyle(40), {});
    removeOut = remove.GetComponent<engine::Button>();

    // The offer of relaxed care, under the card; the card moves up while it shows.
    const TextList care = CareTexts();
    GameObject& offer = Ui(rt, "RelaxedCareOffer", panel, {0, 215}, {560, 150});
    Face(offer, PanelStyle(30));
    engine::Text& message = Label(rt, "RelaxedCareOfferText", offer, {0, -32}, {520, 70},
                                  CareText(care, "relaxedCareOffer"), 26);
    GameObject& turnOn = PillButton(rt, "RelaxedCareTurnOn", offer, {0, 36}, {240, 64}, "",
                                    CareText(care, "relaxedCareTurnOn"), OrangeStyle(32), {});
    auto& offerLogic = rt.CreateObject("RelaxedCareOfferCheck").AddComponentWith<RelaxedCareOffer>([&](RelaxedCareOffer& o) {
        o.Panel = panel;
        o.Card = card;
        o.Offer = offer;
        o.Message = message;
        o.TurnOnButton = turnOn;
        o.turnedOnText = CareText(care, "relaxedCareIsOn");
    });
    engine::Ref<RelaxedCareOffer> offerRef(offerLogic);
    turnOn.GetComponent<engine::Button>()->AddListener([offerRef] {
        if (RelaxedCareOffer* o = offerRef.get()) o->TurnOn();
    });
    panel.SetActive(false);
    return panel;
}

// The naming of a fish: a card at the top with the field, the game's keyboard under it.
void BuildFishNaming(engine::Runtime& rt, GameObject& canvas, const TankScreenSettings& set) {
    GameObject& panel = Backdrop(rt, "FishNamingPanel", canvas, 0.5f);
    GameObject& card = Ui(rt, "FishNamingCard", panel, {0, -206}, {720, 248});
    Face(card, PanelStyle(30));
    Title(rt, "FishNamingTitle", card, {0, -82}, {500, 56}, set.Text("fishNamingTitle"), 38);
    engine::InputField& field = KeyboardField(rt, "fishNameInput", card, {0, 0}, {560, 72}, set.Text("fishNamingHint"),
                                              FishNames::kMaxLength);
    engine::Text& msg = Label(rt, "FishNameMessage", card, {0, 78}, {680, 60}, "", 24, engine::Text::Font::Body,
                              Palette::kCoin);
    GameObject& keyboard = BuildGameKeyboard(rt, canvas);
    keyboard.name = "FishKeyboard";
    auto& naming = rt.CreateObject("FishNaming").AddComponentWith<FishNaming>([&](FishNaming& n) {
        n.Panel = panel;
        n.NameField = field;
        n.Keyboard = keyboard;
        n.Message = msg;
        n.EmptyNameText = set.Text("emptyFishName");
    });
    engine::Ref<FishNaming> ref(naming);
    engine::Ref<GameObject> board(keyboard);
    RoundButton(rt, "CloseFishNaming", card, {318, -78}, 64, "art/ui/close.svg", "", RedStyle(32), [ref] {
        GameSound::Click();
        if (FishNaming* n = ref.get()) n->Close();
    });
    field.gameObject().GetComponent<engine::Button>()->AddListener([board] {
        if (GameObject* k = board.get()) k->SetActive(true);
    });
    if (auto* kb = keyboard.GetComponent<Keyboard>()) {
        kb->MainInput = field;
        if (engine::InputField* viewer = kb->InputViewer.get()) viewer->characterLimit = FishNames::kMaxLength;
        kb->OnEnter = [ref] {
            if (FishNaming* n = ref.get()) n->Save();
        };
    }
    panel.SetActive(false);
}

}  // namespace

// ---- assembling the scene

void BuildTankScene(engine::Runtime& rt) {
    engine::Runtime::BuildBatch batch(rt);
    const TankScreenSettings set = TankScreenSettings::LoadContent();

    // The controller first: the panels and the tank model below point at it. Its fields are
    // filled below, before it wakes at the end of the build.
    FishTankManager& m = rt.CreateObject("FishTankManager").AddComponent<FishTankManager>();
    Calls call{engine::Ref<FishTankManager>(m)};

    // The tank screen may be the first screen of a run: then it brings the survivors along.
    if (!GameSound::instance) AddGameSound(rt);
    if (!AdmobHandler::instance) AddAdBroker(rt);

    World world = BuildWorld(rt, set);
    Catalogue cat = Catalogue::LoadContent();
    m.MyCam = world.camera;
    m.SandImg = world.sand;
    m.SandImgSpr = cat.sands;
    m.FishFood = PelletTemplates(set);
    m.FoodParent = *world.foodParent;

    FishControl& control = rt.CreateObject("FishControl").AddComponentWith<FishControl>([&](FishControl& c) {
        c.fishes = cat.fishes;
        c.plants = cat.plants;
        c.Access = cat.access;
        c.FishEntry = FishEntryTemplate();
        c.PlantEntry = PlantEntryTemplate();
        c.AccessEntry = AccessEntryTemplate();
    });

    GameObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // Without a pointer, the arrow keys or a controller's stick move one over the glass.
    canvas.AddComponent<engine::PadPointer>();

    // The dust on the glass: over the fish, under every control; the finger scratches it off.
    GameObject& fungus = Ui(rt, "Fungus", canvas, {0, 0}, {1280, 720}, {0, 0});
    auto& dustImg = fungus.AddComponent<engine::Image>();
    dustImg.sprite = engine::SpriteLibrary::Load("art/ui/dust.svg");
    dustImg.raycastTarget = false;
    dustImg.preserveAspect = false;
    FullScreen(fungus);  // dust on all the glass there is
    auto& dustGroup = fungus.AddComponent<engine::CanvasGroup>();
    dustGroup.alpha = 0;
    dustGroup.blocksRaycasts = false;
    dustGroup.interactable = false;
    auto& scratch = fungus.AddComponentWith<engine::ScratchOff>([](engine::ScratchOff& so) {
        // 4 px cells: smooth edges, and 70 % is a whole number of cells.
        so.gridWidth = 320;
        so.gridHeight = 180;
        so.brushRadius = 46;
    });
    float dustDelay = DustDelayMs();
    fungus.AddComponentWith<Dust>([dustDelay](Dust& d) { d.msToWait = dustDelay; });
    m.Fungus = fungus;
    m.scratchMngr = scratch;

    BuildButtonSet(rt, canvas, m, call);
    // Over the bar: a fish's name bubble may reach over the buttons of the left column.
    AddTankWarnings(canvas, {set.Text("young"), set.Text("daysOld"), set.Text("grownUp"), set.Text("nameButton")});
    AddSettingsPanel(rt, canvas, false);
    m.StopFeedbutton = StopButton(rt, canvas, "StopFeedbutton", set.Text("stopFeeding"), call(&FishTankManager::ToggleFeedTime));
    {
        // While feeding, under the stop button: how many fish are still hungry.
        GameObject& line = Ui(rt, "HungryCountLine", canvas, {880, 126}, {330, 44});
        Face(line, Style(0x0F5E78, 0x0A3446, 0x05202B, 22, 2, false)).raycastTarget = false;
        Anchor(line, Edge::kTopRight);
        engine::Text& text = Label(rt, "HungryCountText", line, {0, 0}, {320, 40}, "", 21);
        text.wrap = false;
        line.SetActive(false);
        rt.CreateObject("HungryCount").AddComponentWith<HungryCount>([&](HungryCount& c) {
            c.Line = line;
            c.LineText = text;
        });
    }
    m.StopRemovebutton =
        StopButton(rt, canvas, "StopRemovebutton", set.Text("stopRemoving"), call(&FishTankManager::ToggleRemoveMode));
    m.StopFungusbutton =
        StopButton(rt, canvas, "StopFungusbutton", set.Text("stopCleaning"), call(&FishTankManager::ToggleCleanMode));
    m.FeedInfo = Hint(rt, canvas, "FeedInfo", "art/ui/feed.svg", set.Text("feedInfo"));
    m.RemoveInfo = Hint(rt, canvas, "RemoveInfo", "art/ui/remove.svg", set.Text("removeInfo"));
    m.FungusInfo = Hint(rt, canvas, "FungusInfo", "art/ui/clean.svg", set.Text("fungusInfo"));

    BuildEditPanel(rt, canvas, m, call, set);

    // The coin display shown with the shops, just left of them.
    GameObject& coins = Ui(rt, "CoinCount", canvas, {724, 54}, {196, 70});
    Face(coins, PanelStyle(35));
    Anchor(coins, Edge::kTopRight);
    Picture(rt, "CoinIcon", coins, {-62, 0}, {56, 56}, "art/ui/coin.svg");
    engine::Text& coinText = Label(rt, "CoinCounter", coins, {26, 0}, {120, 56}, "", 36, engine::Text::Font::Title,
                                   Palette::kCoin);
    coinText.gameObject().AddComponent<CoinCounter>();
    coins.SetActive(false);
    m.CoinCount = coins;

    // The balance in the bar, in sight at all times but while a shop shows its own.
    GameObject& barCoins = Ui(rt, "BarCoins", canvas, {1180, 54}, {180, 70});
    Face(barCoins, PanelStyle(35));
    Anchor(barCoins, Edge::kTopRight);
    Picture(rt, "BarCoinIcon", barCoins, {-56, 0}, {54, 54}, "art/ui/coin.svg");
    Label(rt, "BarCoinCounter", barCoins, {24, 0}, {112, 56}, "", 34, engine::Text::Font::Title, Palette::kCoin)
        .gameObject()
        .AddComponent<CoinCounter>();
    rt.CreateObject("BarCoinsFollow").AddComponentWith<BarCoins>([&](BarCoins& b) {
        b.Display = barCoins;
        b.ShopCoins = coins;
    });

    SidePanel fishPanel = MakeSidePanel(rt, canvas, "FishPanel", set.Text("fishTitle"), "CloseFishPanel",
                                        call(&FishTankManager::CloseFishPanel), 150, 3, kCell, "FishListContent");
    SidePanel plantPanel = MakeSidePanel(rt, canvas, "PlantPanel", set.Text("plantTitle"), "ClosePlantPanel",
                                         call(&FishTankManager::ClosePlantPanel), 96, 3, kCell, "PlantListContent");
    SidePanel accessPanel = MakeSidePanel(rt, canvas, "AccessPanel", set.Text("accessTitle"), "CloseAccessPanel",
                                          call(&FishTankManager::CloseAccessPanel), 96, 3, kCell, "AccessListContent");
    m.FishPanel = *fishPanel.panel;
    m.PlantPanel = *plantPanel.panel;
    m.AccessPanel = *accessPanel.panel;
    control.fishParent = *fishPanel.content;
    control.PlantParent = *plantPanel.content;
    control.AccessParent = *accessPanel.content;
    BuildStonePanel(rt, canvas, m, call, cat.sands, set);

    // The fish name bubble, over the fish shop, between its title and its list.
    GameObject& bubble = Ui(rt, "FishInfo", canvas, {kPanelShownX, 112}, {240, 62});
    Anchor(bubble, Edge::kTopRight);  // with the fish shop
    GameObject& tip = Ui(rt, "FishInfoTip", bubble, {0, 30}, {22, 22});
    Face(tip, BubbleStyle(3)).raycastTarget = false;
    tip.transform().SetLocalEulerAngles({0, 0, 45});
    GameObject& body = Ui(rt, "FishInfoBody", bubble, {0, 0}, {240, 62});
    Face(body, BubbleStyle(31)).raycastTarget = false;
    engine::Text& name = Title(rt, "FishInfoName", bubble, {0, 0}, {224, 50}, "", 28);
    name.color = Palette::kDarkText;
    name.wrap = false;
    GameObject& closeBubble = Ui(rt, "CloseFishInfo", bubble, {0, 0}, {240, 64});
    closeBubble.AddComponent<engine::Image>().drawShape = false;
    Clickable(closeBubble, call(&FishTankManager::CloseFishInfo));
    bubble.AddComponentWith<FishInfo>([&](FishInfo& f) {
        f.nameTxt = name;
        f.Body = body;
        f.Tip = tip;
        f.CloseArea = closeBubble;
        f.Within = *fishPanel.panel;
    });
    bubble.SetActive(false);
    m.FishInfo = bubble;

    rt.CreateObject("TankThumbnail").AddComponent<TankThumbnail>();

    GameObject& statsObj = rt.CreateObject("TankStats");
    TankStats& stats = statsObj.AddComponent<TankStats>();
    stats.Fungus = fungus;
    BuildStatsPanel(rt, canvas, m, call, stats, set);

    m.FeedGuide = GuideCard(rt, canvas, "FeedGuide", {640, 330}, {640, 330}, set.Text("feedGuideTitle"),
                            set.Text("feedGuide"), "CloseFeedGuide", call(&FishTankManager::CloseFeedGuide));
    GameObject& editGuide =
        GuideCard(rt, canvas, "EditGuide", {640, 290}, {640, 300}, set.Text("editGuideTitle"), set.Text("editGuide"),
                  "CloseEditGuide", call(&FishTankManager::CloseEditGuide));
    // The hand shows the drag on the sand, where a new decoration stands.
    GameObject& from = Ui(rt, "EditGuideFrom", editGuide, {-90, 290}, {1, 1});
    GameObject& to = Ui(rt, "EditGuideTo", editGuide, {70, 290}, {1, 1});
    GameObject& hand = Ui(rt, "EditGuideHand", canvas, {550, 580}, {96, 96}, {0.42f, 0.06f});
    auto& handImg = hand.AddComponent<engine::Image>();
    handImg.sprite = engine::SpriteLibrary::Load("art/ui/hand.svg");
    handImg.raycastTarget = false;
    hand.SetActive(false);
    editGuide.AddComponentWith<GuideHand>([&](GuideHand& g) {
        g.Hand = hand;
        g.From = from;
        g.To = to;
    });
    m.EditGuide = editGuide;
    GameObject& firstFish = FirstFishBubble(rt, canvas, set, cat.fishes);

    engine::Text* deadCount = nullptr;
    engine::Text* deadNames = nullptr;
    engine::Button* removeDead = nullptr;
    GameObject& deadPanel = BuildDeadPanel(rt, canvas, deadCount, deadNames, removeDead, set);

    GameObject& outer = Ui(rt, "OuterParent", canvas, {0, 0}, {0, 0}, {0, 0});
    // Over the water left of the shop panels, where the player looks while buying.
    GameObject& spawn = Ui(rt, "SpawnPos", canvas, {420, 330}, {0, 0});
    m.OuterParent = outer;
    m.SpawnPos = spawn;
    m.NotEnoughPanel = NotEnoughTemplate(set);

    // The tank model comes after the panels it points at.
    GameObject& tank = rt.CreateObject("FishTank");
    tank.layer = kTankLayer;
    tank.transform().SetPosition(set.swimCenter);
    auto& bounds = tank.AddComponent<engine::BoxCollider>();
    bounds.size = set.swimSize;
    bounds.isTrigger = true;
    FishTank& model = tank.AddComponentWith<FishTank>([&](FishTank& t) {
        t.TankType = TankType::Real;
        t.FishTankName = CommonVars::FishTank;
        t.fishes = cat.fishes;
        t.sizeMin = set.sizeMin;
        t.sizeMax = set.sizeMax;
        t.Deadpanel = deadPanel;
        t.FishParent = *world.fishParent;
        t.deadCount_txt = deadCount;
        t.deadNames_txt = deadNames;
        for (const Plants& p : cat.plants) t.Plant.push_back(p.Plant);
        t.PlantParent = *world.plantParent;
        for (const ::Access& a : cat.access) t.Access.push_back(a.Accessory);
        t.AccessParent = *world.accessParent;
    });
    engine::Ref<FishTank> modelRef(model);
    if (removeDead)
        removeDead->AddListener([modelRef] {
            if (FishTank* t = modelRef.get()) t->RemoveDeadFishes();
        });

    rt.CreateObject("FirstFishHintCheck").AddComponentWith<FirstFishHint>([&](FirstFishHint& f) {
        f.Hint = firstFish;
        f.Tank = model;
        f.Manager = m;
    });

    BuildFishNaming(rt, canvas, set);
    AddPhotoAndCalm(rt, canvas, *m.ButtonSet, fungus);  // last: see PhotoSetup.h
    AddCelebration(rt);

    // The fish keep to the open water between the left column and the right edge, under the bar.
    tank.AddComponentWith<SwimArea>([&](SwimArea& a) {
        a.Bounds = bounds;
        a.Camera = *world.camera;
        for (const char* name : {"Home", "SettingBtn", "PhotoBtn", "CalmBtn"})
            if (GameObject* o = rt.FindObject(name, true)) a.LeftColumn.emplace_back(*o);
        if (GameObject* dock = rt.FindObject("ButtonDock", true)) a.TopBar = *dock;
    });
}

}  // namespace scenes

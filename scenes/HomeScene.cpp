// The home screen's "editor": every object, component and field value of the scene "Home".
//
// Sections: settings · the entry templates · the list · the naming panel and the keyboard · the
// delete and unlock panels · the guides · assembling the scene.
//
// Layout (logical pixels of 1280 x 720). The tank list fills the middle; the edges are kept free
// for the home hub, which adds its own objects to the canvas "Canvas":
//   top bar (y 0..110):    the screen's title in the middle; the coin balance at about x 960..1100;
//                          the settings gear at x 1216, y 64
//   left column (x 0..150):  the reward buttons OpenBonusPanel (y about 200) and OpenWheelPanel
//                          (y about 320); the more-games button sits lower, at y 650
//   right column (x 1130..1280): the store / video-offers button (y about 200) and the fun-facts
//                          button (y about 320); the rate-us button sits lower, at y 650
//   middle (x 160..1120, y 120..710): the scrolling tank list
// Panels (naming, keyboard, delete, unlock) and guides draw above all of it, in this order.
// On a screen of another shape (kit::Anchor) the light and the title keep to the top, the coin
// balance and the gear to the top right, the upper buttons of each column to their top corner
// and the lower ones to their bottom corner; the list hangs under the bar and reaches down to
// the bottom, with its guides; the panels and the keyboard stay in the middle.
#include "scenes/HomeScene.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/text_fit.h"
#include "engine/texts.h"
#include "engine/ui.h"
#include "aquarium/Catalogue.h"
#include "core/ContentText.h"
#include "home/CardFish.h"
#include "home/FarFish.h"
#include "home/FieldLook.h"
#include "home/Keyboard.h"
#include "home/Keys.h"
#include "home/LetterCase.h"
#include "home/TankList.h"
#include "home/TankManager.h"
#include "scenes/CareSetup.h"
#include "scenes/HomeHubPanels.h"
#include "scenes/NoticeSetup.h"
#include "scenes/RewardPanels.h"
#include "scenes/SettingsFile.h"
#include "scenes/SoundSetup.h"
#include "scenes/UiKit.h"
#include "shell/PanelTurns.h"
#include "shell/PlayerLanguage.h"
#include "shell/StorePageButton.h"
#include "tank_screen/BubbleStream.h"
#include "tank_screen/GridLayout.h"

namespace scenes {

using namespace kit;
using engine::Ref;

// ---- settings

std::string HomeSettings::Text(const std::string& key) const { return FindText(texts, key, "home.json"); }

HomeSettings HomeSettings::Load(const std::string& path) {
    HomeSettings s;
    const std::optional<nlohmann::json> read = ReadSettingsObject(path, "the home screen uses its default settings");
    if (!read) return s;
    const nlohmann::json& doc = *read;
    for (auto [key, out] : {std::pair<const char*, std::string*>{"moreGamesUrl", &s.moreGamesUrl},
                            {"rateUsUrl", &s.rateUsUrl}}) {
        auto it = doc.find(key);
        if (it == doc.end()) continue;
        if (it->is_string() && !it->get<std::string>().empty()) *out = it->get<std::string>();
        else BadSetting(path, key, "an address");
    }
    ReadTexts(path, doc, s.texts);
    return s;
}

HomeSettings HomeSettings::LoadContent() { return Load(engine::ContentFile("home.json")); }

// ---- the entry templates

namespace {

const Vec2 kCell{290, 260};
constexpr int kColumns = 3;

// Entry layout inside the card (centre origin). The picture's place is where a tank's own
// thumbnail can go; the line under the name is kept free for a short care summary.
constexpr float kPictureY = -38;
const Vec2 kPictureSize{240, 150};
constexpr float kNameY = 62;
// care summary line: y 104, height 30

// The parts every entry has: the card face that is its button, a picture and a caption.
void EntryFace(engine::Runtime& rt, GameObject& root, TankList& entry, const ShapeStyle& face, const std::string& art,
               Vec2 artSize, const std::string& caption, float captionY) {
    GameObject& button = Ui(rt, "button", root, {0, 0}, kCell);
    Face(button, face);
    entry.button = &button.AddComponent<engine::Button>();
    entry.TankImg = &Picture(rt, "TankImg", root, {0, kPictureY}, artSize, art);
    engine::Text& name = Title(rt, "TankDisplayName", root, {0, captionY}, {kCell.x - 24, 72}, "", 32);
    name.outline = true;
    entry.TankDisplayName = &name;
    if (!caption.empty()) name.text = caption;
    // A tank's name, up to 16 wide letters, shrinks as far as it must on one line.
    name.wrap = false;
    name.minSize = 16;
}

engine::PrefabRef TankTemplate(const TankSummary::Rules& care, std::vector<engine::SpriteRef> fishPictures) {
    auto p = std::make_shared<engine::Prefab>();
    p->name = "AllTanksObj";
    p->build = [care, fishPictures](GameObject& root) {
        engine::Runtime& rt = root.runtime();
        root.AddComponent<engine::UIRect>().size = kCell;
        auto& entry = root.AddComponent<TankList>();
        entry.listType = TankListType::TANK;
        EntryFace(rt, root, entry, CardStyle(24), "art/ui/tank_entry.svg", kPictureSize, "", kNameY);
        GameObject& close = RoundButton(rt, "closeButton", root, {kCell.x / 2 - 30, -kCell.y / 2 + 30}, 64,
                                        "art/ui/trash.svg", "", RedStyle(32), nullptr);
        entry.closeButton = close.GetComponent<engine::Button>();
        AddTankCare(root, care);
        // Its fish, small, swimming across its picture (over the thumbnail, under the trash can).
        root.AddComponentWith<CardFish>([&](CardFish& f) {
            f.Pictures = fishPictures;
            f.Area = entry.TankImg->gameObject();
        });
    };
    return p;
}

engine::PrefabRef AddTemplate(const std::string& caption) {
    auto p = std::make_shared<engine::Prefab>();
    p->name = "AddEntry";
    p->build = [caption](GameObject& root) {
        engine::Runtime& rt = root.runtime();
        root.AddComponent<engine::UIRect>().size = kCell;
        auto& entry = root.AddComponent<TankList>();
        entry.listType = TankListType::ADD;
        EntryFace(rt, root, entry, Style(0x2A93B3, 0x176A86, 0x0B3A4D, 24, 3, false), "art/ui/add.svg", {120, 120},
                  caption, 78);
    };
    return p;
}

engine::PrefabRef UnlockTemplate(const std::string& caption) {
    auto p = std::make_shared<engine::Prefab>();
    p->name = "UnlockEntry";
    p->build = [caption](GameObject& root) {
        engine::Runtime& rt = root.runtime();
        root.AddComponent<engine::UIRect>().size = kCell;
        auto& entry = root.AddComponent<TankList>();
        entry.listType = TankListType::ADD;
        EntryFace(rt, root, entry, Style(0x3C6E80, 0x22485A, 0x0B2A3A, 24, 3, false), "art/ui/lock.svg", {100, 100},
                  caption, 70);
        Picture(rt, "UnlockVideoIcon", root, {64, -64}, {56, 56}, "art/ui/video.svg");
    };
    return p;
}

// ---- the sea behind the list

// The water, its light and the far fish and seabed are one still picture (drawn once into the
// still backdrop); a few faint fish drift across far back and bubbles rise at the sides.
void BuildSea(engine::Runtime& rt) {
    GameObject& cam = rt.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, -9.27f});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.orthographicSize = 5;
    camera.background = Color::Hex(0x0E5A7E);

    GameObject& sea = rt.CreateObject("HomeSea");
    sea.transform().SetPosition({0, 0, 20});
    auto& seaSr = sea.AddComponent<engine::SpriteRenderer>();
    seaSr.sprite = engine::SpriteLibrary::Load("art/bg/home_sea.svg");
    seaSr.size = {18.0f, 10.2f};
    seaSr.sortingOrder = -10;
    sea.AddComponentWith<engine::CoverView>([](engine::CoverView& c) { c.height = true; });

    struct Far {
        float x, y, size, speed;
    };
    for (const Far& f : {Far{-4, 1.2f, 1.3f, 0.22f}, Far{5, -0.6f, 1.0f, -0.3f}, Far{1, 2.6f, 0.8f, 0.17f}}) {
        GameObject& o = rt.CreateObject("FarFish");
        o.transform().SetPosition({f.x, f.y, 19});
        auto& sr = o.AddComponent<engine::SpriteRenderer>();
        sr.sprite = engine::SpriteLibrary::Load("art/bg/far_fish.svg");
        sr.size = {f.size, 0};
        sr.sortingOrder = -5;
        o.AddComponent<FarFish>().speed = f.speed;
    }
    for (float x : {-7.1f, 7.3f}) {
        GameObject& stream = rt.CreateObject("HomeBubbles");
        stream.transform().SetPosition({x, -5.0f, 18});
        for (int b = 0; b < 5; ++b) {
            GameObject& bubble = rt.CreateObject("Bubble", &stream);
            auto& sr = bubble.AddComponent<engine::SpriteRenderer>();
            sr.sprite = engine::SpriteLibrary::Load("art/bg/bubble.svg");
            const float size = 0.12f + 0.05f * static_cast<float>(b % 3);
            sr.size = {size, size};
            sr.sortingOrder = -4;
        }
        stream.AddComponentWith<BubbleStream>([](BubbleStream& s) {
            s.riseSpeed = 0.6f;
            s.surfaceY = 5.2f;
            s.stillForReducedMotion = true;
        });
    }
}

// ---- the list

GameObject& BuildList(engine::Runtime& rt, GameObject& canvas) {
    const float top = 120, height = 590;
    GameObject& view = Ui(rt, "TankListView", canvas, {640, top}, {960, height}, {0.5f, 0});
    // Under the top bar, reaching down to the bottom of a taller screen.
    Anchor(view, Edge::kTop, false, true);
    view.AddComponent<engine::Image>().drawShape = false;  // catches drags between the entries
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    GameObject& content = Ui(rt, "TankParent", view, {0, 0}, {960, height}, {0.5f, 0});
    scroll.content = content;
    auto& grid = content.AddComponent<GridLayout>();
    grid.columns = kColumns;
    grid.cellSize = kCell;
    grid.spacing = {24, 24};
    grid.padding = 12;
    grid.minHeight = height;
    return content;
}

// ---- the naming panel and the keyboard

struct Naming {
    GameObject* panel = nullptr;
    engine::InputField* field = nullptr;
    engine::Text* message = nullptr;
};

// A field drawn as a light box with its text on the left and a caret while it has the focus.
engine::InputField& Field(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local, Vec2 size,
                          const std::string& hint, bool clickable) {
    GameObject& o = Ui(rt, name, parent, local, size);
    Face(o, Style(0xFFFFFF, 0xE4F3F8, 0x0B3A4D, 16, 3, false));
    // A tap selects the field through its button; the field itself never takes the device's
    // keyboard (the game's own keyboard types into it).
    if (clickable) o.AddComponent<engine::Button>();
    auto& field = o.AddComponent<engine::InputField>();
    field.characterLimit = TankManager::kNameLimit;
    field.interactable = !clickable;
    field.systemKeyboard = false;  // the game's keyboard types here
    engine::Text& label = Label(rt, name + "Text", o, {10, 0}, {size.x - 40, size.y}, "", size.y * 0.5f,
                                engine::Text::Font::Title, Palette::kDarkText, engine::Text::Align::Left);
    label.wrap = false;
    o.AddComponentWith<FieldLook>([&](FieldLook& look) {
        look.field = field;
        look.label = label;
        look.placeholder = hint;
        look.textColor = Palette::kDarkText;
        look.placeholderColor = Color{0.04f, 0.23f, 0.30f, 0.5f};
    });
    return field;
}

Naming BuildNamingPanel(engine::Runtime& rt, GameObject& canvas, const HomeSettings& set,
                        const std::function<void()>& close, const std::function<void()>& select) {
    Naming n;
    GameObject& panel = Backdrop(rt, "AddPanel", canvas, 0.5f);
    GameObject& card = Ui(rt, "AddPanelCard", panel, {0, -206}, {720, 248});
    Face(card, PanelStyle(30));
    Title(rt, "AddPanelTitle", card, {0, -82}, {500, 56}, set.Text("namingTitle"), 38);
    RoundButton(rt, "CloseAddPanel", card, {318, -78}, 64, "art/ui/close.svg", "", RedStyle(32), close);
    n.field = &Field(rt, "fishTankInputName", card, {0, 0}, {560, 72}, set.Text("namingHint"), true);
    n.field->gameObject().GetComponent<engine::Button>()->AddListener(select);
    engine::Text& msg = Label(rt, "NameMessage", card, {0, 78}, {680, 60}, "", 24, engine::Text::Font::Body,
                              Palette::kCoin);
    n.message = &msg;
    panel.SetActive(false);
    n.panel = &panel;
    return n;
}

// The keyboard's sets of letters in the player's language (content/keyboard.json): its own
// alphabet, the Latin one where that is another, and its accented letters. Letters are written
// small there; keys are named after their capitals.
struct LetterLayer {
    std::vector<std::vector<std::string>> rows;  // three rows of letters
    std::string name;                            // on the layer key that shows this layer
    bool accents = false;                        // laid out in the places of the first layer's letters
};

std::vector<LetterLayer> ReadLetterLayers(const std::string& language) {
    struct Layout {
        std::vector<std::string> letters{"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        std::string name = "abc", accents;
    };
    const std::string path = engine::ContentFile("keyboard.json");
    auto read = [&](const nlohmann::json& doc, Layout& into) {
        if (!doc.is_object()) return;
        if (auto it = doc.find("name"); it != doc.end() && it->is_string()) into.name = it->get<std::string>();
        if (auto it = doc.find("accents"); it != doc.end() && it->is_string()) into.accents = it->get<std::string>();
        auto it = doc.find("letters");
        if (it == doc.end()) return;
        if (!it->is_array() || it->size() != 3) return BadSetting(path, "letters", "three rows of letters");
        for (size_t r = 0; r < 3; ++r)
            if ((*it)[r].is_string()) into.letters[r] = (*it)[r].get<std::string>();
    };
    Layout latin, own;
    if (const std::optional<nlohmann::json> doc = ReadSettingsObject(path, "the keyboard has the letters A to Z")) {
        const nlohmann::json layouts = doc->value("layouts", nlohmann::json::object());
        if (auto en = layouts.find("en"); en != layouts.end()) read(*en, latin);
        own = latin;
        if (auto mine = layouts.find(language); mine != layouts.end()) read(*mine, own);
    }
    auto capitals = [](const std::string& text) {
        std::vector<std::string> out;
        for (const std::string& letter : home::SplitLetters(text)) out.push_back(home::UpperLetter(letter));
        return out;
    };
    auto layer = [&](const Layout& l) {
        LetterLayer out;
        for (const std::string& row : l.letters) out.rows.push_back(capitals(row));
        for (const std::string& letter : capitals(l.name)) out.name += letter;
        return out;
    };
    std::vector<LetterLayer> layers{layer(own)};
    if (own.letters != latin.letters) layers.push_back(layer(latin));
    // The accented letters no other layer has: the language's own first, then, where its
    // alphabet is the Latin one, the common ones after them (a German player's "René" or "Zoë"),
    // as many as the first layer's places hold.
    const std::vector<std::vector<std::string>>& room = layers[0].rows;
    size_t places = 0;
    for (const auto& row : room) places += row.size();
    std::vector<std::string> accents;
    auto offer = [&](const std::string& letters) {
        for (const std::string& letter : capitals(letters)) {
            bool seen = std::find(accents.begin(), accents.end(), letter) != accents.end();
            for (const LetterLayer& l : layers)
                for (const auto& row : l.rows) seen = seen || std::find(row.begin(), row.end(), letter) != row.end();
            if (!seen && accents.size() < places) accents.push_back(letter);
        }
    };
    offer(own.accents);
    if (!accents.empty() && own.letters == latin.letters) offer(latin.accents);
    if (!accents.empty()) {
        LetterLayer a;
        a.accents = true;
        for (size_t i = 0; i < accents.size() && i < 3; ++i) a.name += accents[i];
        // In as few rows as hold them, as even as they go, none longer than its place.
        size_t rows = 1, held = room[0].size();
        while (rows < room.size() && held < accents.size()) held += room[rows++].size();
        std::vector<size_t> counts(rows, accents.size() / rows);
        for (size_t r = 0; r < accents.size() % rows; ++r) ++counts[r];
        for (size_t r = rows; r-- > 0;)
            while (counts[r] > room[r].size()) {
                --counts[r];
                for (size_t q = 0; q < rows; ++q)
                    if (counts[q] < room[q].size()) {
                        ++counts[q];
                        break;
                    }
            }
        size_t at = 0;
        for (size_t n : counts) {
            a.rows.emplace_back(accents.begin() + static_cast<long>(at), accents.begin() + static_cast<long>(at + n));
            at += n;
        }
        while (a.rows.size() < 3) a.rows.emplace_back();
        layers.push_back(a);
    }
    return layers;
}

struct KeyDef {
    std::string name, label, character;
    KeyType type;
    float width;  // in keys of the row's unit; the shared keys' widths are in full keys
    bool letter = false;
};

ShapeStyle KeyStyle(KeyType t) {
    switch (t) {
        case KeyType::backspace: return RedStyle(14);
        case KeyType::shift: return OrangeStyle(14);
        case KeyType::enter: return GreenStyle(14);
        case KeyType::layer: return OrangeStyle(14);
        default: return Style(0x33B5D6, 0x137496, 0x0A4760, 14, 3, false);
    }
}

// Rows 0 (digits) and 4 (the space bar's) are the same on every layer; rows 1 to 3 hold the
// layer's letters, with backspace after the middle row's, shift before the last row's and the
// dash and underscore after it. The layer key and shift stand one above the other.
std::vector<std::vector<KeyDef>> KeyRows(const LetterLayer& layer, bool layerKey) {
    auto letters = [](const std::vector<std::string>& row) {
        std::vector<KeyDef> out;
        for (const std::string& c : row) out.push_back({c, c, "", KeyType::alphabet, 1, true});
        return out;
    };
    std::vector<KeyDef> digits;
    for (char c = '1'; c <= '9'; ++c) digits.push_back({std::string("Digit") + c, {c}, {c}, KeyType::numeric, 1});
    digits.push_back({"Digit0", "0", "0", KeyType::numeric, 1});
    auto text = [](const char* key) { return content::Text("home.json", key); };
    std::vector<KeyDef> row2 = letters(layer.rows[1]);
    row2.push_back({"Backspace", text("keyDelete"), "", KeyType::backspace, 1.6f});
    std::vector<KeyDef> row3{{"Shift", text("keyShift"), "", KeyType::shift, 1.6f}};
    for (auto& k : letters(layer.rows[2])) row3.push_back(k);
    row3.push_back({"Dash", "-", "-", KeyType::specialchars, 1});
    row3.push_back({"Underscore", "_", "_", KeyType::specialchars, 1});
    std::vector<KeyDef> row4;
    if (layerKey) row4.push_back({"Layer", "", "", KeyType::layer, 1.6f});
    row4.push_back({"Dot", ".", ".", KeyType::specialchars, 1});
    row4.push_back({"Bang", "!", "!", KeyType::specialchars, 1});
    row4.push_back({"Space", text("keySpace"), " ", KeyType::space, 5});
    row4.push_back({"Enter", text("keyEnter"), "", KeyType::enter, 2.4f});
    return {digits, letters(layer.rows[0]), row2, row3, row4};
}

struct PlacedKey {
    KeyDef def;
    Vec2 at, size;
};

constexpr float kKeyUnit = 92, kKeyGap = 8, kKeyRowHeight = 58, kKeysTop = -148, kKeysWidth = 1140;

// Every key of a layer where it stands: each row in the middle, the letters as wide as the
// fullest row lets them be (up to a full key).
std::vector<PlacedKey> PlaceKeys(const std::vector<std::vector<KeyDef>>& rows, float letterUnit) {
    std::vector<PlacedKey> out;
    float y = kKeysTop;
    for (const auto& row : rows) {
        float width = -kKeyGap;
        for (const auto& k : row) width += k.width * (k.letter ? letterUnit : kKeyUnit) + kKeyGap;
        float x = -width / 2;
        for (const auto& k : row) {
            const float w = k.width * (k.letter ? letterUnit : kKeyUnit);
            out.push_back({k, {x + w / 2, y + kKeyRowHeight / 2}, {w, kKeyRowHeight - 4}});
            x += w + kKeyGap;
        }
        y += kKeyRowHeight + kKeyGap;
    }
    return out;
}

float LetterUnit(const std::vector<std::vector<KeyDef>>& rows) {
    float unit = kKeyUnit;
    for (const auto& row : rows) {
        float fixed = -kKeyGap, letters = 0;
        for (const auto& k : row) {
            fixed += kKeyGap + (k.letter ? 0 : k.width * kKeyUnit);
            letters += k.letter ? k.width : 0;
        }
        if (letters > 0) unit = std::min(unit, (kKeysWidth - fixed) / letters);
    }
    return std::floor(unit);
}

// An accent layer's letters, each row in the middle of where the first layer has its letters.
std::vector<PlacedKey> PlaceAccents(const LetterLayer& accents, const std::vector<PlacedKey>& first, float unit) {
    std::vector<PlacedKey> out;
    for (size_t r = 0; r < 3; ++r) {
        const float y = kKeysTop + static_cast<float>(r + 1) * (kKeyRowHeight + kKeyGap) + kKeyRowHeight / 2;
        float lo = 0, hi = 0;
        bool any = false;
        for (const PlacedKey& p : first)
            if (p.def.letter && std::fabs(p.at.y - y) < 1) {
                lo = any ? std::min(lo, p.at.x) : p.at.x;
                hi = any ? std::max(hi, p.at.x) : p.at.x;
                any = true;
            }
        const auto& row = accents.rows[r];
        const float width = static_cast<float>(row.size()) * (unit + kKeyGap) - kKeyGap;
        float x = (lo + hi) / 2 - width / 2;
        for (const std::string& c : row) {
            out.push_back({{c, c, "", KeyType::alphabet, 1, true}, {x + unit / 2, y}, {unit, kKeyRowHeight - 4}});
            x += unit + kKeyGap;
        }
    }
    return out;
}

GameObject& BuildKeyboard(engine::Runtime& rt, GameObject& canvas) {
    GameObject& board = Ui(rt, "Keyboard", canvas, {640, 495}, {1180, 440});
    Face(board, PanelStyle(30));
    engine::InputField& viewer = Field(rt, "InputViewer", board, {0, -180}, {620, 56}, "", false);

    const bool turkish = PlayerLanguage::SystemCaseIsTurkish();
    const std::vector<LetterLayer> letterLayers = ReadLetterLayers(rt.texts().language());
    const bool layerKey = letterLayers.size() > 1;
    std::vector<Ref<home::Keys>> keys;
    std::map<std::string, Ref<GameObject>> shared;
    Ref<home::Keys> layerKeyRef;
    auto makeKey = [&](const PlacedKey& p) -> GameObject& {
        const KeyDef& k = p.def;
        GameObject& key = Ui(rt, k.name, board, p.at, p.size);
        // The label is the key's first child: shift relabels it.
        Label(rt, k.name + "Label", key, {0, 0}, p.size, k.label, engine::VisibleLetters(k.label) <= 1 ? 30 : 24,
              engine::Text::Font::Title)
            .outline = k.type == KeyType::alphabet || k.type == KeyType::numeric;
        Face(key, KeyStyle(k.type));
        key.AddComponent<engine::Button>();
        auto& comp = key.AddComponentWith<home::Keys>([&](home::Keys& c) {
            c.keyType = k.type;
            c.turkishCase = turkish;
            if (k.type != KeyType::alphabet) c.UpperCase = k.character;
        });
        keys.emplace_back(comp);
        if (k.type == KeyType::layer) layerKeyRef = comp;
        return key;
    };
    std::vector<Keyboard::Layer> layers;
    std::vector<PlacedKey> first;
    float firstUnit = kKeyUnit;
    for (const LetterLayer& l : letterLayers) {
        Keyboard::Layer layer;
        std::vector<PlacedKey> placed;
        if (l.accents) {
            placed = first;
            std::erase_if(placed, [](const PlacedKey& p) { return p.def.letter; });
            for (const PlacedKey& p : PlaceAccents(l, first, firstUnit)) placed.push_back(p);
        } else {
            const auto rows = KeyRows(l, layerKey);
            const float unit = LetterUnit(rows);
            placed = PlaceKeys(rows, unit);
            if (first.empty()) first = placed, firstUnit = unit;
        }
        for (const PlacedKey& p : placed) {
            if (p.def.letter) {
                if (board.FindChild(p.def.name)) continue;  // a letter lives on one layer only
                GameObject& key = makeKey(p);
                layer.letters.emplace_back(key);
                continue;
            }
            auto it = shared.find(p.def.name);
            if (it == shared.end()) it = shared.emplace(p.def.name, Ref<GameObject>(makeKey(p))).first;
            layer.places.push_back({it->second, p.at});
        }
        layers.push_back(std::move(layer));
    }
    for (size_t i = 0; i < layers.size(); ++i) layers[i].nextLabel = letterLayers[(i + 1) % layers.size()].name;
    board.AddComponentWith<Keyboard>([&](Keyboard& kb) {
        kb.keys = keys;
        kb.InputViewer = viewer;
        kb.layers = std::move(layers);
        kb.layerKey = layerKeyRef;
        kb.ShowLayer(0);
    });
    board.SetActive(false);
    return board;
}

// ---- the delete and unlock panels

GameObject& MessagePanel(engine::Runtime& rt, GameObject& canvas, const std::string& name, Vec2 size) {
    GameObject& panel = Backdrop(rt, name, canvas, 0.5f);
    GameObject& card = Ui(rt, name + "Card", panel, {0, 0}, size);
    Face(card, PanelStyle(30));
    panel.SetActive(false);
    return card;
}

// ---- the guides

// The text fills the bubble, or `textHeight` of it around `textY` (clear of a button below it:
// a larger text size shrinks back into that room rather than running under the button).
GameObject& GuideBubble(engine::Runtime& rt, GameObject& canvas, const std::string& name, Vec2 at, Vec2 size,
                        const std::string& text, float textY = 0, float textHeight = 0) {
    GameObject& guide = Ui(rt, name, canvas, at, size);
    auto& group = guide.AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;  // the entry under the hand stays tappable
    Face(guide, BubbleStyle(24)).raycastTarget = false;
    Label(rt, name + "Text", guide, {0, textY}, {size.x - 40, textHeight > 0 ? textHeight : size.y - 20},
          "<b>" + text + "</b>", 28, engine::Text::Font::Title, Palette::kDarkText);
    guide.SetActive(false);
    return guide;
}

// ---- the store-page buttons

template <class B>
void StoreButton(engine::Runtime& rt, GameObject& canvas, const std::string& name, Vec2 at, const std::string& icon,
                 const std::string& caption, const std::string& address, Vec2 edge) {
    GameObject& o = Ui(rt, name, canvas, at, {80, 80});
    Anchor(o, edge);
    Face(o, RoundStyle(80));
    o.AddComponent<B>().address = address;
    Picture(rt, name + "Icon", o, {0, 0}, {50, 50}, icon);
    Label(rt, name + "Caption", o, {0, 59}, {150, 36}, "<b>" + caption + "</b>", 18).outline = true;
}

}  // namespace

GameObject& BuildGameKeyboard(engine::Runtime& rt, GameObject& canvas) { return BuildKeyboard(rt, canvas); }

engine::InputField& KeyboardField(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local,
                                  Vec2 size, const std::string& hint, int characterLimit) {
    engine::InputField& f = Field(rt, name, parent, local, size, hint, true);
    f.characterLimit = characterLimit;
    return f;
}

// ---- assembling the scene

void BuildHomeScene(engine::Runtime& rt) {
    engine::Runtime::BuildBatch batch(rt);
    const HomeSettings set = HomeSettings::LoadContent();

    // First, so that every panel opening by itself below finds it: they take turns.
    rt.CreateObject("PanelTurns").AddComponent<PanelTurns>();
    TankManager& m = rt.CreateObject("TankManager").AddComponent<TankManager>();
    Ref<TankManager> mref(m);
    auto call = [mref](void (TankManager::*op)()) {
        return [mref, op] {
            if (TankManager* p = mref.get()) (p->*op)();
        };
    };
    std::vector<engine::SpriteRef> fishPictures;
    for (const Fishes& f : Catalogue::LoadContent().fishes) fishPictures.push_back(f.FishSpr);
    m.TankPrefab = TankTemplate(CareRules(), fishPictures);
    m.AddPrefab = AddTemplate(set.Text("addEntry"));
    m.UnlockPrefab = UnlockTemplate(set.Text("unlockEntry"));
    m.EmptyNameText = set.Text("emptyName");
    m.TakenNameText = set.Text("takenName");
    m.CollidingNameText = set.Text("collidingName");

    BuildSea(rt);
    GameObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    GameObject& bg = Ui(rt, "HomeBG", canvas, {640, 80}, {1280, 160});
    ShapeStyle light = Style(0x2A9CC4, 0x2A9CC4, 0x2A9CC4, 0, 0, false);
    light.bottom.a = 0;  // fades into the clear colour, no edge
    Face(bg, light).raycastTarget = false;
    Anchor(bg, Edge::kTop, true);  // the light runs along the whole top of the real screen
    engine::Text& title = Title(rt, "HomeTitle", canvas, {640, 58}, {600, 80}, set.Text("title"), 54);
    title.outline = true;
    Anchor(title.gameObject(), Edge::kTop);

    m.TankParent = BuildList(rt, canvas);
    StoreButton<MoreGamesClick>(rt, canvas, "MoreGamesClick", {80, 630}, "art/ui/sparkle.svg", set.Text("moreGames"),
                                set.moreGamesUrl, Edge::kBottomLeft);
    StoreButton<RateUSManager>(rt, canvas, "RateUSManager", {1200, 630}, "art/ui/star.svg", set.Text("rateUs"),
                               set.rateUsUrl, Edge::kBottomRight);
    // The daily bonus and the prize wheel: their buttons in the left column, their panels above.
    AddRewardPanels(rt, canvas, {{75, 200}, {75, 360}, 92, Edge::kTopLeft});

    // The hub's buttons (coin balance, video offers, fun facts) and the settings.
    const HomeHubSettings hub = HomeHubSettings::Load();
    HomeManager& hubManager = AddHomeHub(rt, canvas, hub);
    AddSettingsPanel(rt, canvas);

    // Panels over the list, in drawing order.
    Naming naming = BuildNamingPanel(rt, canvas, set, call(&TankManager::CloseAddPanel),
                                     call(&TankManager::OnSelectTextField));
    m.AddPanel = *naming.panel;
    m.fishTankInputName = naming.field;
    m.NameMessage = naming.message;
    m.Keyboard = BuildKeyboard(rt, canvas);
    if (auto* kb = m.Keyboard ? m.Keyboard->GetComponent<Keyboard>() : nullptr) {
        kb->RefusedMessage = naming.message;
        kb->RefusedText = set.Text("letterNotAvailable");
    }

    GameObject& del = MessagePanel(rt, canvas, "DeletePanel", {620, 320});
    m.DeletePanel = *del.transform().parent();
    m.deleteConfirmText = &Title(rt, "deleteConfirmText", del, {0, -50}, {560, 130}, "", 36);
    PillButton(rt, "DeleteTank", del, {-140, 100}, {240, 80}, "art/ui/trash.svg", set.Text("deleteYes"), RedStyle(40),
               call(&TankManager::DeleteTank));
    PillButton(rt, "CloseDeletePanel", del, {140, 100}, {240, 80}, "", set.Text("deleteNo"), GreenStyle(40),
               call(&TankManager::CloseDeletePanel));

    GameObject& unlock = MessagePanel(rt, canvas, "UnlockPanel", {620, 320});
    m.UnlockPanel = *unlock.transform().parent();
    Picture(rt, "UnlockArt", unlock, {0, -150}, {90, 90}, "art/ui/sparkle.svg");
    Title(rt, "UnlockTitle", unlock, {0, -70}, {560, 60}, set.Text("unlockTitle"), 40);
    Label(rt, "UnlockText", unlock, {0, 0}, {560, 60}, set.Text("unlockText"), 28, engine::Text::Font::Body,
          Palette::kSoftText);
    PillButton(rt, "CloseUnlockPanel", unlock, {0, 100}, {260, 80}, "", set.Text("unlockOk"), GreenStyle(40),
               call(&TankManager::CloseUnlockPanel));

    // Guide 1 points at the first cell (the add entry of an empty list) from the right; guide 2
    // sits under the first row once the first tank stands there.
    GameObject& g1 = GuideBubble(rt, canvas, "TankGuide1", {690, 262}, {400, 130}, set.Text("guide1"));
    Anchor(g1, Edge::kTop);  // with the list
    GameObject& hand = Ui(rt, "TankGuide1Hand", g1, {-236, 30}, {90, 90});
    auto& handImg = hand.AddComponent<engine::Image>();
    handImg.sprite = engine::SpriteLibrary::Load("art/ui/hand.svg");
    handImg.raycastTarget = false;
    hand.transform().SetLocalEulerAngles({0, 0, -90});  // the UI's y runs down: -90 turns the finger left
    GameObject& g2 = GuideBubble(rt, canvas, "TankGuide2", {640, 560}, {520, 170}, set.Text("guide2"), -32, 96);
    Anchor(g2, Edge::kTop);
    g2.GetComponent<engine::CanvasGroup>()->blocksRaycasts = true;
    Ref<GameObject> g2ref(g2);
    PillButton(rt, "CloseTankGuide2", g2, {0, 52}, {200, 60}, "", set.Text("guideOk"), GreenStyle(30), [g2ref] {
        if (GameObject* g = g2ref.get()) g->SetActive(false);
    });
    m.Guides = {Ref<GameObject>(g1), Ref<GameObject>(g2)};

    // The hub's store and messages, then the main guide over everything of the screen but the
    // restored-from-backup banner.
    AddHubPanels(rt, canvas, hub, hubManager);
    AddMainGuide(rt, canvas, hub);
    AddRestoredNotice(rt, canvas, {set.Text("restoredFromBackup"), set.Text("restoredPutBack"), set.Text("restoredFresh")});
    AddCelebration(rt);
}

}  // namespace scenes

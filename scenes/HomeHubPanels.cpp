// The home screen's hub: settings · the store panel and its offers · the message panels · the
// main guide.
#include "scenes/HomeHubPanels.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "core/CoinCounter.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "home/AlbumBadge.h"
#include "home/HomeManager.h"
#include "home/TankGuides.h"
#include "scenes/AlbumScene.h"
#include "scenes/EconomySettings.h"
#include "scenes/FunFactsScene.h"
#include "scenes/SettingsFile.h"
#include "scenes/UiKit.h"
#include "shell/SwitchScene.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace scenes {

using namespace kit;

// ---- settings

std::string HomeHubSettings::Text(const std::string& key) const { return FindText(texts, key, "hub.json"); }

// An empty path means the content folder's hub.json. Only usable values are stored; Text()
// supplies the default for a key that was not.
HomeHubSettings HomeHubSettings::Load(const std::string& path) {
    HomeHubSettings s;
    const std::string file = path.empty() ? engine::ContentFile("hub.json") : path;
    const std::optional<nlohmann::json> read =
        ReadSettingsObject(file, "the home screen uses its default texts and has no guide", false);
    if (!read) return s;
    const nlohmann::json& doc = *read;
    if (auto it = doc.find("texts"); it != doc.end() && it->is_object()) {
        for (const auto& [k, v] : it->items()) {
            // A value of the wrong type is not stored at all, so the lookup treats its key like
            // one the file lacks.
            if (v.is_string()) s.texts.emplace_back(k, v.get<std::string>());
            else engine::Log::Line(file + ": text \"" + k + "\" must be a text; its default is used");
        }
    }
    // Without an array here the guide stays empty, and AddMainGuide builds no pages.
    if (auto it = doc.find("guide"); it != doc.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& p = (*it)[i];
            auto field = [&](const char* key) {
                auto f = p.is_object() ? p.find(key) : p.end();
                return (p.is_object() && f != p.end() && f->is_string()) ? f->get<std::string>() : std::string();
            };
            Page page{field("title"), field("text"), field("picture")};
            // Either a title or a text is enough to keep a page, and the picture is optional.
            // Pages left out close the gap: of three entries with an empty second one, the guide
            // shows "1 / 2" and "2 / 2", while the log names the entry by its place in the file,
            // counted from 0.
            if (page.title.empty() && page.text.empty()) {
                engine::Log::Line(file + ": guide page " + std::to_string(i) + " has no title and no text; it is left out");
                continue;
            }
            s.guide.push_back(std::move(page));
        }
    }
    return s;
}

// ---- the store panel and its offers

namespace {

using Call = void (HomeManager::*)();

// Turns a HomeManager method without arguments into a click handler. The manager is looked up at
// the press, so a button that outlives it does nothing.
std::function<void()> Bind(const Ref<HomeManager>& m, Call op) {
    return [m, op] {
        if (HomeManager* h = m.get()) (h->*op)();
    };
}

// One offer: its picture, what it gives and the button that starts its video. A tall card has
// room for a second button under the video's (returned, to be filled by the caller).
GameObject& OfferCard(engine::Runtime& rt, GameObject& card, const std::string& name, float x,
                      const std::string& picture, const std::string& amount, const std::string& watch,
                      std::function<void()> start, bool tall = false) {
    // The tall card moves its contents up by 48 to free its lower part. Its video button then
    // spans 23 to 93 instead of 71 to 141, and a second button at 142, 70 high, starts at 107. The
    // picture moves by 48 * 1.4 and shrinks to 110, so it ends at about -82, which leaves a strip
    // above the amount for the food level bar.
    const float shift = tall ? -48.0f : 0.0f;
    // A tall card is 396 high around y 66 and ends at 264, just inside the store card, whose lower
    // edge is at 270. Changing one of these heights means checking the other.
    GameObject& offer = Ui(rt, name + "Card", card, {x, tall ? 66.0f : 30.0f}, {250, tall ? 396.0f : 300.0f});
    Face(offer, CardStyle(24));
    Picture(rt, name + "Picture", offer, {0, -70 + shift * 1.4f}, {tall ? 110.0f : 130.0f, tall ? 110.0f : 130.0f},
            picture);
    Title(rt, name + "Amount", offer, {0, 32 + shift}, {236, 50}, amount, 30).color = Palette::kCoin;
    // The button carries the plain offer name and the card the name with "Card" added;
    // AddHubPanels looks a card up by that longer name.
    PillButton(rt, name, offer, {0, 106 + shift}, {210, 70}, "art/ui/video.svg", watch, OrangeStyle(35),
               std::move(start));
    return offer;
}

// Builds the whole store, hands the parts that change later to the manager, and returns the panel
// hidden. The manager's FoodPrice must be set before this runs, because the price on the coin
// button is read from it here.
GameObject& BuildStorePanel(engine::Runtime& rt, GameObject& canvas, const HomeHubSettings& set,
                            const Ref<HomeManager>& m) {
    GameObject& panel = Backdrop(rt, "StorePanel", canvas);
    GameObject& card = Ui(rt, "StoreCard", panel, {0, 0}, {920, 540});
    Face(card, PanelStyle(36));
    Title(rt, "StoreTitle", card, {-150, -218}, {520, 64}, set.Text("storeTitle"), 42);
    Label(rt, "StoreNote", card, {0, -156}, {800, 40}, set.Text("storeNote"), 25, engine::Text::Font::Body,
          Palette::kSoftText);
    RoundButton(rt, "CloseStore", card, {414, -224}, 66, "art/ui/close.svg", "", RedStyle(33),
                Bind(m, &HomeManager::CloseStore));

    // The balance, which the coin offer raises at once.
    GameObject& coins = Ui(rt, "StoreCoinCount", card, {232, -218}, {196, 70});
    Face(coins, Style(0x0A3446, 0x06283A, 0x041A26, 35, 3, false));
    Picture(rt, "StoreCoinIcon", coins, {-62, 0}, {56, 56}, "art/ui/coin.svg");
    // The label starts empty and carries its own CoinCounter, like the balance in the top bar that
    // AddHomeHub builds, so neither needs a link to the other.
    Label(rt, "StoreCoins", coins, {26, 0}, {120, 56}, "", 36, engine::Text::Font::Title, Palette::kCoin)
        .gameObject()
        .AddComponent<CoinCounter>();

    const std::string watch = set.Text("watch");
    OfferCard(rt, card, "WatchVideoFor50", -290, "art/ui/coin.svg", set.Text("offerCoins"), watch,
              Bind(m, &HomeManager::WatchVideoFor50));
    OfferCard(rt, card, "WatchVideoForUnlockTank", 0, "art/ui/home.svg", set.Text("offerSlot"), watch,
              Bind(m, &HomeManager::WatchVideoForUnlockTank));
    GameObject& food = OfferCard(rt, card, "WatchVideoForRefillFood", 290, "art/ui/food_bag.svg",
                                 set.Text("offerFood"), watch, Bind(m, &HomeManager::WatchVideoForRefillFood), true);
    // The same bag for coins, greyed with its price while the wallet is short.
    const int price = m ? m->FoodPrice : 0;
    GameObject& buy = PillButton(rt, "BuyFoodForCoins", food, {0, 142}, {210, 70}, "art/ui/coin.svg",
                                 std::to_string(price), GreenStyle(35), Bind(m, &HomeManager::BuyFoodForCoins));
    // The group sits on the button object that is handed over below as BuyFoodBtn, so the picture
    // and the price can be greyed together.
    buy.AddComponent<engine::CanvasGroup>();
    // How full the bag is now, between its picture and what the offer gives.
    Bar level = MakeBar(rt, "FoodLevelFill", food, {-22, -72}, {150, 18}, OrangeStyle(6));
    engine::Text& levelText = Label(rt, "FoodLevelText", food, {84, -72}, {70, 30}, "", 20, engine::Text::Font::Title,
                                    Palette::kCoin);
    // The box is only 70 wide, so the level has to stay on one line to keep clear of the bar and
    // the amount.
    levelText.wrap = false;

    // Asked before a video for a bag still more than half full.
    GameObject& ask = Backdrop(rt, "FoodAsk", panel, 0.35f);
    // Its parent is the store panel and not the canvas, and children are placed from their
    // parent's centre, so zero lays it squarely over the store. Being added after the offers, it
    // draws above them.
    ask.transform().SetLocalPosition({0, 0, 0});
    GameObject& askCard = Ui(rt, "FoodAskCard", ask, {0, 0}, {640, 250});
    Face(askCard, PanelStyle(34));
    Picture(rt, "FoodAskPicture", askCard, {-250, -40}, {80, 80}, "art/ui/food_bag.svg");
    // Left empty because the question depends on how full the bag is; the manager gets this label
    // together with the wording "foodStillFull".
    engine::Text& askText = Title(rt, "FoodAskText", askCard, {40, -62}, {500, 50}, "", 30);
    Label(rt, "FoodAskNote", askCard, {40, -14}, {500, 40}, set.Text("foodAskNote"), 23, engine::Text::Font::Body,
          Palette::kSoftText);
    PillButton(rt, "CancelFoodVideo", askCard, {-130, 72}, {220, 70}, "", set.Text("foodAskNo"), RoundStyle(35),
               Bind(m, &HomeManager::CancelFoodVideo));
    PillButton(rt, "ConfirmFoodVideo", askCard, {130, 72}, {220, 70}, "art/ui/video.svg", set.Text("watch"),
               OrangeStyle(35), Bind(m, &HomeManager::ConfirmFoodVideo));
    ask.SetActive(false);
    // These links are what the manager works with once the panel is up. A new changing part of the
    // store has to be added here too.
    if (HomeManager* h = m.get()) {
        h->BuyFoodBtn = buy;
        h->FoodLevelFill = *level.fill;
        h->FoodLevelText = levelText;
        h->FoodAsk = ask;
        h->FoodAskText = askText;
        h->foodStillFull = set.Text("foodStillFull");
    }
    panel.SetActive(false);
    return panel;
}

// ---- the message panels

GameObject& Message(engine::Runtime& rt, GameObject& canvas, const std::string& name, const std::string& picture,
                    const std::string& text, const std::string& note, const HomeHubSettings& set,
                    const Ref<HomeManager>& m) {
    // The names of all the parts come from `name`: "Refilled" gives "RefilledCard", "RefilledText"
    // and the button "CloseRefilled". Each message therefore needs a name of its own.
    GameObject& panel = Backdrop(rt, name, canvas, 0.3f);
    GameObject& card = Ui(rt, name + "Card", panel, {0, 150}, {720, note.empty() ? 150.0f : 200.0f});
    Face(card, Style(0x2FA866, 0x1B7A47, 0x0E4A2B, 40, 3));
    // With a note the first line moves up by 26 and its box spans -66 to 14; the note's box spans
    // 32 to 92, inside the taller card's lower edge at 100. Without one everything sits on the
    // middle of the smaller card.
    const float top = note.empty() ? 0 : -26;
    Picture(rt, name + "Picture", card, {-290, top}, {90, 90}, picture);
    Title(rt, name + "Text", card, {-20, top}, {430, 80}, text, 34).outline = true;
    if (!note.empty())
        Label(rt, name + "Note", card, {0, 62}, {580, 60}, note, 23).outline = true;
    // ClosePanel needs to be told which panel to close, so Bind does not fit here. The handler
    // holds the panel by reference and acts only if both it and the manager still exist.
    Ref<GameObject> self(panel);
    PillButton(rt, "Close" + name, card, {280, top}, {110, 70}, "", set.Text("ok"), OrangeStyle(35), [m, self] {
        if (HomeManager* h = m.get())
            if (GameObject* p = self.get()) h->ClosePanel(*p);
    });
    panel.SetActive(false);
    return panel;
}

}  // namespace

// Creates the manager and the buttons that stay on the screen. The caller passes the returned
// manager on to AddHubPanels, which fills in its panels; the two are separate calls so that other
// objects can be added between them in drawing order.
HomeManager& AddHomeHub(engine::Runtime& rt, GameObject& canvas, const HomeHubSettings& set) {
    engine::Runtime::BuildBatch batch(rt);
    HomeManager& manager = rt.CreateObject("HomeManager").AddComponent<HomeManager>();
    // Set before anything else uses the manager, as BuildStorePanel later prints this price on the
    // coin button.
    manager.FoodPrice = EconomySettings::Load().foodPrice;
    Ref<HomeManager> m(manager);

    // The balance in the top bar, left of the settings gear.
    GameObject& coins = Ui(rt, "HomeCoinCount", canvas, {1030, 58}, {196, 70});
    Anchor(coins, Edge::kTopRight);
    Face(coins, PanelStyle(35)).raycastTarget = false;
    Picture(rt, "HomeCoinIcon", coins, {-62, 0}, {56, 56}, "art/ui/coin.svg");
    Label(rt, "HomeCoins", coins, {26, 0}, {120, 56}, "", 36, engine::Text::Font::Title, Palette::kCoin)
        .gameObject()
        .AddComponent<CoinCounter>();

    // The right column, under the bar, with room under each button for a caption of two lines.
    GameObject& store = RoundButton(rt, "OpenStore", canvas, {1205, 200}, 96, "art/ui/video.svg",
                                    set.Text("storeButton"), OrangeStyle(48), Bind(m, &HomeManager::OpenStore));
    // The column steps by 135 with buttons 96 high, which leaves 39 for each caption. No handler
    // is passed yet, because it needs the SwitchScene that is added to this button further down.
    GameObject& facts = RoundButton(rt, "OpenFunFacts", canvas, {1205, 335}, 96, "art/ui/facts.svg",
                                    set.Text("funFactsButton"), RoundStyle(96), nullptr);
    Anchor(store, Edge::kTopRight);
    Anchor(facts, Edge::kTopRight);

    // The album, with a badge while a milestone waits to be claimed.
    GameObject& album = RoundButton(rt, "OpenAlbum", canvas, {1205, 470}, 96, "art/ui/album.svg",
                                    AlbumText("albumButton"), RoundStyle(96), nullptr);
    Anchor(album, Edge::kTopRight);
    // Centred up and to the right of the button's middle, the badge spans 15 to 53 across and so
    // sticks out 5 past the button's edge at 48. It takes no touches, so a tap on it still counts
    // for the album.
    GameObject& badge = Ui(rt, "AlbumBadge", album, {34, -34}, {38, 38});
    Face(badge, RedStyle(19)).raycastTarget = false;
    engine::Text& badgeCount = Label(rt, "AlbumBadgeCount", badge, {0, 0}, {38, 38}, "", 22, engine::Text::Font::Title);
    badgeCount.outline = true;
    badge.SetActive(false);
    // The component sits on the button, which stays shown, and not on the badge, which starts
    // hidden and is only switched on when there is something to count.
    album.AddComponentWith<AlbumBadge>([&](AlbumBadge& b) {
        b.Badge = badge;
        b.CountText = badgeCount;
        b.Goals = EconomySettings::Load().milestones;
    });
    Ref<SwitchScene> toAlbum(album.AddComponent<SwitchScene>());
    // The listener goes through a reference to the SwitchScene on the same button, so a press
    // after the button is gone changes no scene.
    album.GetComponent<engine::Button>()->AddListener([toAlbum] {
        if (SwitchScene* s = toAlbum.get()) s->LoadLevel(kAlbumScene);
    });
    Ref<SwitchScene> sw(facts.AddComponent<SwitchScene>());
    facts.GetComponent<engine::Button>()->AddListener([sw] {
        if (SwitchScene* s = sw.get()) s->LoadLevel(kFunFactsScene);
    });
    return manager;
}

// Fills in the manager's panels. The messages are created after the store and so draw over it when
// an offer pays out while it is open.
void AddHubPanels(engine::Runtime& rt, GameObject& canvas, const HomeHubSettings& set, HomeManager& manager) {
    engine::Runtime::BuildBatch batch(rt);
    Ref<HomeManager> m(manager);
    manager.StorePanel = BuildStorePanel(rt, canvas, set, m);
    // The store panel is already hidden at this point, but its cards exist. The name must match
    // the one OfferCard builds from "WatchVideoFor50"; if no such object is found, CoinsFrom
    // simply stays unset.
    if (GameObject* offer = rt.FindObject("WatchVideoFor50Card", true)) manager.CoinsFrom = *offer;
    manager.EarnedCoins = Message(rt, canvas, "EarnedCoins", "art/ui/coin.svg", set.Text("earnedCoins"), "", set, m);
    // Of the three messages only this one has a note, so it alone gets the taller card.
    manager.UnlockedTank = Message(rt, canvas, "UnlockedTank", "art/ui/home.svg", set.Text("unlockedTank"),
                                   set.Text("unlockedTankNote"), set, m);
    manager.Refilled = Message(rt, canvas, "Refilled", "art/ui/food_bag.svg", set.Text("refilled"), "", set, m);
}

// ---- the main guide

TankGuides& AddMainGuide(engine::Runtime& rt, GameObject& canvas, const HomeHubSettings& set) {
    engine::Runtime::BuildBatch batch(rt);
    GameObject& root = Ui(rt, "TankGuides", canvas, {640, 360}, {1280, 720});
    const int pages = static_cast<int>(set.guide.size());
    std::vector<Ref<GameObject>> guides;
    std::vector<Ref<engine::Text>> texts;
    std::vector<std::string> templates;
    // The three lists grow together, one entry per page, so the same index finds a page, its text
    // label and its template. A page skipped here would have to be skipped in all of them.
    for (int i = 0; i < pages; ++i) {
        const HomeHubSettings::Page& p = set.guide[i];
        const std::string name = "GuidePage" + std::to_string(i);
        GameObject& page = Backdrop(rt, name, root, 0.5f);
        // The page is a child of the guide's root, which is centred on the canvas, so zero puts it
        // in the middle.
        page.transform().SetLocalPosition({0, 0, 0});
        GameObject& card = Ui(rt, name + "Card", page, {0, -10}, {760, 420});
        Face(card, PanelStyle(36));
        if (!p.picture.empty()) Picture(rt, name + "Picture", card, {-290, -120}, {110, 110}, p.picture);
        Title(rt, name + "Title", card, {60, -130}, {560, 64}, p.title, 38);
        // Filled in as the page shows, with the game's numbers of that moment.
        texts.emplace_back(Label(rt, name + "Text", card, {0, 20}, {660, 180}, p.text, 27));
        // The label's text is replaced when the page shows, so the untouched wording is kept here
        // to fill in afresh each time.
        templates.push_back(p.text);
        Label(rt, name + "Number", card, {0, 160}, {200, 36}, std::to_string(i + 1) + " / " + std::to_string(pages),
              22, engine::Text::Font::Title, Palette::kSoftText);
        page.SetActive(false);
        guides.emplace_back(page);
    }
    // The component is created before its two buttons because their handlers refer to it; the
    // buttons are then linked back to it at the end of the function.
    auto& guide = root.AddComponentWith<TankGuides>([&](TankGuides& g) {
        g.Guides = guides;
        g.PageTexts = texts;
        g.PageTemplates = templates;
        g.NextText = "<b>" + set.Text("next") + "</b>";
        g.StartText = "<b>" + set.Text("start") + "</b>";
    });
    Ref<TankGuides> self(guide);
    // The two buttons belong to the root and not to a page, and are added after the pages. One
    // pair thus serves the whole guide and stays above whichever page is showing.
    GameObject& skip = PillButton(rt, "GuideSkip", root, {-230, 150}, {170, 64}, "", set.Text("skip"),
                                  RoundStyle(64), [self] {
                                      if (TankGuides* g = self.get()) g->ClickSkip();
                                  });
    GameObject& next = PillButton(rt, "GuideNext", root, {230, 150}, {190, 64}, "", set.Text("next"),
                                  GreenStyle(32), [self] {
                                      if (TankGuides* g = self.get()) g->ClickNext();
                                  });
    // Half of the button's height of 64, which rounds its ends fully, like those of the next
    // button with its radius of 32.
    skip.GetComponent<engine::Image>()->shape.cornerRadius = 32;
    // PillButton has to name its label after the button with "Label" added, or this lookup finds
    // nothing. The guide needs the label to swap the "next" wording for the "start" one.
    guide.NextLabel = next.FindChild("GuideNextLabel")->GetComponent<engine::Text>();
    // Pages and buttons all start hidden, so building the guide shows nothing; whoever starts it
    // has to switch them on.
    skip.SetActive(false);
    next.SetActive(false);
    guide.SkipBtn = skip;
    guide.NextBtn = next;
    return guide;
}

}  // namespace scenes

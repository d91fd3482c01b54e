// The album screen: texts · item pages · the milestones page · the detail card · assembling.
#include "scenes/AlbumScene.h"

#include "engine/texts.h"

#include <memory>

#include "aquarium/Catalogue.h"
#include "core/CoinCounter.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "home/Album.h"
#include "home/FunFacts.h"
#include "scenes/EconomySettings.h"
#include "scenes/SettingsFile.h"
#include "scenes/UiKit.h"
#include "shell/GameSound.h"
#include "shell/SwitchScene.h"
#include "tank_screen/GridLayout.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace scenes {

using namespace kit;

// ---- texts

namespace {

// Read again whenever the language spoken changes.
const TextList& FileTexts() {
    // One list is shared by all lookups and cleared when the language changes, so a reference into
    // it must not be kept. AlbumText hands out copies.
    static TextList texts;
    static std::string readIn;
    const engine::Runtime* rt = engine::Runtime::Current();
    // Without a running runtime the texts are read as English. As `readIn` starts empty, that also
    // makes the first call read the file.
    const std::string language = rt ? rt->texts().language() : "en";
    if (readIn != language) {
        texts.clear();
        const std::string file = engine::SpriteLibrary::ContentDir() + "/album.json";
        if (auto doc = ReadSettingsObject(file, "the album uses its default texts")) ReadTexts(file, *doc, texts);
        // Set even when the file could not be read. Otherwise every single lookup would open the
        // file again and repeat the failure; this way the list stays empty until the language
        // changes.
        readIn = language;
    }
    return texts;
}

}  // namespace

std::string AlbumText(const std::string& key) { return FindText(FileTexts(), key, "album.json"); }

// ---- item pages

namespace {

// The view has to be wide enough for a full row of either grid: six cards of 178 with five gaps of
// 8 take 1108 of the 1140, and a milestone row takes 1090. Check this sum when changing a cell
// size or the number of columns.
constexpr float kViewWidth = 1140, kViewHeight = 440;
const Vec2 kCell{178, 206};
const Vec2 kRow{1090, 86};

// Makes the grid that holds one page's cards. Its pivot is the middle of the top edge, so a page
// with many rows grows downwards from the top of the view. The minimum height keeps a page with
// few cards as tall as the view.
GameObject& PageContent(engine::Runtime& rt, GameObject& view, const std::string& name, int columns, Vec2 cell) {
    GameObject& content = Ui(rt, name, view, {0, 0}, {kViewWidth, kViewHeight}, {0.5f, 0});
    auto& grid = content.AddComponent<GridLayout>();
    grid.columns = columns;
    grid.cellSize = cell;
    grid.spacing = {8, 10};
    grid.padding = 8;
    grid.minHeight = kViewHeight;
    return content;
}

// Builds the card of item `k` on `page` and leaves references to its changeable parts in `item`.
// The name and the note stay empty here, because what they say depends on the state of the album.
// `page` and `k` have to be the item's place in album.Items, since the tap handler passes on those
// two numbers and not the item.
void ItemCard(engine::Runtime& rt, GameObject& content, int page, int k, Album::Item& item, const Ref<Album>& album) {
    const std::string name = "AlbumItem" + std::to_string(page) + "_" + std::to_string(k);
    GameObject& card = Ui(rt, name, content, {0, 0}, kCell);
    Face(card, CardStyle(20));
    Clickable(card, [album, page, k] {
        if (Album* a = album.get()) a->TapItem(page, k);
    });
    engine::Image& pic = Picture(rt, name + "Picture", card, {0, -36}, {150, 104}, "");
    // The catalogue entry already carries its sprite, so the picture is created with an empty path
    // and given the sprite directly. With the aspect kept, wide and tall items both fit the 150 by
    // 104 box undistorted.
    pic.sprite = item.picture;
    pic.preserveAspect = true;
    item.Picture = pic;
    engine::Text& label = Title(rt, name + "Name", card, {0, 42}, {170, 34}, "", 22);
    label.wrap = false;
    item.NameText = label;
    GameObject& coin = Ui(rt, name + "Coin", card, {-40, 76}, {26, 26});
    auto& coinImg = coin.AddComponent<engine::Image>();
    coinImg.sprite = engine::SpriteLibrary::Load("art/ui/coin.svg");
    coinImg.raycastTarget = false;
    item.PriceCoin = coin;
    engine::Text& note = Label(rt, name + "Note", card, {0, 76}, {170, 28}, "", 18, engine::Text::Font::Body,
                               Palette::kCoin);
    note.wrap = false;
    item.NoteText = note;
}

// Builds one milestone row. The goal's title and reward are written once, as they do not change,
// while the progress text is left empty and handed to the row for later updates.
void MilestoneRow(engine::Runtime& rt, GameObject& content, int r, Album::Row& row, const Ref<Album>& album) {
    const std::string name = "Milestone" + std::to_string(r);
    GameObject& card = Ui(rt, name, content, {0, 0}, kRow);
    Face(card, CardStyle(22));
    Picture(rt, name + "Icon", card, {-500, 0}, {54, 54}, "art/ui/star.svg");
    Label(rt, name + "Title", card, {-240, 0}, {420, 44}, "<b>" + row.goal.title + "</b>", 26,
          engine::Text::Font::Title, Palette::kText, engine::Text::Align::Left);
    row.ProgressText = Label(rt, name + "Progress", card, {90, 0}, {240, 40}, "", 24, engine::Text::Font::Body,
                             Palette::kSoftText);
    Picture(rt, name + "RewardCoin", card, {250, 0}, {40, 40}, "art/ui/coin.svg");
    Label(rt, name + "Reward", card, {322, 0}, {80, 40}, std::to_string(row.goal.reward), 26, engine::Text::Font::Title,
          Palette::kCoin, engine::Text::Align::Left);
    // The claim button and the "claimed" label below share the same spot at x = 455. The row keeps
    // both, so that one can be shown in place of the other; with both visible they would overlap.
    row.ClaimBtn = PillButton(rt, "ClaimMilestone" + std::to_string(r), card, {455, 0}, {150, 62}, "",
                              AlbumText("claim"), GreenStyle(31), [album, r] {
                                  if (Album* a = album.get()) a->ClaimMilestone(r);
                              });
    engine::Text& done = Label(rt, name + "Claimed", card, {455, 0}, {150, 44}, "<b>" + AlbumText("claimed") + "</b>",
                               22, engine::Text::Font::Title, Palette::kSoftText);
    row.ClaimedMark = done.gameObject();
}

// ---- the detail card

void DetailCard(engine::Runtime& rt, GameObject& canvas, Album& album, const Ref<Album>& ref) {
    // The dimmed backdrop is itself clickable, so a tap beside the card closes the detail just as
    // the close button does.
    GameObject& panel = Backdrop(rt, "AlbumDetail", canvas, 0.5f);
    Clickable(panel, [ref] {
        if (Album* a = ref.get()) a->CloseDetail();
    });
    GameObject& card = Ui(rt, "AlbumDetailCard", panel, {0, 10}, {860, 440});
    Face(card, PanelStyle(36));
    // The album keeps the picture, name, date and text parts and can refill them, so one card
    // serves every item instead of one being built per item.
    album.DetailPicture = Picture(rt, "AlbumDetailPicture", card, {-250, -20}, {300, 220}, "");
    album.DetailPicture->preserveAspect = true;
    album.DetailName = Title(rt, "AlbumDetailName", card, {150, -170}, {500, 56}, "", 36);
    album.DetailName->color = Palette::kCoin;
    album.DetailDate = Label(rt, "AlbumDetailDate", card, {150, -128}, {500, 30}, "", 21, engine::Text::Font::Body,
                             Palette::kSoftText);
    engine::Text& text = Label(rt, "AlbumDetailText", card, {150, 18}, {500, 250}, "", 22, engine::Text::Font::Body,
                               Palette::kText, engine::Text::Align::Left);
    album.DetailText = text;
    PillButton(rt, "CloseAlbumDetail", card, {300, 178}, {150, 62}, "", AlbumText("close"), OrangeStyle(31), [ref] {
        // The button plays its click here, whereas the handler of the backdrop calls CloseDetail
        // alone.
        GameSound::Click();
        if (Album* a = ref.get()) a->CloseDetail();
    });
    album.Detail = panel;
}

}  // namespace

// ---- assembling the scene

void BuildAlbumScene(engine::Runtime& rt) {
    // The order below matters: the Album component must exist before any button, as their handlers
    // capture a reference to it, and the item lists must be filled before the cards are made from
    // them. The grids are arranged after that, when their cells exist.
    engine::Runtime::BuildBatch batch(rt);
    const Catalogue cat = Catalogue::LoadContent();
    const std::vector<FishData> facts = FishData::Load();
    const EconomySettings economy = EconomySettings::Load();

    GameObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    WaterBackdrop(rt, canvas);

    engine::Text& title = Title(rt, "AlbumTitle", canvas, {640, 52}, {500, 70}, AlbumText("title"), 46);
    title.outline = true;
    Anchor(title.gameObject(), Edge::kTop);

    GameObject& coins = Ui(rt, "AlbumCoinCount", canvas, {1120, 58}, {196, 70});
    Anchor(coins, Edge::kTopRight);
    Face(coins, PanelStyle(35)).raycastTarget = false;
    Picture(rt, "AlbumCoinIcon", coins, {-62, 0}, {56, 56}, "art/ui/coin.svg");
    // The counter sits on the same object as the text, which is left empty here for it to fill.
    Label(rt, "AlbumCoins", coins, {26, 0}, {120, 56}, "", 36, engine::Text::Font::Title, Palette::kCoin)
        .gameObject()
        .AddComponent<CoinCounter>();

    GameObject& root = rt.CreateObject("Album");
    Album& album = root.AddComponent<Album>();
    root.AddComponent<SwitchScene>();
    // The handlers below capture this reference instead of a pointer and test it at each tap, so a
    // tap that arrives after the album is gone has no effect.
    Ref<Album> ref(album);
    Album::Texts& t = album.texts;
    // The order must follow the page numbers of Album, as must contentNames further down. If
    // kPages grows, both need a new entry: an element without one is a null pointer, which cannot
    // be turned into a string.
    const char* pageKeys[Album::kPages] = {"fish", "plants", "decorations", "sands", "milestones"};
    for (int p = 0; p < Album::kPages; ++p) t.pageNames[p] = AlbumText(pageKeys[p]);
    t.unknownName = AlbumText("unknown");
    t.kept = AlbumText("kept");
    t.keptNone = AlbumText("keptNone");
    t.shopUnlock = AlbumText("shopUnlock");
    t.freeUnlock = AlbumText("freeUnlock");
    t.sandUnlock = AlbumText("sandUnlock");
    t.sandFree = AlbumText("sandFree");
    t.sandFound = AlbumText("sandFound");
    t.ownedNote = AlbumText("ownedNote");
    t.firstKept = AlbumText("firstKept");

    // The tabs, and the progress line of the page shown.
    for (int p = 0; p < Album::kPages; ++p) {
        // The tabs are spread around x = 650 in steps of 200, so page 0 lies at 250, page 2 at 650
        // and page 4 at 1050. With a width of 190 this leaves 10 between neighbours.
        GameObject& tab = PillButton(rt, "AlbumTab" + std::to_string(p), canvas, {650 + (p - 2) * 200.0f, 134},
                                     {190, 62}, "", t.pageNames[p], RoundStyle(62), [ref, p] {
                                         if (Album* a = ref.get()) a->ShowPage(p);
                                     });
        // Half the tab's height of 62, which gives the wide button fully rounded ends.
        tab.GetComponent<engine::Image>()->shape.cornerRadius = 31;
        album.Tabs[p] = tab;
    }
    album.LookOfTab = [](GameObject& tab, bool shown) {
        // Assigning the shape replaces all of it, the corner radius included. That is why the
        // radius is set again on the next line; without it a tab would change its outline when
        // another page is chosen.
        if (auto* img = tab.GetComponent<engine::Image>()) img->shape = shown ? OrangeStyle(31) : RoundStyle(62);
        if (auto* img = tab.GetComponent<engine::Image>()) img->shape.cornerRadius = 31;
    };
    engine::Text& progress = Title(rt, "AlbumProgress", canvas, {640, 196}, {600, 44}, "", 30);
    progress.color = Palette::kCoin;
    progress.outline = true;
    album.ProgressLine = progress;

    // The pages share one scroll view inside one card.
    GameObject& card = Ui(rt, "AlbumCard", canvas, {640, 460}, {kViewWidth + 40, kViewHeight + 40});
    Face(card, PanelStyle(36));
    // The card is 40 larger than the view in both directions. Placing the view's top edge at -220,
    // where the card's own lies at -240, leaves an even margin of 20 above and below.
    GameObject& view = Ui(rt, "AlbumView", card, {0, -kViewHeight / 2}, {kViewWidth, kViewHeight}, {0.5f, 0});
    Face(view, Tinted(Color{0, 0, 0, 0}, 0));  // catches the drags between cards
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    album.scroll = scroll;

    const char* contentNames[Album::kPages] = {"AlbumFish", "AlbumPlants", "AlbumDecorations", "AlbumSands",
                                               "AlbumMilestones"};
    // Runs over the item pages alone. It relies on the sands being the last of them, with the
    // milestones page built separately after the loop.
    for (int p = 0; p <= Album::kSands; ++p) {
        GameObject& content = PageContent(rt, view, contentNames[p], 6, kCell);
        album.PageContent[p] = content;
        auto& items = album.Items[p];
        if (p == Album::kFish)
            for (size_t i = 0; i < cat.fishes.size(); ++i) {
                // The catalogue index goes into the item next to its kind, and the two together
                // tell which thing it is. The list must therefore follow the catalogue's order.
                Album::Item it{Discoveries::Kind::Fish, static_cast<int>(i), cat.fishes[i].Fishname,
                               cat.fishes[i].Price, cat.fishes[i].FishSpr};
                // Facts are matched by the exact name. A fish without an entry keeps its default
                // facts, and with two entries of the same name the later one wins.
                for (const FishData& d : facts)
                    if (d.Name == it.name) it.facts = d.FishInfo;
                items.push_back(std::move(it));
            }
        if (p == Album::kPlants)
            for (size_t i = 0; i < cat.plants.size(); ++i)
                items.push_back({Discoveries::Kind::Plant, static_cast<int>(i), cat.plants[i].Plantname,
                                 cat.plants[i].Price, cat.plants[i].PlantSpr});
        if (p == Album::kDecorations)
            for (size_t i = 0; i < cat.access.size(); ++i)
                items.push_back({Discoveries::Kind::Access, static_cast<int>(i), cat.access[i].AccessoriesName,
                                 cat.access[i].Price, cat.access[i].AccessSpr});
        if (p == Album::kSands)
            for (size_t i = 0; i < cat.sands.size(); ++i) {
                // Sands 0, 1 and 4 come with every tank; the others cost a video.
                const bool free = i == 0 || i == 1 || i == 4;
                // The price is a mark here and not a number of coins: 0 for a free sand, 1 for one
                // that has to be unlocked. Names count from 1, so index 2 becomes sand 3 with
                // price 1, and index 4 becomes sand 5 with price 0.
                items.push_back({Discoveries::Kind::Sand, static_cast<int>(i),
                                 AlbumText("sand") + " " + std::to_string(i + 1), free ? 0 : 1, cat.sands[i]});
            }
        // The cards are made once the list is complete, so `k` is the item's final position, the
        // one its tap handler reports.
        for (size_t k = 0; k < items.size(); ++k) ItemCard(rt, content, p, static_cast<int>(k), items[k], ref);
    }
    // The milestones use the same grid with a single column, which turns the cells into full-width
    // rows.
    GameObject& rows = PageContent(rt, view, contentNames[Album::kMilestones], 1, kRow);
    album.PageContent[Album::kMilestones] = rows;
    for (const Milestones::Goal& g : economy.milestones) album.Rows.push_back({g});
    for (size_t r = 0; r < album.Rows.size(); ++r) MilestoneRow(rt, rows, static_cast<int>(r), album.Rows[r], ref);
    // The cards and rows were all created at {0, 0}; this moves them to their cells. It has to run
    // after the last one is added, and it covers every page, not just the one shown first.
    for (int p = 0; p < Album::kPages; ++p)
        if (GameObject* c = album.PageContent[p].get())
            if (auto* grid = c->GetComponent<GridLayout>()) grid->Arrange();
    ScrollCueFor(rt, card, scroll, {0, 0}, {kViewWidth, kViewHeight}, Color::Hex(0x0C4257));

    GameObject& back = RoundButton(rt, "AlbumBack", canvas, {70, 62}, 84, "art/ui/back.svg", AlbumText("back"),
                                   RoundStyle(84), [ref] {
                                       if (Album* a = ref.get()) a->Back();
                                   });
    Anchor(back, Edge::kTopLeft);
    DetailCard(rt, canvas, album, ref);
    AddCelebration(rt);  // the coins of a claim fly to the balance
}

}  // namespace scenes

/*
 * Draws the album from the store and handles its taps and claims. Start and the tabs go through
 * ShowPage, which switches the page's content and then calls Refresh; Update calls Refresh again
 * once a second. What is found or claimed is asked of Discoveries and Milestones at each redraw,
 * not remembered here. Item pages come from Items, indexed by page up to kSands, while the
 * milestones page comes from Rows. ClaimMilestone changes the store first and then redraws.
 */
#include "home/Album.h"

#include <algorithm>

#include "core/CoinCounter.h"
#include "core/ContentText.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/texts.h"
#include "home/FunFacts.h"
#include "shell/Celebration.h"
#include "shell/GameSound.h"
#include "shell/SwitchScene.h"

namespace {
const engine::Color kSilhouette{0.0f, 0.02f, 0.05f, 0.82f};
constexpr double kRefreshSeconds = 1.0;  // the oldest fish ages, a streak turns while it is open
}  // namespace

void Album::Start() {
    // Must come before ShowPage, whose Refresh already asks which items are found.
    Discoveries::ReadOldStoreOnce(runtime().prefs(), runtime().wallClock().NowTicks());
    if (engine::GameObject* d = Detail.get()) d->SetActive(false);
    ShowPage(page_);
}

void Album::Update() {
    const double now = runtime().time.unscaledTime;
    // A negative refreshedAt_ means nothing has been drawn yet. Refresh sets the time itself, so a
    // redraw after a tab change or a claim also puts off the next one.
    if (refreshedAt_ >= 0 && now - refreshedAt_ < kRefreshSeconds) return;
    Refresh();
}

std::vector<int> Album::FishKept(const engine::Prefs& p, int species) {
    std::vector<int> kept(static_cast<size_t>(std::max(species, 0)), 0);
    // The stored counts are capped by the number of keys, since a store of 40 keys cannot hold 41
    // fish. A damaged count therefore cannot make the loops run on, and a negative one runs none.
    const int64_t tanks = std::min<int64_t>(p.GetInt(Keys::kTankCount, 0), static_cast<int64_t>(p.KeyCount()));
    for (int t = 0; t < tanks; ++t) {
        const std::string tank = p.GetString(Keys::TankNames(t), Keys::kDefaultTankName);
        const int64_t n = std::min<int64_t>(p.GetInt(Keys::FishCount(tank), 0), static_cast<int64_t>(p.KeyCount()));
        for (int i = 0; i < n; ++i) {
            const std::string key = Keys::FishId(tank, i);
            // A missing or wrongly typed entry is skipped, and an id outside the catalogue is not
            // used as an index.
            if (p.TypeOf(key) != engine::Prefs::Type::Int) continue;
            const int id = p.GetInt(key, -1);
            if (id >= 0 && id < species) ++kept[static_cast<size_t>(id)];
        }
    }
    return kept;
}

void Album::ShowPage(int page) {
    if (page < 0 || page >= kPages) return;
    // Start shows the page that is already current, so opening the album makes no page sound.
    if (page != page_)
        if (GameSound* s = GameSound::instance.get()) s->PlayCue(GameSound::Cue::PageTurn);
    page_ = page;
    for (int p = 0; p < kPages; ++p) {
        if (engine::GameObject* c = PageContent[p].get()) c->SetActive(p == page);
        if (engine::GameObject* t = Tabs[p].get(); t && LookOfTab) LookOfTab(*t, p == page);
    }
    // One scroll view serves all pages: it is handed the new page's content and put back to the
    // top.
    if (engine::ScrollRect* s = scroll.get()) {
        s->content = PageContent[page];
        s->SetVerticalNormalizedPosition(1);
    }
    CloseDetail();
    Refresh();
}

std::string Album::ProgressOf(int page) const {
    // Milestones have no entry in Items, so this case must return before the array is indexed.
    if (page == kMilestones) {
        int claimed = 0;
        for (const Row& r : Rows) claimed += Milestones::Claimed(runtime().prefs(), r.goal) ? 1 : 0;
        return texts.pageNames[page] + " " + std::to_string(claimed) + " / " + std::to_string(Rows.size());
    }
    const auto& items = Items[page];
    int found = 0;
    for (const Item& i : items) found += Discoveries::Found(runtime().prefs(), i.kind, i.id) ? 1 : 0;
    return texts.pageNames[page] + " " + std::to_string(found) + " / " + std::to_string(items.size());
}

void Album::DrawItem(Item& item, int kept) {
    const bool found = Discoveries::Found(runtime().prefs(), item.kind, item.id);
    if (engine::Image* pic = item.Picture.get()) pic->color = found ? engine::Color{1, 1, 1, 1} : kSilhouette;
    if (engine::Text* t = item.NameText.get()) t->text = found ? item.name : texts.unknownName;
    // Sands show no price on their card even when they have one; their unlock text appears on a
    // tap.
    const bool priced = !found && item.price > 0 && item.kind != Discoveries::Kind::Sand;
    if (engine::GameObject* c = item.PriceCoin.get()) c->SetActive(priced);
    if (engine::Text* t = item.NoteText.get()) {
        if (!found) t->text = priced ? std::to_string(item.price) : "";
        else if (item.kind == Discoveries::Kind::Fish)
            t->text = kept > 0 ? std::to_string(kept) + " " + texts.kept : texts.keptNone;
        else t->text.clear();
    }
}

void Album::Refresh() {
    refreshedAt_ = runtime().time.unscaledTime;
    const engine::Prefs& p = runtime().prefs();
    // The tanks are counted once per redraw, not once per card. The list has one place per fish
    // card, and an id beyond it is shown as none kept.
    const std::vector<int> kept = FishKept(p, static_cast<int>(Items[kFish].size()));
    for (int page = 0; page <= kSands; ++page)
        for (Item& item : Items[page])
            DrawItem(item, page == kFish && item.id < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(item.id)] : 0);
    const int64_t now = runtime().wallClock().NowTicks();
    for (Row& r : Rows) {
        const bool claimed = Milestones::Claimed(p, r.goal);
        if (engine::Text* t = r.ProgressText.get()) t->text = Milestones::ProgressText(p, r.goal, now);
        // The button shows only between reaching a goal and claiming it; afterwards the mark takes
        // its place.
        if (engine::GameObject* b = r.ClaimBtn.get()) b->SetActive(!claimed && Milestones::Ready(p, r.goal, now));
        if (engine::GameObject* m = r.ClaimedMark.get()) m->SetActive(claimed);
    }
    if (engine::Text* t = ProgressLine.get()) t->text = ProgressOf(page_);
}

void Album::TapItem(int page, int index) {
    // Items ends at kSands, so the milestones page is refused here along with bad indexes.
    if (page < 0 || page > kSands || index < 0 || index >= static_cast<int>(Items[page].size())) return;
    GameSound::Click();
    const Item& item = Items[page][static_cast<size_t>(index)];
    const bool found = Discoveries::Found(runtime().prefs(), item.kind, item.id);
    std::string text;
    if (item.kind == Discoveries::Kind::Sand)
        text = found ? texts.sandFound : item.price > 0 ? texts.sandUnlock : texts.sandFree;
    else if (!found)
        text = item.price > 0 ? texts.shopUnlock : texts.freeUnlock;
    else
        text = item.facts.empty() ? texts.ownedNote : FunFacts::FactsText(item.facts);
    if (engine::Image* pic = DetailPicture.get()) {
        pic->sprite = item.picture;
        pic->color = found ? engine::Color{1, 1, 1, 1} : kSilhouette;
    }
    // An item not yet found keeps its name hidden, but its price, if it has one, follows the
    // placeholder after a middle dot.
    if (engine::Text* t = DetailName.get())
        t->text = found ? item.name : item.price > 0 ? texts.unknownName + "  \xC2\xB7  " + std::to_string(item.price)
                                                     : texts.unknownName;
    if (engine::Text* t = DetailDate.get()) t->text = found ? FirstKeptText(item) : "";
    if (engine::Text* t = DetailText.get()) t->text = text;
    if (engine::GameObject* d = Detail.get()) d->SetActive(true);
}

std::string Album::FirstKeptText(const Item& item) const {
    const auto ticks = Discoveries::FirstOwned(runtime().prefs(), item.kind, item.id);
    // Without a recorded day the line stays empty, even for an item that counts as found.
    if (!ticks) return "";
    return engine::Fill(texts.firstKept, {{"date", content::Date(engine::TickStamp::ToDateTime(*ticks))}});
}

void Album::CloseDetail() {
    if (engine::GameObject* d = Detail.get()) d->SetActive(false);
}

bool Album::ClaimMilestone(int row) {
    if (row < 0 || row >= static_cast<int>(Rows.size())) return false;
    Row& r = Rows[static_cast<size_t>(row)];
    // Read before the claim pays, because the celebration is given both the old and the new
    // balance.
    const int before = CoinCounter::Balance(runtime());
    if (!Milestones::Claim(runtime(), r.goal)) return false;
    if (GameSound* s = GameSound::instance.get()) s->PlayCue(GameSound::Cue::Milestone);
    CoinCounter::RefreshAll(runtime());
    // Where the coins start when the row has no button or the button has no rect; otherwise it is
    // the middle of the button.
    engine::Vec2 from{640, 360};
    if (engine::GameObject* b = r.ClaimBtn.get())
        if (auto* rect = b->GetComponent<engine::UIRect>()) {
            const engine::Rect2 box = rect->ScreenRect();
            from = (box.min + box.max) * 0.5f;
        }
    Celebration::Coins(runtime(), from, before, CoinCounter::Balance(runtime()));
    Refresh();
    return true;
}

void Album::Back() {
    GameSound::Click();
    // A SwitchScene on this object handles the change if there is one; otherwise the scene is
    // loaded directly.
    if (auto* sw = gameObject().GetComponent<SwitchScene>()) sw->LoadLevel("Home");
    else runtime().LoadScene("Home");
}

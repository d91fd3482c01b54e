#pragma once
// The album: every fish, plant, decoration and sand of the catalogue in order, a page each, and a
// page of milestones. What the player has ever owned shows in colour with its name (a fish also
// with how many the tanks hold now, and its fun facts when tapped); the rest as a dark
// silhouette with "?" and its price, and a tap says what unlocks it. An owned item's card, when
// tapped, also says the day it was first owned, in the player's language ("First kept on
// 2 January 2027"). Each item page has a
// progress line ("Fish 7 / 12"). The milestones page lists every goal with its progress and a
// Claim button once it is reached; a claim pays once (Milestones::Claim) and every coin display
// shows the new balance at once.
//
// Discoveries are read from the store (core/Discoveries.h); the scene builder fills the entries
// and widgets. Scrolling is the page's scroll view's (drag, and the mouse wheel).
#include <functional>
#include <string>
#include <vector>

#include "core/Discoveries.h"
#include "core/Milestones.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"

class Album : public engine::Component {
public:
    enum Page { kFish = 0, kPlants, kDecorations, kSands, kMilestones, kPages };

    // One catalogue item's card.
    struct Item {
        Discoveries::Kind kind = Discoveries::Kind::Fish;
        int id = 0;
        std::string name;
        int price = 0;
        engine::SpriteRef picture;
        std::vector<std::string> facts;  // fish only
        engine::Ref<engine::Image> Picture;
        engine::Ref<engine::Text> NameText, NoteText;
        engine::Ref<engine::GameObject> PriceCoin;  // beside the price of an undiscovered item
    };
    // One milestone's row.
    struct Row {
        Milestones::Goal goal;
        engine::Ref<engine::Text> ProgressText;
        engine::Ref<engine::GameObject> ClaimBtn, ClaimedMark;
    };
    // The texts the album shows (content/album.json).
    struct Texts {
        std::string pageNames[kPages];
        std::string unknownName, kept, keptNone, shopUnlock, freeUnlock, sandUnlock, sandFree, sandFound, ownedNote,
            firstKept;
    };

    std::vector<Item> Items[kSands + 1];
    std::vector<Row> Rows;
    Texts texts;
    engine::Ref<engine::GameObject> PageContent[kPages];  // the scroll view's content of each page
    engine::Ref<engine::GameObject> Tabs[kPages];
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::Text> ProgressLine;
    // The card that opens on a tap: picture, name, and the facts or what unlocks it.
    engine::Ref<engine::GameObject> Detail;
    engine::Ref<engine::Image> DetailPicture;
    engine::Ref<engine::Text> DetailName, DetailDate, DetailText;
    // How a tab looks shown and not shown (set by the builder).
    std::function<void(engine::GameObject& tab, bool shown)> LookOfTab;

    void Start() override;
    void Update() override;

    void ShowPage(int page);
    int ShownPage() const { return page_; }
    // Rereads the store and redraws every card, row and the progress line.
    void Refresh();
    void TapItem(int page, int index);
    void CloseDetail();
    // Pays milestone `row` (once) and redraws; false when it is not ready or already paid.
    bool ClaimMilestone(int row);
    void Back();

    // "First kept on 2 January 2027" for a discovered item; "" when the store has no such day.
    std::string FirstKeptText(const Item& item) const;
    // "Fish 7 / 12"
    std::string ProgressOf(int page) const;
    // How many fish of each species the tanks hold now (by catalogue id).
    static std::vector<int> FishKept(const engine::Prefs& p, int species);

private:
    void DrawItem(Item& item, int kept);
    int page_ = kFish;
    double refreshedAt_ = -1;
};

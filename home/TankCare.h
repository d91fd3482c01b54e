#pragma once
// A tank entry's care line on the home screen: how many fish the tank holds, whether they are
// fed, hungry (and how long the player has) or dead, the dust when more than half the glass is
// covered, and the tank's thumbnail in place of the entry's default picture. Everything is read
// from the store (TankSummary), so the list shows what needs the player without opening a tank.
// Refreshed when the entry first runs and whenever Refresh is called; the care line, icon and
// dust are read again every second, so a home screen left open shows fish getting hungry and
// dying as the wall clock runs (the thumbnail, a file, only on Refresh).
#include <string>

#include "aquarium/TankSummary.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"

class TankCare : public engine::Component {
public:
    // The lines for relaxed care ({n} the hungry fish, {v} the very hungry ones among them).
    struct Words {
        Words();  // from content/home.json
        std::string hungryRelaxed, veryHungry, allVeryHungry;
    };
    TankSummary::Rules rules;
    Words words;
    engine::Ref<engine::Text> CareText;
    engine::Ref<engine::Image> CareIcon;
    engine::Ref<engine::Text> FishCountText;
    engine::Ref<engine::GameObject> DustBadge;
    engine::Ref<engine::Text> DustText;
    engine::Ref<engine::Image> Thumbnail;  // the entry's picture
    // The icons' shapes tell the state without colour: a circle with a tick, a triangle with an
    // exclamation mark, a square with a cross.
    engine::SpriteRef FedIcon, HungryIcon, DeadIcon;

    void Start() override;
    void Update() override;
    void Refresh();

    // The care line in plain words: "All fed", "2 hungry — feed within 3 h", "1 fish died",
    // "No fish yet"; with relaxed care on, "2 hungry", "2 hungry — 1 very hungry" or "2 very
    // hungry".
    static std::string CareLine(const TankSummary& s, const Words& words);
    static std::string CareLine(const TankSummary& s);

private:
    void ShowCare();

    double nextLook_ = 0;  // unscaled seconds
    engine::SpriteRef defaultPicture_;
    bool pictureKept_ = false;
};

#include "scenes/CareSetup.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "home/TankCare.h"
#include "home/TankList.h"
#include "scenes/AquariumScene.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace kit;

TankSummary::Rules CareRules() {
    TankSummary::Rules r;
    r.dustMs = DustDelayMs();
    // Only the count matters here: a fish's saved id is its place in the catalogue. A file
    // that cannot be read shows every fish as unknown, as the tank would.
    std::ifstream in(engine::SpriteLibrary::ContentDir() + "/fishes.json");
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_array()) r.knownFish = static_cast<int>(doc.size());
    return r;
}

void AddTankCare(engine::GameObject& root, const TankSummary::Rules& rules) {
    engine::Runtime& rt = root.runtime();
    auto* entry = root.GetComponent<TankList>();
    const Color badgeColor{0.02f, 0.13f, 0.18f, 0.72f};

    GameObject& count = Ui(rt, "FishCountBadge", root, {-78, 18}, {84, 28});
    Face(count, Tinted(badgeColor, 14)).raycastTarget = false;
    engine::Text& countText = Label(rt, "FishCountText", count, {0, 0}, {84, 28}, "", 19);

    GameObject& dust = Ui(rt, "DustBadge", root, {-62, -94}, {116, 28});
    Face(dust, Tinted(badgeColor, 14)).raycastTarget = false;
    engine::Text& dustText = Label(rt, "DustText", dust, {0, 0}, {116, 28}, "", 19, engine::Text::Font::Body,
                                   Palette::kCoin);
    dust.SetActive(false);

    engine::Image& icon = Picture(rt, "CareIcon", root, {-123, 103}, {24, 24}, "");
    engine::Text& line = Label(rt, "CareText", root, {15, 103}, {240, 30}, "", 18, engine::Text::Font::Body,
                               Palette::kSoftText, engine::Text::Align::Left);

    root.AddComponentWith<TankCare>([&](TankCare& c) {
        c.rules = rules;
        c.CareText = &line;
        c.CareIcon = &icon;
        c.FishCountText = &countText;
        c.DustBadge = &dust;
        c.DustText = &dustText;
        if (entry) c.Thumbnail = entry->TankImg;
        c.FedIcon = engine::SpriteLibrary::Load("art/ui/care_fed.svg");
        c.HungryIcon = engine::SpriteLibrary::Load("art/ui/care_hungry.svg");
        c.DeadIcon = engine::SpriteLibrary::Load("art/ui/care_dead.svg");
    });
}

}  // namespace scenes

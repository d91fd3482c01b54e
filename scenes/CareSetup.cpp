#include "scenes/CareSetup.h"

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/render.h"
#include "home/TankCare.h"
#include "home/TankList.h"
#include "shell/GameSound.h"
#include "tank_screen/FeedSoon.h"
#include "tank_screen/FishNameBubble.h"
#include "scenes/AquariumScene.h"
#include "scenes/SettingsFile.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace kit;

namespace {

const TextList& DefaultCareTexts() {
    static const TextList t{
        {"relaxedCare", "Relaxed care"},
        {"relaxedCareOffer", "Turn on relaxed care so fish never die?"},
        {"relaxedCareTurnOn", "Turn on"},
        {"relaxedCareIsOn", "Relaxed care is on: hungry fish wait for you."},
        {"hungry", "Hungry"},
        {"veryHungry", "Very hungry"},
        {"hungryRelaxed", "{n} hungry"},
        {"veryHungryLine", "{n} hungry \xE2\x80\x94 {v} very hungry"},
        {"allVeryHungryLine", "{v} very hungry"},
        {"hungryCount", "{n} of {total} fish are hungry"},
        {"hungryCountOne", "1 of {total} fish is hungry"},
        {"allFed", "All fish are fed"},
    };
    return t;
}

}  // namespace

TextList CareTexts() {
    TextList out;
    const std::string path = engine::SpriteLibrary::ContentDir() + "/care.json";
    if (auto doc = ReadSettingsObject(path, "the care texts are the English defaults")) ReadTexts(path, *doc, out);
    return out;
}

std::string CareText(const TextList& texts, const std::string& key) { return FindText(texts, DefaultCareTexts(), key); }

TankSummary::Rules CareRules() {
    TankSummary::Rules r;
    r.dustMs = DustDelayMs();
    // Only the count matters here: a fish's saved id is its place in the catalogue. A file
    // that cannot be read shows every fish as unknown, as the tank would.
    const engine::FileRead in = engine::ReadFile(engine::ContentFile("fishes.json"));
    nlohmann::json doc = nlohmann::json::parse(in.bytes, nullptr, false);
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
        const TextList texts = CareTexts();
        c.words.hungryRelaxed = CareText(texts, "hungryRelaxed");
        c.words.veryHungry = CareText(texts, "veryHungryLine");
        c.words.allVeryHungry = CareText(texts, "allVeryHungryLine");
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

void AddTankWarnings(engine::GameObject& canvas) {
    engine::Runtime& rt = canvas.runtime();

    // The banner: the look of the game's other short messages, in the middle below the bar.
    GameObject& banner = Ui(rt, "FeedSoonBanner", canvas, {640, 176}, {760, 70});
    Face(banner, Style(0x0F5E78, 0x0A3446, 0x05202B, 35, 3));
    Anchor(banner, Edge::kTop);
    Picture(rt, "FeedSoonIcon", banner, {-334, 0}, {46, 46}, "art/fish/hunger.svg");
    engine::Text& text = Label(rt, "FeedSoonText", banner, {6, 0}, {610, 60}, "", 26);
    text.wrap = false;
    Picture(rt, "FeedSoonClose", banner, {342, 0}, {30, 30}, "art/ui/close.svg").color = Color{1, 1, 1, 0.7f};
    auto& warn = rt.CreateObject("FeedSoon").AddComponentWith<FeedSoon>([&](FeedSoon& f) {
        f.Panel = banner;
        f.Message = text;
    });
    engine::Ref<FeedSoon> warnRef(warn);
    Clickable(banner, [warnRef] {
        if (GameSound* s = GameSound::instance.get()) s->PlayButtonClick();
        if (FeedSoon* f = warnRef.get()) f->Dismiss();
    });
    banner.SetActive(false);

    // The bubble: its position is the tip, the body above it; it never takes a touch.
    GameObject& bubble = Ui(rt, "FishBubble", canvas, {640, 360}, {2, 2});
    Anchor(bubble, Edge::kTopLeft);  // placed in screen points, from the camera
    auto& group = bubble.AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;
    GameObject& tip = Ui(rt, "FishBubbleTip", bubble, {0, -22}, {22, 22});
    Face(tip, BubbleStyle(3)).raycastTarget = false;
    tip.transform().SetLocalEulerAngles({0, 0, 45});
    GameObject& body = Ui(rt, "FishBubbleBody", bubble, {0, -60}, {260, 80});
    Face(body, BubbleStyle(26)).raycastTarget = false;
    engine::Text& name = Title(rt, "FishBubbleName", bubble, {0, -76}, {244, 36}, "", 26);
    name.color = Palette::kDarkText;
    name.wrap = false;
    engine::Text& state = Label(rt, "FishBubbleState", bubble, {0, -42}, {244, 30}, "", 21);
    state.color = Palette::kDarkText;
    state.wrap = false;
    bubble.SetActive(false);
    rt.CreateObject("FishNameBubble").AddComponentWith<FishNameBubble>([&](FishNameBubble& b) {
        b.Bubble = bubble;
        b.NameText = name;
        b.StateText = state;
        b.Body = body;
        b.Tip = tip;
        b.ClearOf = banner;
        b.bodySize = {260, 100};
        const TextList texts = CareTexts();
        b.words.hungry = CareText(texts, "hungry");
        b.words.veryHungry = CareText(texts, "veryHungry");
    });
}

}  // namespace scenes

/*
 * Puts the state of the fish in front of the player in two places: on the tank entries of the home
 * screen, and over the fish in the tank itself. Both builders work the same way: they create the
 * widgets first, then hand them to a component that fills, shows and hides them. The words come
 * from care.json, which is read again at each build, so nothing is cached between builds. The
 * rules for the entries are worked out separately and passed in, so one set can serve several
 * entries.
 */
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

TextList CareTexts() {
    TextList out;
    const std::string path = engine::SpriteLibrary::ContentDir() + "/care.json";
    // A file that cannot be used leaves the list empty, and each later lookup then ends at its
    // English default.
    if (auto doc = ReadSettingsObject(path, "the care texts are the English defaults")) ReadTexts(path, *doc, out);
    return out;
}

std::string CareText(const TextList& texts, const std::string& key) { return FindText(texts, key, "care.json"); }

TankSummary::Rules CareRules() {
    TankSummary::Rules r;
    // The same setting drives the dust in the tank, so the badge on the home screen and the
    // overlay there go by one delay.
    r.dustMs = DustDelayMs();
    // Only the count matters here: a fish's saved id is its place in the catalogue. A file
    // that cannot be read shows every fish as unknown, as the tank would.
    const engine::FileRead in = engine::ReadFile(engine::ContentFile("fishes.json"));
    // With exceptions turned off, broken or empty input gives a discarded value instead of a
    // throw. That value is not an array, so knownFish keeps the default set by Rules; a catalogue
    // of 12 entries makes it 12.
    nlohmann::json doc = nlohmann::json::parse(in.bytes, nullptr, false);
    if (doc.is_array()) r.knownFish = static_cast<int>(doc.size());
    return r;
}

void AddTankCare(engine::GameObject& root, const TankSummary::Rules& rules) {
    engine::Runtime& rt = root.runtime();
    // May be null when the root has no TankList; the care line is still built, and just the
    // thumbnail is left unset.
    auto* entry = root.GetComponent<TankList>();
    const Color badgeColor{0.02f, 0.13f, 0.18f, 0.72f};

    // Wide enough for "12 рыбок" with room either side; its left edge keeps to the picture's corner.
    GameObject& count = Ui(rt, "FishCountBadge", root, {-68, 18}, {104, 28});
    // The badge gives up touches so that a tap on it reaches the entry underneath.
    Face(count, Tinted(badgeColor, 14)).raycastTarget = false;
    engine::Text& countText = Label(rt, "FishCountText", count, {0, 0}, {94, 28}, "", 19);

    // Spans x -120 to -4 and y -108 to -80. Its left edge is the picture's, and its top sits 5
    // below the picture's top at -113.
    GameObject& dust = Ui(rt, "DustBadge", root, {-62, -94}, {116, 28});
    Face(dust, Tinted(badgeColor, 14)).raycastTarget = false;
    engine::Text& dustText = Label(rt, "DustText", dust, {0, 0}, {116, 28}, "", 19, engine::Text::Font::Body,
                                   Palette::kCoin);
    dust.SetActive(false);

    // The icon ends at x -111 and the text starts at -105. Together they run from -135 to 135,
    // which leaves 10 on either side of the 290 wide card. The icon starts without a picture;
    // TankCare gets three to choose from.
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

void AddTankWarnings(engine::GameObject& canvas, const FishBubbleTexts& texts) {
    engine::Runtime& rt = canvas.runtime();

    // The banner: the look of the game's other short messages, in the middle below the bar.
    GameObject& banner = Ui(rt, "FeedSoonBanner", canvas, {640, 176}, {760, 70});
    Face(banner, Style(0x0F5E78, 0x0A3446, 0x05202B, 35, 3));
    Anchor(banner, Edge::kTop);
    Picture(rt, "FeedSoonIcon", banner, {-334, 0}, {46, 46}, "art/fish/hunger.svg");
    engine::Text& text = Label(rt, "FeedSoonText", banner, {6, 0}, {610, 60}, "", 26);
    // One line only: the text box runs from x -299 to 311, between the icon ending at -311 and the
    // cross starting at 327.
    text.wrap = false;
    // The cross is just a picture. The whole banner takes the tap, so a touch anywhere on it
    // dismisses the message.
    Picture(rt, "FeedSoonClose", banner, {342, 0}, {30, 30}, "art/ui/close.svg").color = Color{1, 1, 1, 0.7f};
    // Lives on an object of its own, so that hiding the banner does not switch off the component
    // that has to show it again.
    auto& warn = rt.CreateObject("FeedSoon").AddComponentWith<FeedSoon>([&](FeedSoon& f) {
        f.Panel = banner;
        f.Message = text;
    });
    engine::Ref<FeedSoon> warnRef(warn);
    Clickable(banner, [warnRef] {
        GameSound::Click();
        if (FeedSoon* f = warnRef.get()) f->Dismiss();
    });
    banner.SetActive(false);

    // The bubble: its position is the tip, the body above it. Only its Name button takes a touch.
    GameObject& bubble = Ui(rt, "FishBubble", canvas, {640, 360}, {2, 2});
    Anchor(bubble, Edge::kTopLeft);  // placed in screen points, from the camera
    bubble.AddComponent<engine::CanvasGroup>();
    // A square turned by 45 degrees makes the pointer. Its half diagonal is about 15.6, so it
    // reaches from y -38 to -6, and the body, built after it and ending at -20, covers its upper
    // part.
    GameObject& tip = Ui(rt, "FishBubbleTip", bubble, {0, -22}, {22, 22});
    Face(tip, BubbleStyle(3)).raycastTarget = false;
    tip.transform().SetLocalEulerAngles({0, 0, 45});
    GameObject& body = Ui(rt, "FishBubbleBody", bubble, {0, -76}, {300, 112});
    Face(body, BubbleStyle(26)).raycastTarget = false;
    engine::Text& name = Title(rt, "FishBubbleName", bubble, {-34, -108}, {216, 36}, "", 26);
    name.color = Palette::kDarkText;
    name.wrap = false;
    engine::Text& age = Label(rt, "FishBubbleAge", bubble, {0, -79}, {284, 26}, "", 19);
    age.color = Palette::kDarkText;
    age.wrap = false;
    engine::Text& state = Label(rt, "FishBubbleState", bubble, {0, -50}, {284, 30}, "", 21);
    state.color = Palette::kDarkText;
    state.wrap = false;
    // Built without an action, because FishNameBubble needs the button in its set-up; the listener
    // is added below once that component exists.
    GameObject& nameBtn = PillButton(rt, "FishBubbleNameBtn", bubble, {104, -108}, {84, 40}, "", texts.nameButton,
                                     GreenStyle(20), nullptr);
    // No icon: the label has the whole pill, for the longer words of other languages.
    if (engine::Text* l = nameBtn.GetComponentInChildren<engine::Text>()) {
        l->GetComponent<engine::UIRect>()->size = {78, 40};
        l->transform().SetLocalPosition({0, 0, 0});
    }
    bubble.SetActive(false);
    auto& namer = rt.CreateObject("FishNameBubble").AddComponentWith<FishNameBubble>([&](FishNameBubble& b) {
        b.Bubble = bubble;
        b.NameText = name;
        b.StateText = state;
        b.AgeText = age;
        b.NameBtn = nameBtn;
        b.Body = body;
        b.Tip = tip;
        b.ClearOf = banner;
        // The height is 132 and not the body's 112, since it counts from the bubble's position:
        // the body's top edge is at 76 + 56 = 132 above it.
        b.bodySize = {300, 132};
        b.YoungText = texts.young;
        b.DaysOldText = texts.daysOld;
        b.GrownText = texts.grownUp;
        const TextList care = CareTexts();
        b.words.hungry = CareText(care, "hungry");
        b.words.veryHungry = CareText(care, "veryHungry");
    });
    engine::Ref<FishNameBubble> namerRef(namer);
    nameBtn.GetComponent<engine::Button>()->AddListener([namerRef] {
        if (FishNameBubble* b = namerRef.get()) b->NameTapped();
    });
}

}  // namespace scenes

/*
 * Turns a tank's stored state into the texts, icon and pictures of its list entry. Start runs
 * Refresh, which does ShowCare's work and then the thumbnail; Update repeats ShowCare alone.
 * ShowCare reads a new TankSummary each time and passes it to CareLine for the wording. Refresh
 * and ShowCare need a TankList on the same object, since it supplies the tank's name.
 */
#include "home/TankCare.h"

#include "core/ContentText.h"
#include "engine/texts.h"
#include <cmath>

#include "core/Thumbnails.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "home/TankList.h"

namespace {
// Replaces the first occurrence only; a text without the field comes back as it is.
std::string Fill(std::string text, const std::string& field, int value) {
    if (auto at = text.find(field); at != std::string::npos) text.replace(at, field.size(), std::to_string(value));
    return text;
}
}  // namespace

TankCare::Words::Words()
    : hungryRelaxed(content::Text("care.json", "hungryRelaxed")),
      veryHungry(content::Text("care.json", "veryHungryLine")),
      allVeryHungry(content::Text("care.json", "allVeryHungryLine")) {}

// The order of the tests is the order of importance: a tank with one dead and two hungry fish
// reports the death.
std::string TankCare::CareLine(const TankSummary& s, const Words& words) {
    if (s.fish == 0) return content::Text("home.json", "careNoFish");
    if (s.dead > 0) return content::Counted("home.json", "careDied", s.dead);
    if (s.hungry > 0 && s.relaxed) {
        // Relaxed care: no fish dies, so there is no time to tell.
        if (s.veryHungry == 0) return Fill(words.hungryRelaxed, "{n}", s.hungry);
        if (s.veryHungry == s.hungry) return Fill(words.allVeryHungry, "{v}", s.veryHungry);
        // With 3 hungry fish of which 1 is very hungry, {n} becomes 3 and {v} becomes 1.
        return Fill(Fill(words.veryHungry, "{n}", s.hungry), "{v}", s.veryHungry);
    }
    if (s.hungry > 0) {
        std::string left = TankSummary::TimeLeft(s.secondsToNextDeath);
        if (left.empty()) return content::Counted("home.json", "careHungryNow", s.hungry);
        return engine::Fill(content::Counted("home.json", "careHungryWithin", s.hungry), {{"left", left}});
    }
    return content::Text("home.json", "careAllFed");
}

std::string TankCare::CareLine(const TankSummary& s) { return CareLine(s, Words{}); }

void TankCare::Start() { Refresh(); }

void TankCare::Update() {
    const double t = runtime().time.unscaledTime;
    if (t < nextLook_) return;
    // Counted from this look, so a long frame is followed by one reading and not by several to
    // catch up.
    nextLook_ = t + 1;
    ShowCare();
}

void TankCare::Refresh() {
    ShowCare();
    auto* entry = GetComponent<TankList>();
    if (!entry) return;
    const engine::Prefs& p = runtime().prefs();
    if (engine::Image* img = Thumbnail.get()) {
        // The default is kept once, before a thumbnail can replace it. Otherwise a second Refresh
        // would take the first thumbnail for the default and could not go back when no picture
        // loads.
        if (!pictureKept_) defaultPicture_ = img->sprite, pictureKept_ = true;
        engine::SpriteRef shown = defaultPicture_;
        if (auto file = Thumbnails::Latest(p.Path(), entry->TankName))
            if (auto picture = engine::SpriteLibrary::LoadPicture(*file)) shown = picture;
        img->sprite = shown;
    }
}

void TankCare::ShowCare() {
    auto* entry = GetComponent<TankList>();
    if (!entry) return;
    engine::Runtime& rt = runtime();
    const TankSummary s = TankSummary::Read(rt.prefs(), entry->TankName, rt.wallClock().NowTicks(), rules);

    if (engine::Text* t = CareText.get()) t->text = CareLine(s, words);
    if (engine::Image* icon = CareIcon.get()) {
        // Tests in the same order as CareLine, so icon and line agree. An empty tank has no icon,
        // and the next line hides the icon's object.
        icon->sprite = s.fish == 0 ? nullptr : s.dead > 0 ? DeadIcon : s.hungry > 0 ? HungryIcon : FedIcon;
        icon->gameObject().SetActive(icon->sprite != nullptr);
    }
    if (engine::Text* t = FishCountText.get()) t->text = content::Counted("home.json", "fishCount", s.fish);
    if (engine::GameObject* badge = DustBadge.get()) badge->SetActive(s.dust > 0.5f);
    if (engine::Text* t = DustText.get()) t->text = content::Counted("home.json", "dusty", s.DustPercent());
}

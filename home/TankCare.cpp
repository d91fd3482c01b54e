#include "home/TankCare.h"

#include <cmath>

#include "core/Thumbnails.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "home/TankList.h"

namespace {
std::string Fill(std::string text, const std::string& field, int value) {
    if (auto at = text.find(field); at != std::string::npos) text.replace(at, field.size(), std::to_string(value));
    return text;
}
}  // namespace

std::string TankCare::CareLine(const TankSummary& s, const Words& words) {
    if (s.fish == 0) return "No fish yet";
    if (s.dead > 0) return std::to_string(s.dead) + " fish died";
    if (s.hungry > 0 && s.relaxed) {
        // Relaxed care: no fish dies, so there is no time to tell.
        if (s.veryHungry == 0) return Fill(words.hungryRelaxed, "{n}", s.hungry);
        if (s.veryHungry == s.hungry) return Fill(words.allVeryHungry, "{v}", s.veryHungry);
        return Fill(Fill(words.veryHungry, "{n}", s.hungry), "{v}", s.veryHungry);
    }
    if (s.hungry > 0) {
        std::string left = TankSummary::TimeLeft(s.secondsToNextDeath);
        return std::to_string(s.hungry) + " hungry — " + (left.empty() ? "feed now" : "feed within " + left);
    }
    return "All fed";
}

std::string TankCare::CareLine(const TankSummary& s) { return CareLine(s, Words{}); }

void TankCare::Start() { Refresh(); }

void TankCare::Update() {
    const double t = runtime().time.unscaledTime;
    if (t < nextLook_) return;
    nextLook_ = t + 1;
    ShowCare();
}

void TankCare::Refresh() {
    ShowCare();
    auto* entry = GetComponent<TankList>();
    if (!entry) return;
    const engine::Prefs& p = runtime().prefs();
    if (engine::Image* img = Thumbnail.get()) {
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
        icon->sprite = s.fish == 0 ? nullptr : s.dead > 0 ? DeadIcon : s.hungry > 0 ? HungryIcon : FedIcon;
        icon->gameObject().SetActive(icon->sprite != nullptr);
    }
    if (engine::Text* t = FishCountText.get()) t->text = std::to_string(s.fish) + " fish";
    if (engine::GameObject* badge = DustBadge.get()) badge->SetActive(s.dust > 0.5f);
    if (engine::Text* t = DustText.get()) t->text = "Dusty " + std::to_string(s.DustPercent()) + "%";
}

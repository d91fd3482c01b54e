/*
 * Loads species records from JSON, shows one of them at a time, and fits the scrolling content to
 * its text. ShowFishInfo fills picture, name and facts from the loaded list, then asks for a
 * scroll to the top a frame later. FunFactsTextFit notices the changed label by itself in its
 * Update and resizes the content, so ShowFishInfo need not call it.
 */
#include "home/FunFacts.h"

#include "core/ContentText.h"
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/text_fit.h"
#include "shell/GameSound.h"

std::vector<FishData> FishData::Load(const std::string& path) {
    const std::string file = path.empty() ? engine::ContentFile("funfacts.json") : path;
    std::vector<FishData> out;
    const engine::FileRead in = engine::ReadFile(file);
    // With exceptions off, bad JSON gives a discarded value instead of a throw; the check below
    // turns that into an empty list.
    nlohmann::json doc = nlohmann::json::parse(in.bytes, nullptr, false);
    if (!doc.is_discarded()) content::Translate(doc, "funfacts.json");
    if (!in.ok() || doc.is_discarded() || !doc.is_array()) {
        engine::Log::Line(file + ": cannot be read as a list of species; the fun-facts screen has none");
        return out;
    }
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& r = doc[i];
        auto text = [&](const char* key) -> const nlohmann::json* {
            auto it = r.is_object() ? r.find(key) : r.end();
            return (r.is_object() && it != r.end() && it->is_string()) ? &*it : nullptr;
        };
        const auto* name = text("Name");
        if (!name) {
            engine::Log::Line(file + ": species " + std::to_string(i) + " has no \"Name\"; it is left out");
            continue;
        }
        FishData d;
        d.Name = name->get<std::string>();
        if (const auto* pic = text("FishImage")) d.FishImage = engine::SpriteLibrary::Load(pic->get<std::string>());
        // A record that is not an object has no Name and was skipped above, so find has an object
        // to search; facts that are not strings are passed over.
        if (auto it = r.find("FishInfo"); it != r.end() && it->is_array())
            for (const auto& f : *it)
                if (f.is_string()) d.FishInfo.push_back(f.get<std::string>());
        out.push_back(std::move(d));
    }
    return out;
}

std::string FunFacts::FactsText(const std::vector<std::string>& facts) {
    std::string text;
    for (size_t i = 0; i < facts.size(); ++i)
        text += "<b><color=yellow>" + std::to_string(i + 1) + ".</color> </b>" + facts[i] + "\n";
    return text;
}

void FunFacts::Start() { ShowFishInfo(0); }

void FunFacts::ShowFishInfo(int FishID) {
    GameSound::Click();
    // An id outside the list, or id 0 from Start when nothing was loaded, is logged and leaves the
    // screen as it was.
    if (FishID < 0 || FishID >= static_cast<int>(FishData.size())) {
        engine::Log::Line("FunFacts has no species " + std::to_string(FishID) + " (it knows " +
                          std::to_string(FishData.size()) + ")");
        return;
    }
    const ::FishData& d = FishData[FishID];
    if (auto* img = FishImage.get()) img->sprite = d.FishImage;
    if (auto* name = FishName_Txt.get()) name->text = d.Name;
    if (auto* label = Discription.get()) label->text = FactsText(d.FishInfo);
    ScrollToTop();
}

void FunFacts::ScrollToTop() {
    // The routine holds the reference, not a raw pointer, and looks it up again a frame later,
    // when the view may be gone.
    engine::Ref<engine::ScrollRect> view = scroll;
    runtime().StartRoutine(*this, engine::Routine().WaitFrame().Then([view] {
        if (auto* s = view.get()) s->SetVerticalNormalizedPosition(1);
    }));
}

void FunFacts::Back_Fun() {
    GameSound::Click();
    runtime().LoadScene("Home");
}

float FunFactsTextFit::HeightFor(const std::string& text, float fontSize, float width) const {
    const float scale = std::max(1.0f, runtime().comfort().textScale);
    // A few pixels to spare: the painter measures at the screen's own pixel size.
    const engine::Text::Font font = label.get() ? label.get()->font : engine::Text::Font::Body;
    return runtime().textMeter().Measure(text, font, fontSize * scale, width).y + 2 * padding + 6;
}

void FunFactsTextFit::Update() {
    engine::Text* t = label.get();
    auto* rect = gameObject().GetComponent<engine::UIRect>();
    const float scale = runtime().comfort().textScale;
    // Measures only when the text or the player's text scale differs from the last fit, so an
    // unchanged label costs no measuring each frame.
    if (!t || !rect || (t->text == fitted_ && scale == fittedScale_)) return;
    fitted_ = t->text;
    fittedScale_ = scale;
    rect->size.y = std::max(minHeight, HeightFor(t->text, t->fontSize, rect->size.x));
}


#include "home/FunFacts.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

std::vector<FishData> FishData::Load(const std::string& path) {
    const std::string file = path.empty() ? engine::ContentFile("funfacts.json") : path;
    std::vector<FishData> out;
    const engine::FileRead in = engine::ReadFile(file);
    nlohmann::json doc = nlohmann::json::parse(in.bytes, nullptr, false);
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
    engine::Ref<engine::ScrollRect> view = scroll;
    runtime().StartRoutine(*this, engine::Routine().WaitFrame().Then([view] {
        if (auto* s = view.get()) s->SetVerticalNormalizedPosition(1);
    }));
}

void FunFacts::Back_Fun() {
    GameSound::Click();
    runtime().LoadScene("Home");
}

namespace {
// The text a reader sees: markup tags dropped, each UTF-8 character counted once.
std::vector<std::string> VisibleLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                i = close;
                continue;
            }
        }
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    if (lines.back().empty()) lines.pop_back();  // a closing line break starts no new line
    return lines;
}

int Chars(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Lines one paragraph takes when whole words wrap at `perLine` characters.
int WrappedLines(const std::string& paragraph, int perLine) {
    int lines = 1, used = 0;
    size_t i = 0;
    while (i < paragraph.size()) {
        size_t end = paragraph.find(' ', i);
        if (end == std::string::npos) end = paragraph.size();
        int word = Chars(paragraph.substr(i, end - i));
        if (used > 0 && used + 1 + word > perLine) {
            ++lines;
            used = word;
        } else {
            used += (used > 0 ? 1 : 0) + word;
        }
        while (used > perLine) {  // a word longer than a line breaks inside
            ++lines;
            used -= perLine;
        }
        i = end + 1;
    }
    return lines;
}
}  // namespace

float FunFactsTextFit::HeightFor(const std::string& text, float fontSize, float width) const {
    const int perLine = std::max(1, static_cast<int>(width / (fontSize * glyphWidth)));
    int lines = 0;
    for (const std::string& l : VisibleLines(text)) lines += WrappedLines(l, perLine);
    return lines * fontSize * lineSpacing + 2 * padding;
}

void FunFactsTextFit::Update() {
    engine::Text* t = label.get();
    auto* rect = gameObject().GetComponent<engine::UIRect>();
    if (!t || !rect || (done_ && t->text == fitted_)) return;
    fitted_ = t->text;
    done_ = true;
    rect->size.y = std::max(minHeight, HeightFor(t->text, t->fontSize, rect->size.x));
}

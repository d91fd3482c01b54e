/*
 * Steps through the guide's pages and saves that the guide has ended. Start asks PanelTurns for a
 * turn unless that flag is set; the turn shows the first page, and ClickNext brings the others
 * through ShowNextGuide. GuideCount links the steps: it is the index of the next page, and so one
 * past the page on screen. EndGuide hides what is left and writes the flag.
 */
#include "home/TankGuides.h"

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/GameSound.h"
#include "shell/PanelTurns.h"

namespace {
void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->SetActive(shown);
}
}  // namespace

void TankGuides::Start() {
    if (runtime().prefs().GetInt(Keys::kMainGuide, 0) != 0) return;
    engine::Ref<TankGuides> self(this);
    // The second callback tells whether the guide is up, judged by the Skip button, which
    // ShowNextGuide turns on and EndGuide turns off. A guide that no longer exists counts as not
    // up.
    PanelTurns::Ask(
        runtime(), PanelTurns::kMainGuide,
        [self] {
            if (TankGuides* g = self.get()) g->ShowNextGuide();
        },
        [self] {
            TankGuides* g = self.get();
            return g && g->SkipBtn && g->SkipBtn->activeSelf();
        });
}

void TankGuides::ShowNextGuide() {
    const int pages = static_cast<int>(Guides.size());
    if (GuideCount < pages) {
        if (GuideCount > 0) SetShown(Guides[GuideCount - 1], false);
        SetShown(SkipBtn, true);
        SetShown(NextBtn, true);
        FillPage(GuideCount);
        SetShown(Guides[GuideCount], true);
        ++GuideCount;
        // GuideCount has already moved on here: with 7 pages, showing the last makes it 7 and the
        // label reads StartText; with 5 pages it stays NextText.
        if (engine::Text* label = NextLabel.get())
            label->text = (GuideCount == pages && pages >= kBuiltForPages) ? StartText : NextText;
    } else if (GuideCount >= kBuiltForPages) {
        EndGuide();
    }
}

void TankGuides::ClickNext() {
    GameSound::Click();
    ShowNextGuide();
}

void TankGuides::ClickSkip() {
    GameSound::Click();
    EndGuide();
}

void TankGuides::EndGuide() {
    SetShown(SkipBtn, false);
    SetShown(NextBtn, false);
    // Before the first page there is no page on screen to hide.
    if (GuideCount > 0 && GuideCount <= static_cast<int>(Guides.size())) SetShown(Guides[GuideCount - 1], false);
    runtime().prefs().SetInt(Keys::kMainGuide, 1);
}

std::string TankGuides::FillNumbers(std::string text, int coins, int slots) {
    for (auto [key, value] : {std::pair<std::string, int>{"{coins}", coins}, {"{slots}", slots}}) {
        const std::string v = std::to_string(value);
        // The search goes on behind the inserted number, so each occurrence is replaced once.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + v.size()))
            text.replace(at, key.size(), v);
    }
    return text;
}

void TankGuides::FillPage(int page) {
    // Both lists may be shorter than Guides; a page without an entry in them keeps the text it
    // has.
    if (page < 0 || page >= static_cast<int>(PageTexts.size()) || page >= static_cast<int>(PageTemplates.size()))
        return;
    engine::Text* label = PageTexts[static_cast<size_t>(page)].get();
    if (!label) return;
    const auto& prefs = runtime().prefs();
    label->text = FillNumbers(PageTemplates[static_cast<size_t>(page)], prefs.GetInt(Keys::kCoins, Keys::kDefaultCoins),
                              prefs.GetInt(Keys::kTankSlotCount, Keys::kDefaultTankSlots));
}

/*
 * Steps through the guide's pages and records in the prefs that the guide has ended. Start opens
 * the first page unless that flag is set, and each Next swaps the current page for the following
 * one. Skip, or Next once the pages have run out and the count has reached kBuiltForPages, leads
 * to EndGuide.
 */
#include "home/TankGuides.h"

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

namespace {
void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->SetActive(shown);
}
}  // namespace

void TankGuides::Start() {
    if (runtime().prefs().GetInt(Keys::kMainGuide, 0) == 0) ShowNextGuide();
}

void TankGuides::ShowNextGuide() {
    const int pages = static_cast<int>(Guides.size());
    // GuideCount is also the index of the next page: at 2, Guides[1] is hidden, Guides[2] appears
    // and the count becomes 3.
    if (GuideCount < pages) {
        if (GuideCount > 0) SetShown(Guides[GuideCount - 1], false);
        SetShown(SkipBtn, true);
        SetShown(NextBtn, true);
        SetShown(Guides[GuideCount], true);
        ++GuideCount;
    } else if (GuideCount >= kBuiltForPages) {
        EndGuide();
    }
}

void TankGuides::ClickNext() {
    if (auto* gs = GameSound::instance.get()) gs->PlayButtonClick();
    ShowNextGuide();
}

void TankGuides::ClickSkip() {
    if (auto* gs = GameSound::instance.get()) gs->PlayButtonClick();
    EndGuide();
}

void TankGuides::EndGuide() {
    SetShown(SkipBtn, false);
    SetShown(NextBtn, false);
    // Before the first page there is no page on screen to hide.
    if (GuideCount > 0 && GuideCount <= static_cast<int>(Guides.size())) SetShown(Guides[GuideCount - 1], false);
    runtime().prefs().SetInt(Keys::kMainGuide, 1);
}

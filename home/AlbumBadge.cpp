/*
 * Counts the claimable milestones at most once a second and shows the number on a badge; Show can
 * also be called directly, which restarts that second.
 */
#include "home/AlbumBadge.h"

#include "engine/runtime.h"

void AlbumBadge::Update() {
    const double now = runtime().time.unscaledTime;
    if (shownAt_ >= 0 && now - shownAt_ < 1.0) return;
    Show();
}

void AlbumBadge::Show() {
    shownAt_ = runtime().time.unscaledTime;
    const int ready = Milestones::ReadyCount(runtime().prefs(), Goals, runtime().wallClock().NowTicks());
    if (engine::GameObject* b = Badge.get()) b->SetActive(ready > 0);
    if (engine::Text* t = CountText.get()) t->text = std::to_string(ready);
}

#pragma once
// The badge on the home screen's Album button: how many milestones are ready to be claimed,
// hidden while none is. It reads the store once a second, so a goal reached elsewhere (a tank
// named on another screen, a day passing) shows without a rebuild.
#include <vector>

#include "core/Milestones.h"
#include "engine/object.h"
#include "engine/ui.h"

class AlbumBadge : public engine::Component {
public:
    engine::Ref<engine::GameObject> Badge;
    engine::Ref<engine::Text> CountText;
    std::vector<Milestones::Goal> Goals;

    void Update() override;
    void Show();  // reads the store now

private:
    double shownAt_ = -1;
};

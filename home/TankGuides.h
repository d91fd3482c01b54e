#pragma once
// The main guide: pages that teach the game, shown one after another with a Next and a Skip
// button the first time the home screen starts, and never again once it has ended ("MAINGUIDE").
// A guide left by closing the screen before its end starts again from the first page.
//
// It is built for 7 pages: the seventh Next ends it. With fewer pages Next on the last one does
// nothing (only Skip ends the guide); with more, Next on the last one ends it.
#include <vector>

#include "engine/object.h"

class TankGuides : public engine::Component {
public:
    static constexpr int kBuiltForPages = 7;

    std::vector<engine::Ref<engine::GameObject>> Guides;  // the pages in order
    engine::Ref<engine::GameObject> SkipBtn;
    engine::Ref<engine::GameObject> NextBtn;
    int GuideCount = 0;  // pages shown so far; the page on screen is GuideCount - 1

    void Start() override;
    void ShowNextGuide();
    void ClickNext();
    void ClickSkip();
    void EndGuide();
};

#pragma once
// The main guide: pages that teach the game, shown one after another with a Next and a Skip
// button the first time the home screen starts, and never again once it has ended ("MAINGUIDE").
// A guide left by closing the screen before its end starts again from the first page.
//
// It is built for 7 pages: the seventh Next ends it. With fewer pages Next on the last one does
// nothing (only Skip ends the guide); with more, Next on the last one ends it. On the page whose
// Next ends the guide the button reads StartText.
//
// A page's text may name the game's own numbers, filled in as the page shows: {coins} the
// balance, {slots} the tank slots.
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class Text;
}

class TankGuides : public engine::Component {
public:
    static constexpr int kBuiltForPages = 7;

    std::vector<engine::Ref<engine::GameObject>> Guides;  // the pages in order
    engine::Ref<engine::GameObject> SkipBtn;
    engine::Ref<engine::GameObject> NextBtn;
    int GuideCount = 0;  // pages shown so far; the page on screen is GuideCount - 1
    // Each page's text label and the text it is filled from (both optional).
    std::vector<engine::Ref<engine::Text>> PageTexts;
    std::vector<std::string> PageTemplates;
    engine::Ref<engine::Text> NextLabel;
    std::string NextText = "Next", StartText = "Start";

    void Start() override;
    void ShowNextGuide();
    void ClickNext();
    void ClickSkip();
    void EndGuide();

    // `text` with {coins} and {slots} replaced by the numbers given.
    static std::string FillNumbers(std::string text, int coins, int slots);

private:
    void FillPage(int page);
};

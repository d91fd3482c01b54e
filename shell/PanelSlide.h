#pragma once
// A panel that slides between two marks over a blocking backdrop: in from the hidden mark
// (Pos[0]) to the shown one (Pos[1]) with a spring in 0.5 s, and back out; the backdrop goes
// 0.3 s into the slide-out ("closeBG"), so a tap during the slide lands on nothing behind it.
// The consent, exit and settings panels slide this way; the scene set-up builds the parts with
// kit::SlidingPanel.
#include <array>

#include "engine/object.h"

class PanelSlide : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::GameObject> BlockBG;
    std::array<engine::Ref<engine::GameObject>, 2> Pos;  // 0 hidden place, 1 shown place
    bool PanelIn = false;

    PanelSlide();
    // The backdrop goes; the panel counts as out.
    void closeBG();

protected:
    // The backdrop comes and the panel slides in; false, doing nothing, when it is in already.
    bool SlideIn();
    // The panel slides out; the backdrop goes 0.3 s later.
    void SlideOut();
    // Called by closeBG once the panel is out.
    virtual void OnSlidOut() {}
};

#pragma once
// The back key's question "quit the game?": outside the splash screen the back key slides the
// panel in over a blocking background; cancel slides it back out (the background goes 0.3 s
// into the slide, "closeBG"), confirm quits. It survives scene changes with its panel and
// background, which hang under its own object, and is placed once at start-up (it has no
// duplicate check of its own).
#include <array>

#include "engine/object.h"

class ExitPanel : public engine::Component {
public:
    static inline engine::Ref<ExitPanel> instance;

    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::GameObject> BlockBG;
    std::array<engine::Ref<engine::GameObject>, 2> Pos;  // 0 hidden place, 1 shown place
    bool PanelIn = false;

    ExitPanel();
    void Awake() override;
    void Update() override;

    void ClosePanel();
    void closeBG();
    // Ends the run; the program closes the store on its way out.
    void Quit();
};

#pragma once
// The back key's question "quit the game?": outside the splash screen the back key slides the
// panel in over a blocking background; cancel slides it back out (the background goes 0.3 s
// into the slide, "closeBG"), confirm quits. It survives scene changes with its panel and
// background, which hang under its own object, and is placed once at start-up (it has no
// duplicate check of its own).
#include "engine/object.h"
#include "shell/PanelSlide.h"

class ExitPanel : public PanelSlide {
public:
    static inline engine::Ref<ExitPanel> instance;

    void Awake() override;
    void Update() override;

    void ClosePanel();
    // Ends the run; the program closes the store on its way out.
    void Quit();
};

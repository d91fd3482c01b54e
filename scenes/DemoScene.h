#pragma once
// "Demo": a small scene that shows the engine and the platform at work until the game's own
// scenes exist, and stays as a smoke test for scripted runs. Fish swim back and forth over a
// water background; a button counts taps, a slider shows its value, a label shows markup.
//
// Object names (scripts find them): "Main Camera", "Water", "Sand", "Fish0".."Fish3",
// "Canvas", "TitleLabel", "TapButton" (with "TapButtonText"), "TapLabel", "Slider" (with
// "SliderTrack", "SliderFill", "SliderHandle"), "SliderLabel".
#include <string>

#include "engine/object.h"
#include "engine/runtime.h"

namespace scenes {

// Swims its object between minX and maxX, bobbing gently, and turns round smoothly through the
// sprite's facing at each end.
class DemoSwimmer : public engine::Component {
public:
    float minX = -6, maxX = 6;
    float speed = 1.5f;         // world units per second
    float bobAmplitude = 0.25f; // world units
    float bobSpeed = 1.3f;      // radians per second
    float turnSeconds = 0.6f;   // a full turn from one side to the other
    float direction = 1;        // +1 right, -1 left
    void Start() override;
    void Update() override;

private:
    float baseY_ = 0, phase_ = 0;
};

// The demo's UI state: the tap count and the slider readout.
class DemoControls : public engine::Component {
public:
    engine::Ref<engine::GameObject> TapLabel, SliderLabel, SliderFill, SliderHandle, Slider;
    int taps = 0;
    void OnTap();
    void OnSlider(float value);
};

// The texts the demo shows, for tests and scripts.
std::string DemoTapText(int taps);
std::string DemoSliderText(float value);

void BuildDemoScene(engine::Runtime& rt);

}  // namespace scenes

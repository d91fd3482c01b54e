#pragma once
// Scene set-up of the tank screen's camera (photo mode) and calm (ambient mode) buttons, with
// the "Photo saved" message and the clear layer that ends the calm mode at the first tap.
#include "engine/runtime.h"

namespace scenes {

// Call it last in the scene's builder: the two modes update after every other control, so what
// those show again while the controls are away is hidden before the frame is drawn.
// The two buttons go into `bar` (the button set, top left under the gear); `glass` (the dust)
// stays in sight in the calm mode.
void AddPhotoAndCalm(engine::Runtime& rt, engine::GameObject& canvas, engine::GameObject& bar,
                     engine::GameObject& glass);

}  // namespace scenes

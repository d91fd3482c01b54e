#pragma once
// A waiting routine: a list of steps run in order on the game clock. Steps before the first wait
// run at once when the routine starts. A routine ends with its owner (destroyed or hidden).
#include <functional>
#include <vector>

namespace engine {

class Routine {
public:
    struct Step {
        enum Kind { WaitSeconds, WaitFrame, Call } kind;
        float seconds = 0;
        std::function<void()> fn;
    };
    Routine& Wait(float gameSeconds) { steps.push_back({Step::WaitSeconds, gameSeconds, {}}); return *this; }
    Routine& WaitFrame() { steps.push_back({Step::WaitFrame, 0, {}}); return *this; }
    Routine& Then(std::function<void()> fn) { steps.push_back({Step::Call, 0, std::move(fn)}); return *this; }
    std::vector<Step> steps;
};

}  // namespace engine

#pragma once
// The bubble over a fish the player taps in the tank: its species name and how it is doing,
// "Hungry — 7 h left" (the time before it dies, rounded down so the promise holds), "Fed", or
// "Died". It follows the fish for a few seconds and then goes; another tap moves it to that
// fish. It takes no touch, and the tap itself does everything it did before (the fish darts).
#include <string>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"

class FishTankManager;

class FishNameBubble : public engine::Component {
public:
    engine::Ref<engine::GameObject> Bubble;  // the bubble; its position is the tip, on screen
    engine::Ref<engine::Text> NameText, StateText;
    engine::Vec2 bodySize{260, 80};          // the body above the tip, to keep it on screen
    float seconds = 4;                       // game seconds it stays up
    float above = 0.42f;                     // world units from the hunger icon up to the tip

    void Start() override;
    void Update() override;

    // Called by the fish tap: the bubble goes to this fish.
    void ShowFor(engine::GameObject& fish);
    void Hide();
    bool Showing() const;
    engine::GameObject* Fish() const { return fish_.get(); }

    static std::string StateLine(bool dead, bool hungry, float secondsToDeath);

private:
    void Follow();
    void Refresh();
    engine::Ref<engine::GameObject> fish_;
    engine::Ref<FishTankManager> manager_;
    float age_ = 0;
    long long shownKey_ = -3;  // what the state line says now, to rebuild it only on a change
};

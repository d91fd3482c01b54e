#pragma once
// The bubble over a fish the player taps in the tank: its species name and how it is doing,
// "Hungry — 7 h left" (the time before it dies, rounded down so the promise holds), "Fed", or
// "Died", with its age ("young" while it grows, then its age in days) and the name the player
// gave it, if any, in place of the species (which then goes on the age line). It follows the
// fish for a few seconds and then goes; another tap moves it to that fish. Only its "Name"
// button takes a touch (it opens the naming panel); the tap itself does everything it did before
// (the fish darts).
// Near the top of the tank, where the button bar (and the feed-soon banner while it shows) would
// cover it, it hangs under the fish instead, its tip pointing up.
#include <string>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"

class FishTankManager;

class FishNameBubble : public engine::Component {
public:
    engine::Ref<engine::GameObject> Bubble;  // the bubble; its position is the tip, on screen
    engine::Ref<engine::Text> NameText, StateText, AgeText;
    engine::Ref<engine::GameObject> NameBtn;  // opens the naming panel for the fish shown
    std::string YoungText, DaysOldText, GrownText;  // from content/tank_screen.json
    engine::Ref<engine::GameObject> Body, Tip;
    // Kept clear while shown: the bubble goes under the fish rather than over these.
    engine::Ref<engine::GameObject> ClearOf;
    float clearTop = 130;                    // reference pixels at the top kept clear (the bar)
    engine::Vec2 bodySize{260, 80};          // the body above the tip, to keep it on screen
    float seconds = 4;                       // game seconds it stays up
    float above = 0.42f;                     // world units from the hunger icon up to the tip
    float below = 0.45f;                     // world units from the fish's middle down to the tip

    void Start() override;
    void Update() override;

    // Called by the fish tap: the bubble goes to this fish.
    void ShowFor(engine::GameObject& fish);
    void Hide();
    bool Showing() const;
    engine::GameObject* Fish() const { return fish_.get(); }
    bool Under() const { return under_; }

    // With relaxed care on (no time to death) a hungry fish says "Hungry", one past its death
    // moment "Very hungry".
    struct Words {
        Words();  // from content/tank_screen.json
        std::string hungry, veryHungry;
    };
    Words words;
    static std::string StateLine(bool dead, bool hungry, float secondsToDeath, bool veryHungry, const Words& words);
    static std::string StateLine(bool dead, bool hungry, float secondsToDeath);
    // The age line: "young" while growing, "4 days old" after, "grown up" for a fish of unknown
    // age; a named fish's species goes in front ("Guppy · young").
    std::string AgeLine(const engine::GameObject& fish) const;
    // The Name button: opens the naming panel for the fish shown.
    void NameTapped();
    // Whether the pointer is on the Name button (a tap there names, it does not pick a fish).
    bool PointerOnButton() const;

private:
    void Follow();
    void Refresh();
    void Hang(bool under);
    engine::Ref<engine::GameObject> fish_;
    engine::Ref<FishTankManager> manager_;
    float age_ = 0;
    long long shownKey_ = -3;  // what the state line says now, to rebuild it only on a change
    bool under_ = false;
    // The children's places over the tip (y), as built; mirrored when the bubble hangs under.
    float bodyY_ = 0, tipY_ = 0, nameY_ = 0, stateY_ = 0, ageY_ = 0, btnY_ = 0;
    bool placesKept_ = false;
};

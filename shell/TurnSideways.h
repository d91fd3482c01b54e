#pragma once
// The game is made for a phone held sideways. On a screen taller than wide (a phone held
// upright where the system lets the game turn, a browser on a phone, a tall window) a calm card
// covers the screen instead of a shrunken layout: the tank's water behind it, a phone that turns
// to show how, and a line of text. While it shows nothing behind it can be touched, and the
// screen behind stays as it was (the same scene and panels, the clock running as the tank's
// life does anyway), so it picks up where it was once the phone is turned.
//
// It survives scene changes; the scene set-up places it once per run.
#include "engine/object.h"

class TurnSideways : public engine::Component {
public:
    static inline engine::Ref<TurnSideways> instance;

    engine::Ref<engine::GameObject> Card;   // the whole cover, hidden while the screen is wide
    engine::Ref<engine::GameObject> Phone;  // the picture that turns
    float turnSeconds = 0.9f;               // one turn; the phone rests between turns
    float restSeconds = 1.6f;

    void Awake() override;
    void Update() override;

    // The screen is taller than wide.
    bool Upright() const;
    bool Shown() const { return shown_; }

private:
    void Show(bool shown);
    bool shown_ = false;
    double since_ = 0;
};

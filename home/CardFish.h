#pragma once
// The fish of a tank swimming on its card in the tank list: up to two small pictures of the
// species the tank holds (read from the store), each gliding across the card's picture, fading
// in at one side and out at the other, then starting again. A tank without fish shows none.
// With reduced motion they rest side by side on the picture.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"

class CardFish : public engine::Component {
public:
    std::vector<engine::SpriteRef> Pictures;  // by catalogue id
    engine::Ref<engine::GameObject> Area;     // the card's picture: the fish swim across it
    float height = 30;                        // a fish's drawn height in pixels
    float seconds = 9;                        // one way across

    void Start() override;
    void Update() override;

    // The catalogue ids of up to `most` fish of the tank, different species first.
    static std::vector<int> SpeciesOf(const engine::Runtime& rt, const std::string& tank, size_t most = 2);

private:
    struct Swimmer {
        engine::Ref<engine::GameObject> obj;
        float y, phase;
    };
    std::vector<Swimmer> swimmers_;
    float width_ = 0;
    bool rested_ = false;  // placed at rest for reduced motion
};

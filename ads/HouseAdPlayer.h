#pragma once
// The full-screen house video: a short animated clip with a countdown and a skip button. It
// plays on the game clock; at its end the service reports the reward and the close, a skip
// reports only the close.
#include <memory>

#include "ads/HouseAdService.h"
#include "engine/object.h"

class HouseAdPlayer : public engine::Component {
public:
    engine::Ref<engine::GameObject> Screen;     // the overlay, hidden between videos
    engine::Ref<engine::GameObject> Countdown;  // a Text
    engine::Ref<engine::GameObject> Star;       // animated art of the clip
    engine::Ref<engine::GameObject> Tagline;    // a Text

    void Play(std::shared_ptr<HouseAdService> service);
    void Skip();
    void Update() override;
    bool playing() const { return playing_; }

private:
    std::weak_ptr<HouseAdService> service_;
    float elapsed_ = 0;
    bool started_ = false;
    bool playing_ = false;
};

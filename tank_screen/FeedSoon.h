#pragma once
// A calm warning on the tank screen when a fish is close to dying: "Feed soon: 2 fish have less
// than 3 hours left". It looks at the tank's fish shortly after the tank opens and then once a
// second, and comes up at most once per visit (one building of the tank scene). A tap on it
// dismisses it, and so does feeding: the feed mode turned on, or any fish eating. It never
// blocks play: it sits under the panels and only its own face takes a touch.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

class FishBehaviour;
class FishTank;
class FishTankManager;

class FeedSoon : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::Text> Message;
    float warnSeconds = 3 * 3600;  // a fish with less than this before its death counts
    float firstLook = 0.5f;        // game seconds after the tank opens, once the fish have loaded
    float lookEvery = 1;

    void Start() override;
    void Update() override;

    // Taps on the banner, and feeding.
    void Dismiss();
    bool Showing() const;
    // The banner has come up this visit (showing or dismissed since).
    bool Shown() const { return state_ != State::Waiting; }

    // A fish that counts: alive, hungry, and less than `warnSeconds` before its death.
    static bool Urgent(const FishBehaviour& life, float warnSeconds);
    // How many of the tank's fish count.
    static int CountUrgent(const FishTank& tank, float warnSeconds);
    static std::string Text(int fish);

private:
    enum class State { Waiting, Up, Done };
    void Show(int fish);
    bool SomeoneAte() const;

    State state_ = State::Waiting;
    float age_ = 0;
    float nextLook_ = 0;
    engine::Ref<FishTank> tank_;
    engine::Ref<FishTankManager> manager_;
    // The meal moment of every fish when the banner came up: a change means it ate.
    std::vector<std::pair<engine::Ref<FishBehaviour>, uint64_t>> meals_;
};

#pragma once
// The panels a screen opens by itself when it starts (the ad choice, the daily bonus, the main
// guide, the first hint) take turns: one on screen at a time, in the order of their turns, each
// only once the one before has closed and a short breath has passed. A panel that waits is not
// on screen at all. Only the showing waits: the owner runs its checks and writes its keys when it
// always did, and hands the showing over here.
//
// The one PanelTurns of the running scene decides; in a scene without one a panel shows at once.
#include <functional>
#include <vector>

#include "engine/object.h"

class PanelTurns : public engine::Component {
public:
    enum Turn { kConsent = 0, kDailyBonus = 1, kMainGuide = 2, kFirstHint = 3 };

    float breath = 0.35f;  // game seconds between one panel's close and the next one's showing

    // Shows through `show` in its turn; `open` says whether it is still on screen (empty: it
    // gives the turn on at once).
    static void Ask(engine::Runtime& rt, int turn, std::function<void()> show, std::function<bool()> open = {});

    void Update() override;
    // A panel of this turn waits to be shown.
    bool Waiting(int turn) const;

private:
    struct Request {
        int turn;
        std::function<void()> show;
        std::function<bool()> open;
    };
    std::vector<Request> waiting_;
    std::function<bool()> current_;  // the panel on screen
    double freeSince_ = -1;          // when the last panel closed
};

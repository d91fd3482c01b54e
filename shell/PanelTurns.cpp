/*
 * Ask queues requests, and Update shows the one with the lowest turn once the current panel's open
 * callback returns false and the breath has passed. While a live PanelTurns exists, even a lone
 * request waits for an Update.
 */
#include "shell/PanelTurns.h"

#include <algorithm>

#include "engine/runtime.h"

void PanelTurns::Ask(engine::Runtime& rt, int turn, std::function<void()> show, std::function<bool()> open) {
    PanelTurns* turns = rt.FindObjectOfType<PanelTurns>(true);
    if (!turns || turns->gameObject().IsDestroying()) {
        if (show) show();
        return;
    }
    // A second ask of the same turn (a panel re-checked) replaces the first.
    auto& w = turns->waiting_;
    w.erase(std::remove_if(w.begin(), w.end(), [turn](const Request& r) { return r.turn == turn; }), w.end());
    w.push_back({turn, std::move(show), std::move(open)});
}

bool PanelTurns::Waiting(int turn) const {
    return std::any_of(waiting_.begin(), waiting_.end(), [turn](const Request& r) { return r.turn == turn; });
}

void PanelTurns::Update() {
    const double now = runtime().time.time;
    if (current_) {
        if (current_()) return;
        current_ = nullptr;
        freeSince_ = now;
    }
    if (waiting_.empty()) return;
    // With breath 0.35, a panel found closed at 10.0 holds the next back until 10.35; a negative
    // freeSince_ means no wait.
    if (freeSince_ >= 0 && now - freeSince_ < breath) return;
    // Asks come in whatever order the owners start in; the turn decides.
    auto next = std::min_element(waiting_.begin(), waiting_.end(),
                                 [](const Request& a, const Request& b) { return a.turn < b.turn; });
    // Taken off the queue before show runs, so a show that calls Ask cannot disturb this request.
    Request r = std::move(*next);
    waiting_.erase(next);
    if (r.show) r.show();
    current_ = std::move(r.open);
    if (!current_) freeSince_ = -1;
}

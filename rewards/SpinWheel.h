#pragma once
// The prize wheel's panel, cool-down and payout. One spin every 24 hours of wall-clock time:
// the moment of the last payout is saved under "SPINWHEEL" as a tick count, and every frame the
// wheel is either ready (`button` usable, no countdown) or shows the time left in `timer`
// (05:03:07). The cool-down holds across visits because the scene starts `button` not usable
// and `timerBox` shown, and only a ready wheel turns them round.
//
// - "SPINWHEEL" absent, empty or not a number: ready.
// - A payout moment ahead of the clock (a clock set back, or a payout made under a wrong future
//   date since put right) is never taken as time elapsed: it is moved back to the clock and saved,
//   so the 24 hours count from now. The moment it lay at is kept ("SPINWHEELAHEAD"): once the
//   clock reads it again, the payout was really made then and the day counts from it. So setting
//   the clock back or forward never gives a spin sooner. A payout made more than two days before
//   the kept moment shows that moment was a wrong future date, and forgets it: such a date delays
//   the wheel by 24 hours at most.
// - A payout adds the coins and saves its moment in one transaction: a crash pays both or neither.
// - A spin that has not come to rest when the screen is left writes nothing.
// - The home button says when the next spin comes the way the daily bonus does: `timer` reads
//   "in 5 h 12 min" during the cool-down (`RemainingTime` keeps the 05:03:07 form), and the
//   ready line "Ready!" shows in its place once the wheel is ready.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "rewards/Countdown.h"
#include "rewards/spinner.h"

class SpinWheel : public engine::Component {
public:
    engine::Ref<engine::Button> button;   // the way to the spin; usable only when ready
    engine::Ref<engine::Button> SpinBtn;  // the spin button on the panel
    engine::Ref<spinner> spin;
    engine::Ref<engine::Text> timer;
    engine::Ref<engine::GameObject> timerBox;
    engine::Ref<engine::GameObject> Panel;
    float msToWait = 86'400'000;  // 24 hours
    uint64_t LastTime = 0;        // ticks of the last payout
    uint64_t AheadTime = 0;       // "SPINWHEELAHEAD": a payout moment moved back to the clock; 0 none
    float SecondRemaining = 0;
    std::string RemainingTime;
    engine::Ref<engine::ParticleBurst> CoinBurst;
    engine::Ref<engine::GameObject> ReadyBox;  // "Ready!" under the button while ready
    CountdownWords words;

    void Start() override;
    void Update() override;

    // True once the cool-down has run out.
    bool IsReady() const;
    void OpenPanel();
    void ClosePanel();
    void Spin();
    // Makes the spin button usable again (no caller in the game).
    void ExtraSpin();
    // Pays the prize, starts the cool-down and bursts coins.
    void rewardCoins(int Coins);
    void FinishedSpin();

    // Seconds left of the cool-down, as IsReady computes them.
    float RemainingSeconds() const;
    // Moves a payout moment that lies ahead of the clock back to it, and saves both moments.
    void HoldBackFutureMoment();
    // The countdown text for `seconds` left: hours, minutes, seconds, two digits each at least.
    static std::string CountdownText(float seconds);
    // A segment's object name read as a decimal whole number (an optional sign, then digits).
    static std::optional<int> SegmentValue(const std::string& name);

private:
    long long shownMinutes_ = -1;  // the minutes `timer` reads now
};

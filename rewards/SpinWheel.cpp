// The prize wheel. Sections: the cool-down · the spin · the payout
#include "rewards/SpinWheel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/CoinCounter.h"
#include "core/SavedClock.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/crash_point.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "shell/Celebration.h"
#include "shell/GameSound.h"

namespace {
void ClickSound() {
    GameSound::Click();
}
}  // namespace

// ---- the cool-down ---------------------------------------------------------------------------

void SpinWheel::Start() {
    const engine::Prefs& p = runtime().prefs();
    // No saved payout becomes tick 0, so long ago that RemainingSeconds is far below 0 and the
    // wheel is ready.
    LastTime = engine::TickStamp::Parse(p.GetString(Keys::kSpinWheel)).value_or(0);
    AheadTime = engine::TickStamp::Parse(p.GetString(Keys::kSpinWheelAhead)).value_or(0);
    // Done here as well as in Update, so that LastTime is already corrected before the first frame
    // asks for the time left.
    HoldBackFutureMoment();
}

// Example: a payout saved at tick 1000 while the clock reads 400 gives LastTime 400 and AheadTime
// 1000. Once the clock reads 1000 or later, LastTime goes back to 1000 and AheadTime to 0. When
// neither case applies, nothing is written, which matters because Update calls this every frame.
void SpinWheel::HoldBackFutureMoment() {
    const int64_t clock = runtime().wallClock().NowTicks();
    // A negative clock would turn into a huge unsigned number and make every kept moment look
    // past.
    if (clock < 0) return;
    const uint64_t now = static_cast<uint64_t>(clock);
    const bool clockBackAtPayout = AheadTime != 0 && AheadTime <= now;
    const bool paidAhead = LastTime > now;
    if (!clockBackAtPayout && !paidAhead) return;
    engine::Prefs& p = runtime().prefs();
    engine::Prefs::Batch batch(p);
    // This case goes first. If LastTime is ahead of the clock too, the next call finds AheadTime
    // at 0 and holds LastTime back then.
    if (clockBackAtPayout) {
        // The clock reads the moment of the held-back payout again: it was really made then.
        if (AheadTime > LastTime) {
            LastTime = AheadTime;
            p.SetString(Keys::kSpinWheel, engine::TickStamp::ToText(static_cast<int64_t>(LastTime)));
        }
        AheadTime = 0;
        p.DeleteKey(Keys::kSpinWheelAhead);
    } else {
        // Never time elapsed: the day counts from now, and the moment it lay at is remembered.
        if (LastTime > AheadTime && LastTime <= static_cast<uint64_t>(INT64_MAX)) {
            // The kept moment can only move later here, so repeated changes of the clock do not
            // lose the furthest payout. The upper bound in the test keeps the cast to a signed
            // tick count from overflowing.
            AheadTime = LastTime;
            p.SetString(Keys::kSpinWheelAhead, engine::TickStamp::ToText(static_cast<int64_t>(AheadTime)));
        }
        LastTime = now;
        p.SetString(Keys::kSpinWheel, engine::TickStamp::ToText(clock));
    }
    batch.Commit();
}

float SpinWheel::RemainingSeconds() const {
    const int64_t clock = runtime().wallClock().NowTicks();
    const uint64_t now = clock < 0 ? 0 : static_cast<uint64_t>(clock);
    // A moment still ahead (not yet held back this frame) has not aged at all.
    const uint64_t elapsedMs =
        LastTime > now ? 0 : (now - LastTime) / static_cast<uint64_t>(engine::TickStamp::kTicksPerMillisecond);
    // Goes below 0 once the wait is over. One hour after a payout it is (86,400,000 - 3,600,000) /
    // 1000 = 82,800 seconds, or 23 hours.
    return (msToWait - static_cast<float>(elapsedMs)) / 1000.0f;
}

// Strictly below 0: at exactly 0 the wheel still waits.
bool SpinWheel::IsReady() const { return RemainingSeconds() < 0; }

std::string SpinWheel::CountdownText(float seconds) {
    const float c = seconds;
    // Fractions are cut off, not rounded. 18187.9 seconds give h = 5, r = 187.9, m = 3 and s = 7,
    // so "05:03:07".
    const int h = static_cast<int>(c) / 3600;
    const float r = c - static_cast<float>(h * 3600);
    const int m = static_cast<int>(r) / 60;
    const int s = static_cast<int>(std::fmod(r, 60.0f));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

void SpinWheel::Update() {
    // Must come before IsReady, which would otherwise judge by a moment that the clock has not
    // reached.
    HoldBackFutureMoment();
    if (IsReady()) {
        if (auto* b = button.get()) b->interactable = true;
        if (auto* box = timerBox.get()) box->SetActive(false);
        if (auto* r = ReadyBox.get(); r && !r->activeSelf()) r->SetActive(true);
        return;
    }
    if (auto* r = ReadyBox.get(); r && r->activeSelf()) r->SetActive(false);
    SecondRemaining = RemainingSeconds();
    RemainingTime = CountdownText(SecondRemaining);
    const long long minutes = CountdownMinutes(SecondRemaining);
    // RemainingTime is renewed every frame, but the text on screen is rebuilt just when its
    // minutes change.
    if (minutes != shownMinutes_) {
        shownMinutes_ = minutes;
        if (auto* t = timer.get()) t->text = CountdownLine(SecondRemaining, words);
    }
}

// ---- the spin --------------------------------------------------------------------------------

void SpinWheel::OpenPanel() {
    if (auto* p = Panel.get()) p->SetActive(true);
    ClickSound();
}

void SpinWheel::ClosePanel() {
    if (auto* p = Panel.get()) p->SetActive(false);
    ClickSound();
}

void SpinWheel::Spin() {
    if (auto* s = GameSound::instance.get()) s->StartSpinwheel();
    if (auto* w = spin.get()) {
        // Reset sets the speed to 0 and clears round1, so the next physics steps speed the wheel
        // up. It leaves Started alone, which is why that is set separately.
        w->Reset();
        w->Started = true;
    }
    // Blocks a second tap during the spin. In this class ExtraSpin alone turns the button on
    // again.
    if (auto* b = SpinBtn.get()) b->interactable = false;
}

void SpinWheel::ExtraSpin() {
    if (auto* b = SpinBtn.get()) b->interactable = true;
}

// ---- the payout ------------------------------------------------------------------------------

std::optional<int> SpinWheel::SegmentValue(const std::string& name) {
    const char* first = name.data();
    const char* last = name.data() + name.size();
    // from_chars accepts a minus but no plus, so one leading plus is skipped: "+50" gives 50. It
    // is left in place before a minus, so that "+-5" fails instead of reading as -5.
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-') ++first;
    int v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return v;
}

void SpinWheel::rewardCoins(int Coins) {
    const int before = CoinCounter::Balance(runtime());
    int after = before;
    {
        // One transaction: a spin is either paid and recorded, or neither, however it ends.
        engine::Prefs::Batch batch(runtime().prefs());
        after = CoinCounter::AddCoins(runtime(), Coins);
        engine::CrashPoint("wheel-paid");
        // Called before Commit, so that the payout moment is saved in the same transaction as the
        // coins.
        FinishedSpin();
        batch.Commit();
    }
    CoinCounter::RefreshAll(runtime());
    // The middle of the screen serves as the coins' starting point when there is no burst, or the
    // burst has no rectangle.
    engine::Vec2 from = runtime().input.screen * 0.5f;
    if (auto* burst = CoinBurst.get()) {
        burst->gameObject().SetActive(true);
        burst->Emit(runtime().random.Range(20, 40));
        if (auto* r = burst->gameObject().GetComponent<engine::UIRect>())
            from = (r->ScreenRect().min + r->ScreenRect().max) * 0.5f;
    }
    Celebration::Coins(runtime(), from, before, after);
    Celebration::Confetti(runtime());
}

void SpinWheel::FinishedSpin() {
    // Update does not set these two during the cool-down, so they have to be switched here for the
    // wheel to look locked after a payout.
    if (auto* box = timerBox.get()) box->SetActive(true);
    if (auto* b = button.get()) b->interactable = false;
    engine::Prefs& p = runtime().prefs();
    engine::Prefs::Batch batch(p);
    SavedClock::Witness(p, runtime().wallClock());
    // The clock itself, never a later moment: a moment ahead of the clock would only be held back.
    const int64_t now = std::max<int64_t>(runtime().wallClock().NowTicks(), 0);
    // The test that follows first makes sure AheadTime is the larger one, since an unsigned
    // subtraction the other way round would wrap to a huge gap and drop the kept moment.
    p.SetString(Keys::kSpinWheel, engine::TickStamp::ToText(now));
    // A payout more than two days before a held-back one: that one was made under a wrong date.
    if (AheadTime > static_cast<uint64_t>(now) &&
        AheadTime - static_cast<uint64_t>(now) > static_cast<uint64_t>(SavedClock::kTrustedLagTicks)) {
        AheadTime = 0;
        p.DeleteKey(Keys::kSpinWheelAhead);
    }
    batch.Commit();
    LastTime = static_cast<uint64_t>(now);
}

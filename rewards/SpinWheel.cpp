// The prize wheel. Sections: the cool-down · the spin · the payout
#include "rewards/SpinWheel.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/CoinCounter.h"
#include "core/SavedClock.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

namespace {
void ClickSound() {
    if (auto* s = GameSound::instance.get()) s->PlayButtonClick();
}
}  // namespace

// ---- the cool-down ---------------------------------------------------------------------------

void SpinWheel::Start() {
    LastTime = engine::TickStamp::Parse(runtime().prefs().GetString(Keys::kSpinWheel)).value_or(0);
}

float SpinWheel::RemainingSeconds() const {
    const int64_t clock = runtime().wallClock().NowTicks();
    // A payout saved while the clock was a little behind (core/SavedClock.h) has not aged yet;
    // otherwise a spin then would make the wheel ready again at once.
    if (SavedClock::IsALittleAhead(LastTime, clock)) return msToWait / 1000.0f;
    const uint64_t now = static_cast<uint64_t>(clock);
    // Unsigned on purpose: a clock set back wraps round to a huge elapsed time (ready at once).
    const uint64_t elapsedMs = (now - LastTime) / static_cast<uint64_t>(engine::TickStamp::kTicksPerMillisecond);
    return (msToWait - static_cast<float>(elapsedMs)) / 1000.0f;
}

bool SpinWheel::IsReady() const { return RemainingSeconds() < 0; }

std::string SpinWheel::CountdownText(float seconds) {
    const float c = seconds;
    const int h = static_cast<int>(c) / 3600;
    const float r = c - static_cast<float>(h * 3600);
    const int m = static_cast<int>(r) / 60;
    const int s = static_cast<int>(std::fmod(r, 60.0f));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

void SpinWheel::Update() {
    if (IsReady()) {
        if (auto* b = button.get()) b->interactable = true;
        if (auto* box = timerBox.get()) box->SetActive(false);
        return;
    }
    SecondRemaining = RemainingSeconds();
    RemainingTime = CountdownText(SecondRemaining);
    if (auto* t = timer.get()) t->text = RemainingTime;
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
        w->Reset();
        w->Started = true;
    }
    if (auto* b = SpinBtn.get()) b->interactable = false;
}

void SpinWheel::ExtraSpin() {
    if (auto* b = SpinBtn.get()) b->interactable = true;
}

// ---- the payout ------------------------------------------------------------------------------

std::optional<int> SpinWheel::SegmentValue(const std::string& name) {
    const char* first = name.data();
    const char* last = name.data() + name.size();
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-') ++first;
    int v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return v;
}

void SpinWheel::rewardCoins(int Coins) {
    CoinCounter::AddCoins(runtime(), Coins);
    CoinCounter::RefreshAll(runtime());
    FinishedSpin();
    if (auto* burst = CoinBurst.get()) {
        burst->gameObject().SetActive(true);
        burst->Emit(runtime().random.Range(20, 40));
    }
}

void SpinWheel::FinishedSpin() {
    if (auto* box = timerBox.get()) box->SetActive(true);
    if (auto* b = button.get()) b->interactable = false;
    engine::Prefs& p = runtime().prefs();
    engine::Prefs::Batch batch(p);
    const int64_t now = SavedClock::Now(p, runtime().wallClock());
    p.SetString(Keys::kSpinWheel, engine::TickStamp::ToText(now));
    batch.Commit();
    LastTime = static_cast<uint64_t>(now);
}

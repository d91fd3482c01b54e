// The daily bonus. Sections: reading the moment · the check · when the next step comes · the
// claim · the panel
#include "rewards/DailyBonus.h"

#include <algorithm>

#include "core/CoinCounter.h"
#include "core/SavedClock.h"
#include "core/SavedKeys.h"
#include "engine/date_text.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/Celebration.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameSound.h"
#include "shell/PanelTurns.h"

namespace {
constexpr int64_t kTicksPerDay = 86'400 * engine::TickStamp::kTicksPerSecond;
}  // namespace

// ---- reading the moment ----------------------------------------------------------------------

const std::vector<engine::DateTimeFormat>& DailyBonus::KnownFormats() {
    // The regional patterns (dates, then times) of the languages the game speaks, as the C
    // library gives them for de_DE, fr_FR, es_ES, pt_BR, it_IT, nl_NL, pl_PL and ru_RU, and the US one.
    static const std::vector<engine::DateTimeFormat> known = {
        engine::DateTimeFormat::UsGeneral(),
        {"%d.%m.%Y %T", "", ""},  // de, pl, ru
        {"%d/%m/%Y %T", "", ""},  // fr, pt_BR, it
        {"%d/%m/%y %T", "", ""},  // es
        {"%d-%m-%y %T", "", ""},  // nl
        {"%m/%d/%Y %r", "AM", "PM"},  // en_US
        {"%Y-%m-%d %T", "", ""},
    };
    return known;
}

std::optional<engine::DateTime> DailyBonus::ReadMoment(const std::string& text, const engine::DateTimeFormat& current,
                                                       std::optional<engine::DateTime> now) {
    if (auto dt = engine::DateText::Parse(text, current)) return dt;
    // Written under other regional settings (the player changed them): every pattern the game
    // knows. Where two read it (day and month swapped), the moment nearest before now wins.
    std::optional<engine::DateTime> best;
    int64_t bestDistance = 0;
    const int64_t nowTicks = now ? engine::TickStamp::FromDateTime(*now) : 0;
    for (const engine::DateTimeFormat& f : KnownFormats()) {
        auto dt = engine::DateText::Parse(text, f);
        if (!dt) continue;
        if (!now) return dt;
        const int64_t ticks = engine::TickStamp::FromDateTime(*dt);
        // A moment ahead of the clock counts as far away as it is ahead, and twice over.
        const int64_t distance = ticks <= nowTicks ? nowTicks - ticks : 2 * (ticks - nowTicks);
        if (!best || distance < bestDistance) best = dt, bestDistance = distance;
    }
    return best;
}

// 47 hours count as 1 day and 48 as 2, so Daycheck's next-day window runs from 24 hours up to, but
// not including, 48.
int64_t DailyBonus::WholeDays(int64_t fromTicks, int64_t toTicks) { return (toTicks - fromTicks) / kTicksPerDay; }

std::string DailyBonus::NowText() const {
    const engine::WallClock& clock = runtime().wallClock();
    return engine::DateText::Format(clock.NowLocal(), clock.regionalFormat);
}

// ---- the check -------------------------------------------------------------------------------

void DailyBonus::SetLook(int index, const std::vector<engine::Ref<engine::GameObject>>& list, bool open) {
    // An index outside the list is ignored, so callers may pass a saved step number or loop over a
    // longer list without checking.
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    engine::GameObject* o = list[static_cast<size_t>(index)].get();
    if (!o) return;
    ExtensionMethods::EnableDrag(*o, open);
    size_t look = open ? 1 : 0;
    // If ClaimSpr lacks the wanted sprite, the old picture stays, but the drag state above has
    // still changed.
    if (look < ClaimSpr.size()) ExtensionMethods::SetSprite(*o, ClaimSpr[look], false);
}

void DailyBonus::CheckToday() {
    // DayIcons sets the count while ClaimBtn supplies the objects, and this runs first so that
    // Daycheck opens its step on a closed board.
    for (int j = 0; j < static_cast<int>(DayIcons.size()); ++j) SetLook(j, ClaimBtn, false);
    Daycheck();
}

void DailyBonus::OpenStep(int n) {
    SetLook(n, DayIcons, true);
    openStep_ = n;
    // The steps before it that this streak has claimed.
    ShowTicks(runtime().prefs().GetInt(Keys::kDClaimed, 0) == 1 ? n : 0);
    // After the ad choice of a first visit, before the guide; its turn lasts until the coins
    // it paid have landed.
    engine::Ref<engine::GameObject> panel = Panel;
    engine::Ref<DailyBonus> self(this);
    PanelTurns::Ask(
        runtime(), PanelTurns::kDailyBonus,
        [panel] {
            if (auto* p = panel.get()) p->SetActive(true);
        },
        [panel, self] {
            return (panel && panel->activeSelf()) || (self && Celebration::Busy(self->runtime()));
        });
}

// Restarts the 24-hour count from now and opens the saved step, or step 0 when no count is saved.
// It does not mark anything as claimed.
void DailyBonus::FreshShowing() {
    auto& prefs = runtime().prefs();
    prefs.SetString(Keys::kDayCheckBonus, NowText());
    OpenStep(prefs.GetInt(Keys::kLastDayCount, 0));
}

void DailyBonus::Daycheck() {
    auto& prefs = runtime().prefs();
    const std::string saved = prefs.GetString(Keys::kDayCheckBonus);
    if (!saved.empty()) {
        const engine::WallClock& clock = runtime().wallClock();
        std::optional<engine::DateTime> moment = ReadMoment(saved, clock.regionalFormat, clock.NowLocal());
        if (!moment) {
            engine::Log::Line("Daily bonus: the saved moment \"" + saved +
                              "\" is not a date and time; the streak starts afresh");
            engine::Prefs::Batch batch(prefs);
            prefs.DeleteKey(Keys::kDayCheckBonus);
            prefs.DeleteKey(Keys::kLastDayCount);
            prefs.DeleteKey(Keys::kDClaimed);
            batch.Commit();
        } else {
            const int64_t d = WholeDays(engine::TickStamp::FromDateTime(*moment), clock.NowTicks());
            if (d == 1) {
                if (prefs.GetInt(Keys::kDClaimed, 0) == 1) {
                    int n = prefs.GetInt(Keys::kLastDayCount, 0);
                    if (n != 7) n = n + 1;
                    ShowCount = n;
                    OpenStep(n);
                    return;
                }
                prefs.DeleteKey(Keys::kDayCheckBonus);
            } else if (d >= 2) {
                engine::Prefs::Batch batch(prefs);
                prefs.DeleteKey(Keys::kDayCheckBonus);
                prefs.DeleteKey(Keys::kLastDayCount);
                prefs.DeleteKey(Keys::kDClaimed);
                batch.Commit();
            } else if (d < 0) {
                const int64_t ahead = engine::TickStamp::FromDateTime(*moment) - clock.NowTicks();
                if (ahead <= SavedClock::kTrustedLagTicks) return;
                // Made under a wrong future date since put right: the moment moves to now, so the
                // streak goes on with the next step due a day later instead of blocking until then.
                engine::Log::Line("Daily bonus: the saved moment \"" + saved +
                                  "\" lies more than two days ahead of the clock; it is taken as now");
                prefs.SetString(Keys::kDayCheckBonus, NowText());
                if (prefs.GetInt(Keys::kDClaimed, 0) != 0) return;
            } else if (prefs.GetInt(Keys::kDClaimed, 0) != 0) {
                return;  // today's step is already claimed
            }
        }
    }
    FreshShowing();
}

// ---- when the next step comes -----------------------------------------------------------------

std::optional<double> DailyBonus::SecondsToNextClaim(const std::string& saved, bool claimed,
                                                     const engine::DateTimeFormat& format, int64_t now) {
    if (saved.empty()) return std::nullopt;
    const std::optional<engine::DateTime> moment = ReadMoment(saved, format);
    if (!moment) return std::nullopt;  // the check starts the streak afresh
    const int64_t m = engine::TickStamp::FromDateTime(*moment);
    const int64_t d = WholeDays(m, now);
    auto seconds = [](int64_t ticks) { return static_cast<double>(ticks) / engine::TickStamp::kTicksPerSecond; };
    if (d >= 1) return std::nullopt;
    if (d < 0 && m - now > SavedClock::kTrustedLagTicks) {
        // The check takes such a moment as now: a claimed step comes a day later.
        if (!claimed) return std::nullopt;
        return seconds(kTicksPerDay);
    }
    // Claimed: the next step a whole day after the moment. Not claimed: the check shows step 0
    // afresh once the moment is less than a day ahead of the clock.
    if (claimed) return seconds(m + kTicksPerDay - now);
    if (d < 0) return seconds(m - kTicksPerDay - now + 1);
    return std::nullopt;
}

std::optional<double> DailyBonus::SecondsToNextClaim() const {
    const engine::Runtime& rt = runtime();
    if (!rt.HasPrefs()) return std::nullopt;
    const engine::Prefs& p = rt.prefs();
    const engine::WallClock& clock = rt.wallClock();
    return SecondsToNextClaim(p.GetString(Keys::kDayCheckBonus), p.GetInt(Keys::kDClaimed, 0) != 0,
                              clock.regionalFormat, clock.NowTicks());
}

void DailyBonus::Update() {
    const double t = runtime().time.unscaledTime;
    if (t < nextLook_) return;
    nextLook_ = t + 1;
    ShowWhen();
}

void DailyBonus::ShowWhen() {
    const std::optional<double> left = SecondsToNextClaim();
    if (waiting_ && !left) {
        // The time is up while the panel shows the wait: the step can be claimed now.
        HideWaitingMarks();
        CheckToday();
        if (auto* p = Panel.get()) p->SetActive(true);
    }
    const long long minutes = CountdownMinutes(left);
    if (minutes == shownMinutes_) return;
    shownMinutes_ = minutes;
    const std::string line = CountdownLine(left, words);
    if (auto* t = ButtonWhen.get()) t->text = line;
    if (auto* t = NextText.get()) {
        std::string text = nextBonusText;
        if (auto at = text.find("{when}"); at != std::string::npos) text.replace(at, 6, line);
        t->text = text;
    }
}

void DailyBonus::ShowWaiting() {
    waiting_ = true;
    const engine::Prefs& p = runtime().prefs();
    const bool claimed = p.GetInt(Keys::kDClaimed, 0) != 0;
    const int last = std::clamp(p.GetInt(Keys::kLastDayCount, 0), 0, 7);
    const int next = claimed ? std::min(last + 1, 7) : last;
    ShowTicks(claimed ? std::min(last + 1, next) : 0);
    for (size_t n = 0; n < DayNextMarks.size(); ++n)
        if (auto* o = DayNextMarks[n].get()) o->SetActive(static_cast<int>(n) == next);
    if (auto* h = Hint.get()) h->SetActive(false);
    if (auto* t = NextText.get()) t->gameObject().SetActive(true);
    shownMinutes_ = -1;
    ShowWhen();
}

void DailyBonus::ShowTicks(int count) {
    for (size_t n = 0; n < DayTicks.size(); ++n)
        if (auto* o = DayTicks[n].get()) o->SetActive(static_cast<int>(n) < count);
}

void DailyBonus::HideWaitingMarks() {
    waiting_ = false;
    for (auto& r : DayNextMarks)
        if (auto* o = r.get()) o->SetActive(false);
    if (auto* h = Hint.get()) h->SetActive(true);
    if (auto* t = NextText.get()) t->gameObject().SetActive(false);
}

// ---- the claim -------------------------------------------------------------------------------

void DailyBonus::ClickCollectBtn(int BtnId) {
    if (BtnId < 0 || BtnId >= static_cast<int>(DayIcons.size()) ||
        BtnId >= static_cast<int>(CollectRewardValue.size())) {
        engine::Log::Line("Daily bonus: there is no step " + std::to_string(BtnId) + " to claim");
        return;
    }
    SetLook(BtnId, DayIcons, false);
    openStep_ = -1;
    auto& prefs = runtime().prefs();
    const int before = CoinCounter::Balance(runtime());
    {
        // One transaction: a claim is either paid and recorded, or neither.
        engine::Prefs::Batch batch(prefs);
        CoinCount = CoinCounter::AddCoins(runtime(), CollectRewardValue[static_cast<size_t>(BtnId)]);
        prefs.SetString(Keys::kDayCheckBonus, NowText());
        prefs.SetInt(Keys::kLastDayCount, ShowCount);
        prefs.SetInt(Keys::kDClaimed, 1);
        batch.Commit();
    }
    if (auto* s = GameSound::instance.get()) {
        s->PlayButtonClick();
        s->StopSpinWheel();
        s->PlayCue(GameSound::Cue::Claim);
    }
    RefreshAllCoins();
    shownMinutes_ = -1;
    ShowWhen();
    // The coins fly out of the step's gift; a week in a row (and every day after) is a party.
    engine::Vec2 from = runtime().input.screen * 0.5f;
    if (auto* icon = DayIcons[static_cast<size_t>(BtnId)].get())
        if (auto* r = icon->GetComponent<engine::UIRect>()) from = (r->ScreenRect().min + r->ScreenRect().max) * 0.5f;
    ClosePanel();
    Celebration::Coins(runtime(), from, before, CoinCount);
    if (BtnId >= kConfettiStep) Celebration::Confetti(runtime());
}

// ---- the panel -------------------------------------------------------------------------------

void DailyBonus::OpenPanel() {
    if (SecondsToNextClaim()) {
        ShowWaiting();
    } else {
        HideWaitingMarks();
        // Due since the check last ran (the home screen stayed open): it runs again.
        if (openStep_ < 0) CheckToday();
    }
    if (auto* p = Panel.get()) p->SetActive(true);
    GameSound::Click();
}

void DailyBonus::ClosePanel() {
    HideWaitingMarks();
    if (auto* p = Panel.get()) p->SetActive(false);
    GameSound::Click();
}

void DailyBonus::RefreshAllCoins() { CoinCounter::RefreshAll(runtime()); }

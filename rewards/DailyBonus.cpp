// The daily bonus. Sections: reading the moment · the check · the claim · the panel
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

std::optional<engine::DateTime> DailyBonus::ReadMoment(const std::string& text,
                                                       const engine::DateTimeFormat& current) {
    if (auto dt = engine::DateText::Parse(text, current)) return dt;
    return engine::DateText::Parse(text, engine::DateTimeFormat::UsGeneral());
}

int64_t DailyBonus::WholeDays(int64_t fromTicks, int64_t toTicks) { return (toTicks - fromTicks) / kTicksPerDay; }

std::string DailyBonus::NowText() const {
    const engine::WallClock& clock = runtime().wallClock();
    return engine::DateText::Format(clock.NowLocal(), clock.regionalFormat);
}

// ---- the check -------------------------------------------------------------------------------

void DailyBonus::SetLook(int index, const std::vector<engine::Ref<engine::GameObject>>& list, bool open) {
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    engine::GameObject* o = list[static_cast<size_t>(index)].get();
    if (!o) return;
    ExtensionMethods::EnableDrag(*o, open);
    size_t look = open ? 1 : 0;
    if (look < ClaimSpr.size()) ExtensionMethods::SetSprite(*o, ClaimSpr[look], false);
}

void DailyBonus::CheckToday() {
    for (int j = 0; j < static_cast<int>(DayIcons.size()); ++j) SetLook(j, ClaimBtn, false);
    Daycheck();
}

void DailyBonus::OpenStep(int n) {
    SetLook(n, DayIcons, true);
    // After the ad choice of a first visit, before the guide.
    engine::Ref<engine::GameObject> panel = Panel;
    PanelTurns::Ask(
        runtime(), PanelTurns::kDailyBonus,
        [panel] {
            if (auto* p = panel.get()) p->SetActive(true);
        },
        [panel] { return panel && panel->activeSelf(); });
}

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
        std::optional<engine::DateTime> moment = ReadMoment(saved, clock.regionalFormat);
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

// ---- the claim -------------------------------------------------------------------------------

void DailyBonus::ClickCollectBtn(int BtnId) {
    if (BtnId < 0 || BtnId >= static_cast<int>(DayIcons.size()) ||
        BtnId >= static_cast<int>(CollectRewardValue.size())) {
        engine::Log::Line("Daily bonus: there is no step " + std::to_string(BtnId) + " to claim");
        return;
    }
    SetLook(BtnId, DayIcons, false);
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
    if (auto* p = Panel.get()) p->SetActive(true);
    GameSound::Click();
}

void DailyBonus::ClosePanel() {
    if (auto* p = Panel.get()) p->SetActive(false);
    GameSound::Click();
}

void DailyBonus::RefreshAllCoins() { CoinCounter::RefreshAll(runtime()); }

#pragma once
// The daily bonus: a streak of eight steps (0 to 7), one claim per day, that pays more the
// longer the player keeps coming back.
//
// - A day is a whole 24 hours counted from the saved moment "DAYCHECKBONUS" (the last claim, or
//   the first showing of a fresh streak), written as text in the device's regional date-time
//   format. A claim on the next day moves one step on; step 7 repeats; two days or more start
//   the streak again at step 0. A clock that stands one or two days before the moment opens
//   nothing until it no longer does; a moment more than two days ahead of the clock was saved
//   under a wrong future date and is moved to now (the next step is due a day later).
// - A moment that reads neither in the current regional format nor in the US-English one (the
//   region changed, or the value is damaged) starts the streak afresh rather than stopping the
//   bonus for good.
// - A claim writes "COINS", "DAYCHECKBONUS", "LastDayCount" and "DCLAIMED" in one transaction.
// - The check runs every time the component is enabled; when a step can be claimed it opens
//   the panel with that step's button made active.
// - The home button always says when the next step can be claimed ("Ready!", "in 5 h 12 min"),
//   by the same rule the check uses; opened when nothing is due, the panel shows the steps
//   claimed in this streak ticked, the next one marked and the time left, with nothing to claim.
//   Once the time is up while the screen is open, the check runs again.
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "rewards/Countdown.h"

class DailyBonus : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;
    // Element n is the claim button of step n; it calls ClickCollectBtn(n).
    std::vector<engine::Ref<engine::GameObject>> DayIcons;
    // The step images reset to the closed look when the check starts (at least as many as DayIcons).
    std::vector<engine::Ref<engine::GameObject>> ClaimBtn;
    std::vector<int> CollectRewardValue{25, 50, 75, 100, 125, 150, 200, 250};
    static constexpr int kConfettiStep = 6;  // the seventh day in a row and every one after it
    // 0: the closed look (claimed or not yet due); 1: the open look (claimable now).
    std::vector<engine::SpriteRef> ClaimSpr;
    int ShowCount = 0;  // the step that the next claim records in "LastDayCount"
    int CoinCount = 0;  // the balance written by the last claim
    // When the next step comes: the home button's line, and in the panel the hint (hidden while
    // nothing is due) and the line that takes its place.
    engine::Ref<engine::Text> ButtonWhen;
    engine::Ref<engine::GameObject> Hint;
    engine::Ref<engine::Text> NextText;
    // Per step: the tick of a step claimed in this streak, and the mark of the next step.
    std::vector<engine::Ref<engine::GameObject>> DayTicks, DayNextMarks;
    CountdownWords words;
    std::string nextBonusText;  // "{when}" is filled with the countdown line

    void OnEnable() override { CheckToday(); }
    void Update() override;

    // Resets every step to the closed look, then Daycheck().
    void CheckToday();
    // Decides what can be claimed now and opens the panel on it.
    void Daycheck();
    // Pays step BtnId, records the claim and closes the panel.
    void ClickCollectBtn(int BtnId);
    void OpenPanel();
    void ClosePanel();
    // Every coin display in the running scene re-reads the balance.
    void RefreshAllCoins();

    // The saved moment as a date and time: the current regional format first, then every pattern
    // the game knows (the one nearest before `now` when several read it); nullopt when none does.
    static std::optional<engine::DateTime> ReadMoment(const std::string& text, const engine::DateTimeFormat& current,
                                                      std::optional<engine::DateTime> now = std::nullopt);
    // Every regional pattern the game knows: its languages' and the US one.
    static const std::vector<engine::DateTimeFormat>& KnownFormats();
    // Whole 24-hour days from `from` to `to`, truncated toward zero (-23 h is 0, -25 h is -1).
    static int64_t WholeDays(int64_t fromTicks, int64_t toTicks);

    // Seconds until the check would open a step, by the rule it decides with; nullopt when it
    // would open one now. `saved` is "DAYCHECKBONUS", `claimed` whether "DCLAIMED" is set.
    static std::optional<double> SecondsToNextClaim(const std::string& saved, bool claimed,
                                                    const engine::DateTimeFormat& format, int64_t nowTicks);
    std::optional<double> SecondsToNextClaim() const;
    // Whether the panel shows the streak without a claim (opened when nothing was due).
    bool Waiting() const { return waiting_; }

private:
    void OpenStep(int n);
    void ShowWaiting();
    void HideWaitingMarks();
    void ShowTicks(int count);  // steps 0 .. count-1 ticked
    void ShowWhen();
    void FreshShowing();
    std::string NowText() const;
    void SetLook(int index, const std::vector<engine::Ref<engine::GameObject>>& list, bool open);

    int openStep_ = -1;  // the step whose button the check made active, -1 none
    bool waiting_ = false;
    double nextLook_ = 0;
    long long shownMinutes_ = -1;  // what the lines say now, to rebuild them only on a change
};

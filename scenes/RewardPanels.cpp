// The home screen's rewards. Sections: helpers · the daily-bonus panel · the wheel panel · the
// two buttons and the whole set
#include "scenes/RewardPanels.h"

#include <cmath>
#include <string>

#include "core/CoinCounter.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "rewards/DailyBonus.h"
#include "rewards/LockedLook.h"
#include "rewards/RewardTables.h"
#include "rewards/SpinWheel.h"
#include "rewards/needle.h"
#include "rewards/spinner.h"
#include "scenes/UiKit.h"

namespace scenes {

using engine::GameObject;
using engine::Ref;
using engine::Runtime;
using engine::Vec2;
using engine::Vec3;
using namespace kit;

namespace {

// ---- helpers ---------------------------------------------------------------------------------

constexpr float kWheelSize = 500;           // the wheel picture, in pixels
// The picture is 512 across and drawn at 500, so its rim at 232 becomes 232 * 500 / 512 = 226.6,
// cut to 226. Colliders and labels both use this, so a change of kWheelSize needs a new value
// here.
constexpr float kWedgeRadius = 226;         // where the picture's wedges end (232 of its 256)
constexpr int kArcPoints = 8;               // points along each wedge's arc in its collider
constexpr float kDeg2Rad = 3.14159265f / 180.0f;

// A coin pill showing the balance; it re-reads it whenever it is shown.
void CoinPill(Runtime& rt, const std::string& name, GameObject& parent, Vec2 local) {
    GameObject& pill = Ui(rt, name, parent, local, {190, 64});
    Face(pill, CardStyle(32)).raycastTarget = false;
    Picture(rt, name + "Icon", pill, {-58, 0}, {50, 50}, "art/ui/coin.svg");
    engine::Text& t = Label(rt, name + "Counter", pill, {24, 0}, {120, 52}, "", 34, engine::Text::Font::Title,
                            Palette::kCoin);
    t.gameObject().AddComponent<CoinCounter>();
}

// A full-screen panel: a dim backdrop that swallows touches and a card in the middle.
GameObject& ModalCard(Runtime& rt, GameObject& root, const std::string& name, Vec2 cardSize, GameObject*& card) {
    GameObject& panel = Ui(rt, name, root, {640, 360}, {1280, 720});
    FullScreen(panel);  // the card stays in the middle
    GameObject& block = Backdrop(rt, name + "Block", panel, 0.55f);
    block.transform().SetLocalPosition({0, 0, 0});
    // Handed back through the reference parameter, with the panel as the return value: callers
    // fill the card but show and hide the panel, so backdrop and card go together.
    card = &Ui(rt, name + "Card", panel, {0, 0}, cardSize);
    Face(*card, PanelStyle(34));
    return panel;
}

// Fades the button while it cannot be pressed.
void FadeWhenLocked(GameObject& o) {
    // The button must already be on the object, since it is looked up once here; both callers pass
    // one made by RoundButton or PillButton.
    o.AddComponent<engine::CanvasGroup>();
    o.AddComponentWith<LockedLook>([&](LockedLook& l) { l.button = o.GetComponent<engine::Button>(); });
}

// Makes a button callback out of a method without arguments. It holds a Ref instead of a plain
// pointer, so a press after the component is gone finds null and does nothing. A call that needs
// an argument, as the day icons do, has its own lambda.
template <class C>
std::function<void()> Call(C& c, void (C::*op)()) {
    Ref<C> self(c);
    return [self, op] {
        if (C* s = self.get()) (s->*op)();
    };
}

// ---- the daily-bonus panel -------------------------------------------------------------------

DailyBonus& BuildBonus(Runtime& rt, GameObject& root, const RewardTables& tables, engine::Text& buttonWhen,
                       const CountdownWords& words) {
    GameObject* card = nullptr;
    GameObject& panel = ModalCard(rt, root, "DailyBonusPanel", {1040, 640}, card);
    Title(rt, "DailyBonusTitle", *card, {0, -262}, {600, 64}, tables.Text("bonusTitle"), 46);
    engine::Text& hint = Label(rt, "DailyBonusHint", *card, {0, -212}, {800, 40},
                               tables.Text("bonusHint"), 24,
                               engine::Text::Font::Body, Palette::kSoftText);
    // In the hint's place while nothing is due.
    engine::Text& next = Label(rt, "DailyBonusNext", *card, {0, -212}, {800, 40}, "", 28, engine::Text::Font::Title,
                               Palette::kCoin);
    // The hint and the countdown share one place, so only one of them may be active; the build
    // starts with the hint.
    next.gameObject().SetActive(false);
    const std::string nextWord = tables.Text("nextStep");
    CoinPill(rt, "DailyBonusCoins", *card, {-400, -262});
    // No listener yet, because the DailyBonus it would call is only made below; it is added once
    // that exists. The wheel panel's buttons follow the same order.
    GameObject& close =
        RoundButton(rt, "CloseBonusPanel", *card, {470, -270}, 72, "art/ui/close.svg", "", RedStyle(36), nullptr);

    // The component goes on the root, not on the panel: closing switches the panel off, while the
    // root stays active and can open it again.
    DailyBonus& bonus = root.AddComponentWith<DailyBonus>([&](DailyBonus& b) {
        b.Panel = panel;
        b.Hint = hint.gameObject();
        b.NextText = next;
        b.ButtonWhen = buttonWhen;
        b.words = words;
        b.nextBonusText = tables.Text("nextBonus");
        b.ClaimSpr = {engine::SpriteLibrary::Load("art/ui/bonus_closed.svg"),
                      engine::SpriteLibrary::Load("art/ui/bonus_open.svg")};
        // An amount from the content replaces the built-in one only when it exists and is above
        // zero. With a table of 50, 0, 70, the first and third days change and the rest keep their
        // defaults. This comes before the icons, whose labels print the merged amounts and read
        // entries 0 to 7, so at least eight must exist.
        for (size_t i = 0; i < b.CollectRewardValue.size(); ++i)
            if (i < tables.dailyBonus.size() && tables.dailyBonus[i] > 0) b.CollectRewardValue[i] = tables.dailyBonus[i];
        const std::string dayWord = tables.Text("dayLabel");
        for (int n = 0; n < 8; ++n) {
            const std::string id = std::to_string(n);
            // Four columns 230 apart in two rows. For n = 5 the column is 5 % 4 = 1, so x is -345
            // + 230 = -115, and y is 176, the lower row. Icons 200 wide leave gaps of 30.
            Vec2 at{-345.0f + 230.0f * static_cast<float>(n % 4), n < 4 ? -62.0f : 176.0f};
            GameObject& day = Ui(rt, "DayIcons" + id, *card, at, {200, 220});
            auto& img = day.AddComponent<engine::Image>();
            img.sprite = b.ClaimSpr[0];
            Label(rt, "DayLabel" + id, day, {0, -78}, {180, 40}, "<b>" + dayWord + std::to_string(n + 1) + "</b>", 28,
                  engine::Text::Font::Title)
                .outline = true;
            Picture(rt, "DayCoin" + id, day, {-40, 76}, {38, 38}, "art/ui/coin.svg");
            Label(rt, "DayAmount" + id, day, {16, 76}, {100, 40},
                  "<b>" + std::to_string(b.CollectRewardValue[static_cast<size_t>(n)]) + "</b>", 30,
                  engine::Text::Font::Title, Palette::kCoin)
                .outline = true;
            // A step of this streak already claimed, and the one that comes next.
            GameObject& tick = Ui(rt, "DayTick" + id, day, {62, -40}, {48, 48});
            auto& tickPic = tick.AddComponent<engine::Image>();
            tickPic.sprite = engine::SpriteLibrary::Load("art/ui/care_fed.svg");
            tickPic.raycastTarget = false;
            tick.SetActive(false);
            GameObject& mark = Ui(rt, "DayNext" + id, day, {0, 0}, {200, 220});
            // The mark covers the whole icon, so it is faint enough to see the picture through and
            // takes no touches of its own.
            Face(mark, Style(0xFFD25A, 0xFFB020, 0xFFB020, 24, 6, false)).raycastTarget = false;
            mark.GetComponent<engine::Image>()->color = Color{1, 1, 1, 0.35f};
            engine::Text& nextLabel = Label(rt, "DayNextLabel" + id, mark, {0, 20}, {180, 40}, "<b>" + nextWord + "</b>",
                                            28, engine::Text::Font::Title, Palette::kCoin);
            nextLabel.outline = true;
            mark.SetActive(false);
            // Each list gets one entry per day in the same order, so index n means the same day in
            // all four and matches the n handed to ClickCollectBtn. DayIcons and ClaimBtn both
            // refer to the day object itself.
            b.DayIcons.emplace_back(day);
            b.ClaimBtn.emplace_back(day);
            b.DayTicks.emplace_back(tick);
            b.DayNextMarks.emplace_back(mark);
        }
    });
    Ref<DailyBonus> self(bonus);
    for (int n = 0; n < 8; ++n)
        Clickable(*bonus.DayIcons[static_cast<size_t>(n)], [self, n] {
            if (DailyBonus* b = self.get()) b->ClickCollectBtn(n);
        });
    close.GetComponent<engine::Button>()->AddListener(Call(bonus, &DailyBonus::ClosePanel));
    // Hidden until the check opens it; the check runs when the component is enabled at the end
    // of the build.
    panel.SetActive(false);
    return bonus;
}

// ---- the wheel panel -------------------------------------------------------------------------

// One segment: a wedge-shaped collider named after its coins, with its amount written on it.
void Segment(Runtime& rt, GameObject& wheel, const std::string& coins, int i, int count) {
    // With eight segments a step is 45 degrees. Segment 0 has its middle at the top and segment 2
    // at -90 + 90 = 0, to the right, so the table runs clockwise and has to follow the picture's
    // order. An empty table never gets here, so count is not zero.
    const float step = 360.0f / static_cast<float>(count);
    const float mid = -90.0f + step * static_cast<float>(i);  // the UI's y runs down: -90 is up
    GameObject& seg = rt.CreateObject(coins, &wheel);
    auto& poly = seg.AddComponent<engine::PolygonCollider2D>();
    poly.points.push_back({0, 0});
    for (int k = 0; k <= kArcPoints; ++k) {
        // The arc reaches half a step to each side of the middle. For the top wedge of eight it
        // goes from -112.5 degrees at k = 0 to -67.5 at k = 8, where the next wedge begins, so
        // neighbours meet without a gap.
        float a = (mid - step / 2 + step * static_cast<float>(k) / kArcPoints) * kDeg2Rad;
        poly.points.push_back({kWedgeRadius * std::cos(a), kWedgeRadius * std::sin(a)});
    }
    // About 154 pixels from the centre, where a wedge of 45 degrees is some 121 wide along its
    // arc; nearer the centre the digits would run into the next wedge sooner.
    const float r = kWedgeRadius * 0.68f;
    GameObject& label = Ui(rt, "WheelLabel" + std::to_string(i), seg,
                           {r * std::cos(mid * kDeg2Rad), r * std::sin(mid * kDeg2Rad)}, {130, 60});
    label.transform().SetLocalEulerAngles({0, 0, mid + 90});  // the top of the digits faces the rim
    auto& t = label.AddComponent<engine::Text>();
    t.text = "<b>" + coins + "</b>";
    t.fontSize = 44;
    t.font = engine::Text::Font::Title;
    t.outline = true;
    t.wrap = false;
}

// Builds the wheel panel around three parts: the spinner on the wheel's body, the needle on the
// pointer and the SpinWheel on the root. The spinner comes first because the other two are given a
// reference to it. The open button, the timer and the ready line belong to the home canvas and are
// only passed on.
SpinWheel& BuildWheel(Runtime& rt, GameObject& root, const RewardTables& tables, engine::Button& openButton,
                      GameObject& timerBox, engine::Text& timer, GameObject& readyBox, const CountdownWords& words) {
    GameObject* card = nullptr;
    GameObject& panel = ModalCard(rt, root, "WheelPanel", {1040, 660}, card);
    const Vec2 wheelAt{-220, 24};

    GameObject& body = Ui(rt, "WheelBody", *card, wheelAt, {kWheelSize, kWheelSize});
    auto& picture = body.AddComponent<engine::Image>();
    picture.sprite = engine::SpriteLibrary::Load("art/ui/wheel.svg");
    picture.raycastTarget = false;
    spinner& spin = body.AddComponent<spinner>();
    // The count follows the table: six entries would give colliders of 60 degrees over a picture
    // that shows wedges of 45. That is logged and the build goes on.
    const int count = static_cast<int>(tables.wheelSegments.size());
    if (count != 8)
        engine::Log::Line("The prize wheel has " + std::to_string(count) +
                          " segments in its table; its picture shows 8, so some prizes will not match the picture");
    for (int i = 0; i < count; ++i) Segment(rt, body, tables.wheelSegments[static_cast<size_t>(i)], i, count);

    // The pointer over the top of the wheel; its trigger reaches into the wedges under its tip.
    GameObject& pointer = Ui(rt, "needle", *card, {wheelAt.x, wheelAt.y - kWheelSize / 2 - 4}, {72, 96});
    auto& pointerPic = pointer.AddComponent<engine::Image>();
    pointerPic.sprite = engine::SpriteLibrary::Load("art/ui/wheel_pointer.svg");
    pointerPic.raycastTarget = false;
    // In the card the pointer's centre is at y = 24 - 250 - 4 = -230. The trigger's centre is 62
    // lower, at -168, and its height of 24 covers -180 to -156. That is 204 to 180 pixels from the
    // wheel's centre, inside the wedge radius of 226. A change to the pointer's place or the
    // wheel's size must keep this overlap. The pointer hangs on the card, not on the body, so it
    // does not turn with the wedges.
    auto& trigger = pointer.AddComponent<engine::BoxCollider2D>();
    trigger.isTrigger = true;
    trigger.offset = {0, 62};
    trigger.size = {6, 24};

    const float right = 270;
    Title(rt, "WheelTitle", *card, {right, -250}, {420, 64}, tables.Text("wheelTitle"), 46);
    Label(rt, "WheelHint", *card, {right, -198}, {420, 40}, tables.Text("wheelHint"), 24,
          engine::Text::Font::Body, Palette::kSoftText);
    CoinPill(rt, "WheelCoins", *card, {right, -120});
    engine::Text& score = Label(rt, "scoretext", *card, {right, 0}, {420, 80},
                                tables.Text("wheelPrompt"), 48, engine::Text::Font::Title,
                                Palette::kCoin);
    score.outline = true;
    GameObject& spinBtn = PillButton(rt, "SpinBtn", *card, {right, 140}, {280, 100}, "", tables.Text("spinButton"),
                                     GreenStyle(50), nullptr);
    GameObject& close =
        RoundButton(rt, "CloseWheelPanel", *card, {470, -280}, 72, "art/ui/close.svg", "", RedStyle(36), nullptr);

    // The coins of a prize burst from the score text, over everything.
    GameObject& burstObj = Ui(rt, "CoinBurst", *card, {right, 0}, {10, 10});
    auto& burst = burstObj.AddComponent<engine::ParticleBurst>();
    burst.sprite = engine::SpriteLibrary::Load("art/ui/coin.svg");
    burst.speed = 420;
    burst.particleSize = 40;
    burst.lifetime = 1.4f;
    burst.gravity = {0, 650, 0};
    burstObj.SetActive(false);

    pointer.AddComponentWith<needle>([&](needle& n) {
        n._spinner = spin;
        n.scoretext = score;
    });
    SpinWheel& wheel = root.AddComponentWith<SpinWheel>([&](SpinWheel& w) {
        w.button = openButton;
        w.SpinBtn = spinBtn.GetComponent<engine::Button>();
        w.spin = spin;
        w.timer = timer;
        w.timerBox = timerBox;
        w.Panel = panel;
        w.CoinBurst = burst;
        w.ReadyBox = readyBox;
        w.words = words;
    });
    spinBtn.GetComponent<engine::Button>()->AddListener(Call(wheel, &SpinWheel::Spin));
    FadeWhenLocked(spinBtn);
    close.GetComponent<engine::Button>()->AddListener(Call(wheel, &SpinWheel::ClosePanel));
    panel.SetActive(false);
    return wheel;
}

}  // namespace

// ---- the two buttons and the whole set -------------------------------------------------------

RewardPanels AddRewardPanels(Runtime& rt, GameObject& canvas, const RewardButtonPlaces& at) {
    // Opened first and kept until the return, so that components are enabled only after their
    // references, listeners and hidden panels are in place. The daily bonus's check relies on
    // this.
    Runtime::BuildBatch batch(rt);
    const RewardTables tables = RewardTables::LoadContent();
    const std::string bonusCaption = tables.Text("bonusButton");
    const std::string wheelCaption = tables.Text("wheelButton");

    GameObject& bonusBtn = RoundButton(rt, "OpenBonusPanel", canvas, at.bonus, at.size, "art/ui/gift.svg",
                                       bonusCaption, OrangeStyle(at.size / 2), nullptr);
    GameObject& wheelBtn = RoundButton(rt, "OpenWheelPanel", canvas, at.wheel, at.size, "art/ui/wheel.svg",
                                       wheelCaption, RoundStyle(at.size), nullptr);
    // Not usable and the countdown shown until the wheel says it is ready (the first frame does).
    auto& wheelButton = *wheelBtn.GetComponent<engine::Button>();
    wheelButton.interactable = false;
    FadeWhenLocked(wheelBtn);
    // Under each button's caption, when its next reward comes: "Ready!" or "in 5 h 12 min". The
    // wheel's countdown is its timer box; its ready line takes the box's place.
    CountdownWords words;
    words.ready = tables.Text("ready");
    words.hoursMinutes = tables.Text("inHoursMinutes");
    words.hours = tables.Text("inHours");
    words.minutes = tables.Text("inMinutes");
    // The box's centre lies 44 below the button's lower edge: with the default places 410 + 55 +
    // 44 = 509 for the bonus and 659 for the wheel. Only the text is returned; the callers reach
    // the box as its parent, so the text must stay a direct child of the box.
    auto whenBox = [&](const std::string& name, const std::string& textName, Vec2 button) -> engine::Text& {
        GameObject& box = Ui(rt, name, canvas, {button.x, button.y + at.size / 2 + 44}, {138, 30});
        Anchor(box, at.edge);
        Face(box, Style(0x0B3A4D, 0x05202B, 0x05202B, 15, 2, false)).raycastTarget = false;
        engine::Text& t = Label(rt, textName, box, {0, 0}, {134, 30}, "", 17, engine::Text::Font::Title, Palette::kCoin);
        t.wrap = false;
        return t;
    };
    engine::Text& bonusWhen = whenBox("BonusWhenBox", "BonusWhen", at.bonus);
    engine::Text& timer = whenBox("timerBox", "timer", at.wheel);
    GameObject& timerBox = *timer.transform().parent();
    engine::Text& ready = whenBox("WheelReadyBox", "WheelReady", at.wheel);
    ready.text = words.ready;
    GameObject& readyBox = *ready.transform().parent();
    readyBox.SetActive(false);
    // The same edge as the boxes under them, so a button and its line move together on a screen of
    // another shape.
    for (GameObject* o : {&bonusBtn, &wheelBtn}) Anchor(*o, at.edge);

    GameObject& root = rt.CreateObject("RewardPanels");
    auto* below = canvas.GetComponent<engine::Canvas>();
    // A home canvas of order 3 puts the panels at 43; one without a Canvas component counts as 0.
    // The settings panel adds 50 to its canvas's order, so this offset has to stay smaller to
    // remain below it.
    root.AddComponent<engine::Canvas>().sortingOrder = (below ? below->sortingOrder : 0) + 40;

    RewardPanels out;
    // The result only points at components that live on the root, so the caller must not delete
    // them.
    out.wheel = &BuildWheel(rt, root, tables, wheelButton, timerBox, timer, readyBox, words);
    out.bonus = &BuildBonus(rt, root, tables, bonusWhen, words);
    bonusBtn.GetComponent<engine::Button>()->AddListener(Call(*out.bonus, &DailyBonus::OpenPanel));
    wheelButton.AddListener(Call(*out.wheel, &SpinWheel::OpenPanel));
    return out;
}

}  // namespace scenes

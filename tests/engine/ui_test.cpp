// UI widgets and the event system: slider change events, input-field editing, click dispatch
// through UI groups, pointer-over-UI, scroll views, sliding panels, group opacity, markup.
#include "engine/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween.h"
#include "tests/support/harness.h"

using engine::Button;
using engine::CanvasGroup;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::InputField;
using engine::Slider;
using engine::UIRect;
using engine::Vec2;
using engine::Vec3;

namespace {

// Each test gets a fresh harness and builds its few elements with the helpers below. Tests then
// act either through the harness, as a finger would, or by calling the widget directly.
// Coordinates are pixels with y growing downwards.
class UiTest : public ::testing::Test {
protected:
    tk_test::Harness h;

    engine::Runtime& rt() { return h.rt(); }

    // A higher order is drawn later and so wins the pointer: order 1 beats order 0 even when the
    // order 0 canvas was made after it.
    GameObject& MakeCanvas(int order = 0, const std::string& name = "Canvas") {
        auto& o = rt().CreateObject(name);
        o.AddComponentWith<engine::Canvas>([&](engine::Canvas& c) { c.sortingOrder = order; });
        return o;
    }

    // A UI element centred at `centre` with an Image that catches the pointer.
    GameObject& Box(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size) {
        auto& o = rt().CreateObject(name, parent);
        // This is the absolute position, not an offset from the parent: Entry0 below is given y
        // 250 under a content at y 200, and is tapped at y 250.
        o.transform().SetPosition(Vec3(centre, 0));
        o.AddComponentWith<UIRect>([&](UIRect& r) { r.size = size; });
        o.AddComponent<Image>();
        return o;
    }

    // The listener keeps a reference to the caller's counter, so the counter has to outlive every
    // click on the button.
    Button& ClickCounter(GameObject& o, int& clicks) {
        auto& b = o.AddComponent<Button>();
        b.AddListener([&clicks] { ++clicks; });
        return b;
    }

    // Only moves the pointer, with no press and no frame run, so the answer must come from the
    // elements as they are now. The pointer stays at p afterwards.
    bool Over(Vec2 p) {
        rt().input.pointer = p;
        return rt().events().IsPointerOverUI(0);
    }
};

// ---- slider

TEST_F(UiTest, SliderNotifiesOnEveryChangeAlsoFromCodeButNotOnTheSameValue) {
    auto& canvas = MakeCanvas();
    auto& o = Box("Volume", &canvas, {200, 100}, {200, 40});
    auto& s = o.AddComponent<Slider>();
    std::vector<float> got;
    s.AddListener([&](float v) { got.push_back(v); });

    s.SetValue(0.5f);
    s.SetValue(0.5f);  // unchanged: silent
    s.SetValue(3.0f);  // clamped to 1
    s.SetValue(1.0f);  // already 1 after the clamp
    // Adds no entry to got but does move the value, so the -1 below is a change from 0.2 to the
    // clamped 0 and is reported.
    s.SetValueWithoutNotify(0.2f);
    EXPECT_FLOAT_EQ(s.value(), 0.2f);
    s.SetValue(-1.0f);
    EXPECT_EQ(got, (std::vector<float>{0.5f, 1.0f, 0.0f}));

    // With the range 0 .. 10 the normalised value is (2.5 - 0) / (10 - 0) = 0.25. The listener
    // still runs, but got has already been compared.
    s.minValue = 0, s.maxValue = 10;
    s.SetValue(2.5f);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.25f);
}

TEST_F(UiTest, SliderFollowsTheHeldPointerOnlyWhenInteractable) {
    auto& canvas = MakeCanvas();
    auto& o = Box("Volume", &canvas, {200, 100}, {200, 40});  // x 100 .. 300
    auto& s = o.AddComponent<Slider>();
    std::vector<float> got;
    s.AddListener([&](float v) { got.push_back(v); });

    h.Press({150, 100});
    h.Frames(1);
    // The press alone sets the value from the pointer's place along the width: (150 - 100) / 200 =
    // 0.25.
    EXPECT_FLOAT_EQ(s.value(), 0.25f);
    h.MoveTo({250, 130});  // off the rect vertically: still dragging
    h.Frames(1);
    EXPECT_FLOAT_EQ(s.value(), 0.75f);
    // Far past the right end the value is held at 1. The release that follows must not add a
    // fourth entry.
    h.MoveTo({900, 100});
    h.Frames(1);
    h.Release();
    h.Frames(1);
    EXPECT_EQ(got, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    // The group sits on the canvas, not on the slider, so this also needs the flag to reach the
    // elements below it.
    canvas.AddComponent<CanvasGroup>().interactable = false;
    // The left end would set 0 if the slider still listened, so an unchanged 1 shows that the
    // press was ignored.
    h.Press({100, 100});
    h.Frames(1);
    h.Release();
    h.Frames(1);
    EXPECT_FLOAT_EQ(s.value(), 1.0f);
}

// ---- input field

TEST_F(UiTest, InputFieldEditsAtTheCaretInCharactersNotBytes) {
    // No canvas or rect is needed here, because the test calls the editing methods directly and
    // never taps the field.
    auto& o = rt().CreateObject("Name");
    auto& f = o.AddComponent<InputField>();
    int changes = 0;
    f.onValueChanged.push_back([&](const std::string&) { ++changes; });

    f.SetText("h\xC3\xA9llo");  // "héllo": é is two bytes
    EXPECT_EQ(f.Length(), 5);
    f.SetCaretPosition(2);
    // Caret position counts characters and string position counts bytes: the h takes one and the é
    // two, so character 2 is byte 3.
    EXPECT_EQ(f.stringPosition(), 3);
    f.Insert("\xC3\x9F");  // ß in the middle
    EXPECT_EQ(f.text, "h\xC3\xA9\xC3\x9Fllo");
    EXPECT_EQ(f.caretPosition(), 3);
    // One byte for h and two each for é and ß put the third character boundary at byte 5.
    EXPECT_EQ(f.stringPosition(), 5);
    f.Backspace();  // removes ß, the whole character
    EXPECT_EQ(f.text, "h\xC3\xA9llo");
    f.SetCaretPosition(1);
    f.Delete();  // removes é
    EXPECT_EQ(f.text, "hllo");
    EXPECT_EQ(f.caretPosition(), 1);
    // SetText, Insert, Backspace and Delete report one change each; moving the caret reports none.
    EXPECT_EQ(changes, 4);

    // Both ends are tried: there is nothing before position 0 to remove, and 99 is held to the
    // length 4, where there is nothing after the caret.
    f.SetCaretPosition(0);
    f.Backspace();
    f.SetCaretPosition(99);
    EXPECT_EQ(f.caretPosition(), 4);
    f.Delete();
    EXPECT_EQ(f.text, "hllo");
    EXPECT_EQ(changes, 4);  // nothing changed, nothing reported

    // A broken byte and a line break never get in: the field stays one line of clean UTF-8.
    f.Insert("a\xFF" "b\n");
    // The caret was left at the end, so the a and b that survive the filter are appended there.
    EXPECT_EQ(f.text, "hlloab");
}

TEST_F(UiTest, InputFieldLimitCutsWhatDoesNotFit) {
    auto& f = rt().CreateObject("Name").AddComponent<InputField>();
    f.characterLimit = 5;
    f.SetText("abc");
    f.SetCaretPosition(1);
    f.Insert("\xF0\x9F\x90\x9F\xF0\x9F\x90\xA0\xF0\x9F\x90\xA1");  // three fish emoji, room for two
    // Three of five characters were used, so two emoji fit after the a and the caret goes from 1
    // to 3. The literal is split before "bc" because b and c are hex digits and would be read as
    // part of the \xA0 escape.
    EXPECT_EQ(f.text, "a\xF0\x9F\x90\x9F\xF0\x9F\x90\xA0" "bc");
    EXPECT_EQ(f.Length(), 5);
    EXPECT_EQ(f.caretPosition(), 3);
    // A full field refuses even one more character, and the text already there is not pushed out.
    f.Insert("x");
    EXPECT_EQ(f.Length(), 5);
    // The limit holds for text set from code too, and it is the end that is cut.
    f.SetText("abcdefgh");
    EXPECT_EQ(f.text, "abcde");
}

TEST_F(UiTest, TappedFieldTakesTheKeysAndATapElsewhereBlursIt) {
    auto& canvas = MakeCanvas();
    auto& a = Box("A", &canvas, {200, 100}, {300, 64}).AddComponent<InputField>();
    auto& b = Box("B", &canvas, {200, 300}, {300, 64}).AddComponent<InputField>();
    a.SetText("Reef");

    h.Tap({200, 100});
    EXPECT_TRUE(a.focused());
    EXPECT_EQ(a.caretPosition(), 4);
    // The arrow and the letter arrive in the same frame, and the arrow has to act first: the caret
    // goes from 4 to 3, and the y lands between the second e and the f.
    rt().input.leftKey = true;
    rt().input.textTyped = "y";
    h.Frames(1);
    EXPECT_EQ(a.text, "Reeyf");
    // The caret stands just after the new y, so exactly that letter is removed.
    rt().input.backspace = true;
    h.Frames(1);
    EXPECT_EQ(a.text, "Reef");

    h.Tap({200, 300});
    EXPECT_FALSE(a.focused());
    EXPECT_TRUE(b.focused());
    h.Tap({900, 600});  // on nothing
    EXPECT_FALSE(b.focused());
    // With no field focused the typed letter must reach neither of them, not even the one focused
    // last.
    rt().input.textTyped = "z";
    h.Frames(1);
    EXPECT_EQ(a.text, "Reef");
    EXPECT_EQ(b.text, "");
}

// ---- click dispatch and pointer-over-UI

TEST_F(UiTest, TopMostElementGetsTheClick) {
    auto& back = MakeCanvas(1, "Back");  // made first but drawn over the later canvas below
    auto& front = MakeCanvas(0, "Front");
    int under = 0, over = 0, onTop = 0, elsewhere = 0;
    // Under spans x 200 .. 400 and Over only 250 .. 350, so x = 300 hits both and x = 220 just the
    // bigger one.
    ClickCounter(Box("Under", &front, {300, 300}, {200, 200}), under);
    ClickCounter(Box("Over", &front, {300, 300}, {100, 100}), over);  // later sibling: on top
    ClickCounter(Box("OtherCanvas", &back, {600, 300}, {100, 100}), onTop);
    ClickCounter(Box("Low", &front, {600, 300}, {100, 100}), elsewhere);

    h.Tap({300, 300});
    h.Tap({220, 300});  // only the big one is here
    h.Tap({600, 300});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(onTop, 1);
    EXPECT_EQ(elsewhere, 0);

    // Draw order runs from bottom to top, by canvas order first and by sibling order within a
    // canvas: Under, Over, Low, OtherCanvas. The canvas objects have no graphic and do not appear.
    auto order = rt().events().DrawOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.front()->name(), "Under");
    EXPECT_EQ(order.back()->name(), "OtherCanvas");
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    auto& canvas = MakeCanvas();
    int a = 0, b = 0;
    auto& aObj = Box("A", &canvas, {200, 200}, {100, 100});
    ClickCounter(aObj, a);
    ClickCounter(Box("B", &canvas, {500, 200}, {100, 100}), b);
    // The icon has an image but no button of its own, so it catches the pointer and the click must
    // be passed up to its parent A.
    auto& label = rt().CreateObject("Icon", &aObj);  // a child graphic of the button
    label.transform().SetPosition({230, 200, 0});
    label.AddComponentWith<UIRect>([](UIRect& r) { r.size = {30, 30}; });
    label.AddComponent<Image>();

    h.Press({200, 200});
    h.Frames(1);
    h.MoveTo({500, 200});
    // Pressed on A and released on B, so neither button saw a whole click.
    h.Release();
    h.Frames(1);
    EXPECT_EQ(a + b, 0);

    h.Tap({230, 200});  // on the child: the button under it clicks
    EXPECT_EQ(a, 1);
}

TEST_F(UiTest, GroupsDecideWhoCatchesTheTouch) {
    auto& canvas = MakeCanvas();
    int under = 0, over = 0;
    ClickCounter(Box("Under", &canvas, {300, 300}, {200, 200}), under);
    // The holder has no graphic; it carries the group, whose flags must act on the button below
    // it.
    auto& holder = rt().CreateObject("Holder", &canvas);
    auto& overObj = Box("Over", &holder, {300, 300}, {100, 100});
    ClickCounter(overObj, over);
    auto& group = holder.AddComponent<CanvasGroup>();

    // Transparent but there: it still catches.
    overObj.GetComponent<Image>()->color.a = 0;
    group.alpha = 0;
    h.Tap({300, 300});
    EXPECT_EQ(over, 1);

    // Lets touches through: the element under it gets them.
    group.blocksRaycasts = false;
    // Asks for the top element that catches at this point, straight after the flag changed and
    // without a frame in between.
    EXPECT_EQ(rt().events().RaycastUI({300, 300})->name(), "Under");
    h.Tap({300, 300});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);

    // Not interactable: no click, but the touch is still caught (nothing under it clicks).
    group.blocksRaycasts = true;
    group.interactable = false;
    EXPECT_TRUE(Over({300, 300}));
    h.Tap({300, 300});
    // The unchanged count of Under is the real proof here: had the touch fallen through as in the
    // step before, it would be 2.
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);

    // Hidden: gone from the ray cast.
    group.interactable = true;
    // The group catches and is interactable again, so only the inactive parent can explain why the
    // tap now reaches Under.
    holder.SetActive(false);
    h.Tap({300, 300});
    EXPECT_EQ(under, 2);
}

TEST_F(UiTest, PointerOverUiOnlyForElementsThatCatchTouches) {
    auto& canvas = MakeCanvas();
    Box("Panel", &canvas, {300, 300}, {200, 200});
    auto& label = rt().CreateObject("Label", &canvas);
    label.transform().SetPosition({800, 300, 0});
    label.AddComponentWith<UIRect>([](UIRect& r) { r.size = {200, 60}; });
    label.AddComponent<engine::Text>().text = "Hello";  // labels let touches through
    auto& off = Box("Off", &canvas, {600, 600}, {100, 100});
    // The object stays active and just its image is switched off, which is enough for it to stop
    // catching.
    off.GetComponent<Image>()->SetEnabled(false);

    EXPECT_TRUE(Over({300, 300}));
    // The panel spans 200 .. 400 both ways: this point is one pixel inside two of its edges, and x
    // = 199 below is one pixel outside.
    EXPECT_TRUE(Over({201, 399}));
    EXPECT_FALSE(Over({199, 300}));
    EXPECT_FALSE(Over({800, 300}));
    EXPECT_FALSE(Over({600, 600}));
    EXPECT_FALSE(Over({1000, 100}));
}

TEST_F(UiTest, ScreenRectFollowsPivotAndScale) {
    auto& canvas = MakeCanvas();
    auto& parent = rt().CreateObject("Parent", &canvas);
    // Only the child's size is meant to grow by this: its position is set as an absolute one
    // afterwards.
    parent.transform().SetLocalScale({2, 2, 1});
    auto& o = rt().CreateObject("Child", &parent);
    o.transform().SetPosition({100, 50, 0});
    auto& r = o.AddComponentWith<UIRect>([](UIRect& u) {
        u.size = {40, 20};
        u.pivot = {0, 1};  // bottom left
    });
    // The parent's scale makes 40 x 20 into 80 x 40. The pivot is the bottom left corner at (100,
    // 50), so the rect runs right to 180 and up to y = 10.
    engine::Rect2 rect = r.ScreenRect();
    EXPECT_FLOAT_EQ(rect.min.x, 100);
    EXPECT_FLOAT_EQ(rect.max.x, 180);
    EXPECT_FLOAT_EQ(rect.min.y, 10);
    EXPECT_FLOAT_EQ(rect.max.y, 50);
}

// ---- scroll view

class UiScrollTest : public UiTest {
protected:
    engine::ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    int clicks = 0;

    void SetUp() override {
        auto& canvas = MakeCanvas();
        auto& view = Box("List", &canvas, {640, 350}, {400, 300});  // y 200 .. 500
        content = &rt().CreateObject("Content", &view);
        // The pivot is at the top centre and the view's top is at y 200, so the list starts
        // scrolled fully to the top.
        content->transform().SetPosition({640, 200, 0});
        content->AddComponentWith<UIRect>([](UIRect& r) {
            r.size = {400, 1000};
            r.pivot = {0.5f, 0};  // top centre
        });
        // An entry in the content, 100 px down from its top.
        ClickCounter(Box("Entry0", content, {640, 250}, {300, 80}), clicks);
        scroll = &view.AddComponentWith<engine::ScrollRect>([&](engine::ScrollRect& s) { s.content = content; });
    }
    // The pivot is on the content's top edge, so the object's own y is that edge and no rect is
    // needed.
    float ContentTop() { return content->transform().position().y; }
};

TEST_F(UiScrollTest, NormalisedPositionShowsTopToBottom) {
    // The content's 1000 px less the 300 px visible in the view.
    EXPECT_FLOAT_EQ(scroll->ScrollRange(), 700);
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(ContentTop(), 200);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(ContentTop() + 1000, 500);  // the bottom edge at the view's bottom
    scroll->SetVerticalNormalizedPosition(0.5f);
    // Half-way, the content is 350 px up. Moving it 70 px down leaves 280 of 700, and 1 - 280 /
    // 700 = 0.6.
    scroll->ScrollByPixels(-70);  // content down: towards the top
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.6f, 1e-6);
    // Far more than is left, so the content must stop at the top instead of leaving a gap.
    scroll->ScrollByPixels(-5000);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

// The cue beside a scroll view: a thumb as tall as the view's share of the content, at the top
// of its track at the top and at the bottom at the end; a fade over each edge with more beyond.
TEST_F(UiScrollTest, TheScrollCueShowsHowFarThereIsToScrollAndHidesWhenAllFits) {
    GameObject& card = *scroll->gameObject().transform().parent();
    auto part = [&](const char* name) -> GameObject& {
        GameObject& o = rt().CreateObject(name, &card);
        o.AddComponentWith<UIRect>([](UIRect& r) { r.pivot = {0.5f, 0}; });
        return o;
    };
    GameObject &track = part("Track"), &thumb = part("Thumb"), &top = part("FadeTop"), &bottom = part("FadeBottom");
    auto& cue = card.AddComponentWith<engine::ScrollCue>([&](engine::ScrollCue& c) {
        c.scroll = *scroll;
        c.track = track;
        c.thumb = thumb;
        c.trackTop = 10;
        c.trackHeight = 280;
        c.fadeTop = top;
        c.fadeBottom = bottom;
    });
    struct Step {
        float position, thumbY;
        bool fadeTop, fadeBottom;
    };
    // 300 of 1000 pixels in view: the thumb is 84 of the track's 280.
    for (Step s : {Step{1, 10, false, true}, Step{0.5f, 108, true, true}, Step{0, 206, true, false}}) {
        scroll->SetVerticalNormalizedPosition(s.position);
        cue.Update();
        EXPECT_TRUE(thumb.activeSelf() && track.activeSelf());
        EXPECT_NEAR(thumb.GetComponent<UIRect>()->size.y, 84, 0.01f);
        EXPECT_NEAR(thumb.transform().localPosition().y, s.thumbY, 0.01f) << "at " << s.position;
        EXPECT_EQ(top.activeSelf(), s.fadeTop) << "at " << s.position;
        EXPECT_EQ(bottom.activeSelf(), s.fadeBottom) << "at " << s.position;
    }
    content->GetComponent<UIRect>()->size.y = 300;  // everything fits: nothing says it scrolls
    cue.Update();
    EXPECT_FALSE(thumb.activeSelf() || track.activeSelf() || top.activeSelf() || bottom.activeSelf());
}

TEST_F(UiScrollTest, DragScrollsAndCancelsThePressButATapClicks) {
    // A plain tap first shows that the entry can be clicked, so the missing click after the drag
    // means something.
    h.Tap({640, 250});
    EXPECT_EQ(clicks, 1);

    h.Press({640, 250});
    h.Frames(1);
    h.MoveTo({640, 246});  // within the drag threshold: nothing moves yet
    h.Frames(1);
    EXPECT_FLOAT_EQ(ContentTop(), 200);
    h.MoveTo({640, 150});  // the finger went up 100 px: the content follows
    h.Frames(1);
    EXPECT_TRUE(rt().events().dragging());
    // The content moves by the full distance from the press point, 250 - 150 = 100, with the
    // threshold not taken off.
    EXPECT_FLOAT_EQ(ContentTop(), 100);
    // The finger is back on the entry when it lifts, so only the drag in between can cancel the
    // click.
    h.MoveTo({640, 250});
    h.Release();
    h.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(ContentTop(), 200);
}

TEST_F(UiScrollTest, EntriesScrolledOutOfTheViewCatchNothing) {
    // The entry moves from y 250 to 150 and covers 110 .. 190, wholly above the view's top at 200.
    scroll->ScrollByPixels(100);  // the entry now sits just above the view, still on screen
    Vec2 entry(640, content->FindChild("Entry0")->transform().position().y);
    ASSERT_FLOAT_EQ(entry.y, 150);
    EXPECT_FALSE(Over(entry));
    EXPECT_TRUE(Over({640, 210}));  // the view itself
}

// On a taller screen the content starts at the view's top where the view is drawn, whether the
// view keeps to the middle or is anchored to the top and stretched down to the bottom.
TEST_F(UiScrollTest, OnATallScreenTheContentStartsAtTheDrawnTopOfTheView) {
    rt().input.screen = engine::ScreenFit(1024, 768);  // 1280 x 960
    // The unstretched pass has to come first, because the anchor added in the second one stays on
    // the view.
    for (bool stretched : {false, true}) {
        GameObject& view = *rt().FindObject("List");
        if (stretched) {
            auto& a = view.AddComponent<engine::ScreenAnchor>();
            a.anchor = {0.5f, 0};
            a.stretchY = true;
        }
        h.Frames(1);
        engine::Rect2 v = view.GetComponent<UIRect>()->ScreenRect();
        engine::Rect2 c = content->GetComponent<UIRect>()->ScreenRect();
        EXPECT_FLOAT_EQ(c.min.y, v.min.y) << stretched;
        // The range is worked out from the view's rect of this moment, since stretching changes
        // the height it was built with.
        EXPECT_FLOAT_EQ(scroll->ScrollRange(), 1000 - (v.max.y - v.min.y)) << stretched;
        engine::Rect2 e = content->FindChild("Entry0")->GetComponent<UIRect>()->ScreenRect();
        const int before = clicks;
        // Taps the middle of the entry as its rect reports it, so drawing and hit testing have to
        // agree on the shifted layout.
        h.Tap((e.min + e.max) * 0.5f);
        EXPECT_EQ(clicks, before + 1) << stretched;
    }
}

// ---- sliding panel

TEST_F(UiTest, SlidingPanelFollowsViewAndHidesWhenOut) {
    auto& canvas = MakeCanvas();
    GameObject* panel = nullptr;
    {
        // The batch ends with the inner scope, before the first check. The pointer is declared
        // outside so that it can be used afterwards.
        engine::Runtime::BuildBatch batch(rt());
        // The position given here does not last: by the first check the panel is inactive and at
        // its hidden position.
        panel = &Box("FishPanel", &canvas, {0, 0}, {400, 600});
        panel->AddComponent<engine::Animator>();
        panel->AddComponentWith<engine::SlidingPanel>([](engine::SlidingPanel& p) {
            p.hiddenPosition = {-300, 360, 0};
            p.shownPosition = {200, 360, 0};
            p.duration = 0.5f;
        });
    }
    auto& sp = *panel->GetComponent<engine::SlidingPanel>();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->transform().position(), Vec3(-300, 360, 0));

    panel->GetComponent<engine::Animator>()->SetBool("view", true);  // while hidden
    // Checked without a frame in between: setting the flag must wake the inactive panel at once.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(sp.shown());
    h.Seconds(0.25f);
    // Half the duration has passed. A slide at even speed would be at x = -50, so a positive x
    // means it covers more than half the way in the first half.
    EXPECT_GT(panel->transform().position().x, 0);
    h.Seconds(0.3f);
    EXPECT_EQ(panel->transform().position(), Vec3(200, 360, 0));

    panel->GetComponent<engine::Animator>()->SetBool("view", false);
    h.Seconds(0.3f);
    // 0.3 s of the 0.5 s slide are over. The panel may only be deactivated at the end, or it would
    // vanish half-way.
    EXPECT_TRUE(panel->activeSelf());  // still sliding out
    h.Seconds(0.3f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->transform().position(), Vec3(-300, 360, 0));
    EXPECT_EQ(rt().tweens().Count(*panel), 0);
}

// ---- opacity

TEST_F(UiTest, OpacityMultipliesGroupsAndCrossFadesOnGameTime) {
    auto& canvas = MakeCanvas();
    canvas.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& o = Box("Dust", &canvas, {640, 360}, {1280, 720});
    o.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& img = *o.GetComponent<Image>();
    img.color.a = 0.8f;
    // The image's own 0.8 times 0.5 from its group and 0.5 from the canvas group gives 0.2.
    EXPECT_FLOAT_EQ(img.EffectiveAlpha(), 0.2f);
    std::vector<engine::UIDrawItem> items;
    // The draw list must carry the same multiplied alpha, as that is the value handed on for
    // drawing.
    rt().events().CollectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].alpha, 0.2f);

    img.color.a = 1;
    rt().time.timeScale = 2;  // game time runs twice as fast
    img.CrossFadeAlpha(0, 1.0f);
    h.Frames(15);  // a quarter of a real second: half the fade
    EXPECT_NEAR(img.color.a, 0.5f, 0.02f);
    // 35 frames make about 0.58 real seconds, or 1.17 of game time, which is past the one second
    // fade, so the alpha must be exactly 0.
    h.Frames(20);
    EXPECT_EQ(img.color.a, 0);
}

// ---- markup

struct MarkupCase {
    const char* text;
    // A run is written as text, bold, colour, newline. The last flag means that the run starts a
    // new line, which is why the blank line in "a\n\nb" needs an empty run of its own.
    std::vector<engine::TextRun> runs;
};

TEST(UiMarkup, ReadsBoldColourAndLineBreaks) {
    const Color base = Color::White();
    // The colour called red in markup is not pure red: the name and the code #FF0000 give
    // different values, and the cases below use both.
    const Color yellow = Color::Hex(0xFFEB3B), red = Color::Hex(0xFF0000), named = Color::Hex(0xF44336);
    const std::vector<MarkupCase> cases = {
        {"Plain text", {{"Plain text", false, base, false}}},
        {"<b>You got</b> 50", {{"You got", true, base, false}, {" 50", false, base, false}}},
        {"<color=yellow>+25</color> coins", {{"+25", false, yellow, false}, {" coins", false, base, false}}},
        {"<COLOR=\"#ff0000\">x</color>", {{"x", false, red, false}}},
        {"<b>a<color=red>b</color>c</b>d",
         {{"a", true, base, false}, {"b", true, named, false}, {"c", true, base, false}, {"d", false, base, false}}},
        {"Available\n48%", {{"Available", false, base, false}, {"48%", false, base, true}}},
        {"a\n\nb", {{"a", false, base, false}, {"", false, base, true}, {"b", false, base, true}}},
        // Unknown tags, unknown colours and stray closers stay as text.
        {"<i>x</i>", {{"<i>x</i>", false, base, false}}},
        {"<color=banana>x</color>", {{"<color=banana>x</color>", false, base, false}}},
        {"</b>x", {{"</b>x", false, base, false}}},
        {"3 < 5 and <<b>x</b>", {{"3 < 5 and <", false, base, false}, {"x", true, base, false}}},
        // Unclosed tags run to the end.
        {"<b><color=#FF0000>x", {{"x", true, red, false}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto runs = engine::ParseMarkup(c.text, base);
        // Stops the test on a wrong count, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text << " run " << i;
            EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.text << " run " << i;
            EXPECT_EQ(runs[i].color, c.runs[i].color) << c.text << " run " << i;
            EXPECT_EQ(runs[i].newline, c.runs[i].newline) << c.text << " run " << i;
        }
    }
}

TEST(UiMarkup, MalformedMarkupShowsAsWrittenAndNeverCrashes) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"<", "<"},
        {">", ">"},
        {"<b", "<b"},
        {"<color=", "<color="},
        {"<color=>x", "<color=>x"},
        {"<color=#12>x", "<color=#12>x"},
        {"<color=#GGGGGG>x", "<color=#GGGGGG>x"},
        {"</color></b></color>", "</color></b></color>"},
        {"<<<>>>", "<<<>>>"},
        {"<b><b></b>", ""},
        {"<b>\n</b>", ""},  // a line break is a run flag, not text
    };
    for (const auto& [in, shown] : cases) {
        std::string joined;
        // Only the text is joined, so styles do not matter here: tags that were understood vanish
        // and everything else must come out as written.
        for (auto& r : engine::ParseMarkup(in, Color::White())) joined += r.text;
        EXPECT_EQ(joined, shown) << in;
    }
}

}  // namespace

TEST_F(UiTest, AButtonThatDestroysItselfAndLeavesTheSceneIsSafe) {
    int built = 0;
    rt().RegisterScene("Next", [&](engine::Runtime& r) {
        ++built;
        r.CreateObject("NextRoot");
    });
    auto& canvas = MakeCanvas();
    auto& go = Box("Go", &canvas, {200, 200}, {100, 100});
    auto& b = go.AddComponent<Button>();
    int clicks = 0;
    // The listener destroys its own button, asks for another scene and then adds to the list being
    // run. It still uses b after the first two calls, so these must leave the button alive until
    // the click has returned.
    b.AddListener([&] {
        ++clicks;
        rt().Destroy(go);
        rt().LoadScene("Next");
        b.AddListener([&] { ++clicks; });  // the running click keeps to the listeners it began with
    });
    h.Tap({200, 200});
    h.Frames(2);
    // A count of 2 would mean that the listener added during the click ran in that same click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(rt().sceneName(), "Next");
    EXPECT_EQ(rt().FindObject("Go"), nullptr);
}

// ---- the safe area

// A notch or rounded corners: an element anchored to a side moves in by that side's inset (the
// middle by half the difference), a child goes with it, a full-screen layer still reaches every
// edge, and a tap lands where the element is drawn.
TEST_F(UiTest, AnchoredElementsStayInsideTheSafeArea) {
    struct Case {
        const char* what;
        Vec2 anchor;
        engine::Insets safe;
        Vec2 move;  // of the element's rect, against no safe area
    };
    const Case cases[] = {
        {"top left, notch on the left", {0, 0}, {40, 0, 0, 0}, {40, 0}},
        {"top right, notch on the left", {1, 0}, {40, 0, 0, 0}, {0, 0}},
        {"top right, notch on the right", {1, 0}, {0, 0, 40, 0}, {-40, 0}},
        {"bottom, gesture bar", {0.5f, 1}, {0, 0, 0, 24}, {0, -24}},
        {"middle, notch on the left", {0.5f, 0.5f}, {40, 0, 0, 0}, {20, 0}},
        {"bottom right, every side", {1, 1}, {30, 10, 20, 16}, {-20, -16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tk_test::Harness fresh;
        engine::Runtime& r = fresh.rt();
        r.input.screen = engine::ScreenFit(2400, 1080);  // 1600 x 720: 320 px of room across
        GameObject* box = nullptr;
        GameObject* child = nullptr;
        GameObject* layer = nullptr;
        int clicks = 0;
        {
            engine::Runtime::BuildBatch batch(r);
            auto& canvas = r.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            layer = &r.CreateObject("Layer", &canvas);
            layer->transform().SetPosition(Vec3(640, 360, 0));
            layer->AddComponentWith<UIRect>([](UIRect& u) { u.size = {1280, 720}; });
            layer->AddComponentWith<engine::ScreenAnchor>([](engine::ScreenAnchor& a) {
                a.anchor = {0, 0};
                a.stretchX = a.stretchY = true;
            });
            box = &r.CreateObject("Box", &canvas);
            box->transform().SetPosition(Vec3(200, 200, 0));
            box->AddComponentWith<UIRect>([](UIRect& u) { u.size = {80, 80}; });
            box->AddComponent<Image>();
            box->AddComponentWith<engine::ScreenAnchor>([&](engine::ScreenAnchor& a) { a.anchor = c.anchor; });
            child = &r.CreateObject("Child", box);
            child->transform().SetPosition(Vec3(200, 300, 0));
            child->AddComponentWith<UIRect>([](UIRect& u) { u.size = {40, 40}; });
            child->AddComponent<Image>();
            auto& b = child->AddComponent<Button>();
            b.AddListener([&clicks] { ++clicks; });
        }
        fresh.Frames(1);
        const engine::Rect2 boxWas = box->GetComponent<UIRect>()->ScreenRect();
        const engine::Rect2 childWas = child->GetComponent<UIRect>()->ScreenRect();
        r.input.safe = c.safe;
        fresh.Frames(1);
        const engine::Rect2 boxNow = box->GetComponent<UIRect>()->ScreenRect();
        const engine::Rect2 childNow = child->GetComponent<UIRect>()->ScreenRect();
        EXPECT_FLOAT_EQ(boxNow.min.x - boxWas.min.x, c.move.x);
        EXPECT_FLOAT_EQ(boxNow.min.y - boxWas.min.y, c.move.y);
        EXPECT_FLOAT_EQ(childNow.min.x - childWas.min.x, c.move.x);
        EXPECT_FLOAT_EQ(childNow.min.y - childWas.min.y, c.move.y);
        const engine::Rect2 full = layer->GetComponent<UIRect>()->ScreenRect();
        EXPECT_FLOAT_EQ(full.min.x, 0);
        EXPECT_FLOAT_EQ(full.max.x, 1600);
        EXPECT_FLOAT_EQ(full.max.y, 720);
        fresh.Tap((childNow.min + childNow.max) * 0.5f);
        EXPECT_EQ(clicks, 1);
    }
}

// The main guide: page by page with Next, ended by the seventh Next or by Skip, and never shown
// again once ended, for guides of 7 pages and of fewer or more.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "home/TankGuides.h"
#include "tests/support/harness.h"

namespace {

struct Guide {
    tk_test::Harness h;
    TankGuides* g = nullptr;
    std::vector<engine::GameObject*> pages;
    engine::GameObject *skip = nullptr, *next = nullptr;

    explicit Guide(int pageCount, int mainGuide = 0) {
        h.prefs().SetInt(Keys::kMainGuide, mainGuide);
        auto& root = h.rt().CreateObject("TankGuides");
        for (int i = 0; i < pageCount; ++i) {
            pages.push_back(&h.rt().CreateObject("Page" + std::to_string(i), &root));
            pages.back()->SetActive(false);
        }
        skip = &h.rt().CreateObject("Skip", &root);
        next = &h.rt().CreateObject("Next", &root);
        skip->SetActive(false);
        next->SetActive(false);
        g = &root.AddComponentWith<TankGuides>([&](TankGuides& t) {
            for (auto* p : pages) t.Guides.emplace_back(p);
            t.SkipBtn = skip;
            t.NextBtn = next;
        });
        h.Frames(1);
    }
    // The one page shown, or -1.
    int OnScreen() const {
        int shown = -1;
        for (int i = 0; i < static_cast<int>(pages.size()); ++i)
            if (pages[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two pages at once";
                shown = i;
            }
        return shown;
    }
    bool Buttons() const { return skip->activeSelf() && next->activeSelf(); }
    bool Ended() { return h.prefs().GetInt(Keys::kMainGuide, 0) == 1; }
};

struct NextCase {
    const char* name;
    int pages;
    bool lastNextEnds;
};

class GuideNext : public testing::TestWithParam<NextCase> {};

}  // namespace

TEST_P(GuideNext, NextWalksThePagesAndTheLastNextEndsOnlyFromTheSeventhOn) {
    const NextCase c = GetParam();
    Guide g(c.pages);
    for (int i = 0; i < c.pages; ++i) {
        EXPECT_EQ(g.OnScreen(), i);
        EXPECT_TRUE(g.Buttons());
        EXPECT_FALSE(g.Ended());
        if (i + 1 < c.pages) g.g->ClickNext();
    }
    g.g->ClickNext();  // on the last page
    EXPECT_EQ(g.Ended(), c.lastNextEnds);
    if (c.lastNextEnds) {
        EXPECT_EQ(g.OnScreen(), -1);
        EXPECT_FALSE(g.skip->activeSelf());
        EXPECT_FALSE(g.next->activeSelf());
    } else {
        EXPECT_EQ(g.OnScreen(), c.pages - 1);  // stays; only Skip ends it
        EXPECT_TRUE(g.Buttons());
        g.g->ClickSkip();
        EXPECT_TRUE(g.Ended());
        EXPECT_EQ(g.OnScreen(), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, GuideNext,
                         testing::Values(NextCase{"Seven", 7, true}, NextCase{"Three", 3, false},
                                         NextCase{"Nine", 9, true}),
                         [](const testing::TestParamInfo<NextCase>& i) { return std::string(i.param.name); });

TEST(TankGuides, SkipOnTheFirstPageEndsTheGuideForGood) {
    Guide g(7);
    g.g->ClickSkip();
    EXPECT_EQ(g.OnScreen(), -1);
    EXPECT_FALSE(g.skip->activeSelf());
    EXPECT_FALSE(g.next->activeSelf());
    EXPECT_TRUE(g.Ended());

    // An ended guide: the screen shows nothing and leaves the buttons as built.
    Guide again(7, /*mainGuide=*/1);
    EXPECT_EQ(again.OnScreen(), -1);
    EXPECT_FALSE(again.skip->activeSelf());
}

TEST(TankGuides, AGuideWithoutPagesEndsOnSkipWithoutTouchingAPage) {
    Guide g(0);
    EXPECT_FALSE(g.Buttons());
    g.g->ClickSkip();  // no page on screen to hide
    EXPECT_TRUE(g.Ended());
}

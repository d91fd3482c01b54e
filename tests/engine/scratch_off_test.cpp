// The scratch-off surface over the dust: exact erased fraction, erasing only while scratching
// and under the finger, strokes, resets, and a fraction that is current for this frame's updates.
#include "engine/ui/scratch_off.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/harness.h"

using engine::GameObject;
using engine::ScratchOff;
using engine::UIRect;
using engine::Vec2;
using engine::Vec3;

namespace {

// Reads the erased fraction in its Update, as the tank screen's cleaning step does.
class FractionProbe : public engine::Component {
public:
    ScratchOff* surface = nullptr;
    float seen = -1;
    void Update() override { seen = surface->erasedFraction(); }
};

class ScratchOffTest : public ::testing::Test {
protected:
    tk_test::Harness h;
    FractionProbe* probe = nullptr;
    ScratchOff* dust = nullptr;
    GameObject* canvas = nullptr;

    void SetUp() override {
        auto& rt = h.rt();
        canvas = &rt.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        probe = &rt.CreateObject("Probe").AddComponent<FractionProbe>();  // updates before the surface
        auto& o = rt.CreateObject("Fungus", canvas);
        o.transform().SetPosition({640, 360, 0});
        o.AddComponentWith<UIRect>([](UIRect& r) { r.size = {1280, 720}; });  // 8 x 8 px cells
        auto& img = o.AddComponent<engine::Image>();
        img.raycastTarget = false;  // the dust must not count as UI for the tank's touches
        dust = &o.AddComponent<ScratchOff>();
        probe->surface = dust;
    }
};

TEST_F(ScratchOffTest, FractionIsExactlyTheShareOfErasedCells) {
    ASSERT_EQ(dust->cellCount(), 160 * 90);
    EXPECT_EQ(dust->EraseCells(0, 0, 112, 90), 112 * 90);  // 70 % of the columns
    EXPECT_EQ(dust->erasedFraction(), 0.7f);
    EXPECT_FALSE(dust->erasedFraction() > 0.7f);
    EXPECT_EQ(dust->EraseCells(0, 0, 112, 90), 0);  // erased cells stay erased, counted once
    dust->EraseCells(112, 0, 113, 1);
    EXPECT_GT(dust->erasedFraction(), 0.7f);

    uint32_t v = dust->maskVersion();
    dust->ResetSurface();
    EXPECT_EQ(dust->erasedFraction(), 0);
    EXPECT_NE(dust->maskVersion(), v);
    EXPECT_EQ(std::count(dust->mask().begin(), dust->mask().end(), 255), 160 * 90);
}

TEST_F(ScratchOffTest, FingerErasesOnlyWhileScratchingAndTheUpdateSeesItAtOnce) {
    h.Press({400, 360});
    h.Frames(1);
    EXPECT_EQ(dust->erasedFraction(), 0);  // not scratching
    h.Release();
    h.Frames(1);

    dust->scratching = true;
    h.Press({400, 360});
    h.Frames(1);
    float dab = dust->erasedFraction();
    EXPECT_GT(dab, 0);
    EXPECT_EQ(probe->seen, dab);  // the same frame's update already sees it
    // A 45 px brush covers about pi * 45^2 / 64 cells.
    EXPECT_NEAR(dust->erasedCells(), 3.14159 * 45 * 45 / 64, 12);

    h.MoveTo({800, 360});  // a stroke: the whole band between the two points goes
    h.Frames(1);
    auto cell = [&](Vec2 p) { return dust->mask()[static_cast<size_t>(p.y / 8) * 160 + static_cast<size_t>(p.x / 8)]; };
    EXPECT_EQ(cell({600, 360}), 0);
    EXPECT_EQ(cell({600, 330}), 0);
    EXPECT_EQ(cell({600, 300}), 255);
    h.Release();
    h.Frames(1);
}

TEST_F(ScratchOffTest, RestartedStrokeDoesNotJoinTheLastPoint) {
    dust->scratching = true;
    h.Press({200, 360});
    h.Frames(1);
    dust->ResetScratching();
    h.MoveTo({1000, 360});
    h.Frames(1);
    auto cell = [&](Vec2 p) { return dust->mask()[static_cast<size_t>(p.y / 8) * 160 + static_cast<size_t>(p.x / 8)]; };
    EXPECT_EQ(cell({200, 360}), 0);
    EXPECT_EQ(cell({1000, 360}), 0);
    EXPECT_EQ(cell({600, 360}), 255);

    // Leaving scratching ends the stroke too.
    dust->scratching = false;
    h.MoveTo({600, 100});
    h.Frames(1);
    dust->scratching = true;
    h.MoveTo({600, 600});
    h.Frames(1);
    EXPECT_EQ(cell({600, 360}), 255);
}

TEST_F(ScratchOffTest, PressOnAButtonOverTheGlassDoesNotScratch) {
    auto& stop = h.rt().CreateObject("StopFungusbutton", canvas);
    stop.transform().SetPosition({1200, 80, 0});
    stop.AddComponentWith<UIRect>([](UIRect& r) { r.size = {100, 100}; });
    stop.AddComponent<engine::Image>();
    int clicks = 0;
    stop.AddComponent<engine::Button>().AddListener([&] { ++clicks; });
    dust->scratching = true;
    h.Tap({1200, 80});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dust->erasedFraction(), 0);
}

TEST_F(ScratchOffTest, AStrokeHasASoftRimOnItsTrueEdgeAndCountsExactly) {
    // A shallow slant over 8 px cells: a 0/255 mask would put the edge on the cell grid, in steps.
    const Vec2 a{100, 300}, b{1180, 420};
    int erased = dust->ScratchLine(a, b);
    auto distance = [&](Vec2 p) {
        Vec2 ab = b - a;
        float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - (a + ab * t));
    };
    int within = 0, rim = 0;
    for (int r = 0; r < 90; ++r)
        for (int c = 0; c < 160; ++c) {
            float d = distance({c * 8 + 4.0f, r * 8 + 4.0f});
            uint8_t v = dust->mask()[r * 160 + c];
            within += d <= 45;
            ASSERT_EQ(v < ScratchOff::kErased, d <= 45) << "erased exactly within the brush: " << c << "," << r;
            rim += v > 0 && v < 255;
        }
    EXPECT_EQ(erased, within);
    EXPECT_EQ(dust->erasedCells(), within);
    EXPECT_GT(rim, 2 * 120) << "a soft rim along both edges";

    // Down each column, the mask read between cell centres crosses half-way where the brush's
    // edge truly is (within a fraction of a cell), not at a cell boundary.
    const float slope = (b.y - a.y) / (b.x - a.x);
    const float offset = 45 * std::sqrt(1 + slope * slope);
    float worst = 0;
    for (int c = 30; c < 130; ++c) {
        float x = c * 8 + 4.0f, edge = a.y + (x - a.x) * slope + offset;
        for (int r = 0; r + 1 < 90; ++r) {
            float v0 = dust->mask()[r * 160 + c], v1 = dust->mask()[(r + 1) * 160 + c];
            float y0 = r * 8 + 4.0f;
            if (y0 < edge - 20 || v0 >= 127.5f || v1 < 127.5f) continue;
            float y = y0 + 8 * (127.5f - v0) / (v1 - v0);
            worst = std::max(worst, std::fabs(y - edge));
        }
    }
    EXPECT_LT(worst, 1.5f) << "the drawn edge follows the stroke, not the grid";

    // Wiping over the rim counts only the cells that were not erased yet, and clears it.
    int before = dust->erasedCells();
    int fresh = 0;
    for (int r = 0; r < 90; ++r)
        for (int c = 0; c < 160; ++c) fresh += dust->mask()[r * 160 + c] >= ScratchOff::kErased;
    EXPECT_EQ(dust->EraseCells(0, 0, 160, 90), fresh);
    EXPECT_EQ(dust->erasedCells(), before + fresh);
    EXPECT_EQ(dust->erasedFraction(), 1.0f);
    EXPECT_EQ(std::count(dust->mask().begin(), dust->mask().end(), 0), 160 * 90);
}

}  // namespace

// Where scripts think an object is on screen must be where the painter draws it and where the
// event system catches touches; otherwise tap-object taps beside its target.
#include <gtest/gtest.h>

#include "app/SceneQuery.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "tests/support/harness.h"

using engine::Rect2;

namespace {

void ExpectRect(const std::optional<Rect2>& r, float x, float y, float w, float h) {
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->min.x, x, 0.01f);
    EXPECT_NEAR(r->min.y, y, 0.01f);
    EXPECT_NEAR(r->max.x - r->min.x, w, 0.01f);
    EXPECT_NEAR(r->max.y - r->min.y, h, 0.01f);
}

class SceneQuery : public ::testing::Test {
protected:
    SceneQuery() {
        auto& cam = h.rt().CreateObject("Main Camera");
        cam.transform().SetPosition({0, 0, -9.27f});
        cam.AddComponent<engine::Camera>();
    }
    // A 240 x 160 picture drawn 2 world units wide (144 x 96 px: 72 px a unit) at the origin.
    engine::SpriteRenderer& Fish(engine::Vec2 pivot = {0.5f, 0.5f}) {
        auto& o = h.rt().CreateObject("Fish");
        auto& sr = o.AddComponent<engine::SpriteRenderer>();
        sr.sprite = engine::SpriteLibrary::Load("art/fish/clownfish.svg", pivot);
        sr.size = {2, 0};
        return sr;
    }
    engine::GameObject& Ui(const std::string& name, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size) {
        auto& o = h.rt().CreateObject(name, parent);
        o.transform().SetLocalPosition({pos.x, pos.y, 0});
        o.AddComponent<engine::UIRect>().size = size;
        return o;
    }
    tk_test::Harness h;
};

}  // namespace

TEST_F(SceneQuery, SpritesProjectThroughTheCameraWithFacingAndTurn) {
    auto& sr = Fish();
    ASSERT_TRUE(sr.sprite);
    ExpectRect(app::ScreenRectOf(h.rt(), sr.gameObject()), 568, 312, 144, 96);

    sr.facing = -0.5f;  // mid-turn: narrowed about the pivot
    ExpectRect(app::ScreenRectOf(h.rt(), sr.gameObject()), 604, 312, 72, 96);

    // Pivot at the bottom left, turned a quarter counter-clockwise: the body now rises from
    // the pivot and the tail end points left.
    auto& turned = Fish({0, 1});
    turned.transform().SetEulerAngles({0, 0, 90});
    ExpectRect(app::ScreenRectOf(h.rt(), turned.gameObject()), 640 - 96, 360 - 144, 96, 144);

    sr.transform().SetPosition({30, 0, 0});  // far right of the view
    EXPECT_FALSE(app::IsVisible(h.rt(), sr.gameObject()));
    sr.transform().SetPosition({0, 0, 0});
    sr.visible = false;
    EXPECT_FALSE(app::IsVisible(h.rt(), sr.gameObject()));
}

TEST_F(SceneQuery, UiInsideAScrollViewIsCutToTheView) {
    auto& canvas = h.rt().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& view = Ui("View", &canvas, {640, 360}, {400, 200});  // 440..840 x 260..460
    view.AddComponent<engine::ScrollRect>();
    auto& half = Ui("Half", &view, {0, 100}, {100, 100});      // 310..410: half inside
    auto& out = Ui("Out", &view, {0, 300}, {100, 100});        // below the view
    half.AddComponent<engine::Button>();
    half.AddComponent<engine::Image>();

    ExpectRect(app::ScreenRectOf(h.rt(), half), 590, 410, 100, 50);
    EXPECT_TRUE(app::IsVisible(h.rt(), half));
    EXPECT_FALSE(app::IsVisible(h.rt(), out));
    EXPECT_TRUE(app::IsInteractable(half));

    auto& group = canvas.AddComponent<engine::CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(app::IsInteractable(half));
    group.interactable = true;
    group.blocksRaycasts = false;
    EXPECT_FALSE(app::IsInteractable(half));
    group.alpha = 0;
    EXPECT_FALSE(app::IsVisible(h.rt(), half));
    EXPECT_EQ(app::FindVisible(h.rt(), "Half"), nullptr);
}

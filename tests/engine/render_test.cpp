// The render model: the camera's screen <-> world mapping at a depth, sprite records read from
// SVG headers (and the clear refusal of files that are missing or not SVG), sorting layers,
// particle bursts.
#include "engine/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/log.h"
#include "tests/support/harness.h"

using engine::Camera;
using engine::SpriteLibrary;
using engine::Vec2;
using engine::Vec3;

namespace {

// The tolerance is absolute and applies to each axis on its own. EXPECT_NEAR lets the test carry
// on after a miss, so one call can report all three axes.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The expected numbers assume a view 10 world units high on a 1280x720 screen: 720 / 10 gives 72
// pixels per unit, and the half width is 5 * 1280 / 720, about 8.89. Screen y grows downwards
// while world y grows upwards, so pixel (0, 0) is the top left corner at (-halfW, 5).
TEST(RenderCamera, ScreenToWorldAtADepthAndBack) {
    tk_test::Harness h;
    auto& camObj = h.rt().CreateObject("Main Camera");
    // With the camera at z -9.27, a depth of 9.27 lands exactly on the world plane z = 0, and a
    // depth of 100 lands on 90.73.
    camObj.transform().SetPosition({0, 0, -9.27f});
    auto& cam = camObj.AddComponent<Camera>();
    const float halfW = 5.0f * 1280.0f / 720.0f;

    ExpectNear(cam.ScreenToWorld({640, 360, 9.27f}), {0, 0, 0});
    ExpectNear(cam.ScreenToWorld({0, 0, 100}), {-halfW, 5, 90.73f});
    ExpectNear(cam.ScreenToWorld({1280, 720, 0}), {halfW, -5, -9.27f});
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 72);
    EXPECT_EQ(h.rt().mainCamera(), &cam);

    // A moved camera: every point maps back to itself, with z the depth in front of the camera.
    camObj.transform().SetPosition({2, -1, -9.27f});
    // The last point lies outside the screen on purpose: the mapping must extend past the edges
    // without clamping. The tolerance is looser here because floats near 1280 are about 0.00012
    // apart, already more than the default 1e-4.
    for (Vec3 s : {Vec3(0, 0, 0), Vec3(123, 456, 9.27f), Vec3(1280, 720, 12), Vec3(-40, 900, 3)}) {
        Vec3 w = cam.ScreenToWorld(s);
        ExpectNear(cam.WorldToScreen(w), s, 1e-3f);
    }
    ExpectNear(cam.WorldToScreen({2, -1, 0}), {640, 360, 9.27f});
    ExpectNear(cam.WorldToScreen({3, -1, 0}), {640 + 72, 360, 9.27f}, 1e-3f);  // +x is right
    ExpectNear(cam.WorldToScreen({2, 0, 0}), {640, 360 - 72, 9.27f}, 1e-3f);   // +y is up the screen
}

// Each test gets its own content directory and log capture, with the environment variable pointing
// at that directory while the body runs.
class RenderSprites : public ::testing::Test {
protected:
    tk_test::TempDir dir;
    engine::Log::Capture log;
    std::string saved;
    // Kept apart from the saved text because a variable set to an empty string must be restored
    // differently from one that was not set.
    bool hadEnv = false;

    void SetUp() override {
        // The value is copied into a string before setenv below, since the pointer from getenv may
        // stop being valid once the variable changes. The comma puts both assignments under the
        // if.
        if (const char* e = std::getenv("TANKFUL_CONTENT")) hadEnv = true, saved = e;
        setenv("TANKFUL_CONTENT", dir.path().c_str(), 1);
    }
    void TearDown() override {
        if (hadEnv) setenv("TANKFUL_CONTENT", saved.c_str(), 1);
        else unsetenv("TANKFUL_CONTENT");
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // Load on the next line can read all of it.
    void Write(const std::string& name, const std::string& body) { std::ofstream(dir.File(name)) << body; }
};

TEST_F(RenderSprites, NaturalSizeComesFromTheSvgHeader) {
    EXPECT_EQ(SpriteLibrary::ContentDir(), dir.path());
    // The viewBox disagrees with width and height here, so a result of 128x64 shows that the
    // explicit attributes win.
    Write("plain.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"64\" viewBox=\"0 0 10 10\"/>");
    // The commented-out tag would give 1x1 if the reader took the first match. The real tag gives
    // its size by viewBox alone, with single quotes, commas and a line break between attributes.
    Write("viewbox.svg",
          "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> in a comment -->\n"
          "<svg viewBox='0,0,300,150'\n xmlns='http://www.w3.org/2000/svg'><rect/></svg>");
    // An inch counts as 96 pixels, as in CSS, so 1in by 48px reads as 96x48.
    Write("units.svg", "<svg width=\"1in\" height=\"48px\"></svg>");
    // A percentage is no natural length, so the width follows from the height and the viewBox
    // proportions: 50 * 400 / 100 = 200.
    Write("percent.svg", "<svg width=\"100%\" height=\"50\" viewBox=\"0 0 400 100\"></svg>");
    struct Case {
        const char* file;
        float w, h;
    };
    for (Case c : {Case{"plain.svg", 128, 64}, Case{"viewbox.svg", 300, 150}, Case{"units.svg", 96, 48},
                   Case{"percent.svg", 200, 50}}) {
        auto s = SpriteLibrary::Load(c.file);
        // ASSERT rather than EXPECT, because the lines below dereference the record.
        ASSERT_TRUE(s) << c.file;
        EXPECT_FLOAT_EQ(s->width, c.w) << c.file;
        EXPECT_FLOAT_EQ(s->height, c.h) << c.file;
        EXPECT_EQ(s->path, c.file);
    }
    auto a = SpriteLibrary::Load("plain.svg");
    EXPECT_EQ(a, SpriteLibrary::Load("plain.svg"));  // one record per path and pivot
    auto low = SpriteLibrary::Load("plain.svg", {0.5f, 1});
    EXPECT_NE(a, low);
    EXPECT_EQ(low->pivot, Vec2(0.5f, 1));
}

TEST_F(RenderSprites, MissingOrUnreadableFilesGiveNullWithALineNamingThem) {
    Write("notes.svg", "just some text, no picture");
    Write("nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>");
    // Three different failures: no file at all, a file without an svg tag, and an svg tag with
    // neither width, height nor viewBox.
    for (const char* f : {"art/fish/ghost.svg", "notes.svg", "nosize.svg"}) {
        EXPECT_EQ(SpriteLibrary::Load(f), nullptr) << f;
        EXPECT_EQ(log.Count(f), 1) << f;
    }
    SpriteLibrary::Load("art/fish/ghost.svg");
    EXPECT_EQ(log.Count("art/fish/ghost.svg"), 1);  // reported once, not on every use
}

// An unknown name takes whatever index Default has in the current list, so the fallback moves from
// 1 to 0 when the list changes.
TEST(RenderSortingLayers, UnknownNamesSortWithDefault) {
    engine::SortingLayers::Set({"Background", "Default", "Fish", "Front"});
    EXPECT_EQ(engine::SortingLayers::Index("Background"), 0);
    EXPECT_EQ(engine::SortingLayers::Index("Front"), 3);
    EXPECT_EQ(engine::SortingLayers::Index("Nonsense"), 1);
    // The list leaves Default out, so it is put in at index 0 and pushes Back to 1 and Front to 2.
    engine::SortingLayers::Set({"Back", "Front"});  // Default is always there, at the back
    EXPECT_EQ(engine::SortingLayers::Index("Nonsense"), 0);
    EXPECT_EQ(engine::SortingLayers::Index("Front"), 2);
    // The layer list is static and outlasts this test, so it is cut back to Default alone for
    // whatever runs next.
    engine::SortingLayers::Set({"Default"});
}

TEST(RenderParticles, BurstEmitsAtOnceMovesAndExpires) {
    tk_test::Harness h;
    auto& o = h.rt().CreateObject("Bubbles");
    o.transform().SetPosition({1, 2, 3});
    auto& burst = o.AddComponent<engine::ParticleBurst>();
    // Without gravity the speed stays constant, which lets the distance check further down be
    // simply speed times time.
    burst.gravity = Vec3(0);
    burst.Emit(12);
    ASSERT_EQ(burst.particles().size(), 12u);
    bool differ = false;
    for (const auto& p : burst.particles()) {
        EXPECT_EQ(p.position, Vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(p.velocity), burst.speed, 1e-4f);
        // Equal speeds alone would also pass if all particles flew the same way; one velocity
        // unlike the first proves the directions are spread.
        differ = differ || p.velocity != burst.particles()[0].velocity;
    }
    EXPECT_TRUE(differ);
    // Zero and negative counts must add nothing, and must not remove particles already in flight.
    burst.Emit(0);
    burst.Emit(-5);
    EXPECT_EQ(burst.particles().size(), 12u);

    h.Seconds(0.5f);
    for (const auto& p : burst.particles())
        EXPECT_NEAR(glm::length(p.position - Vec3(1, 2, 3)), burst.speed * 0.5f, 0.05f);
    // By now the particles are half a second older than their lifetime, so the check does not hang
    // on the exact frame of expiry.
    h.Seconds(burst.lifetime);
    EXPECT_TRUE(burst.particles().empty());
}

}  // namespace

// Drawing the render model offscreen: world sprites in sorting order, their facing, rotation and
// outline; UI images (shapes, sprites, fills, group opacity, scroll clipping), text with markup,
// the scratch-off mask; a whole scene written as a PNG and read back. Every picture is checked
// as drawn both ways the painter works: with pictures made at their exact drawn size (software
// renderers) and with cached sizes scaled and turned by the renderer (accelerated ones).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui/scratch_off.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/TextCache.h"
#include "tests/support/harness.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using platform::SdlPlatform;

namespace {

// The macro has to expand to a string literal. The trailing slash matters, because Art() appends a
// bare file name.
const std::string kData = std::string(TANKFUL_CONTENT_DIR) + "/../tests/platform/data/";
// IsBackground() repeats these channels as literals, and several checks compare with 0x20 or 0x30,
// so a new colour has to be changed there too.
const Color kBackground = Color::Hex(0x102030);

// Plain ints rather than bytes, so tests can add and subtract channels without wrapping.
struct Rgb {
    int r, g, b;
};

// Reads the pixel directly with no bounds check and no format conversion, so the caller must pass
// an ARGB8888 surface and a point inside it. The pitch is in bytes, which is why the row offset is
// added to a byte pointer before the cast.
Rgb PixelOf(SDL_Surface* s, int x, int y) {
    // Offscreen frames are ARGB8888.
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    // A pixel is one native 32-bit value: 0xFF102030 gives r 16, g 32, b 48, and the alpha is
    // dropped.
    uint32_t p = row[x];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

// A drawn frame, read in logical pixels whatever the target's size and letterbox.
struct Shot {
    // Borrowed from the Target that made it, so a Shot must not outlive that Target.
    SDL_Surface* surface;
    float scale;
    int offsetX, offsetY;
    // The half pixel aims at the middle of the logical pixel, away from its blended edges. On the
    // 2560 x 1600 target the scale is 2 and offsetY is 80, so (640, 360) reads surface pixel
    // (1281, 801).
    Rgb At(int x, int y) const {
        return PixelOf(surface, offsetX + static_cast<int>((x + 0.5f) * scale),
                       offsetY + static_cast<int>((y + 0.5f) * scale));
    }
};

// The three colour tests leave a wide gap between high and low channels, so an even blend such as
// (127, 127, 0) passes none of them. Sample points therefore have to lie clear of edges.
bool IsRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool IsBlue(Rgb c) { return c.b > 200 && c.r < 60 && c.g < 60; }
bool IsGreen(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }
// Allows each channel to be off by at most 3, which absorbs rounding in blending but not a visible
// tint or shadow.
bool IsBackground(Rgb c) { return std::abs(c.r - 0x10) < 4 && std::abs(c.g - 0x20) < 4 && std::abs(c.b - 0x30) < 4; }

// A software target with a painter. Targets other than 1280 x 720 show the logical view
// letterboxed and at a higher pixel density, as a phone or a resized window does.
struct Target {
    const char* name;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Works on `renderer`, so it has to be gone before the renderer is destroyed.
    std::unique_ptr<platform::Painter> painter;
    Shot shot{};

    // `onto`: the painter is told the surface, and draws sprites and plain fills onto it itself
    // (as onto a software window's pixels).
    Target(const char* n, bool exact, int w = 1280, int h = 720, bool onto = false) : name(n) {
        // The same format PixelOf() decodes. The software renderer draws into this surface's
        // memory, so tests read its pixels directly.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        // Set before the painter is built; a test that changes the logical size afterwards builds
        // a new painter as well.
        SDL_RenderSetLogicalSize(renderer, 1280, 720);
        painter = std::make_unique<platform::Painter>(renderer, exact);
        if (onto) painter->DrawsInto(surface);
        // The largest scale at which the whole 1280 x 720 view fits; what is left over is split
        // evenly into bars. For 2560 x 1600, k = min(2, 2.22) = 2 and the offsets are (0, 80); for
        // 1600 x 720, k = 1 and they are (160, 0).
        float k = std::min(w / 1280.0f, h / 720.0f);
        shot = {surface, k, static_cast<int>((w - 1280 * k) / 2), static_cast<int>((h - 720 * k) / 2)};
    }
    ~Target() {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // painter would outlive the renderer it uses.
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// Fixture for the drawing tests. Members are built in declaration order and destroyed in reverse,
// so the painters go first, then the platform, and the harness with its runtime last.
class OffscreenFrame : public ::testing::Test {
protected:
    tk_test::Harness h;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::Create(SdlPlatform::Mode::Offscreen);
    // The order is the order EachFrame() draws in; the text size test relies on it when it
    // compares two runs target by target.
    Target targets[5] = {{"exact sizes", true},
                         {"scaled by the renderer", false},
                         {"twice the density, letterboxed", true, 2560, 1600},
                         {"exact sizes, drawn onto the target", true, 1280, 720, true},
                         {"twice the density, letterboxed, drawn onto the target", true, 2560, 1600, true}};
    engine::Camera* cam = nullptr;
    // Not owned: it points at an object of the runtime, and stays null until Canvas() is first
    // called.
    GameObject* canvas = nullptr;

    void SetUp() override {
        // A fatal failure here makes googletest skip the test body, so tests can use `platform`
        // without checking it.
        ASSERT_TRUE(platform);
        auto& c = rt().CreateObject("Main Camera");
        // The camera sits on the negative z side, so of two sprites the one with the smaller z is
        // nearer to it.
        c.transform().SetPosition({0, 0, -9.27f});
        cam = &c.AddComponent<engine::Camera>();
        cam->background = kBackground;
    }
    // The layer list is set on the class, not on the fixture, so the layers SpriteSorting installs
    // would otherwise still apply in the tests that run after it.
    void TearDown() override { engine::SortingLayers::Set({"Default"}); }

    engine::Runtime& rt() { return h.rt(); }

    // A failed load is recorded as a test failure but does not stop the test; the caller then gets
    // the empty reference.
    static engine::SpriteRef Art(const std::string& file) {
        auto s = engine::SpriteLibrary::Load(kData + file);
        EXPECT_TRUE(s) << file;
        return s;
    }

    // A sprite of `size` world units at `pos`; the camera shows world (0, 0) at screen (640, 360), 72 px a unit.
    SpriteRenderer& Sprite(const std::string& file, Vec3 pos = {0, 0, 0}, Vec2 size = {1, 1}) {
        auto& o = rt().CreateObject(file);
        o.transform().SetPosition(pos);
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = Art(file);
        // With 72 px a unit, the default 1 x 1 sprite at the origin covers x 604 to 676 and y 324
        // to 396. Many sample points below are worked out from this.
        sr.size = size;
        return sr;
    }

    // Makes the canvas on first use and returns the same one afterwards, so a test's parentless
    // elements are siblings, drawn in the order they were added, and world-only tests have no
    // canvas at all.
    GameObject& Canvas() {
        if (!canvas) {
            canvas = &rt().CreateObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
        }
        return *canvas;
    }

    // A UI element of `size` centred at `at` (logical pixels).
    GameObject& UiObject(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        auto& o = rt().CreateObject(name, parent ? parent : &Canvas());
        // The position is in screen pixels with y growing downwards, for a child as well: the
        // scroll test gives a view and its content the same point to centre one on the other.
        o.transform().SetPosition({at.x, at.y, 0});
        o.AddComponent<engine::UIRect>().size = size;
        return o;
    }

    // A flat rectangle: equal top and bottom colours give no gradient, and with border, rounding
    // and shadow off, a pixel inside is exactly `c` and one outside is untouched. A test that
    // needs one of these turns it back on.
    Image& Panel(Vec2 at, Vec2 size, Color c, GameObject* parent = nullptr) {
        auto& img = UiObject("Panel", at, size, parent).AddComponent<Image>();
        img.shape.top = img.shape.bottom = c;
        img.shape.borderWidth = 0;
        img.shape.cornerRadius = 0;
        img.shape.shadow = false;
        return img;
    }

    // Steps a frame, then draws it with each painter and hands each picture to `check`.
    template <class Fn>
    void EachFrame(Fn check) {
        // The scene steps once for all the targets, not once for each, so every painter draws the
        // same state.
        h.Frames(1);
        for (Target& t : targets) {
            SCOPED_TRACE(t.name);
            // The shot was set up with the target and keeps pointing at its surface, so this draw
            // overwrites the picture `check` saw last time. Checks have to read what they need
            // before they return.
            t.painter->Draw(rt());
            check(t.shot);
        }
    }
};

// ---- world sprites ---------------------------------------------------------------------------

struct SortCase {
    const char* name;
    const char* redLayer;
    int redOrder;
    // Smaller is nearer to the camera: z 0 lies in front of z 2.
    float redZ;
    const char* blueLayer;
    int blueOrder;
    float blueZ;
    // Creation order is the last tie-break, so the cases also use it against the expected result,
    // to show that order and depth outrank it.
    bool redCreatedFirst;
    bool redOnTop;
};

class SpriteSorting : public OffscreenFrame, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SpriteSorting, DecidesWhichSpriteShowsAtTheSameSpot) {
    const SortCase& c = GetParam();
    // Listed from back to front. An unknown layer name is expected to act as Default, which is why
    // that case puts red above a blue sprite in Back even though blue has order 9.
    engine::SortingLayers::Set({"Back", "Default", "Front"});
    SpriteRenderer* red = nullptr;
    SpriteRenderer* blue = nullptr;
    // Both sprites have the same size and place, so the centre pixel shows only the upper one. The
    // calls are swapped because creation order itself is under test.
    if (c.redCreatedFirst) {
        red = &Sprite("red.svg", {0, 0, c.redZ});
        blue = &Sprite("blue.svg", {0, 0, c.blueZ});
    } else {
        blue = &Sprite("blue.svg", {0, 0, c.blueZ});
        red = &Sprite("red.svg", {0, 0, c.redZ});
    }
    red->sortingLayerName = c.redLayer;
    red->sortingOrder = c.redOrder;
    blue->sortingLayerName = c.blueLayer;
    blue->sortingOrder = c.blueOrder;
    EachFrame([&](const Shot& s) {
        Rgb centre = s.At(640, 360);
        EXPECT_TRUE(c.redOnTop ? IsRed(centre) : IsBlue(centre)) << centre.r << "," << centre.g << "," << centre.b;
    });
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteSorting,
    ::testing::Values(SortCase{"HigherOrderOnTop", "Default", 1, 0, "Default", 0, 0, true, true},
                      SortCase{"LowerOrderBelowEvenIfLater", "Default", 0, 0, "Default", 1, 0, false, false},
                      SortCase{"LayerBeatsOrder", "Front", 0, 0, "Back", 9, 0, true, true},
                      SortCase{"UnknownLayerSortsAsDefault", "NoSuchLayer", 0, 0, "Back", 9, 0, true, true},
                      SortCase{"NearerOnTopAtEqualOrder", "Default", 0, 0, "Default", 0, 2, true, true},
                      SortCase{"FartherBelowEvenIfLater", "Default", 0, 3, "Default", 0, 1, false, false},
                      SortCase{"LaterCreatedOnTopWhenAllEqual", "Default", 0, 0, "Default", 0, 0, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Four ways to be invisible: hidden, component disabled, object inactive, no picture. Two world
// units are 144 px, so the sprites would show at x 496, 640 and 784 on the middle row, and at y
// 216 above the centre, since world y points up.
TEST_F(OffscreenFrame, HiddenDisabledOrSpritelessRenderersDrawNothing) {
    auto& a = Sprite("red.svg", {-2, 0, 0});
    a.visible = false;
    auto& b = Sprite("red.svg", {0, 0, 0});
    b.SetEnabled(false);
    auto& c = Sprite("red.svg", {2, 0, 0});
    c.gameObject().SetActive(false);
    Sprite("red.svg", {0, 2, 0}).sprite = nullptr;
    EachFrame([&](const Shot& s) {
        for (int x : {640 - 144, 640, 640 + 144}) EXPECT_TRUE(IsBackground(s.At(x, 360))) << x;
        EXPECT_TRUE(IsBackground(s.At(640, 360 - 144)));
    });
}

struct FacingCase {
    const char* name;
    // The sign chooses the side and the size narrows the picture: 0.5 draws it at half its width.
    float facing;
    float scaleX;
    float rotationZ;
    // Expected colours at points relative to the centre ('r' red, 'b' blue, '.' background).
    std::vector<std::pair<Vec2, char>> samples;
};

class SpriteFacing : public OffscreenFrame, public ::testing::WithParamInterface<FacingCase> {};

// halves.svg is red on its left half and blue on its right; drawn 2 x 1 units it spans
// x 568 .. 712 and y 324 .. 396 on screen.
TEST_P(SpriteFacing, MirrorsNarrowsAndTurnsAboutThePivot) {
    const FacingCase& c = GetParam();
    auto& sr = Sprite("halves.svg", {0, 0, 0}, {2, 1});
    sr.facing = c.facing;
    sr.transform().SetLocalScale({c.scaleX, 1, 1});
    // Facing, scale and rotation are set together, so a case can combine them; a negative facing
    // with a negative scale mirrors twice and gives the plain picture back.
    sr.transform().SetEulerAngles({0, 0, c.rotationZ});
    EachFrame([&](const Shot& s) {
        for (auto [offset, want] : c.samples) {
            Rgb px = s.At(640 + static_cast<int>(offset.x), 360 + static_cast<int>(offset.y));
            // Any letter other than 'r' or 'b' counts as background.
            bool ok = want == 'r' ? IsRed(px) : want == 'b' ? IsBlue(px) : IsBackground(px);
            EXPECT_TRUE(ok) << "at " << offset.x << "," << offset.y << " wanted " << want << " got " << px.r
                            << "," << px.g << "," << px.b;
        }
    });
}

// The samples follow from the 144 x 72 px picture. At facing 0.5 it is 72 px wide, so 20 px from
// the centre is inside and 50 is outside. After a quarter turn it is 72 wide and 144 tall, so (0,
// 50) is inside and (-50, 0) is outside. At facing 0 a strip has to remain that covers 3 px either
// side but not 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFacing,
    ::testing::Values(
        FacingCase{"FacingRight", 1, 1, 0, {{{-50, 0}, 'r'}, {{50, 0}, 'b'}, {{-80, 0}, '.'}, {{0, -45}, '.'}}},
        FacingCase{"FacingLeftMirrors", -1, 1, 0, {{{-50, 0}, 'b'}, {{50, 0}, 'r'}}},
        FacingCase{"HalfTurnedIsNarrower", 0.5f, 1, 0, {{{-20, 0}, 'r'}, {{20, 0}, 'b'}, {{-50, 0}, '.'}, {{50, 0}, '.'}}},
        FacingCase{"EdgeOnStaysASliver", 0, 1, 0, {{{-3, 0}, 'r'}, {{3, 0}, 'b'}, {{-20, 0}, '.'}, {{20, 0}, '.'}}},
        FacingCase{"NegativeScaleMirrors", 1, -1, 0, {{{-50, 0}, 'b'}, {{50, 0}, 'r'}}},
        FacingCase{"NegativeScaleAndFacingCancel", -1, -1, 0, {{{-50, 0}, 'r'}, {{50, 0}, 'b'}}},
        // Counter-clockwise in the world: the left (red) half swings down the screen.
        FacingCase{"QuarterTurn", 1, 1, 90, {{{0, 50}, 'r'}, {{0, -50}, 'b'}, {{-50, 0}, '.'}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffscreenFrame, OutlineShowsExactlyWhileTheComponentIsAttached) {
    auto& sr = Sprite("red.svg");  // x 604 .. 676
    // The 4 px outline set below covers x 676 to 680, so 678 falls in it and 684 lies beyond it.
    const int outside = 676 + 2;
    EachFrame([&](const Shot& s) { EXPECT_TRUE(IsBackground(s.At(outside, 360))); });

    auto& outline = sr.gameObject().AddComponent<engine::SpriteOutline>();
    outline.color = Color::Hex(0x00FF00);
    outline.widthPixels = 4;
    EachFrame([&](const Shot& s) {
        EXPECT_TRUE(IsGreen(s.At(outside, 360)));
        EXPECT_TRUE(IsRed(s.At(640, 360)));  // the sprite itself stays on top
        EXPECT_TRUE(IsBackground(s.At(676 + 8, 360)));
    });
    // Turned and mirrored, the outline still hugs the picture.
    sr.facing = -1;
    // Half the diagonal of the 72 px square is 36 x 1.414 = 50.9 px, so 46 px from the centre is
    // still red and 52 px is only outline. The corner pixel is partly blended, hence the looser
    // colour limits for it.
    sr.extraRotation = 45;
    EachFrame([&](const Shot& s) {
        Rgb tip = s.At(640 + 52, 360);  // just past the turned square's corner, 51 px out
        EXPECT_TRUE(tip.g > 150 && tip.r < 80) << tip.r << "," << tip.g << "," << tip.b;
        EXPECT_TRUE(IsRed(s.At(640 + 46, 360)));
    });

    // The reference is dead from here on. The last check samples 52 px out, where only the outline
    // had drawn.
    rt().Destroy(outline);
    EachFrame([&](const Shot& s) { EXPECT_TRUE(IsBackground(s.At(640 + 52, 360))); });
}

TEST_F(OffscreenFrame, ParticlesAreDrawnWhereTheyAreAndFadeAway) {
    auto& o = rt().CreateObject("Burst");
    auto& burst = o.AddComponent<engine::ParticleBurst>();
    // With no speed and no gravity the particles stay at the origin, so the centre pixel shows all
    // three on top of each other.
    burst.speed = 0;
    burst.gravity = {0, 0, 0};
    burst.particleSize = 0.5f;
    burst.lifetime = 1;
    burst.color = Color::Hex(0x00FF00);
    burst.Emit(3);
    // The limit is looser than in IsGreen(), since the particles are already one step into their
    // life and may have begun to fade.
    EachFrame([&](const Shot& s) { EXPECT_GT(s.At(640, 360).g, 180); });
    // Longer than the 1 second lifetime, so no particle is left.
    h.Seconds(1.1f);
    EachFrame([&](const Shot& s) { EXPECT_TRUE(IsBackground(s.At(640, 360))); });
}

TEST_F(OffscreenFrame, AMissingOrBrokenPictureIsToldOnceAndDrawsNothing) {
    // Built by hand instead of through the library, so the failure comes at drawing time and not
    // at loading, where Art() would report it.
    auto missing = std::make_shared<engine::Sprite>();
    missing->path = "/no/such/folder/fish.svg";
    missing->width = missing->height = 100;
    auto broken = std::make_shared<engine::Sprite>(*missing);
    broken->path = kData + "broken.svg";
    Sprite("red.svg", {-2, 0, 0}).sprite = missing;
    Sprite("red.svg", {2, 0, 0}).sprite = broken;
    // Drawn through the platform and not the five targets, so the log count speaks for one
    // renderer: three frames have to leave a single message for each path.
    for (int i = 0; i < 3; ++i) platform->DrawOffscreen(rt());
    EXPECT_EQ(h.log().Count("Cannot draw sprite /no/such/folder/fish.svg"), 1);
    EXPECT_EQ(h.log().Count("Cannot draw sprite " + kData + "broken.svg"), 1);
    EXPECT_TRUE(IsBackground(PixelOf(platform->DrawOffscreen(rt()), 640 - 144, 360)));
}

// Reads surface pixels directly, since Shot::At() already skips the bars. Column 80 is the middle
// of the left bar and column 170 is 10 px into the view. The density is the scale of the view:
// 1600 x 720 still gives 1, while 2560 x 1440 gives 2.
TEST_F(OffscreenFrame, TheLetterboxIsBlackAndTheViewHasTheCameraBackground) {
    Target wide("wide", true, 1600, 720);  // 1280 x 720 centred, 160 px bars left and right
    h.Frames(1);
    wide.painter->Draw(rt());
    EXPECT_FLOAT_EQ(wide.painter->density(), 1.0f);
    Rgb bar = PixelOf(wide.surface, 80, 360), view = PixelOf(wide.surface, 170, 360);
    // No channel can be negative, so a zero sum means that all three are zero.
    EXPECT_EQ(bar.r + bar.g + bar.b, 0);
    EXPECT_TRUE(IsBackground(view));
    Target sharp("sharp", true, 2560, 1440);
    sharp.painter->Draw(rt());
    EXPECT_FLOAT_EQ(sharp.painter->density(), 2.0f);
}

// ---- UI --------------------------------------------------------------------------------------

struct FillCase {
    const char* name;
    Image::Fill method;
    float amount;
    std::vector<std::pair<Vec2, bool>> samples;  // offset from the panel centre, filled?
};

class ImageFill : public OffscreenFrame, public ::testing::WithParamInterface<FillCase> {};

// A 200 x 100 green panel centred at (400, 300).
TEST_P(ImageFill, ShowsOnlyTheFilledPart) {
    const FillCase& c = GetParam();
    auto& img = Panel({400, 300}, {200, 100}, Color::Hex(0x00FF00));
    img.fillMethod = c.method;
    img.fillAmount = c.amount;
    EachFrame([&](const Shot& s) {
        for (auto [offset, filled] : c.samples) {
            Rgb px = s.At(400 + static_cast<int>(offset.x), 300 + static_cast<int>(offset.y));
            EXPECT_EQ(IsGreen(px), filled) << offset.x << "," << offset.y;
            // Not being green is too weak a test: the empty part has to show the background
            // untouched, not a dimmed or blended colour.
            if (!filled) {
                EXPECT_TRUE(IsBackground(px)) << offset.x << "," << offset.y;
            }
        }
    });
}

// The panel spans x 300 to 500 and y 250 to 350. Horizontal 0.5 fills x 300 to 400, so 350 is in
// and 450 is out. Vertical 0.25 fills the lowest 25 px, y 325 to 350, so 340 is in and 280 is out.
// Radial 0.25 is the upper right quarter, and 0.75 leaves only the upper left one empty. With None
// the amount is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageFill,
    ::testing::Values(FillCase{"None", Image::Fill::None, 0.3f, {{{-90, 0}, true}, {{90, 0}, true}}},
                      FillCase{"HorizontalFromTheLeft", Image::Fill::Horizontal, 0.5f, {{{-50, 0}, true}, {{50, 0}, false}}},
                      FillCase{"VerticalFromTheBottom", Image::Fill::Vertical, 0.25f, {{{0, 40}, true}, {{0, -20}, false}}},
                      FillCase{"RadialClockwiseFromTheTop", Image::Fill::Radial, 0.25f,
                               {{{50, -25}, true}, {{50, 25}, false}, {{-50, -25}, false}}},
                      FillCase{"RadialThreeQuarters", Image::Fill::Radial, 0.75f,
                               {{{50, 25}, true}, {{-50, 25}, true}, {{-50, -25}, false}}},
                      FillCase{"EmptyDrawsNothing", Image::Fill::Horizontal, 0, {{{-90, 0}, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffscreenFrame, GroupOpacityAndColourAlphaFadeTheUi) {
    // Placed on the canvas itself, so it fades the panel through its parent and not through its
    // own colour.
    auto& group = Canvas().AddComponent<engine::CanvasGroup>();
    Panel({400, 300}, {100, 100}, Color::Hex(0x00FF00));
    group.alpha = 0;
    EachFrame([&](const Shot& s) { EXPECT_TRUE(IsBackground(s.At(400, 300))); });
    group.alpha = 0.5f;
    EachFrame([&](const Shot& s) {
        Rgb half = s.At(400, 300);
        // Half of each colour: green (255 + 32) / 2 = 143 and blue (0 + 48) / 2 = 24, give or take
        // 6 for rounding.
        EXPECT_NEAR(half.g, (255 + 0x20) / 2, 6);  // green halfway over the background
        EXPECT_NEAR(half.b, 0x30 / 2, 6);
    });
}

// Green covers x 620 to 660 and blue 640 to 680, so x 630 is green alone and x 650 is the overlap,
// where the later panel wins. The red sprite begins at x 604, so (610, 335) shows it beside the
// panels.
TEST_F(OffscreenFrame, UiDrawsOverTheWorldAndLaterSiblingsOnTop) {
    Sprite("red.svg");  // world, at the centre
    Panel({640, 360}, {40, 40}, Color::Hex(0x00FF00));
    Panel({660, 360}, {40, 40}, Color::Hex(0x0000FF));
    EachFrame([&](const Shot& s) {
        EXPECT_TRUE(IsGreen(s.At(630, 360)));
        EXPECT_TRUE(IsBlue(s.At(650, 360)));
        EXPECT_TRUE(IsRed(s.At(610, 340 - 5)));
    });
}

// On a screen of another shape an element is drawn where its anchor moves it, and a turned one
// turns about its own pivot there, not about its place on the 16:9 reference.
TEST_F(OffscreenFrame, ATurnedElementOnATallerScreenTurnsWhereItIsDrawn) {
    // The layout reads the screen size from here, so it has to be set before the frame step. The
    // panel's y of 300 then becomes 420.
    rt().input.screen = {1280, 960};  // 120 px of room above and below the reference
    auto& img = Panel({400, 300}, {200, 40}, Color::Hex(0x00FF00));
    img.transform().SetEulerAngles({0, 0, 90});
    h.Frames(1);
    for (bool exact : {true, false}) {
        Target tall(exact ? "taller, exact sizes" : "taller, scaled by the renderer", exact, 1280, 960);
        // The Target constructor has set a 1280 x 720 view and built its painter for it, so both
        // are done again for the taller view.
        SDL_RenderSetLogicalSize(tall.renderer, 1280, 960);
        tall.painter = std::make_unique<platform::Painter>(tall.renderer, exact);
        // A shot of its own, because the target's was worked out for a letterboxed 720 px view and
        // would add 120 to every y.
        const Shot s{tall.surface, 1, 0, 0};
        SCOPED_TRACE(tall.name);
        tall.painter->Draw(rt());
        // Upright now, centred at (400, 420): 40 wide and 200 tall.
        EXPECT_TRUE(IsGreen(s.At(400, 420 - 85)));
        // Row 505 is inside the panel only if it turns about (400, 420), where it covers y 320 to
        // 520; about (400, 300) it would end at y 400.
        EXPECT_TRUE(IsGreen(s.At(400, 420 + 85)));
        EXPECT_TRUE(IsBackground(s.At(400 + 60, 420)));
        EXPECT_TRUE(IsBackground(s.At(400, 300 - 110)));
    }
}

TEST_F(OffscreenFrame, AScrollViewClipsItsContent) {
    auto& view = UiObject("View", {400, 300}, {200, 100});
    view.AddComponent<engine::ScrollRect>();
    // The content covers x 200 to 600 and y 150 to 450, but the view only x 300 to 500 and y 250
    // to 350. The samples at (550, 300) and (400, 220) are in the content and outside the view, so
    // only clipping can leave them empty.
    Panel({400, 300}, {400, 300}, Color::Hex(0x00FF00), &view);
    EachFrame([&](const Shot& s) {
        EXPECT_TRUE(IsGreen(s.At(400, 300)));
        EXPECT_TRUE(IsBackground(s.At(400 + 150, 300)));
        EXPECT_TRUE(IsBackground(s.At(400, 300 - 80)));
    });
}

// A UI picture wholly off the screen (a panel waiting above it to slide in) costs nothing: its
// picture is not even made. One that reaches onto the screen, by a row or by being turned, is.
struct OffScreenUiCase {
    const char* name;
    Vec2 at, size;
    float turn;
    bool made;
};

class OffScreenUi : public OffscreenFrame, public ::testing::WithParamInterface<OffScreenUiCase> {};

TEST_P(OffScreenUi, IsMadeOnlyWhenItReachesTheScreen) {
    const OffScreenUiCase& c = GetParam();
    auto& o = UiObject("Picture", c.at, c.size);
    o.transform().SetEulerAngles({0, 0, c.turn});
    auto& img = o.AddComponent<Image>();
    img.sprite = Art("red.svg");
    // The picture has to fill its rect: a square one kept in proportion would shrink to 20 x 20 in
    // the 400 x 20 case and never reach the screen when turned.
    img.preserveAspect = false;
    h.Frames(1);
    for (Target& t : targets) {
        SCOPED_TRACE(t.name);
        t.painter->Draw(rt());
        // Counts the pictures still warming as well as the finished ones, since either means that
        // work was begun. Each case has a new fixture and so new painters, which means nothing is
        // left over from another case.
        EXPECT_EQ(t.painter->sprites().size() + t.painter->sprites().warming() > 0, c.made);
    }
}

// The first rect ends at y -50 and the second begins at x 1290, both off the screen. The third
// ends at y 1, so a single row shows. The last would lie at y -40 to -20, but turned upright it
// spans y -230 to 170.
INSTANTIATE_TEST_SUITE_P(Places, OffScreenUi,
                         ::testing::Values(OffScreenUiCase{"AboveTheScreen", {400, -200}, {400, 300}, 0, false},
                                           OffScreenUiCase{"RightOfTheScreen", {1340, 300}, {100, 100}, 0, false},
                                           OffScreenUiCase{"ItsLastRowOnTheScreen", {400, -149}, {400, 300}, 0, true},
                                           OffScreenUiCase{"TurnedIntoTheScreen", {640, -30}, {400, 20}, 90, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffscreenFrame, AShapeJustAboveTheScreenStillCastsItsShadowOnIt) {
    auto& img = Panel({400, -51}, {200, 100}, Color::Hex(0x00FF00));  // its last row is -1
    img.shape.shadow = true;
    EachFrame([&](const Shot& s) {
        // The limit lies just outside the tolerance of IsBackground(), so rounding alone cannot
        // pass for a shadow. Row 12 has to be clear again, so the shadow is also shown to end.
        EXPECT_LT(s.At(400, 1).b, 0x30 - 4);  // darkened
        EXPECT_TRUE(IsBackground(s.At(400, 12)));
    });
}

// Relies on preserveAspect being on by default. The fitted picture covers y 275 to 325, so y 260
// is empty until the flag is cleared and the picture stretches over y 250 to 350.
TEST_F(OffscreenFrame, SpriteImagesKeepTheirAspectWhenAsked) {
    auto& img = UiObject("Picture", {400, 300}, {100, 100}).AddComponent<Image>();
    img.sprite = Art("halves.svg");  // 2:1, so 100 x 50 inside the square
    EachFrame([&](const Shot& s) {
        EXPECT_TRUE(IsRed(s.At(400 - 25, 300)));
        EXPECT_TRUE(IsBlue(s.At(400 + 25, 300)));
        EXPECT_TRUE(IsBackground(s.At(400, 300 - 40)));
    });
    img.preserveAspect = false;
    EachFrame([&](const Shot& s) { EXPECT_TRUE(IsRed(s.At(400 - 25, 300 - 40))); });
}

TEST_F(OffscreenFrame, ShapesHaveRoundedCornersABorderAndAGradient) {
    auto& img = UiObject("Button", {400, 300}, {200, 100}).AddComponent<Image>();
    img.shape.top = Color::Hex(0xFF0000);
    img.shape.bottom = Color::Hex(0x0000FF);
    img.shape.border = Color::Hex(0x00FF00);
    img.shape.borderWidth = 4;
    img.shape.cornerRadius = 20;
    EachFrame([&](const Shot& s) {
        Rgb top = s.At(400, 300 - 40), bottom = s.At(400, 300 + 40);
        EXPECT_GT(top.r, top.b);
        EXPECT_GT(bottom.b, bottom.r);
        EXPECT_TRUE(IsGreen(s.At(400 - 98, 300)));        // the border
        // The corner's circle has its centre at (320, 270), and (301, 251) is about 27 px from it,
        // beyond the radius of 20. The test is only for "not green", since the shadow may tint
        // this pixel.
        EXPECT_FALSE(IsGreen(s.At(400 - 99, 300 - 49)));  // cut off by the round corner
        EXPECT_LT(s.At(400, 300 + 52).b, 0x30);           // just below: the shadow darkens the water
    });
    // Without its shape and with no sprite, the image has nothing left to draw.
    img.drawShape = false;
    EachFrame([&](const Shot& s) { EXPECT_TRUE(IsBackground(s.At(400, 300))); });
}

// ---- text ------------------------------------------------------------------------------------

class OffscreenText : public OffscreenFrame {
protected:
    // The base set-up goes first, because it makes the camera and the background these tests
    // compare with. Skipping here also keeps the test body from running.
    void SetUp() override {
        OffscreenFrame::SetUp();
        if (!platform::FontFiles::Find().body.found()) GTEST_SKIP() << "no font installed";
    }
    // Colour, alignment and wrapping keep their defaults, and the tests depend on them: white ink,
    // centred, wrapped to the rect.
    engine::Text& Label(const std::string& text, Vec2 at, Vec2 size) {
        auto& t = UiObject("Label", at, size).AddComponent<engine::Text>();
        t.text = text;
        t.fontSize = 40;
        return t;
    }
    // Pixels within a box that pass a test, and the rows they span.
    static int Count(const Shot& s, SDL_Rect box, bool (*pred)(Rgb), int* rows = nullptr) {
        // The limits start crossed over, so a box without a match gives 0 rows: for y 310 and
        // height 100, top is 410 and bottom 309. `rows` is the distance from the first to the last
        // matching row, empty rows between lines included. `pred` is a plain function pointer, so
        // a lambda passed here cannot capture.
        int n = 0, top = box.y + box.h, bottom = box.y - 1;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x)
                if (pred(s.At(x, y))) ++n, top = std::min(top, y), bottom = std::max(bottom, y);
        if (rows) *rows = bottom >= top ? bottom - top + 1 : 0;
        return n;
    }
};

bool IsWhite(Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; }
bool IsYellow(Rgb c) { return c.r > 200 && c.g > 200 && c.b < 80; }
bool NotBackground(Rgb c) { return !IsBackground(c); }

TEST_F(OffscreenText, MarkupColoursRunsAndTheRestTakesTheLabelColour) {
    Label("Plain <color=yellow>GOLD</color>", {640, 360}, {600, 100});
    EachFrame([&](const Shot& s) {
        SDL_Rect box{340, 310, 600, 100};
        // Inked pixels are counted instead of sampled at fixed points, because the glyph shapes
        // depend on the font installed.
        EXPECT_GT(Count(s, box, IsWhite), 50);
        EXPECT_GT(Count(s, box, IsYellow), 50);
        EXPECT_EQ(Count(s, {0, 0, 300, 720}, NotBackground), 0);  // centred: nothing far left
    });
}

// A label of a panel waiting above the screen is not even laid out, however wide its rect; one
// whose glyphs reach onto the screen from a thin rect just above it is.
TEST_F(OffscreenText, OnlyLabelsThatMayReachTheScreenAreLaidOut) {
    auto& t = Label("Read how your data is used", {640, -200}, {800, 100});  // its last row 150 px up
    // Nothing to check in the picture: the drawing is done for its effect on the painters' text
    // caches, read on the next line.
    EachFrame([](const Shot&) {});
    for (Target& target : targets) EXPECT_EQ(target.painter->text().size(), 0u) << target.name;
    t.transform().SetPosition({640, -12, 0});
    // The rect now spans y -17 to -7, still wholly above the screen, but glyphs about 40 px tall
    // around y -12 reach down to about y 8. A test of the rect alone would drop this label.
    t.GetComponent<engine::UIRect>()->size = {800, 10};  // 40 px glyphs centred 12 px up
    EachFrame([](const Shot&) {});
    for (Target& target : targets) EXPECT_EQ(target.painter->text().size(), 1u) << target.name;
}

TEST_F(OffscreenText, WrapsToTheRectWidthAndCentresVertically) {
    const std::string words = "one two three four five six seven";
    auto& t = Label(words, {640, 360}, {220, 400});
    int wrappedRows = 0, singleRows = 0;
    SDL_Rect box{0, 0, 1280, 720};
    EachFrame([&](const Shot& s) {
        // Each target overwrites the value, so the last one's is compared below. Both runs end on
        // the same target, and At() reads logical pixels, so the two are comparable.
        Count(s, box, NotBackground, &wrappedRows);
        // Centred: as much ink above the middle as below.
        int above = Count(s, {0, 160, 1280, 200}, NotBackground), below = Count(s, {0, 360, 1280, 200}, NotBackground);
        EXPECT_GT(above, 0);
        // The lines hold different letters, so the halves never match exactly; a difference of up
        // to a third of all the ink is allowed.
        EXPECT_NEAR(above, below, (above + below) / 3);
    });
    t.GetComponent<engine::UIRect>()->size = {1200, 400};  // room for one line
    EachFrame([&](const Shot& s) { Count(s, box, NotBackground, &singleRows); });
    // The span has to exceed three single lines, which takes several wrapped lines and not just
    // one break.
    EXPECT_GT(wrappedRows, 3 * singleRows);
}

// The two boxes are the outer 100 px at each end of the label's rect, x 340 to 940. The short word
// fits in one of them, so ink in one and none in the other shows the side.
TEST_F(OffscreenText, LeftAndRightAlignmentHugTheirEdge) {
    auto& t = Label("Hi", {640, 360}, {600, 100});
    t.align = engine::Text::Align::Left;
    EachFrame([&](const Shot& s) {
        EXPECT_GT(Count(s, {340, 310, 100, 100}, IsWhite), 20);
        EXPECT_EQ(Count(s, {840, 310, 100, 100}, IsWhite), 0);
    });
    t.align = engine::Text::Align::Right;
    EachFrame([&](const Shot& s) {
        EXPECT_EQ(Count(s, {340, 310, 100, 100}, IsWhite), 0);
        EXPECT_GT(Count(s, {840, 310, 100, 100}, IsWhite), 20);
    });
}

TEST_F(OffscreenText, AnOutlineDarkensAroundTheLetters) {
    // The background itself is dark enough to pass the `dark` test, so this panel covers the whole
    // counted box. It is added before the label and therefore lies under it.
    Panel({640, 360}, {600, 100}, Color::Hex(0x00FF00));
    auto& t = Label("Outlined", {640, 360}, {600, 100});
    auto dark = [](Rgb c) { return c.g < 80 && c.r < 80; };
    EachFrame([&](const Shot& s) { EXPECT_EQ(Count(s, {340, 310, 600, 100}, +dark), 0); });
    t.outline = true;
    EachFrame([&](const Shot& s) { EXPECT_GT(Count(s, {340, 310, 600, 100}, +dark), 50); });
}

// The player's text size: a label with room grows by the chosen scale; one whose rect is tight
// grows only as far as its rect allows, so panels keep their text inside.
TEST_F(OffscreenText, TheTextSizeSettingGrowsLabelsAndKeepsThemInsideTheirRect) {
    auto& roomy = Label("Grow", {640, 200}, {800, 200});
    // Far narrower than its text and not wrapped, so at 100 % the ink runs past the rect at full
    // width and can be measured.
    auto& tight = Label("Tight fit", {640, 500}, {10, 60});
    tight.wrap = false;
    int inkWidth = 0;
    std::vector<int> rows;
    auto measure = [&](float scale) {
        engine::Comfort c;
        c.textScale = scale;
        // Replaces the whole set of comfort settings; everything but the text scale goes back to
        // its default.
        rt().SetComfort(c);
        rows.clear();
        EachFrame([&](const Shot& s) {
            int r = 0;
            // This box is the roomy label's rect, y 100 to 300, and the tight label's ink is
            // looked for only in y 470 to 530, so neither measurement sees the other label.
            Count(s, {0, 100, 1280, 200}, IsWhite, &r);
            rows.push_back(r);
            // Columns of the tight label's ink, to size its rect to fit at 100 %.
            int left = 1280, right = -1;
            for (int x = 0; x < 1280; ++x)
                for (int y = 470; y < 530; ++y)
                    if (IsWhite(s.At(x, y))) left = std::min(left, x), right = std::max(right, x);
            // Keeps the widest ink over all targets, so the rect sized from it has room for each
            // of them.
            inkWidth = std::max(inkWidth, right - left + 1);
            if (scale > 1) {
                // Allows 3 px on either side for soft glyph edges. The strips checked beside it
                // are 120 px high, more than the rect, so ink that grew taller is caught too.
                const SDL_Rect rect{640 - static_cast<int>(tight.GetComponent<engine::UIRect>()->size.x) / 2 - 3, 470,
                                    static_cast<int>(tight.GetComponent<engine::UIRect>()->size.x) + 6, 60};
                EXPECT_EQ(Count(s, {0, 440, rect.x, 120}, IsWhite), 0) << "ink left of the tight rect";
                EXPECT_EQ(Count(s, {rect.x + rect.w, 440, 1280 - rect.x - rect.w, 120}, IsWhite), 0)
                    << "ink right of the tight rect";
            }
        });
        // Returned by value, so `base` keeps its numbers when the next call clears `rows`.
        return rows;
    };
    measure(1.0f);  // at 100 % with an unlimited rect, to learn the ink's width
    // The 8 px are slack over the measured ink: 150 px of ink gives a 158 px rect, which text at
    // 1.5 times, 225 px, would overrun unless it is held back.
    tight.GetComponent<engine::UIRect>()->size = {static_cast<float>(inkWidth) + 8, 60};
    const std::vector<int> base = measure(1.0f);
    const std::vector<int> big = measure(1.5f);
    for (size_t i = 0; i < base.size(); ++i) {
        // Within 10 % of 1.5 either way, to allow for rounding to whole pixels: 30 rows have to
        // become 41 to 49.
        EXPECT_GT(big[i], base[i] * 1.35f) << "target " << i;
        EXPECT_LT(big[i], base[i] * 1.65f) << "target " << i;
    }
    (void)roomy;
}

// ---- scratch-off -----------------------------------------------------------------------------

TEST_F(OffscreenFrame, AScratchSurfaceShowsItsMaskAndIsWholeAgainAfterAReset) {
    auto& o = UiObject("Fungus", {640, 360}, {200, 200});
    o.AddComponent<Image>().sprite = Art("red.svg");
    // The grid of 20 x 20 over the 200 px square makes each cell 10 px wide and high, with cell
    // (0, 0) at screen (540, 260).
    auto& scratch = o.AddComponentWith<engine::ScratchOff>([](engine::ScratchOff& s) {
        s.gridWidth = 20;
        s.gridHeight = 20;
    });
    h.Frames(1);
    ASSERT_EQ(scratch.cellCount(), 400);
    EachFrame([&](const Shot& s) { EXPECT_TRUE(IsRed(s.At(580, 360))); });

    scratch.EraseCells(0, 0, 10, 20);  // the left half
    EachFrame([&](const Shot& s) {
        EXPECT_TRUE(IsBackground(s.At(580, 360)));
        EXPECT_TRUE(IsRed(s.At(700, 360)));
    });

    // Columns 10 to 19 and rows 0 to 4 cover x 640 to 740 and y 260 to 310, so (700, 280) goes and
    // (700, 400) stays. (580, 360) is checked again because a partial update must not bring back
    // what was erased before.
    scratch.EraseCells(10, 0, 20, 5);  // then the top of the right half: only that changes
    EachFrame([&](const Shot& s) {
        EXPECT_TRUE(IsBackground(s.At(700, 280)));
        EXPECT_TRUE(IsRed(s.At(700, 400)));
        EXPECT_TRUE(IsBackground(s.At(580, 360)));
    });

    // Every painter has drawn the erased mask by now, so this shows that a reset also reaches a
    // picture already drawn.
    scratch.ResetSurface();
    EachFrame([&](const Shot& s) {
        EXPECT_TRUE(IsRed(s.At(580, 360)));
        EXPECT_TRUE(IsRed(s.At(700, 280)));
    });
}

// ---- screenshots -----------------------------------------------------------------------------

TEST_F(OffscreenFrame, AScreenshotOfASceneIsARealPicture) {
    // Loads without the check in Art(), so missing game art skips the test instead of failing it.
    auto art = [](const std::string& p) { return engine::SpriteLibrary::Load(p); };
    auto sand = art("art/sand/sand0.svg");
    auto koi = art("art/fish/koi.svg");
    auto plant = art("art/plants/kelp.svg");
    if (!sand || !koi || !plant) GTEST_SKIP() << "the game's art is not in the content folder";
    auto& floor = Sprite("red.svg", {0, -4, 1}, {18, 0});
    floor.sprite = sand;
    Sprite("red.svg", {-3, -2, 0.5f}, {0, 4}).sprite = plant;
    for (int i = 0; i < 4; ++i) {
        auto& fish = Sprite("red.svg", {-4.0f + i * 2.5f, 1.5f - i * 0.8f, 0}, {2.2f, 0});
        fish.sprite = koi;
        fish.facing = i % 2 ? -1 : 1;
    }
    auto& button = UiObject("Button", {1100, 640}, {220, 90});
    button.AddComponent<Image>();
    // The text is optional: the checks on the picture below hold without it, so a machine with no
    // font still runs this test.
    if (platform::FontFiles::Find().body.found()) {
        auto& label = UiObject("Label", {1100, 640}, {220, 90}).AddComponent<engine::Text>();
        label.text = "Feed <b>now</b>";
        auto& title = UiObject("Title", {640, 60}, {800, 80}).AddComponent<engine::Text>();
        title.text = "My <color=yellow>Tank</color>";
        title.font = engine::Text::Font::Title;
        title.fontSize = 48;
        title.outline = true;
    }
    h.Frames(1);
    tk_test::TempDir dir;
    std::string file = dir.File("shots/scene.png");
    ASSERT_TRUE(platform->SaveScreenshot(rt(), file));

    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    // The loader picks a pixel format to suit the file, while PixelOf() reads only ARGB8888.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the assertion, which would leave the function early and leak it.
    SDL_FreeSurface(png);
    ASSERT_TRUE(argb);
    EXPECT_EQ(argb->w, 1280);
    EXPECT_EQ(argb->h, 720);
    std::set<int> colours;
    int background = 0;
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) {
            Rgb c = PixelOf(argb, x, y);
            // Keeps the top 4 bits of each channel, so slightly different shades count as one
            // colour: the background 0x102030 becomes 0x123. More than 40 such colours means real
            // art was drawn, not a few flat fills.
            colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
            // Adds 1 for each match. Every third pixel both ways gives 427 x 240 = 102,480
            // samples, so the limit of 1000 below asks for about 1 % of open water.
            background += IsBackground(c);
        }
    SDL_FreeSurface(argb);
    EXPECT_GT(colours.size(), 40u);
    EXPECT_GT(background, 1000);  // the water shows between the things
    // Keep a copy to look at when TANKFUL_KEEP_SHOTS names a folder.
    if (const char* keep = std::getenv("TANKFUL_KEEP_SHOTS"))
        platform->SaveScreenshot(rt(), std::string(keep) + "/platform_scene.png");
}

TEST_F(OffscreenFrame, AScreenshotThatCannotBeWrittenSaysSo) {
    // On Linux no directory can be made under /proc, even by root, so the write fails whoever runs
    // the test.
    EXPECT_FALSE(platform->SaveScreenshot(rt(), "/proc/no-such-dir/shot.png"));
    EXPECT_TRUE(h.log().Contains("Cannot save screenshot /proc/no-such-dir/shot.png"));
}

}  // namespace

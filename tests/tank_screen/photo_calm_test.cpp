// Photo mode and the calm mode of the tank screen: the photo holds the tank without a single
// control, at the screen's pixel size, and says where it went; a folder that cannot be made is one
// message; the calm mode hides every control, runs at 30 frames a second and ends at the first
// tap or key; `tankful photo` takes the same picture without a window.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/SdlPlatform.h"
#include "tank_screen/PhotoMode.h"
#include "tests/app/store_run.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;
using tank_test::TankScreen;

namespace {

// An image is converted on loading to 32 bits a pixel, whatever the file held, because At reads
// whole 32-bit values. A file that cannot be loaded leaves s null, so the tests check it before
// reading pixels. The struct owns its surface and frees it, so pass it by reference.
struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& path) : s(IMG_Load(path.c_str())) {
        if (s) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = c;
        }
    }
    ~Picture() { SDL_FreeSurface(s); }
    uint32_t At(int x, int y) const {
        // The pitch is the length of a row in bytes and may include padding, so the row offset is
        // added to a byte pointer before the cast to pixels.
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
    }
};

// Red, green and blue may each differ by up to 6 of 255, so 100 and 106 are near but 100 and 107
// are not. The top byte, alpha, is ignored.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 6) return false;
    return true;
}

// The share of pixels of a rect that differ between two pictures of the same size.
float Differing(const Picture& a, const Picture& b, SDL_Rect r) {
    // The rect must not be empty and must lie inside both pictures, since nothing here clips it.
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) n += !Near(a.At(x, y), b.At(x, y));
    return static_cast<float>(n) / static_cast<float>(r.w * r.h);
}

class PhotoAndCalm : public TankScreen {
protected:
    std::unique_ptr<platform::SdlPlatform> platform =
        platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    tk_test::TempDir pictures;

    void SetUp() override {
        ASSERT_TRUE(platform);
        // The hook lets photo mode draw through the offscreen platform. It is set on this one
        // runtime, so a test that calls h.Restart has to set it again.
        h.rt().saveWorldPicture = [this](const std::string& png, int w, int hgt) {
            return platform->SaveWorldPicture(h.rt(), png, w, hgt);
        };
        h.prefs().SetInt(Keys::FishCount("Reef"), 3);
        for (int i = 0; i < 3; ++i) h.prefs().SetInt(Keys::FishId("Reef", i), i);
        Open("Reef");
        h.Seconds(1);
        // This has to wait for Open, because the PhotoMode object comes with the scene. It keeps
        // the photos in a folder that is removed after the test.
        Photo().Folder = pictures.path();
    }
    PhotoMode& Photo() { return *h.rt().FindObjectOfType<PhotoMode>(); }
    AmbientMode& Calm() { return *h.rt().FindObjectOfType<AmbientMode>(); }
    SDL_Rect RectOf(const std::string& name) {
        engine::Rect2 r = Obj(name).GetComponent<engine::UIRect>()->ScreenRect();
        return {static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x - r.min.x),
                static_cast<int>(r.max.y - r.min.y)};
    }
};

}  // namespace

TEST_F(PhotoAndCalm, ThePhotoHoldsTheTankWithoutAnyControl) {
    const std::string withUi = pictures.File("with-ui.png");
    // The frame with the controls is taken before the tap, as the reference that the photo is
    // compared with below.
    ASSERT_TRUE(platform->SaveScreenshot(h.rt(), withUi));
    const int clicks = Clicks();
    TapUI("PhotoBtn");
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_FALSE(Shown("ButtonSet")) << "the controls hide for the moment of the photo";
    h.Seconds(0.6f);
    EXPECT_TRUE(Shown("ButtonSet"));
    ASSERT_NE(Photo().lastPhoto(), "");
    const std::string name = fs::path(Photo().lastPhoto()).filename().string();
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(name.rfind("Reef-", 0), 0u) << name;
    EXPECT_TRUE(Shown("PhotoToast"));
    EXPECT_EQ(Obj("PhotoToastText").GetComponent<engine::Text>()->text, "Photo saved\n" + name);

    Picture photo(Photo().lastPhoto()), ui(withUi);
    ASSERT_TRUE(photo.s && ui.s) << IMG_GetError();
    EXPECT_EQ(photo.s->w, 1280);  // the screen's own pixel size
    EXPECT_EQ(photo.s->h, 720);
    // Where the frame with the UI shows controls, the photo shows none of them...
    for (const char* control : {"Home", "SettingBtn", "PhotoBtn", "CalmBtn", "ButtonDock", "BarCoins"})
        EXPECT_GT(Differing(photo, ui, RectOf(control)), 0.4f) << control;
    // ...and where there is no control (the sand, which nothing crosses) it is the same picture.
    EXPECT_LT(Differing(photo, ui, {420, 660, 440, 50}), 0.01f);

    h.Seconds(5);
    EXPECT_FALSE(Shown("PhotoToast")) << "the message goes after a few seconds";
}

TEST_F(PhotoAndCalm, APicturesFolderThatCannotBeMadeIsOneMessageAndTheGameGoesOn) {
    // A plain file stands where the folder should go, so making a folder there fails whatever
    // rights the user has. With Folder empty, the photo goes by XDG_PICTURES_DIR instead.
    const std::string blocker = pictures.File("not-a-folder");
    std::ofstream(blocker) << "a file";
    Photo().Folder = "";
    const char* old = std::getenv("XDG_PICTURES_DIR");
    // The value is copied, because the pointer from getenv may no longer be good after setenv.
    const std::string saved = old ? old : "";
    setenv("XDG_PICTURES_DIR", blocker.c_str(), 1);
    TapUI("PhotoBtn");
    h.Seconds(0.6f);
    // The variable is put back before the first check, so a failure below cannot leave it changed
    // for other tests in the same process.
    if (old) setenv("XDG_PICTURES_DIR", saved.c_str(), 1);
    else unsetenv("XDG_PICTURES_DIR");

    EXPECT_EQ(Photo().lastPhoto(), "");
    const std::string text = Obj("PhotoToastText").GetComponent<engine::Text>()->text;
    EXPECT_EQ(text.rfind("Could not save the photo: cannot create the folder", 0), 0u) << text;
    EXPECT_TRUE(Shown("ButtonSet"));
    TapUI("OpenFishPanel");  // the screen still works
    EXPECT_TRUE(Shown("FishPanel"));
}

TEST_F(PhotoAndCalm, CalmModeHidesEveryControlRunsAtThirtyAndEndsAtTheFirstTapOrKey) {
    TapUI("CalmBtn");
    h.Frames(1);
    EXPECT_TRUE(Calm().active());
    h.Seconds(0.5f);
    for (const char* control : {"ButtonSet", "BarCoins", "FungusInfo"}) EXPECT_FALSE(Shown(control)) << control;
    EXPECT_TRUE(Shown("Fungus")) << "the dust on the glass is the tank's, not a control";
    EXPECT_EQ(h.rt().framesPerSecond, 30);
    GameObject* fish = &h.rt().FindObjectOfType<Fish>()->gameObject();
    // The position is copied, so the comparison one second later is with the old place.
    const Vec3 before = fish->transform().position();
    h.Seconds(1);
    EXPECT_NE(fish->transform().position(), before) << "the fish swim on";

    // A tap where the home button was only brings the controls back.
    h.Tap(Centre("Home"));
    h.Seconds(0.5f);
    EXPECT_FALSE(Calm().active());
    EXPECT_TRUE(Shown("ButtonSet"));
    // Outside the calm mode the field is back at 0, so the 30 does not outlast it.
    EXPECT_EQ(h.rt().framesPerSecond, 0);
    EXPECT_EQ(h.rt().sceneName(), scenes::kTankScene) << "the tap that ends the calm does nothing else";

    TapUI("CalmBtn");
    h.Frames(2);
    h.rt().input.enterKey = true;
    h.Frames(1);
    EXPECT_FALSE(Calm().active()) << "a key ends it too";
    EXPECT_TRUE(Shown("ButtonSet"));
}

// Dots and slashes each turn into an underscore, so "../etc/x" becomes "___etc_x" and cannot lead
// out of the folder. A space is kept, and an empty name becomes a single underscore. The parts of
// the time are padded to two digits: 8, 5 and 9 give 080509.
TEST(PhotoFileName, KeepsTheTankReadableAndSafe) {
    const engine::DateTime when{2026, 12, 24, 8, 5, 9};
    EXPECT_EQ(PhotoMode::FileName("Reef", when), "Reef-2026-12-24-080509.png");
    EXPECT_EQ(PhotoMode::FileName("../etc/x", when), "___etc_x-2026-12-24-080509.png");
    EXPECT_EQ(PhotoMode::FileName("Koi Pond", when), "Koi Pond-2026-12-24-080509.png");
    EXPECT_EQ(PhotoMode::FileName("", when), "_-2026-12-24-080509.png");
}

TEST(PhotoCommand, TakesThePhotoWithoutAWindowAndLeavesTheStoreAlone) {
    const tk_test::StoreRun run;
    const tk_test::TempDir& dir = run.dir;
    // Three keys make the smallest store the command can use here: one tank, its name and two fish
    // in it.
    ASSERT_EQ(run({"prefs", "set", "TANKCOUNT", "int", "1"}).status, 0);
    ASSERT_EQ(run({"prefs", "set", "TANKNAMES0", "string", "Reef"}).status, 0);
    ASSERT_EQ(run({"prefs", "set", "FISHCOUNTReef", "int", "2"}).status, 0);
    // The dump is taken once the store is filled, so any key the photo run adds or changes shows
    // up as a difference.
    const std::string before = run({"prefs", "dump"}).out;

    auto ok = run({"photo", "--tank", "Reef", "--out", dir.File("reef.png"), "--window", "1600x900"});
    ASSERT_EQ(ok.status, 0) << ok.err;
    Picture p(dir.File("reef.png"));
    ASSERT_TRUE(p.s);
    EXPECT_EQ(p.s->w, 1600);
    EXPECT_EQ(p.s->h, 900);
    EXPECT_EQ(run({"prefs", "dump"}).out, before) << "the photo is taken from a copy";

    // An unknown tank ends with status 2 and an error that lists the tanks there are. The last
    // check makes sure the failed run left no picture behind.
    auto missing = run({"photo", "--tank", "Lagoon", "--out", dir.File("x.png")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("its tanks: Reef"), std::string::npos) << missing.err;
    EXPECT_EQ(run({"photo", "--tank", "Reef"}).status, 2) << "--out is needed";
    EXPECT_FALSE(fs::exists(dir.File("x.png")));
}

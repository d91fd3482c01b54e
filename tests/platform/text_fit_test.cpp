// Fitting a label into its box, measured with the game's fonts: it grows with the player's text
// size where there is room, and where there is not it shrinks to its floor, then wraps, then
// ends in an ellipsis, never leaving its box.
#include <gtest/gtest.h>

#include <string>

#include "engine/text_fit.h"
#include "platform/sdl/TextLayout.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec2;

class TextFit : public ::testing::Test {
protected:
    // Declared first because members are initialised in order: the label and its text below are
    // references made through this harness.
    tk_test::Harness h;
    engine::GameObject& o = h.rt().CreateObject("Label");
    engine::Text& t = o.AddComponent<engine::Text>();
    void SetUp() override {
        if (!platform::FontFiles::Find().body.found()) GTEST_SKIP() << "no font installed";
    }
    // Sets all four fields on the one shared label each time, so nothing carries over from an
    // earlier call in the same test. The box and scale go straight to the fitting call.
    engine::FittedText Fit(const std::string& text, float size, Vec2 box, float scale = 1, bool wrap = false,
                           float floor = 0) {
        t.text = text;
        t.fontSize = size;
        t.wrap = wrap;
        t.minSize = floor;
        return engine::FitText(t, box, scale, h.rt().textMeter());
    }
};

TEST_F(TextFit, ASmallLabelWithRoomGrowsByTheWholeTextSize) {
    for (float scale : {1.0f, 1.25f, 1.5f}) {
        engine::FittedText f = Fit("<b>Daily Bonus</b>", 18, {180, 40}, scale);
        EXPECT_FLOAT_EQ(f.fontSize, 18 * scale) << scale;
        EXPECT_FALSE(f.shrunk || f.cut || f.wrap) << scale;
    }
}

TEST_F(TextFit, ATightLabelShrinksToItsFloorThenWrapsThenEndsInAnEllipsis) {
    struct Case {
        const char* what;
        std::string text;
        Vec2 box;
        float floor;
        bool shrunk, wrapped, cut;
    };
    // Every row asks for 22 * 1.5 = 33. The third box is only 26 high, too low for a second line
    // at the floor of 20, so that text is cut without wrapping.
    const Case cases[] = {
        {"a little too wide: smaller on one line", "Amazon Sword", {120, 26}, 0, true, false, false},
        {"too wide at the floor, with room for two lines", "Amazon Sword", {120, 70}, 20, true, true, false},
        {"no room at all: cut short", "Treasure Chest of Gold", {80, 26}, 20, true, false, true},
        {"one long word is cut, not run out of its box", "Supercalifragilistic", {90, 70}, 20, true, true, true},
    };
    for (const Case& c : cases) {
        engine::FittedText f = Fit(c.text, 22, c.box, 1.5f, false, c.floor);
        EXPECT_LE(f.size.x, c.box.x + 2) << c.what;
        EXPECT_LE(f.size.y, c.box.y + 2) << c.what;
        // A floor of 0 stands for the default, three quarters of the unscaled size: 22 * 0.75 =
        // 16.5.
        EXPECT_GE(f.fontSize, c.floor > 0 ? c.floor : 22 * 0.75f) << c.what;
        EXPECT_EQ(f.shrunk, c.shrunk || c.cut) << c.what;
        EXPECT_EQ(f.wrap, c.wrapped) << c.what;
        EXPECT_EQ(f.cut, c.cut) << c.what;
        // The three bytes are the ellipsis character in UTF-8. A label that isn't cut must come
        // back unchanged.
        if (c.cut) EXPECT_NE(f.text.find("\xE2\x80\xA6"), std::string::npos) << c.what;
        else EXPECT_EQ(f.text, c.text) << c.what;
    }
}

TEST_F(TextFit, AParagraphShrinksUntilItsWrappedLinesFitTheHeight) {
    const std::string text = "Fish get hungry 5 hours after a meal and swim to food near them.";
    // Both calls want 27 * 1.5 = 40.5 at the same width, so only the height of the box decides
    // whether the text shrinks.
    engine::FittedText roomy = Fit(text, 27, {520, 200}, 1.5f, true);
    EXPECT_FALSE(roomy.shrunk);
    engine::FittedText tight = Fit(text, 27, {520, 90}, 1.5f, true);
    EXPECT_TRUE(tight.shrunk);
    EXPECT_FALSE(tight.cut);
    EXPECT_LE(tight.size.y, 92);
}

TEST(CutMarkup, KeepsWholeCharactersAndClosesEveryOpenTag) {
    // Tags don't count towards the limit: the four letters of Fish, the space and the S make 6.
    // The ellipsis comes on top, then the open tags close, innermost first.
    EXPECT_EQ(engine::CutMarkup("<b>Fish <color=red>Shop</color></b>", 6), "<b>Fish <color=red>S\xE2\x80\xA6</color></b>");
    EXPECT_EQ(engine::CutMarkup("<b>Fish Shop</b>", 5), "<b>Fish\xE2\x80\xA6</b>") << "no space before the ellipsis";
    EXPECT_EQ(engine::CutMarkup("\xC3\x96lfisch", 2), "\xC3\x96l\xE2\x80\xA6");
    // Letters are counted, not bytes: 7 in the first word, the space, and one two-byte letter make
    // 9.
    EXPECT_EQ(engine::VisibleLetters("<b>\xC3\x96lfisch</b> \xD0\xB9"), 9u);
}

}  // namespace

// The game's own keyboard: typing, shift, inserting at the caret, backspace with its log lines,
// the name limit, and the physical keyboard typing into the same viewer.
#include "tests/home/home_fixture.h"

#include <cstdlib>

#include "shell/PlayerLanguage.h"

namespace home_test {
namespace {

class KeyboardTest : public HomeScreen {
protected:
    void SetUp() override {
        OpenHome();
        List().ClickAddButton();
        TapUI("fishTankInputName");  // selecting the field opens the keyboard
        h.Frames(1);
    }
    std::string Label(const std::string& key) { return Obj(key + "Label").GetComponent<engine::Text>()->text; }
};

TEST_F(KeyboardTest, ThreeLettersFillBothFieldsWithTheCaretAtTheEnd) {
    ASSERT_TRUE(Shown("Keyboard"));
    EXPECT_EQ(Viewer().caretPosition(), 0);
    EXPECT_TRUE(Viewer().focused());
    Key("A");
    Key("B");
    Key("C");
    EXPECT_EQ(Viewer().text, "ABC");
    EXPECT_EQ(NameField().text, "ABC");
    EXPECT_EQ(Viewer().caretPosition(), 3);
}

TEST_F(KeyboardTest, ShiftRelabelsTheLetterKeysBothWays) {
    const int clicks = Clicks();
    Key("Shift");
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(Label("A"), "a");
    EXPECT_EQ(Label("Z"), "z");
    EXPECT_EQ(Label("Digit1"), "1") << "other keys keep their label";
    Key("A");
    EXPECT_EQ(Viewer().text, "a");
    Key("Shift");
    EXPECT_EQ(Label("A"), "A");
    Key("A");
    Key("Digit7");
    Key("Space");
    Key("Dash");
    EXPECT_EQ(NameField().text, "aA7 -");
}

TEST_F(KeyboardTest, TypingInTheMiddleInsertsAtTheCaret) {
    Key("A");
    Key("B");
    Key("C");
    Viewer().SetCaretPosition(1);
    Key("X");
    EXPECT_EQ(Viewer().text, "AXBC");
    EXPECT_EQ(Viewer().caretPosition(), 2);
    EXPECT_EQ(NameField().text, "AXBC");
}

TEST_F(KeyboardTest, BackspaceDeletesBeforeTheCaretAndLogsBothPositions) {
    Key("A");
    Key("B");
    Key("C");
    h.log().Clear();
    Key("Backspace");
    EXPECT_EQ(Viewer().text, "AB");
    EXPECT_EQ(NameField().text, "AB");
    EXPECT_EQ(Viewer().caretPosition(), 2);
    EXPECT_EQ(h.log().Lines(), (std::vector<std::string>{"String Pos: 3", "String Pos: 3"}));

    Viewer().SetCaretPosition(0);
    Key("Backspace");
    EXPECT_EQ(Viewer().text, "AB") << "nothing stands before the caret";
}

TEST_F(KeyboardTest, BackspaceOnAnEmptyFieldOnlyClicks) {
    const int clicks = Clicks();
    Key("Backspace");
    EXPECT_EQ(Viewer().text, "");
    EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(KeyboardTest, ReopeningShowsTheTypedTextAndAnEmptyFieldPutsTheCaretAtZero) {
    Key("R");
    Key("Enter");  // an accepted name: the panel closes
    EXPECT_FALSE(Shown("Keyboard"));
    List().ClickAddButton();
    NameField().SetText("Reef");
    List().OnSelectTextField();
    h.Frames(1);
    EXPECT_EQ(Viewer().text, "Reef");
    List().CloseAddPanel();
    List().ClickAddButton();
    List().OnSelectTextField();
    h.Frames(1);
    EXPECT_EQ(Viewer().text, "");
    EXPECT_EQ(Viewer().caretPosition(), 0);
}

TEST_F(KeyboardTest, TheKeyboardStopsAtTheNameLimit) {
    for (int i = 0; i < TankManager::kNameLimit + 3; ++i) Key("W");
    EXPECT_EQ(Viewer().Length(), TankManager::kNameLimit);
    EXPECT_EQ(NameField().text, std::string(TankManager::kNameLimit, 'W'));
}

TEST_F(KeyboardTest, ThePhysicalKeyboardTypesIntoTheViewerAndEnterMakesTheTank) {
    Key("A");  // a tap on a key takes the focus away for a moment; typing still reaches the viewer
    h.rt().input.textTyped = "qu\xC3\xA9<2";  // < is not on the keyboard; é is a letter the fonts draw
    h.Frames(1);
    EXPECT_EQ(Viewer().text, "Aqu\xC3\xA9" "2");
    EXPECT_EQ(NameField().text, "Aqu\xC3\xA9" "2");
    h.rt().input.backspace = true;
    h.Frames(1);
    EXPECT_EQ(NameField().text, "Aqu\xC3\xA9");
    h.rt().input.enterKey = true;
    h.Frames(1);
    EXPECT_FALSE(Shown("Keyboard"));
    EXPECT_EQ(List().AllTanks, std::vector<std::string>{"Aqu\xC3\xA9"});
}

// Where the system speaks Turkish, the I key's capital keeps its dot (İ), its small letter is i.
TEST(KeyboardCase, UnderTurkishRulesTheIKeyTypesDottedCapitals) {
    struct Env {
        std::string old;
        bool had;
        Env() : had(std::getenv("LC_ALL") != nullptr) {
            if (had) old = std::getenv("LC_ALL");
            setenv("LC_ALL", "tr_TR.UTF-8", 1);
        }
        ~Env() {
            if (had) setenv("LC_ALL", old.c_str(), 1);
            else unsetenv("LC_ALL");
        }
    } env;
    tk_test::Harness h;
    auto& key = h.rt().CreateObject("I").AddComponentWith<home::Keys>([](home::Keys& k) {
        k.turkishCase = PlayerLanguage::SystemCaseIsTurkish();
    });
    h.Frames(1);
    EXPECT_EQ(key.UpperCase, "\xC4\xB0");
    EXPECT_EQ(key.LowerCase, "i");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    auto& plain = h.rt().CreateObject("I").AddComponentWith<home::Keys>([](home::Keys& k) {
        k.turkishCase = PlayerLanguage::SystemCaseIsTurkish();
    });
    h.Frames(1);
    EXPECT_EQ(plain.UpperCase, "I");
}

// Names in any alphabet from a physical keyboard: a letter the fonts draw is typed, one they
// cannot draw is refused with a word; the limit counts letters, not bytes.
TEST_F(KeyboardTest, ThePhysicalKeyboardTypesAnyLetterTheFontsDrawAndSaysWhichItCannot) {
    struct Typed {
        std::string text, kept;
        bool refused;
    };
    const Typed cases[] = {
        {"\xC3\x96lfisch", "\xC3\x96lfisch", false},           // Ölfisch
        {"\xD0\x99\xD0\xBE\xD0\xB6", "\xD0\x99\xD0\xBE\xD0\xB6", false},  // Йож
        {"Koi\xE9\xAD\x9A", "Koi", true},                       // 魚: no font of the game draws it
    };
    for (const Typed& t : cases) {
        Viewer().SetText("");
        Obj("NameMessage").GetComponent<engine::Text>()->text.clear();
        h.rt().input.textTyped = t.text;
        h.Frames(1);
        EXPECT_EQ(NameField().text, t.kept) << t.text;
        EXPECT_EQ(Obj("NameMessage").GetComponent<engine::Text>()->text,
                  t.refused ? "That letter is not available" : "") << t.text;
    }
    Viewer().SetText("");
    std::string cyrillic;
    for (int i = 0; i < TankManager::kNameLimit + 4; ++i) cyrillic += "\xD0\xB9";  // й, two bytes each
    h.rt().input.textTyped = cyrillic;
    h.Frames(1);
    EXPECT_EQ(Viewer().Length(), TankManager::kNameLimit) << "sixteen letters, not sixteen bytes";
    h.rt().input.enterKey = true;
    h.Frames(1);
    ASSERT_EQ(List().AllTanks.size(), 1u);
    EXPECT_EQ(List().AllTanks[0].size(), 2u * TankManager::kNameLimit);
}

}  // namespace
}  // namespace home_test

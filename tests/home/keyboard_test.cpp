// The game's own keyboard: typing, shift, inserting at the caret, backspace with its log lines,
// the name limit, the physical keyboard typing into the same viewer, and the layers of letters
// each language offers.
#include "tests/home/home_fixture.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "engine/files.h"
#include "engine/texts.h"
#include "home/LetterCase.h"
#include "platform/sdl/TextLayout.h"
#include "shell/PlayerLanguage.h"

namespace home_test {
namespace {

// Taps named keys on the screen and checks that two texts stay equal: the keyboard's own viewer,
// where the caret lives, and the name field of the add panel behind it. SetUp must go in this
// order, since the add panel holds the field and selecting the field brings up the keyboard. The
// frame that follows lets the keyboard take the focus before a test types.
class KeyboardTest : public HomeScreen {
protected:
    void SetUp() override {
        OpenHome();
        List().ClickAddButton();
        TapUI("fishTankInputName");  // selecting the field opens the keyboard
        h.Frames(1);
    }
    // A key's caption is a separate object named after the key, such as "ALabel" or "Digit1Label".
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

// Shift is a lasting switch, not a one-letter one: the keyboard opens in capitals, stays small
// after typing "a", and needs a second press to go back.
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
    // Puts the caret between A and B, so X lands there and the caret moves on to 2, not to the
    // end.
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
    // Drops whatever the setup and the three letters logged, so the comparison below sees the
    // lines of one backspace only.
    h.log().Clear();
    Key("Backspace");
    EXPECT_EQ(Viewer().text, "AB");
    EXPECT_EQ(NameField().text, "AB");
    EXPECT_EQ(Viewer().caretPosition(), 2);
    // Both lines say 3, the caret before the deletion, although it stands at 2 afterwards.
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
    // Fills the field without the keyboard, so the viewer can only have got "Reef" by copying it
    // on selection.
    NameField().SetText("Reef");
    List().OnSelectTextField();
    h.Frames(1);
    EXPECT_EQ(Viewer().text, "Reef");
    // Closing and reopening the add panel empties the field, and the viewer must not keep the old
    // "Reef".
    List().CloseAddPanel();
    List().ClickAddButton();
    List().OnSelectTextField();
    h.Frames(1);
    EXPECT_EQ(Viewer().text, "");
    EXPECT_EQ(Viewer().caretPosition(), 0);
}

TEST_F(KeyboardTest, TheKeyboardStopsAtTheNameLimit) {
    // Three presses more than fit: the extra letters are dropped and the earlier ones stay.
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


// ---- the layers of letters

// The keyboard in a language: the language set before the home screen is built, as the game does.
class KeyboardIn : public HomeScreen {
protected:
    void Open(const std::string& language) {
        h.rt().texts().SetLanguage(language, engine::ContentFile("lang"));
        OpenHome();
        List().ClickAddButton();
        TapUI("fishTankInputName");
        h.Frames(1);
    }
    std::string LayerLabel() { return Obj("LayerLabel").GetComponent<engine::Text>()->text; }
    // The letter keys shown now, in the order they were built.
    std::string LettersShown() {
        std::string out;
        for (const auto& ref : Board().keys)
            if (home::Keys* k = ref.get(); k && k->keyType == KeyType::alphabet && k->gameObject().activeInHierarchy())
                out += k->gameObject().name;
        return out;
    }
};

struct LayersCase {
    const char* language;
    std::vector<std::string> letters;  // the letters of each layer, in turn
    std::vector<std::string> labels;   // the layer key's label on each
};

class KeyboardLayers : public KeyboardIn, public ::testing::WithParamInterface<LayersCase> {};

// Each language offers its own letters, its accents and then the common ones (or the Latin
// letters besides its own alphabet) a press of the layer key away, and the key always names the
// layer it goes to.
TEST_P(KeyboardLayers, TheLayersFollowTheLanguage) {
    const LayersCase& c = GetParam();
    Open(c.language);
    for (size_t i = 0; i <= c.letters.size(); ++i) {
        const size_t at = i % c.letters.size();  // round again to the first
        EXPECT_EQ(LettersShown(), c.letters[at]) << "layer " << i;
        EXPECT_EQ(LayerLabel(), c.labels[at]) << "layer " << i;
        Key("Layer");
    }
}

const char* const kQwerty = "QWERTYUIOPASDFGHJKLZXCVBNM";

INSTANTIATE_TEST_SUITE_P(
    Languages, KeyboardLayers,
    ::testing::Values(
        LayersCase{"de",
                   {kQwerty, "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"  // ÄÖÜß, its own first
                             "\xC3\x80\xC3\x81\xC3\x82\xC3\x87\xC3\x88\xC3\x89\xC3\x8A\xC3\x8B\xC3\x8D\xC3\x8E\xC3\x8F\xC3\x91\xC3\x93\xC3\x94\xC3\x9A\xC3\x9B"},  // ÀÁÂÇÈÉÊËÍÎÏÑÓÔÚÛ
                   {"\xC3\x84\xC3\x96\xC3\x9C", "ABC"}},
        LayersCase{"pl",
                   {kQwerty, "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB"  // ĄĆĘŁŃÓŚŹŻ
                             "\xC3\x80\xC3\x81\xC3\x82\xC3\x84\xC3\x87\xC3\x88\xC3\x89\xC3\x8A\xC3\x8B\xC3\x8D\xC3\x8E\xC3\x8F\xC3\x91\xC3\x94\xC3\x96\xC3\x9A\xC3\x9B"},  // ÀÁÂÄÇÈÉÊËÍÎÏÑÔÖÚÛ: as many as the 26 places hold
                   {"\xC4\x84\xC4\x86\xC4\x98", "ABC"}},
        LayersCase{"ru",
                   {"\xD0\x81\xD0\x99\xD0\xA6\xD0\xA3\xD0\x9A\xD0\x95\xD0\x9D\xD0\x93\xD0\xA8\xD0\xA9\xD0\x97\xD0\xA5\xD0\xAA"  // ЁЙЦУКЕНГШЩЗХЪ
                    "\xD0\xA4\xD0\xAB\xD0\x92\xD0\x90\xD0\x9F\xD0\xA0\xD0\x9E\xD0\x9B\xD0\x94\xD0\x96\xD0\xAD"  // ФЫВАПРОЛДЖЭ
                    "\xD0\xAF\xD0\xA7\xD0\xA1\xD0\x9C\xD0\x98\xD0\xA2\xD0\xAC\xD0\x91\xD0\xAE",  // ЯЧСМИТЬБЮ
                    kQwerty},
                   {"ABC", "\xD0\x90\xD0\x91\xD0\x92"}}),  // АБВ
    [](const ::testing::TestParamInfo<LayersCase>& i) { return std::string(i.param.language); });

struct Typed {
    const char* language;
    std::vector<std::string> keys;
    std::string saved;
};

class NamedOnTheKeys : public KeyboardIn, public ::testing::WithParamInterface<Typed> {};

// Names in the language's letters, typed on the keys alone, end in the store as typed: an
// accented capital from the accent layer, a Cyrillic name in small letters after shift.
TEST_P(NamedOnTheKeys, TheNameIsSavedAsTyped) {
    const Typed& t = GetParam();
    Open(t.language);
    for (const std::string& k : t.keys) Key(k);
    Key("Enter");
    h.Frames(1);
    EXPECT_EQ(List().AllTanks, std::vector<std::string>{t.saved});
    EXPECT_EQ(h.prefs().GetString(Keys::TankNames(0), ""), t.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NamedOnTheKeys,
    ::testing::Values(
        Typed{"de", {"Layer", "\xC3\x96", "Layer", "Shift", "L", "F", "I", "S", "C", "H"}, "\xC3\x96lfisch"},  // Ölfisch
        Typed{"ru", {"\xD0\x99", "Shift", "\xD0\x9E", "\xD0\xA0", "\xD0\xA8"}, "\xD0\x99\xD0\xBE\xD1\x80\xD1\x88"}),  // Йорш
    [](const ::testing::TestParamInfo<Typed>& i) { return std::string(i.param.language); });

// Two-byte letters count one each: the keys stop at sixteen letters, and backspace takes away a
// whole letter, never half of one.
TEST_F(KeyboardIn, TheLimitCountsLettersOfTwoBytes) {
    Open("ru");
    for (int i = 0; i < TankManager::kNameLimit + 3; ++i) Key("\xD0\x96");  // Ж
    EXPECT_EQ(Viewer().Length(), TankManager::kNameLimit);
    EXPECT_EQ(NameField().text.size(), 2u * TankManager::kNameLimit);
    Key("Backspace");
    EXPECT_EQ(NameField().text.size(), 2u * (TankManager::kNameLimit - 1));
    Key("Layer");
    Key("Q");
    EXPECT_EQ(NameField().text.substr(NameField().text.size() - 1), "Q");
}

// The keyboard reopens on the language's own letters, in the case it was left in.
TEST_F(KeyboardIn, ReopeningStartsOnTheOwnLetters) {
    Open("de");
    Key("Shift");
    Key("Layer");
    EXPECT_EQ(Obj("\xC3\x96Label").GetComponent<engine::Text>()->text, "\xC3\xB6") << "small ö after shift";
    List().CloseAddPanel();
    List().ClickAddButton();
    List().OnSelectTextField();
    h.Frames(1);
    EXPECT_EQ(LettersShown(), kQwerty);
    Key("A");
    EXPECT_EQ(Viewer().text, "a");
}

// Every letter any layout offers is one the game's fonts draw.
TEST(KeyboardLetters, EveryLetterOfEveryLayoutIsDrawable) {
    platform::TextLayout fonts;
    if (!fonts.ready()) GTEST_SKIP() << "no fonts on this machine";
    const engine::FileRead file = engine::ReadFile(engine::ContentFile("keyboard.json"));
    ASSERT_TRUE(file.ok());
    const nlohmann::json doc = nlohmann::json::parse(file.bytes);
    int layouts = 0;
    for (const auto& [language, layout] : doc.at("layouts").items()) {
        ++layouts;
        std::string letters = layout.value("accents", "") + layout.value("name", "");
        for (const auto& row : layout.value("letters", nlohmann::json::array())) letters += row.get<std::string>();
        std::string missing;
        for (const std::string& small : home::SplitLetters(letters))
            for (const std::string& l : {small, home::UpperLetter(small)}) {
                const unsigned char c = static_cast<unsigned char>(l[0]);
                char32_t v = l.size() == 1 ? c : c & (0x7F >> l.size());
                for (size_t k = 1; k < l.size(); ++k) v = (v << 6) | (static_cast<unsigned char>(l[k]) & 0x3F);
                if (!fonts.CanDraw(v)) missing += l;
            }
        EXPECT_TRUE(missing.empty()) << language << ": " << missing;
    }
    EXPECT_GE(layouts, 9);
}

// Capitals and small letters of the keyboards' alphabets, the pairs that are easy to get wrong.
TEST(KeyboardLetters, CapitalsAndSmallLettersPairUp) {
    const std::pair<const char*, const char*> pairs[] = {
        {"\xC3\x84", "\xC3\xA4"},  // Ä ä
        {"\xC5\x81", "\xC5\x82"},  // Ł ł: Latin Extended-A pairs one later from Ĺ
        {"\xC5\xB9", "\xC5\xBA"},  // Ź ź, likewise
        {"\xC4\x84", "\xC4\x85"},  // Ą ą
        {"\xC5\x92", "\xC5\x93"},  // Œ œ
        {"\xC5\xB8", "\xC3\xBF"},  // Ÿ ÿ
        {"\xD0\x99", "\xD0\xB9"},  // Й й
        {"\xD0\x81", "\xD1\x91"},  // Ё ё
        {"\xC3\x9F", "\xC3\x9F"},  // ß has no capital of its own here
    };
    for (const auto& [upper, lower] : pairs) {
        EXPECT_EQ(home::UpperLetter(lower), upper) << lower;
        EXPECT_EQ(home::LowerLetter(upper), lower) << upper;
    }
    EXPECT_EQ(home::LowerLetter("\xC3\x97"), "\xC3\x97") << "× is no letter";
}

}  // namespace
}  // namespace home_test

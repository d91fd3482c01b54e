// Every label of every screen and panel keeps inside its box at every text size, measured with
// the game's fonts: English as written, and every text 40 % longer (as translations run). A
// label's drawn text must not run into another control of its panel either (a title under its
// close button).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/CommonVars.h"
#include "core/SavedKeys.h"
#include "engine/files.h"
#include "engine/runtime.h"
#include "engine/texts.h"
#include "engine/text_fit.h"
#include "engine/ui.h"
#include "home/Keyboard.h"
#include "scenes/AllScenes.h"
#include "scenes/FunFactsScene.h"
#include "scenes/HomeScene.h"
#include "scenes/SplashScene.h"
#include "scenes/TankScene.h"
#include "tank_screen/FishTankManager.h"
#include "tests/support/harness.h"

namespace {

using engine::GameObject;
using engine::Rect2;
using engine::Vec2;

// A text 40 % longer than `text`: every word grown by its own letters, tags left alone.
std::string Longer(const std::string& text) {
    // Walks the text left to right in three kinds of piece: a tag from < to >, a word, and the
    // single space or line break after a word. Tags and separators are copied once and only words
    // grow, so the markup and the places where a line can break stay as they were.
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // A < that is never closed takes the rest of the text as one tag, so close + 1 lands
            // on the end and the loop stops.
            size_t close = text.find('>', i);
            if (close == std::string::npos) close = text.size() - 1;
            out.append(text, i, close - i + 1);
            i = close + 1;
            continue;
        }
        // When the piece starts on a separator, end equals i and the word is empty: nothing is
        // grown, and the separator is copied at the foot of the loop.
        size_t end = text.find_first_of(" <\n", i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        out += word;
        // Two letters in five again, from the word's start (whole characters only).
        size_t want = (engine::VisibleLetters(word) * 2 + 4) / 5, got = 0, j = 0;
        // The quota rounds two fifths up, so even a one-letter word grows: 1 letter gives 6 / 5 =
        // 1 more, 4 letters give 12 / 5 = 2, and "Tank" becomes "TankTa".
        while (got < want && j < word.size()) {
            unsigned char c = static_cast<unsigned char>(word[j]);
            // The first byte of a UTF-8 character tells its length: 0xC3, which begins "é",
            // shifted right by 5 is 6, so two bytes are copied together. Copying one alone would
            // leave a broken character for the meter.
            size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            out.append(word, j, len);
            j += len, ++got;
        }
        i = end;
        // Stepping over the separator here is what moves the loop on after an empty word. A < is
        // left in place for the tag branch of the next round.
        if (i < text.size() && text[i] != '<') out += text[i++];
    }
    return out;
}

std::string PathOf(const GameObject& o) {
    // Climbs from the object to the root and puts each parent's name in front, so the path reads
    // from the root down.
    std::string p = o.name;
    for (const GameObject* q = o.transform().parent() ? o.transform().parent() : nullptr; q;
         q = q->transform().parent() ? q->transform().parent() : nullptr)
        p = q->name + "/" + p;
    return p;
}

// The panel an object belongs to: the child of its canvas it hangs under.
const GameObject* PanelOf(const GameObject& o) {
    // Stops below the nearest canvas above the object. With no canvas above it, the topmost object
    // is returned, so the result is never null.
    const GameObject* cur = &o;
    while (auto* parent = cur->transform().parent()) {
        if (parent->GetComponent<engine::Canvas>()) return cur;
        cur = parent;
    }
    return cur;
}

const GameObject* CanvasOf(const GameObject& o) {
    // Starts at the object itself, so a canvas is its own canvas. Null means that nothing up the
    // chain has one.
    for (const GameObject* q = &o; q; q = q->transform().parent())
        if (q->GetComponent<engine::Canvas>()) return q;
    return nullptr;
}

bool ActiveUnder(const GameObject& o, const GameObject& root) {
    // Reads the active flags from the object up to and including root, and none above it. If root
    // is not on the way up, the flags of the whole chain decide.
    for (const GameObject* q = &o; q; q = q->transform().parent() ? q->transform().parent() : nullptr) {
        if (!q->activeSelf()) return false;
        if (q == &root) return true;
    }
    return true;
}

bool IsAncestor(const GameObject& a, const GameObject& of) {
    // The walk starts at the object itself, so an object counts as its own ancestor. Walk needs
    // that for a label and a button sitting on one object.
    for (const GameObject* q = &of; q; q = q->transform().parent() ? q->transform().parent() : nullptr)
        if (q == &a) return true;
    return false;
}

bool Overlap(const Rect2& a, const Rect2& b, float margin) {
    // The rectangles must share more than margin on both axes. With a margin of 4, one ending at x
    // = 104 and one starting at x = 100 do not overlap.
    return a.min.x + margin < b.max.x && b.min.x + margin < a.max.x && a.min.y + margin < b.max.y &&
           b.min.y + margin < a.max.y;
}

struct Case {
    float scale;
    bool longer;
    const char* language = "en";
};

// Run loads a scene and walks its labels, Walk gathers what it finds in faults, and Report asserts
// once at the end, so one bad label does not hide the others.
class LabelFit : public ::testing::TestWithParam<Case> {
protected:
    tk_test::Harness h;
    // A set, because the tank screen is walked again for each panel: the same fault on the same
    // label is listed once.
    std::set<std::string> faults;
    int labels = 0;
    // The tank choice is static and outlives the fixture. It is kept here before the test changes
    // it, and the destructor puts it back for the tests that follow.
    const std::string oldTank = CommonVars::FishTank;

    LabelFit() { scenes::RegisterAll(h.rt()); }
    ~LabelFit() override { CommonVars::FishTank = oldTank; }

    // Checks every label of the running scene (and the panels that survive scenes).
    void Walk(const std::string& where) {
        const Case c = GetParam();
        engine::TextMeter& meter = h.rt().textMeter();
        std::vector<engine::Button*> buttons = h.rt().FindObjectsOfType<engine::Button>(true);
        for (engine::Text* t : h.rt().FindObjectsOfType<engine::Text>(true)) {
            if (t->text.empty()) continue;
            const GameObject& o = t->gameObject();
            const float k = std::fabs(o.transform().lossyScale().y);
            // The box is divided by this scale below, so a label scaled to nothing is skipped, and
            // is not counted either.
            if (k <= 0) continue;
            ++labels;
            const std::string text = c.longer ? Longer(t->text) : t->text;
            const Rect2 screen = o.GetComponent<engine::UIRect>()->ScreenRect();
            // Takes the box back from screen units to the label's own, in which its text is
            // measured: 300 wide on screen at scale 1.5 is a box of 200. The drawn size is
            // multiplied by k again further down.
            const Vec2 box = (screen.max - screen.min) / k;
            const engine::FittedText fit = engine::FitText(text, *t, box, c.scale, meter);
            const std::string name = where + ": " + PathOf(o) + " \"" + t->text + "\"";
            std::ostringstream why;
            // Two units over are tolerated. A shortened text is a fault only when it is the text
            // as written; a lengthened one may be cut, but what is left must still fit.
            if (fit.size.x > box.x + 2 || fit.size.y > box.y + 2)
                why << "is " << fit.size.x << " x " << fit.size.y << " in a box of " << box.x << " x " << box.y;
            else if (fit.cut && !c.longer)
                why << "is cut short: " << fit.text;
            if (!why.str().empty()) {
                faults.insert(name + " " + why.str());
                continue;
            }
            // Where the drawn text lies, and what else of its panel it covers.
            const Vec2 drawn = fit.size * k;
            // For a box from 100 to 300 and a drawn width of 120, the text starts at 100, 180 or
            // 140 for left, right and centre. Vertically it is taken as centred.
            float x = t->align == engine::Text::Align::Left    ? screen.min.x
                      : t->align == engine::Text::Align::Right ? screen.max.x - drawn.x
                                                                : (screen.min.x + screen.max.x - drawn.x) / 2;
            float y = (screen.min.y + screen.max.y - drawn.y) / 2;
            const Rect2 ink{{x, y}, {x + drawn.x, y + drawn.y}};
            const GameObject* panel = PanelOf(o);
            for (engine::Button* b : buttons) {
                const GameObject& bo = b->gameObject();
                // Drops a button's own caption, a button inside the label, and pairs on different
                // canvases.
                if (IsAncestor(bo, o) || IsAncestor(o, bo) || CanvasOf(bo) != CanvasOf(o)) continue;
                // Shown together: in one panel when it opens, or two of the screen's own buttons.
                const bool together =
                    (PanelOf(bo) == panel && ActiveUnder(bo, *panel) && ActiveUnder(o, *panel)) ||
                    (bo.activeInHierarchy() && o.activeInHierarchy() && panel->GetComponent<engine::Button>() &&
                     PanelOf(bo)->GetComponent<engine::Button>());
                if (!together) continue;
                const Rect2 br = bo.GetComponent<engine::UIRect>()->ScreenRect();
                const Vec2 bs = br.max - br.min;
                // The limit is 276480 square units: a full 1280 x 720 backdrop is passed over,
                // while a 400 x 200 button is still checked.
                if (bs.x * bs.y > 0.3f * 1280 * 720) continue;  // a backdrop that closes its panel
                // Compares the label's whole box, not its drawn text, with the button. This covers
                // captions laid over a button without being its children.
                if (br.min.x <= screen.min.x && br.min.y <= screen.min.y && br.max.x >= screen.max.x &&
                    br.max.y >= screen.max.y)
                    continue;  // the face the label is written on
                if (Overlap(ink, br, 4)) faults.insert(name + " runs into " + PathOf(bo));
            }
        }
    }

    void Run(const std::string& scene, const std::function<void()>& then = {}) {
        // The scene is walked as it stands after three frames; then only adds the states it opens
        // itself.
        scenes::StartIn(h.rt(), scene);
        h.Frames(3);
        Walk(scene);
        if (then) then();
    }

    void Report() {
        std::ostringstream all;
        for (const auto& f : faults) all << "\n  " << f;
        EXPECT_TRUE(faults.empty()) << faults.size() << " of " << labels << " labels do not fit at "
                                    << GetParam().scale * 100 << " %" << (GetParam().longer ? " (40 % longer)" : "")
                                    << " in " << GetParam().language
                                    << ":" << all.str();
    }
};

TEST_P(LabelFit, EveryLabelOfEveryScreenKeepsInsideItsBox) {
    // The text size and the language are set before the first scene starts, and Walk measures with
    // the same scale.
    engine::Comfort comfort;
    comfort.textScale = GetParam().scale;
    h.rt().SetComfort(comfort);
    h.rt().texts().SetLanguage(GetParam().language, engine::ContentFile("lang"));
    Run(scenes::kSplashScene);
    // A first visit: the consent choice, the daily bonus and the guide are all up. Then the naming
    // keyboard, layer by layer: the keys that stay move, and each layer's letters stand among them.
    Run(scenes::kHomeScene, [&] {
        auto* board = h.rt().FindObjectOfType<Keyboard>(true);
        // A failed ASSERT leaves only this lambda; the scenes after it are still walked and
        // reported.
        ASSERT_NE(board, nullptr);
        board->gameObject().SetActive(true);
        ASSERT_FALSE(board->layers.empty());
        for (size_t i = 0; i < board->layers.size(); ++i) {
            board->ShowLayer(static_cast<int>(i));
            h.Frames(1);
            Walk("Home keyboard, layer " + std::to_string(i));
        }
    });
    Run(scenes::kFunFactsScene);
    // Must be set before the tank scene is started below.
    CommonVars::FishTank = "Tank01";
    Run(scenes::kTankScene, [&] {
        auto* m = h.rt().FindObjectOfType<FishTankManager>();
        ASSERT_NE(m, nullptr);
        for (auto open : {&FishTankManager::OpenFishPanel, &FishTankManager::OpenPlantPanel,
                          &FishTankManager::OpenAccessPanel, &FishTankManager::OpenStonePanel,
                          &FishTankManager::OpenStatsPanel, &FishTankManager::OpenEditPanel}) {
            (m->*open)();
            h.Frames(2);
            Walk("Tank");
        }
    });
    Report();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LabelFit,
                         ::testing::Values(Case{1.0f, false}, Case{1.25f, false}, Case{1.5f, false}, Case{1.5f, true},
                                           Case{1.5f, false, "de"}, Case{1.5f, false, "fr"}, Case{1.5f, false, "es"},
                                           Case{1.5f, false, "pt_BR"}, Case{1.5f, false, "it"}, Case{1.5f, false, "nl"},
                                           Case{1.5f, false, "pl"}, Case{1.5f, false, "ru"}, Case{1.0f, false, "pseudo"}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores, hence names such as At150Longer and At150In_pt_BR.
                             return "At" + std::to_string(static_cast<int>(i.param.scale * 100)) +
                                    (i.param.longer ? "Longer" : "") +
                                    (std::string(i.param.language) == "en" ? "" : std::string("In_") + i.param.language);
                         });

}  // namespace

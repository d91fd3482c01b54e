// Choosing a language in Settings: saved, spoken at once on the running screen and on the panels
// over every screen, without a restart.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/texts.h"
#include "engine/ui.h"
#include "scenes/AllScenes.h"
#include "shell/PlayerLanguage.h"
#include "shell/RestoredNotice.h"
#include "shell/Settings.h"
#include "tests/support/harness.h"

namespace {

std::string TextOf(engine::Runtime& rt, const std::string& name) {
    engine::GameObject* o = rt.FindObject(name, true);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
}

TEST(PlayerLanguage, ChoosingALanguageSwitchesTheRunningScreenAndThePanelsOverIt) {
    tk_test::Harness h;
    h.prefs().SetInt(Keys::kMainGuide, 1);
    scenes::RegisterAll(h.rt());
    scenes::StartIn(h.rt(), "Home");
    h.Frames(2);
    // The English titles are checked first and end the test if they differ, so the German ones
    // below can only come from the switch.
    ASSERT_EQ(TextOf(h.rt(), "HomeTitle"), "<b>My Tanks</b>");
    ASSERT_EQ(TextOf(h.rt(), "ExitTitle"), "<b>Leaving already?</b>");

    PlayerLanguage::Choose(h.rt(), "de");
    h.Frames(2);
    EXPECT_EQ(h.rt().sceneName(), "Home");
    EXPECT_EQ(TextOf(h.rt(), "HomeTitle"), "<b>Meine Becken</b>");
    EXPECT_EQ(TextOf(h.rt(), "ExitTitle"), "<b>Du willst schon gehen?</b>") << "a panel that outlives scenes";
    EXPECT_EQ(h.prefs().GetString(Keys::kLanguage, ""), "de");
    ASSERT_TRUE(Settings::instance);
    EXPECT_TRUE(Settings::instance->PanelIn) << "the settings panel is up again, where the choice was made";

    // A restart speaks the saved choice.
    h.Restart();
    PlayerLanguage::ApplyStored(h.rt());
    // With TANKFUL_LANGUAGE set, the test makes no claim about which language is spoken after the
    // restart.
    if (engine::Setting("TANKFUL_LANGUAGE").empty()) {
        EXPECT_EQ(h.rt().texts().language(), "de");
    }
}

}  // namespace

namespace {

// Dates shown to the player follow the language: the restored-from-backup notice's day.
TEST(PlayerLanguage, TheRestoredNoticeWritesItsDayInThePlayersLanguage) {
    tk_test::Harness h;
    auto& notice = h.rt().CreateObject("Notice").AddComponent<RestoredNotice>();
    // With the template cut down to its placeholder, the text holds little besides the date under
    // test.
    notice.Template = "{when}";
    // The expected day stands in the file name: 20261224 must read as 24 December 2026. Only the
    // path is passed on; the test puts no file there.
    const std::string backup = "/tmp/backups/prefs-20261224T120500Z.sqlite";
    EXPECT_NE(notice.TextFor(backup).find("24 December 2026"), std::string::npos) << notice.TextFor(backup);
    // The same notice is asked again after each change, so TextFor has to follow the current
    // language on every call and may not keep an earlier text.
    h.rt().texts().SetLanguage("de", engine::ContentFile("lang"));
    EXPECT_NE(notice.TextFor(backup).find("24. Dezember 2026"), std::string::npos) << notice.TextFor(backup);
    h.rt().texts().SetLanguage("ru", engine::ContentFile("lang"));
    EXPECT_NE(notice.TextFor(backup).find("24 декабря 2026"), std::string::npos) << notice.TextFor(backup);
}

}  // namespace

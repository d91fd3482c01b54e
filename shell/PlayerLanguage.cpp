/*
 * Picks a language from the setting, the saved choice or the environment, in that order, and hands
 * it to the runtime's texts. Choose saves, applies and reloads the scene; reopenSettings carries
 * the wish to reopen the panel across that reload.
 */
#include "shell/PlayerLanguage.h"

#include "core/SavedKeys.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/texts.h"

namespace PlayerLanguage {

namespace {
bool reopenSettings = false;  // one flag for the rebuild a Choose asks for
}

std::string Chosen(const engine::Runtime& rt) {
    if (std::string forced = engine::Texts::Match(engine::Setting("TANKFUL_LANGUAGE")); !forced.empty()) return forced;
    if (rt.HasPrefs())
        if (std::string saved = engine::Texts::Match(rt.prefs().GetString(Keys::kLanguage, "")); !saved.empty())
            return saved;
    return engine::Texts::FromEnvironment();
}

void ApplyStored(engine::Runtime& rt) { rt.texts().SetLanguage(Chosen(rt), engine::ContentFile("lang")); }

void Choose(engine::Runtime& rt, const std::string& code) {
    if (rt.HasPrefs()) rt.prefs().SetString(Keys::kLanguage, code);
    ApplyStored(rt);
    if (rt.rebuildTexts) rt.rebuildTexts();
    if (!rt.sceneName().empty()) {
        // Set before LoadScene, so the flag is up by the time the new scene's Settings starts.
        reopenSettings = true;
        rt.LoadScene(rt.sceneName());
    }
}

bool SystemCaseIsTurkish() {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const std::string v = engine::Setting(var);
        // The first variable that is set decides alone: "tr" and "tr_TR.UTF-8" pass, "trv_TW"
        // fails on its third character.
        if (!v.empty()) return v.rfind("tr", 0) == 0 && (v.size() == 2 || v[2] == '_' || v[2] == '.' || v[2] == '-');
    }
    return false;
}

bool TakeReopenSettings() {
    const bool r = reopenSettings;
    reopenSettings = false;
    return r;
}

}  // namespace PlayerLanguage

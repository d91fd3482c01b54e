/*
 * Start turns the store's recovery record into a message, shows the panel and sets a countdown
 * that Update runs down to Dismiss. The kind of recovery picks the template, and a folder or a
 * date replaces its marker. When TextFor gives nothing, the panel stays hidden and the record is
 * left alone.
 */
#include "shell/RestoredNotice.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/ContentText.h"
#include "engine/texts.h"

#include "engine/prefs.h"
#include "engine/prefs_backup.h"
#include "engine/runtime.h"

void RestoredNotice::Start() {
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
    if (!runtime().HasPrefs()) return;
    engine::Prefs& prefs = runtime().prefs();
    const std::string text = TextFor(prefs.RecoveredHow(), prefs.RecoveredFile());
    if (text.empty()) return;
    if (engine::Text* t = Message.get()) t->text = text;
    prefs.ForgetRestoredFrom();
    left_ = seconds;
    if (engine::GameObject* p = Panel.get()) p->SetActive(true);
}

void RestoredNotice::Update() {
    // Zero means no notice is up, so Dismiss also stops the countdown by clearing left_.
    if (left_ <= 0) return;
    left_ -= runtime().time.deltaTime;
    if (left_ <= 0) Dismiss();
}

void RestoredNotice::Dismiss() {
    left_ = 0;
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
}

std::string RestoredNotice::TextFor(engine::Prefs::Recovery how, const std::string& file) const {
    using R = engine::Prefs::Recovery;
    switch (how) {
        case R::None: return "";
        case R::FromBackup: return TextFor(file);
        case R::PutBack: return PutBackTemplate;
        case R::StartedFresh: {
            std::string folder = std::filesystem::path(file).parent_path().string();
            // A bare file name has an empty parent path; "." still names a folder in the sentence.
            if (folder.empty()) folder = ".";
            std::string out = FreshTemplate;
            const size_t at = out.find("{where}");
            // 7 is the length of {where}; a template without the marker is returned unchanged.
            if (at != std::string::npos) out.replace(at, 7, folder);
            return out;
        }
    }
    return "";
}

namespace {
// A local day and time as the player's language writes it ("24 December 2026, 10:05").
std::string DayAndTime(engine::SysTime t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    return content::DateAndTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}
}  // namespace

std::string RestoredNotice::TextFor(const std::string& backupPath) const {
    auto when = engine::BackupTime(backupPath);
    const std::string date = when ? DayAndTime(*when) : content::Text("home.json", "restoredEarlierDay");
    std::string out = Template;
    const size_t at = out.find("{when}");
    if (at != std::string::npos) out.replace(at, 6, date);
    return out;
}

#include "shell/RestoredNotice.h"

#include "core/ContentText.h"
#include "engine/prefs.h"
#include "engine/prefs_backup.h"
#include "engine/runtime.h"

void RestoredNotice::Start() {
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
    if (!runtime().HasPrefs()) return;
    engine::Prefs& prefs = runtime().prefs();
    if (prefs.RestoredFrom().empty()) return;
    if (engine::Text* t = Message.get()) t->text = TextFor(prefs.RestoredFrom());
    prefs.ForgetRestoredFrom();
    left_ = seconds;
    if (engine::GameObject* p = Panel.get()) p->SetActive(true);
}

void RestoredNotice::Update() {
    if (left_ <= 0) return;
    left_ -= runtime().time.deltaTime;
    if (left_ <= 0) Dismiss();
}

void RestoredNotice::Dismiss() {
    left_ = 0;
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
}

std::string RestoredNotice::TextFor(const std::string& backupPath) const {
    auto when = engine::BackupTime(backupPath);
    const std::string date = when ? engine::LocalDayAndTime(*when) : content::Text("home.json", "restoredEarlierDay");
    std::string out = Template;
    const size_t at = out.find("{when}");
    if (at != std::string::npos) out.replace(at, 6, date);
    return out;
}

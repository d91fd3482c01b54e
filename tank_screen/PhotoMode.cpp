/*
 * Clears the controls off the screen for a picture or for quiet watching, then puts them back.
 * Both modes share ControlsCurtain, which hides the active children of each canvas and remembers
 * them. PhotoMode goes from Idle through Hiding to Shown and ends with a toast telling how the
 * photo went; AmbientMode stays until a press or a key.
 */
#include "tank_screen/PhotoMode.h"

#include "core/ContentText.h"
#include "engine/texts.h"
#include <algorithm>
#include <cstdio>

#include "core/CommonVars.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

// ---- ControlsCurtain

void ControlsCurtain::Hide(engine::Runtime& rt, const std::vector<engine::Ref<engine::GameObject>>& keep) {
    // A second call while down must not run, since it would add to the list anything shown in the
    // meantime.
    if (down_) return;
    down_ = true;
    for (engine::Canvas* c : rt.FindObjectsOfType<engine::Canvas>()) {
        engine::Transform& t = c->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            engine::GameObject* child = t.GetChild(i);
            // Children that are already inactive are not recorded, so Show does not bring up
            // panels that were closed before.
            if (!child || !child->activeSelf()) continue;
            bool kept = std::any_of(keep.begin(), keep.end(), [&](const auto& k) { return k.get() == child; });
            if (kept) continue;
            child->SetActive(false);
            hidden_.emplace_back(*child);
        }
    }
}

// Called each frame while the curtain is down, because other code may switch a hidden control on
// again.
void ControlsCurtain::HoldDown() {
    if (!down_) return;
    for (auto& r : hidden_)
        if (engine::GameObject* o = r.get(); o && o->activeSelf()) o->SetActive(false);
}

void ControlsCurtain::Show() {
    for (auto& r : hidden_)
        if (engine::GameObject* o = r.get()) o->SetActive(true);
    hidden_.clear();
    down_ = false;
}

// ---- PhotoMode

std::string PhotoMode::FileName(const std::string& tank, const engine::DateTime& when) {
    char stamp[40];
    // The zero-padded fields make names of one tank sort by time: hour 7, minute 5, second 9 gives
    // 070509.
    std::snprintf(stamp, sizeof stamp, "-%04d-%02d-%02d-%02d%02d%02d.png", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return engine::SafeFileName(tank) + stamp;
}

void PhotoMode::TakePhoto() {
    if (phase_ != Phase::Idle && phase_ != Phase::Shown) return;  // one photo at a time
    GameSound::Click();
    // Put away before the curtain falls, or it would be recorded as a control and come back with
    // the old message.
    if (engine::GameObject* t = Toast.get()) t->SetActive(false);
    curtain_.Hide(runtime(), Keep);
    phase_ = Phase::Hiding;
    timer_ = 0;
    frames_ = 0;
}

void PhotoMode::Shoot() {
    // An empty last_ marks failure. Every branch below sets message_, which Update shows once the
    // curtain lifts.
    last_.clear();
    std::string error;
    std::string folder = Folder.empty() ? engine::PicturesFolder(error) : Folder;
    if (folder.empty()) {
        message_ = engine::Fill(content::Text("tank_screen.json", "photoNoFolder"), {{"why", error}});
    } else if (!runtime().saveWorldPicture) {
        message_ = content::Text("tank_screen.json", "photoNoPictures");
    } else {
        const std::string name = FileName(CommonVars::FishTank, runtime().wallClock().NowLocal());
        const std::string path = folder + "/" + name;
        // Width and height 0: the screen's own pixel size.
        if (runtime().saveWorldPicture(path, 0, 0)) {
            last_ = path;
            message_ = engine::Fill(content::Text("tank_screen.json", "photoSaved"), {{"name", name}});
            engine::Log::Line("Photo saved to " + path);
        } else {
            message_ = content::Text("tank_screen.json", "photoFailed");
        }
    }
    if (last_.empty()) engine::Log::Line(message_);
}

void PhotoMode::Update() {
    const float dt = runtime().time.deltaTime;
    switch (phase_) {
        case Phase::Idle: return;
        case Phase::Hiding:
            curtain_.HoldDown();
            // One frame is shown without the controls before the picture is taken: the shutter.
            if (frames_++ == 1) Shoot();
            timer_ += dt;
            // Both conditions are needed: one long frame could use up hideSeconds before the
            // picture is taken on the second update.
            if (frames_ > 1 && timer_ >= hideSeconds) {
                curtain_.Show();
                if (engine::Text* t = ToastText.get()) t->text = message_;
                if (engine::GameObject* t = Toast.get()) t->SetActive(true);
                phase_ = Phase::Shown;
                timer_ = 0;
            }
            return;
        case Phase::Shown:
            timer_ += dt;
            if (timer_ >= toastSeconds) {
                if (engine::GameObject* t = Toast.get()) t->SetActive(false);
                phase_ = Phase::Idle;
            }
            return;
    }
}

// ---- AmbientMode

void AmbientMode::Enter() {
    if (active_) return;
    GameSound::Click();
    // Works on a copy, so the catcher is not added to Keep again at each entry.
    std::vector<engine::Ref<engine::GameObject>> keep = Keep;
    keep.push_back(Catcher);
    curtain_.Hide(runtime(), keep);
    if (engine::GameObject* c = Catcher.get()) c->SetActive(true);
    runtime().framesPerSecond = framesPerSecond;
    if (GameSound* s = GameSound::instance.get()) s->SetCalm(true);
    active_ = true;
    since_ = 0;
}

void AmbientMode::Leave() {
    if (!active_) return;
    active_ = false;
    if (GameSound* s = GameSound::instance.get()) s->SetCalm(false);
    curtain_.Show();
    if (engine::GameObject* c = Catcher.get()) c->SetActive(false);
    runtime().framesPerSecond = 0;
}

void AmbientMode::Update() {
    if (!active_) return;
    curtain_.HoldDown();
    // The first update ignores input, so the tap that started this mode does not end it at once.
    if (since_++ < 1) return;
    const engine::Input& in = runtime().input;
    const bool key = in.backDown || in.enterKey || in.backspace || in.deleteKey || in.leftKey || in.rightKey ||
                     !in.textTyped.empty();
    if (in.pointerDown || key) Leave();
}

void AmbientMode::OnDestroy() {
    // The frame rate belongs to the runtime and would outlast this component.
    if (active_) runtime().framesPerSecond = 0;
}

#pragma once
// Photo mode and calm (ambient) mode of the tank screen.
//
// `ControlsCurtain` hides every control of the running scene (each canvas's children, except
// the ones kept) and shows exactly those again; what was hidden before stays hidden.
//
// `PhotoMode`: the camera button hides the controls for a moment, the world of the tank is drawn
// at the screen's pixel size without any UI and saved as a PNG in the user's pictures folder
// (Tankful/<tank>-<date>-<time>.png), then "Photo saved" and the file name show for a few
// seconds. A folder that cannot be made or a picture that cannot be written (a full disk) shows
// one message instead; the game goes on.
//
// `AmbientMode`: the calm button hides every control and hint, lets the fish swim and asks the
// program for 30 frames a second; the first tap or key brings everything back at the full rate.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

class ControlsCurtain {
public:
    void Hide(engine::Runtime& rt, const std::vector<engine::Ref<engine::GameObject>>& keep);
    void Show();
    // Hides again what a screen's own logic showed meanwhile (a balance that follows the shops);
    // called every frame while down, by a component that updates after those.
    void HoldDown();
    bool down() const { return down_; }

private:
    std::vector<engine::Ref<engine::GameObject>> hidden_;
    bool down_ = false;
};

class PhotoMode : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Keep;  // stays in sight while the controls hide
    engine::Ref<engine::GameObject> Toast;              // "Photo saved" and the file name
    engine::Ref<engine::Text> ToastText;
    std::string Folder;  // where photos go; empty: the user's pictures folder
    float hideSeconds = 0.4f;
    float toastSeconds = 4;

    void TakePhoto();  // the camera button
    void Update() override;
    void OnDestroy() override { curtain_.Show(); }
    // The last photo written ("" before the first, or when it failed).
    const std::string& lastPhoto() const { return last_; }
    // <tank>-YYYY-MM-DD-HHMMSS.png, the tank's name made safe for a file name.
    static std::string FileName(const std::string& tank, const engine::DateTime& when);

private:
    void Shoot();
    enum class Phase { Idle, Hiding, Shown } phase_ = Phase::Idle;
    float timer_ = 0;
    int frames_ = 0;
    std::string last_, message_;
    ControlsCurtain curtain_;
};

class AmbientMode : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Keep;  // stays in sight (the dust on the glass)
    engine::Ref<engine::GameObject> Catcher;            // a clear full-screen button shown while calm
    float framesPerSecond = 30;

    void Enter();  // the calm button
    void Leave();  // the first tap or key
    bool active() const { return active_; }
    void Update() override;
    void OnDestroy() override;

private:
    bool active_ = false;
    int since_ = 0;  // frames since Enter: the tap that entered is not the one that leaves
    ControlsCurtain curtain_;
};

#pragma once
// A short message at the bottom of the screen that tells the player what became of a video they
// asked for when there is nothing else to see: none was ready ("No video right now — try again
// in a moment") or it was closed before its end ("Video skipped — no reward"). It is placed with
// the rewarded-video broker, survives scene changes like it, and the broker tells it; a screen
// that asks for videos through the broker gets the messages without doing anything. Any screen
// may also show a message of its own with Tell.
//
// The message fades in, stays `seconds` and fades out on the game clock; a new message replaces
// the one showing and starts its time again.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class VideoToast : public engine::Component {
public:
    static inline engine::Ref<VideoToast> instance;
    // The two messages, from content/ads.json in the player's language.
    static std::string NoVideo();
    static std::string Skipped();

    engine::Ref<engine::GameObject> Panel;   // shown while a message is up; carries a UI group
    engine::Ref<engine::Text> Message;
    float seconds = 2.5f;
    float fade = 0.2f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Show(const std::string& text);
    // Shows `text` on the surviving toast, if there is one.
    static void Tell(const std::string& text);
    // The message showing, or empty.
    std::string Showing() const;

private:
    void Apply();
    float age_ = 0;
    bool up_ = false;
};

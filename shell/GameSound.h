#pragma once
// The game's one sound player: the music and effect sources, the button click, the indexed
// effects the screens ask for, the spin-wheel sound and the two volume settings. It lives from
// start-up on and survives scene changes; screens reach it through `instance` and skip their
// sound when it is absent. A second one (from a scene entered again) removes itself.
//
// The music is made while it plays (BGM1 plays `music`); its mood follows the screen (the tank,
// the calm mode, every other screen) and turns slowly when the screen changes. The moments of
// play (PlayCue) have sounds of their own; the fanfares lower the music for a moment.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "shell/MusicStream.h"

class GameSound : public engine::Component {
public:
    static engine::Ref<GameSound> instance;

    engine::Ref<engine::AudioSource> BGM1, BGM2;
    engine::Ref<engine::AudioSource> ButtonClick;
    engine::Ref<engine::AudioSource> SoundSrc1, SoundScrc2;
    engine::Ref<engine::AudioSource> wheelSrc;
    // Effect clips by effect number: 0 an item added, 1 a fish tapped, 2 a removal, 6 a wheel
    // prize; at least 7 entries.
    std::vector<engine::AudioClipRef> Clips;
    // The music BGM1 plays, and the source that squeaks while the glass is cleaned.
    std::shared_ptr<MusicStream> music;
    engine::Ref<engine::AudioSource> cleanSrc;

    // The moments of play that have a sound of their own, played on the first effect source.
    enum class Cue { Purchase, Arrive, Feed, Eat, Claim, Milestone, GrowUp, PageTurn, kCount };
    std::vector<engine::AudioClipRef> Cues;  // by Cue
    static constexpr float kDuck = 0.55f;    // the music's level under a fanfare
    static constexpr float kDuckSeconds = 1.6f;

    void Awake() override;
    void Update() override;

    // Restarts the click (a click during a click starts it again).
    void PlayButtonClick();
    // The button click of the running sound player; nothing when there is none.
    static void Click();
    // Effect `sIndex` once on the first or second effect source, over whatever it plays.
    void PlaySound1(int sIndex);
    void PlaySound2(int sIndex);
    void StartSpinwheel();
    void StopSpinWheel();
    // The wheel sound's pitch follows the wheel's turn rate, held within 0..7.
    void UpdateSpinwheel(float v);
    void MusicVolume(float level);  // BGM1 and BGM2
    void SfxVolume(float level);    // the click, both effect sources, the wheel and the squeak

    void PlayCue(Cue cue);
    // While the glass is cleaned: the squeak follows the finger's speed (screen pixels a second);
    // 0 stops it.
    void CleaningSqueak(float speed);
    // The calm mode asks for the softest music while it lasts.
    void SetCalm(bool calm) { calm_ = calm; }
    float duck() const { return duck_; }

    // A stored volume (key "VOLUMEBGM" or "VOLUMESFX"), default 1; a value edited by hand to
    // something outside 0..1 reads clamped, one that is no number reads as the default.
    static float StoredVolume(engine::Runtime& rt, const char* key);

private:
    void PlayEffect(engine::AudioSource* src, int sIndex);
    void ApplyMusicVolume();
    float musicLevel_ = 1, duck_ = 1, duckLeft_ = 0;
    bool calm_ = false;
    std::string scene_;
};

#pragma once
// The game's one sound player: the music and effect sources, the button click, the indexed
// effects the screens ask for, the spin-wheel sound and the two volume settings. It lives from
// start-up on and survives scene changes; screens reach it through `instance` and skip their
// sound when it is absent. A second one (from a scene entered again) removes itself.
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/runtime.h"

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

    void Awake() override;

    // Restarts the click (a click during a click starts it again).
    void PlayButtonClick();
    // Effect `sIndex` once on the first or second effect source, over whatever it plays.
    void PlaySound1(int sIndex);
    void PlaySound2(int sIndex);
    void StartSpinwheel();
    void StopSpinWheel();
    // The wheel sound's pitch follows the wheel's turn rate, held within 0..7.
    void UpdateSpinwheel(float v);
    void MusicVolume(float level);  // BGM1 and BGM2
    void SfxVolume(float level);    // the click, both effect sources and the wheel

    // A stored volume (key "VOLUMEBGM" or "VOLUMESFX"), default 1; a value edited by hand to
    // something outside 0..1 reads clamped, one that is no number reads as the default.
    static float StoredVolume(engine::Runtime& rt, const char* key);

private:
    void PlayEffect(engine::AudioSource* src, int sIndex);
};

/*
 * Applies the stored volumes on waking, then plays sounds on request. The first instance claims
 * the shared slot; a later one destroys its own object unless the holder is already being
 * destroyed. Play calls pass over an unset source, and the two volume setters store nothing, so
 * saving a level is the caller's job.
 */
#include "shell/GameSound.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/SavedKeys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"

engine::Ref<GameSound> GameSound::instance;

float GameSound::StoredVolume(engine::Runtime& rt, const char* key) {
    if (!rt.HasPrefs()) return Keys::kDefaultVolume;
    float v = rt.prefs().GetFloat(key, Keys::kDefaultVolume);
    // The finite test must come first, since clamp would let a NaN through. A stored 1.7 reads as
    // 1, but an infinity reads as the default.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : Keys::kDefaultVolume;
}

void GameSound::Awake() {
    GameSound* live = instance.get();
    if (!live || live->IsDestroying()) instance = this;
    else runtime().Destroy(gameObject());
    runtime().DontDestroyOnLoad(gameObject());
    MusicVolume(StoredVolume(runtime(), Keys::kVolumeBgm));
    SfxVolume(StoredVolume(runtime(), Keys::kVolumeSfx));
}

void GameSound::PlayButtonClick() {
    if (auto* s = ButtonClick.get()) s->Play();
}

void GameSound::PlayEffect(engine::AudioSource* src, int sIndex) {
    if (!src) return;
    // With 7 clips, 6 is the last number that plays; 7 or -1 is logged and dropped before it can
    // index the vector.
    if (sIndex < 0 || sIndex >= static_cast<int>(Clips.size())) {
        // the scene set-up gives every effect number a clip; a wrong number stays silent
        engine::Log::Line("GameSound has no effect clip " + std::to_string(sIndex) + " (it holds " +
                          std::to_string(Clips.size()) + ")");
        return;
    }
    src->PlayOneShot(Clips[static_cast<size_t>(sIndex)]);
}

void GameSound::PlaySound1(int sIndex) { PlayEffect(SoundSrc1.get(), sIndex); }
void GameSound::PlaySound2(int sIndex) { PlayEffect(SoundScrc2.get(), sIndex); }

void GameSound::StartSpinwheel() {
    if (auto* s = wheelSrc.get()) s->Play();
}

void GameSound::StopSpinWheel() {
    if (auto* s = wheelSrc.get()) s->Stop();
}

void GameSound::UpdateSpinwheel(float v) {
    // NaN passes through clamp unchanged, so it is mapped to 0 first; a rate of 9 gives pitch 7.
    if (auto* s = wheelSrc.get()) s->SetPitch(std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 7.0f));
}

void GameSound::MusicVolume(float level) {
    for (auto* s : {BGM1.get(), BGM2.get()})
        if (s) s->SetVolume(level);
}

void GameSound::SfxVolume(float level) {
    for (auto* s : {ButtonClick.get(), SoundSrc1.get(), SoundScrc2.get(), wheelSrc.get()})
        if (s) s->SetVolume(level);
}

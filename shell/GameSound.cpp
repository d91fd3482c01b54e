/*
 * Plays clicks, effects, cues, the wheel and the cleaning squeak through audio sources that may
 * each be unset, in which case the call does nothing. Some sounds also start a timer, duckLeft_.
 * Update runs it down, moves duck_ towards its target and sets both music sources to the chosen
 * level times duck_.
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
    // Clamping would let NaN through, so a value that is not finite becomes the default; 1.7 reads
    // as 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : Keys::kDefaultVolume;
}

void GameSound::Awake() {
    GameSound* live = instance.get();
    // An instance already being destroyed does not count, so the newcomer takes its place.
    if (!live || live->IsDestroying()) instance = this;
    else runtime().Destroy(gameObject());
    runtime().DontDestroyOnLoad(gameObject());
    MusicVolume(StoredVolume(runtime(), Keys::kVolumeBgm));
    SfxVolume(StoredVolume(runtime(), Keys::kVolumeSfx));
}

void GameSound::Click() {
    if (GameSound* s = instance.get()) s->PlayButtonClick();
}

void GameSound::PlayButtonClick() {
    if (auto* s = ButtonClick.get()) s->Play();
}

void GameSound::PlayEffect(engine::AudioSource* src, int sIndex) {
    if (!src) return;
    if (sIndex < 0 || sIndex >= static_cast<int>(Clips.size())) {
        // the scene set-up gives every effect number a clip; a wrong number stays silent
        engine::Log::Line("GameSound has no effect clip " + std::to_string(sIndex) + " (it holds " +
                          std::to_string(Clips.size()) + ")");
        return;
    }
    src->PlayOneShot(Clips[static_cast<size_t>(sIndex)]);
}

void GameSound::PlaySound1(int sIndex) {
    PlayEffect(SoundSrc1.get(), sIndex);
    if (sIndex == 6) duckLeft_ = kDuckSeconds;  // the wheel's prize is a fanfare
}
void GameSound::PlaySound2(int sIndex) { PlayEffect(SoundScrc2.get(), sIndex); }

void GameSound::StartSpinwheel() {
    if (auto* s = wheelSrc.get()) s->Play();
}

void GameSound::StopSpinWheel() {
    if (auto* s = wheelSrc.get()) s->Stop();
}

void GameSound::UpdateSpinwheel(float v) {
    // NaN is caught first because clamp would pass it on.
    if (auto* s = wheelSrc.get()) s->SetPitch(std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 7.0f));
}

void GameSound::MusicVolume(float level) {
    musicLevel_ = level;
    ApplyMusicVolume();
}

void GameSound::ApplyMusicVolume() {
    // The dip is a factor on the chosen level, so changing the volume during a fanfare does not
    // cancel it.
    for (auto* s : {BGM1.get(), BGM2.get()})
        if (s) s->SetVolume(musicLevel_ * duck_);
}

void GameSound::SfxVolume(float level) {
    for (auto* s : {ButtonClick.get(), SoundSrc1.get(), SoundScrc2.get(), wheelSrc.get(), cleanSrc.get()})
        if (s) s->SetVolume(level);
}

void GameSound::PlayCue(Cue cue) {
    const size_t i = static_cast<size_t>(cue);
    // A cue without a clip returns here and causes no dip either.
    if (i >= Cues.size() || !Cues[i]) return;
    if (auto* s = SoundSrc1.get()) s->PlayOneShot(Cues[i]);
    if (cue == Cue::Claim || cue == Cue::Milestone) duckLeft_ = kDuckSeconds;
}

void GameSound::CleaningSqueak(float speed) {
    engine::AudioSource* s = cleanSrc.get();
    if (!s) return;
    // a slow rub is barely heard; a quick one squeaks higher
    const float level = std::clamp((speed - 60.0f) / 900.0f, 0.0f, 1.0f);
    if (level <= 0) {
        if (s->isPlaying()) s->Stop();
        return;
    }
    s->SetPitch(0.85f + 0.35f * level);
    if (!s->isPlaying()) s->Play();
}

void GameSound::Update() {
    // Unscaled time lets the dip run its course when game time is slowed or stopped.
    const float dt = runtime().time.unscaledDeltaTime;
    // the music's mood follows the screen; a new screen is never in the calm mode
    const std::string& scene = runtime().sceneName();
    if (scene != scene_) {
        scene_ = scene;
        calm_ = false;
    }
    if (MusicStream* m = music.get())
        m->SetMood(scene == "Tank" ? (calm_ ? MusicMood::Calm : MusicMood::Tank) : MusicMood::Home);
    // under a fanfare the music dips quickly and comes back slowly
    duckLeft_ = std::max(0.0f, duckLeft_ - dt);
    const float target = duckLeft_ > 0 ? kDuck : 1.0f;
    const float rate = duckLeft_ > 0 ? 4.0f : 0.8f;  // of the whole range, a second
    // The step is cut off at the target, so duck_ lands on it exactly and the test below goes
    // quiet. A change of 0.4 takes 0.1 s down and 0.5 s up.
    const float next = duck_ < target ? std::min(target, duck_ + rate * dt) : std::max(target, duck_ - rate * dt);
    if (next != duck_) {
        duck_ = next;
        ApplyMusicVolume();
    }
}

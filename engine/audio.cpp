// Stub until the mixer is written.
#include "engine/audio.h"
namespace engine {
void AudioMixer::Mix(float* out, int frames, int) { for (int i = 0; i < frames * 2; ++i) out[i] = 0; }
void AudioMixer::Play(const void*, AudioClipRef, float, float, bool) {}
void AudioMixer::PlayOneShot(const void*, AudioClipRef, float, float) {}
void AudioMixer::Stop(const void*) {}
void AudioMixer::Set(const void*, float, float) {}
bool AudioMixer::IsPlaying(const void*) const { return false; }
void AudioMixer::StopAll() {}
int AudioMixer::VoiceCount() const { return 0; }
void AudioSource::SetVolume(float v) { volume_ = v; }
void AudioSource::SetPitch(float p) { pitch_ = p; }
void AudioSource::Play() { ++playCount; }
void AudioSource::Stop() {}
void AudioSource::PlayOneShot(AudioClipRef) { ++playCount; }
bool AudioSource::isPlaying() const { return false; }
void AudioSource::Start() {}
void AudioSource::OnDestroy() {}
}  // namespace engine

#pragma once
// The audio model: clips (mono float samples made in code), sources on objects, and the mixer
// the platform's audio device pulls from. The mixer's voice list is the one thing shared with
// the audio thread; it takes a lock, nothing else in the game does.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1 .. 1
    float Length() const { return samples.empty() ? 0 : static_cast<float>(samples.size()) / sampleRate; }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioMixer {
public:
    // Fills `frames` stereo frames (interleaved) at `rate`; called from the audio thread.
    void Mix(float* out, int frames, int rate);
    // Voices are keyed by source; a source has one main voice and any number of one-shots.
    void Play(const void* source, AudioClipRef clip, float volume, float pitch, bool loop);
    void PlayOneShot(const void* source, AudioClipRef clip, float volume, float pitch);
    void Stop(const void* source);  // main voice only
    void Set(const void* source, float volume, float pitch);  // main voice and one-shots
    bool IsPlaying(const void* source) const;
    void StopAll();
    int VoiceCount() const;
    bool deviceOpen = false;  // set by the platform when sound is really heard

private:
    struct Voice {
        const void* source;
        AudioClipRef clip;
        double pos = 0;
        float volume = 1, pitch = 1;
        bool loop = false, oneShot = false;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
};

class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }
    void SetVolume(float v);
    void SetPitch(float p);
    void Play();                         // from the start
    void Stop();
    void PlayOneShot(AudioClipRef c);    // overlaps whatever plays
    bool isPlaying() const;
    void Start() override;
    void OnDestroy() override;
    int playCount = 0;                   // plays started (tests listen to this)

private:
    float volume_ = 1, pitch_ = 1;
};

}  // namespace engine

#pragma once
// The audio model: clips (mono float samples made in code), sources on objects, and the mixer
// the platform's audio device pulls from. The mixer's voice list is the one thing shared with
// the audio thread; it takes a lock, nothing else in the game does.
//
// Voices: each source has at most one main voice (Play restarts it) and any number of
// one-shots (PlayOneShot overlaps). A voice that is stopped or replaced fades out over a few
// milliseconds instead of being cut, so a restarted click or a stopped loop never pops.
#include <functional>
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

// Sound made as it is heard (music composed while it plays) instead of read from a clip. The
// mixer calls Read from the audio thread only, without its lock held, for every block the
// device pulls while the stream's voice sounds; Read writes `frames` interleaved stereo frames
// at `rate`. Nothing is read while no device pulls, so a silent run costs nothing.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    virtual void Read(float* stereo, int frames, int rate) = 0;
};
using AudioStreamRef = std::shared_ptr<AudioStream>;

class AudioMixer {
public:
    // Fills `frames` stereo frames (interleaved) at `rate`; called from the audio thread.
    // Voices are resampled by pitch (linear interpolation) and summed; a limiter holds the sum
    // under kCeiling, so sounds that meet never clip (a quiet mix passes untouched).
    void Mix(float* out, int frames, int rate);
    // Moves every voice on by `seconds` without output, so voices still end when no device
    // pulls (the platform calls it each frame while running silently).
    void Advance(double seconds);
    // Voices are keyed by source; a source has one main voice and any number of one-shots.
    // Pitch 1 plays at the clip's rate; pitch 0 holds the voice silent where it stands.
    void Play(const void* source, AudioClipRef clip, float volume, float pitch, bool loop);
    void PlayOneShot(const void* source, AudioClipRef clip, float volume, float pitch);
    // The source's main voice becomes `stream` (pitch does not apply). Playing the stream that
    // already sounds on the source only sets its volume: it goes on where it is.
    void PlayStream(const void* source, AudioStreamRef stream, float volume);
    void Stop(const void* source);  // main voice only
    void Set(const void* source, float volume, float pitch);  // main voice and one-shots
    // Every voice of the source, one-shots too (a source that goes away).
    void StopSource(const void* source);
    bool IsPlaying(const void* source) const;  // the main voice
    void StopAll();
    int VoiceCount() const;  // voices still sounding, fading ones included
    bool deviceOpen = false;  // set by the platform when sound is really heard
    // Set by the platform while a device is being opened: voices wait for it (they are not run
    // out on the frame clock) and are heard once it plays.
    bool devicePending = false;

    // Above this many voices the oldest one-shot gives way, so a burst of effects (or a run
    // without a device pulling) cannot pile up voices without end.
    static constexpr int kMaxVoices = 32;
    // The limiter's ceiling (about -0.4 dBFS) and how fast it lets go after a peak.
    static constexpr float kCeiling = 0.95f;
    static constexpr float kReleaseSeconds = 0.08f;

private:
    struct Voice {
        const void* source;
        AudioClipRef clip;
        AudioStreamRef stream;  // instead of a clip
        double pos = 0;
        float volume = 1, pitch = 1;
        float gain = 1;       // what is heard now; ramps toward volume (0 when fading)
        bool loop = false, oneShot = false;
        bool fading = false;  // stopped or replaced: ramps to silence, then goes
    };
    // Renders one voice into `acc` (mono, added); false once the voice has ended.
    static bool Render(Voice& v, float* acc, int frames, int rate);
    // Moves a stream voice's gain on by `frames`; the ramp it went through, for the stream's
    // samples once read outside the lock.
    struct StreamBlock {
        AudioStreamRef stream;
        float from, to;
        int rampFrames;
    };
    static bool StepStream(Voice& v, int frames, int rate, std::vector<StreamBlock>& blocks);
    void Release(Voice& v);
    void Limit();
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    float limiterEnvelope_ = 0;  // audio thread only
    static Voice NewVoice(const void* source, AudioClipRef clip, float volume, float pitch);
};

class AudioSource : public Component {
public:
    AudioClipRef clip;
    // Where `clip` is empty: makes it when it is first played (a music loop that costs time to
    // make and may never be heard). While no sound device is open a looping clip is not made:
    // its voice plays silence, and still counts as playing.
    std::function<AudioClipRef()> makeClip;
    // Where set, the source plays this stream instead of a clip (music made as it plays).
    AudioStreamRef stream;
    bool loop = false;
    bool playOnAwake = false;
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }
    void SetVolume(float v);             // clamped to 0..1
    void SetPitch(float p);              // at least 0
    void Play();                         // from the start
    void Stop();
    void PlayOneShot(AudioClipRef c);    // overlaps whatever plays
    bool isPlaying() const;
    void Start() override;
    void OnDestroy() override;
    // The runtime's call once a device plays: a loop that has been playing silence in its
    // unmade clip's place is made now and heard from its start.
    void DeviceOpened();
    int playCount = 0;                   // plays started (tests listen to this)

private:
    float volume_ = 1, pitch_ = 1;
};

}  // namespace engine

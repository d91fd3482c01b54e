/*
 * Sounds are kept as a list of voices, each a clip with a play position and a gain; calls from the
 * game add voices or mark them, and Mix turns the list into stereo output. Access to the list is
 * made under mutex_, and Render, Release and Limit take no lock themselves but rely on their
 * caller holding it. Stopping does not erase a voice: Release marks it as fading, then Mix ramps
 * it down or Advance drops it. AudioSource keeps the cleaned volume and pitch and passes its own
 * address as the key that ties voices to it.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace engine {
namespace {

// Gain changes (volume moves, fades) take this long from silence to full, so no step is heard.
constexpr float kRampSeconds = 0.005f;

// Linear up to the knee, then bends smoothly toward ±1: quiet mixes pass untouched, a pile-up
// of loud voices is rounded off instead of wrapping or cracking.
float SoftClip(float x) {
    // The slope is 1 on both sides of the knee, so the curve has no corner there. An input of 1.0
    // gives 0.7 + 0.3 * tanh(1), about 0.93.
    constexpr float knee = 0.7f;
    float a = std::fabs(x);
    if (a <= knee) return x;
    float y = knee + (1 - knee) * std::tanh((a - knee) / (1 - knee));
    return x < 0 ? -y : y;
}

// The finite test comes first because clamp would let a NaN through, and it would then stay in the
// voice's gain. Infinity becomes 0 too, not 1.
float CleanVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float CleanPitch(float p) { return std::isfinite(p) ? std::max(p, 0.0f) : 0.0f; }

}  // namespace

// ---- AudioMixer --------------------------------------------------------------------------

bool AudioMixer::Render(Voice& v, float* acc, int frames, int rate) {
    const auto& s = v.clip->samples;
    const size_t n = s.size();
    if (n == 0) return false;
    if (v.pitch <= 0) return !v.fading;  // held where it stands; a held voice that fades just goes
    // Clip samples per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz device moves 0.91875
    // of a sample each frame.
    const double step = static_cast<double>(v.pitch) * v.clip->sampleRate / rate;
    const float rampStep = 1.0f / (kRampSeconds * rate);
    const float target = v.fading ? 0.0f : v.volume;
    for (int i = 0; i < frames; ++i) {
        // Checked before the read, so idx stays below n. The fmod keeps the fraction past the end:
        // with n = 100, position 100.4 becomes 0.4 and the loop does not drift.
        if (v.pos >= static_cast<double>(n)) {
            if (!v.loop) return false;
            v.pos = std::fmod(v.pos, static_cast<double>(n));
        }
        size_t idx = static_cast<size_t>(v.pos);
        float frac = static_cast<float>(v.pos - static_cast<double>(idx));
        float s0 = s[idx];
        // After the last sample a loop blends into its first one, which keeps the seam smooth; a
        // voice that does not loop blends toward silence.
        float s1 = idx + 1 < n ? s[idx + 1] : (v.loop ? s[0] : 0.0f);
        if (v.gain != target) {
            // Stopping at the target makes the gain land on it exactly, so the ramp ends instead
            // of swinging around it.
            v.gain = v.gain < target ? std::min(target, v.gain + rampStep) : std::max(target, v.gain - rampStep);
        }
        acc[i] += (s0 + (s1 - s0) * frac) * v.gain;
        v.pos += step;
        if (v.fading && v.gain <= 0) return false;
    }
    return true;
}

void AudioMixer::Mix(float* out, int frames, int rate) {
    if (frames <= 0) return;
    // Kept per thread so that its storage is reused from call to call; assign sets it back to
    // silence each time.
    thread_local std::vector<float> acc;
    acc.assign(static_cast<size_t>(frames), 0.0f);
    {
        std::lock_guard lock(mutex_);
        // Without a usable rate the voices stay where they are and the output is silence.
        if (rate > 0) {
            std::erase_if(voices_, [&](Voice& v) { return !Render(v, acc.data(), frames, rate); });
        }
    }
    for (int i = 0; i < frames; ++i) {
        float y = SoftClip(acc[static_cast<size_t>(i)]);
        out[2 * i] = y;
        out[2 * i + 1] = y;
    }
}

void AudioMixer::Advance(double seconds) {
    // Written as a negation so that NaN is turned away as well.
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](Voice& v) {
        // There is no output to smooth here, so a fading voice goes at once.
        if (v.fading) return true;
        const double n = static_cast<double>(v.clip->samples.size());
        if (n == 0) return true;
        v.pos += seconds * v.pitch * v.clip->sampleRate;
        if (v.pos < n) return false;
        if (!v.loop) return true;
        v.pos = std::fmod(v.pos, n);
        return false;
    });
}

void AudioMixer::Release(Voice& v) {
    v.fading = true;
    v.oneShot = true;  // no longer the source's main voice
}

void AudioMixer::Limit() {
    while (static_cast<int>(voices_.size()) > kMaxVoices) {
        // New voices are appended, so the first match from the front is the oldest. Fading voices
        // go before one-shots that are still playing in full.
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fading; });
        if (victim == voices_.end())
            victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
        if (victim == voices_.end()) return;  // only main voices left: each source keeps its own
        voices_.erase(victim);
    }
}

AudioMixer::Voice AudioMixer::NewVoice(const void* source, AudioClipRef clip, float volume, float pitch) {
    Voice v{source, std::move(clip)};
    // The gain starts at the full volume, so the attack of a sound is not softened by the ramp.
    v.volume = v.gain = CleanVolume(volume);
    v.pitch = CleanPitch(pitch);
    return v;
}

void AudioMixer::Play(const void* source, AudioClipRef clip, float volume, float pitch, bool loop) {
    // This returns before anything is released, so an empty clip leaves the current main voice
    // playing.
    if (!clip || clip->samples.empty()) return;
    std::lock_guard lock(mutex_);
    // The old main voice must be released before the new one is added, or the loop would release
    // the new one too.
    for (Voice& v : voices_)
        if (v.source == source && !v.oneShot) Release(v);
    Voice& v = voices_.emplace_back(NewVoice(source, std::move(clip), volume, pitch));
    // Set before Limit, which may erase elements and leave the reference pointing at the wrong
    // voice.
    v.loop = loop;
    Limit();
}

void AudioMixer::PlayOneShot(const void* source, AudioClipRef clip, float volume, float pitch) {
    if (!clip || clip->samples.empty()) return;
    std::lock_guard lock(mutex_);
    voices_.emplace_back(NewVoice(source, std::move(clip), volume, pitch)).oneShot = true;
    Limit();
}

void AudioMixer::Stop(const void* source) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source && !v.oneShot) Release(v);
}

void AudioMixer::Set(const void* source, float volume, float pitch) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.source != source || v.fading) continue;
        v.volume = CleanVolume(volume);
        v.pitch = CleanPitch(pitch);
    }
}

void AudioMixer::StopSource(const void* source) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source) Release(v);
}

bool AudioMixer::IsPlaying(const void* source) const {
    std::lock_guard lock(mutex_);
    // Release sets oneShot, so a stopped voice no longer counts here even while its fade is still
    // heard. A voice held at pitch 0 does count.
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == source && !v.oneShot; });
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) Release(v);
}

int AudioMixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

// ---- AudioSource -------------------------------------------------------------------------

void AudioSource::SetVolume(float v) {
    volume_ = CleanVolume(v);
    runtime().audio().Set(this, volume_, pitch_);
}

void AudioSource::SetPitch(float p) {
    pitch_ = CleanPitch(p);
    runtime().audio().Set(this, volume_, pitch_);
}

void AudioSource::Play() {
    ++playCount;
    AudioMixer& mixer = runtime().audio();
    if (!clip && makeClip) {
        // `clip` stays empty on this path, which is how DeviceOpened later knows that the real
        // clip has still to be made.
        if (loop && !mixer.deviceOpen) {
            // Nobody hears it: a second of silence loops in its place until the clip is made.
            static const AudioClipRef silence = [] {
                auto c = std::make_shared<AudioClip>();
                c->name = "silence";
                c->samples.assign(static_cast<size_t>(c->sampleRate), 0.0f);
                return c;
            }();
            mixer.Play(this, silence, volume_, pitch_, loop);
            return;
        }
        clip = makeClip();
    }
    mixer.Play(this, clip, volume_, pitch_, loop);
}

void AudioSource::Stop() { runtime().audio().Stop(this); }

void AudioSource::PlayOneShot(AudioClipRef c) {
    ++playCount;
    runtime().audio().PlayOneShot(this, std::move(c), volume_, pitch_);
}

bool AudioSource::isPlaying() const { return runtime().audio().IsPlaying(this); }

void AudioSource::DeviceOpened() {
    // A loop that was stopped in the meantime is not started again. Going straight to the mixer
    // below replaces the silent voice without raising playCount.
    if (clip || !makeClip || !loop || !isPlaying()) return;
    clip = makeClip();
    runtime().audio().Play(this, clip, volume_, pitch_, loop);
}

void AudioSource::Start() {
    if (playOnAwake && (clip || makeClip)) Play();
}

void AudioSource::OnDestroy() { runtime().audio().StopSource(this); }

}  // namespace engine

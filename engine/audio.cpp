/*
 * Turns the calls made on sources into voices and mixes those into stereo blocks. Source methods
 * go to the mixer, which appends, flags or retunes voices under its mutex; the rendering side
 * takes the same mutex, moves the voices on and drops the ones that have ended. Stopping only
 * marks a voice as fading, so its removal is left to the next Mix or Advance. Clips are summed as
 * mono under the lock, streams are added after it is released, and a limiter whose envelope
 * carries over between blocks finishes the output.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace engine {
namespace {

// Gain changes (volume moves, fades) take this long from silence to full, so no step is heard.
constexpr float kRampSeconds = 0.005f;

// Infinity and NaN both become 0. std::clamp alone would let NaN through, and it would then spread
// into the gain.
float CleanVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float CleanPitch(float p) { return std::isfinite(p) ? std::max(p, 0.0f) : 0.0f; }

}  // namespace

// ---- AudioMixer --------------------------------------------------------------------------

bool AudioMixer::Render(Voice& v, float* acc, int frames, int rate) {
    if (v.stream) return true;  // read outside the lock (StepStream)
    const auto& s = v.clip->samples;
    const size_t n = s.size();
    if (n == 0) return false;
    if (v.pitch <= 0) return !v.fading;  // held where it stands; a held voice that fades just goes
    // Clip samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device steps 0.5, so
    // each second frame falls halfway between two samples.
    const double step = static_cast<double>(v.pitch) * v.clip->sampleRate / rate;
    // At 48000 Hz the ramp spans 240 frames, so the gain moves by 1/240 a frame.
    const float rampStep = 1.0f / (kRampSeconds * rate);
    const float target = v.fading ? 0.0f : v.volume;
    for (int i = 0; i < frames; ++i) {
        if (v.pos >= static_cast<double>(n)) {
            if (!v.loop) return false;
            // fmod rather than one subtraction, since a high pitch on a short loop can step past
            // the end by more than a whole length. The fraction is kept, so the loop stays in
            // tune.
            v.pos = std::fmod(v.pos, static_cast<double>(n));
        }
        size_t idx = static_cast<size_t>(v.pos);
        float frac = static_cast<float>(v.pos - static_cast<double>(idx));
        float s0 = s[idx];
        // The last sample blends into the first when looping, which keeps the seam smooth, and
        // into silence otherwise.
        float s1 = idx + 1 < n ? s[idx + 1] : (v.loop ? s[0] : 0.0f);
        if (v.gain != target) {
            v.gain = v.gain < target ? std::min(target, v.gain + rampStep) : std::max(target, v.gain - rampStep);
        }
        acc[i] += (s0 + (s1 - s0) * frac) * v.gain;
        v.pos += step;
        if (v.fading && v.gain <= 0) return false;
    }
    return true;
}

bool AudioMixer::StepStream(Voice& v, int frames, int rate, std::vector<StreamBlock>& blocks) {
    const float target = v.fading ? 0.0f : v.volume;
    const float from = v.gain;
    const float rampStep = 1.0f / (kRampSeconds * static_cast<float>(rate));
    const int rampFrames = static_cast<int>(std::ceil(std::fabs(target - from) / rampStep));
    v.gain = rampFrames <= frames ? target : from + (target > from ? 1.0f : -1.0f) * rampStep * static_cast<float>(frames);
    blocks.push_back({v.stream, from, target, std::min(rampFrames, frames)});
    // On the block where a fade reaches zero the voice goes, yet its block is already queued. The
    // queued entry holds its own reference, so the stream outlives the voice until it has been
    // read.
    return !(v.fading && v.gain <= 0);
}

void AudioMixer::Mix(float* out, int frames, int rate) {
    if (frames <= 0) return;
    // Kept per thread so that their capacity is reused from block to block instead of being
    // allocated each time.
    thread_local std::vector<float> acc, stereo;
    thread_local std::vector<StreamBlock> blocks;
    acc.assign(static_cast<size_t>(frames), 0.0f);
    blocks.clear();
    {
        std::lock_guard lock(mutex_);
        // A rate of 0 would be divided by in the steps and ramps; the voices then stay as they are
        // and the clip sum is silent.
        if (rate > 0) {
            std::erase_if(voices_, [&](Voice& v) {
                return v.stream ? !StepStream(v, frames, rate, blocks) : !Render(v, acc.data(), frames, rate);
            });
        }
    }
    // Assigns rather than adds, so whatever the device's buffer held before is overwritten. The
    // streams below rely on this and add to it.
    for (int i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = acc[static_cast<size_t>(i)];
    // Streams are read without the lock: making music may take a moment, and the game's thread
    // must never wait for it to start or stop a sound.
    for (const StreamBlock& b : blocks) {
        // Zeroed for each stream, so frames that Read leaves unwritten are silent and do not
        // repeat the stream before.
        stereo.assign(static_cast<size_t>(frames) * 2, 0.0f);
        b.stream->Read(stereo.data(), frames, rate);
        for (int i = 0; i < frames; ++i) {
            const float g = i < b.rampFrames ? b.from + (b.to - b.from) * static_cast<float>(i) / b.rampFrames : b.to;
            out[2 * i] += stereo[2 * static_cast<size_t>(i)] * g;
            out[2 * i + 1] += stereo[2 * static_cast<size_t>(i) + 1] * g;
        }
    }
    // The limiter: an envelope that jumps to every peak and lets go over kReleaseSeconds; the
    // gain keeps envelope * gain at the ceiling, the same on both channels so nothing moves
    // sideways. Below the ceiling the gain is exactly 1.
    const float release = std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(rate, 1))));
    float env = limiterEnvelope_;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        // Must come before the envelope: an infinite peak would never decay, and the gain would
        // stay at 0 from then on.
        if (!std::isfinite(l)) l = 0;
        if (!std::isfinite(r)) r = 0;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // A peak of 1.9 gives a gain of 0.5 and comes out at 0.95. A frame of 0.5 right after it
        // is still roughly halved, because the envelope has hardly fallen.
        env = std::max(peak, env * release);
        if (env > kCeiling) {
            const float g = kCeiling / env;
            l *= g;
            r *= g;
        }
    }
    limiterEnvelope_ = env;
}

void AudioMixer::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](Voice& v) {
        // Nobody hears the ramp here, so a fading voice goes at once.
        if (v.fading) return true;
        if (v.stream) return false;  // nothing is made while nobody listens
        const double n = static_cast<double>(v.clip->samples.size());
        if (n == 0) return true;
        v.pos += seconds * v.pitch * v.clip->sampleRate;
        if (v.pos < n) return false;
        if (!v.loop) return true;
        v.pos = std::fmod(v.pos, n);
        return false;
    });
}

// Leaves the gain alone: the ramp starts from whatever is heard at this moment. The caller holds
// the lock.
void AudioMixer::Release(Voice& v) {
    v.fading = true;
    v.oneShot = true;  // no longer the source's main voice
}

void AudioMixer::Limit() {
    while (static_cast<int>(voices_.size()) > kMaxVoices) {
        // Fading voices give way first, being on their way out already. New voices are appended,
        // so the first match is the oldest. With 32 main voices sounding, a new one-shot is itself
        // the only candidate and is dropped again.
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fading; });
        if (victim == voices_.end())
            victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
        if (victim == voices_.end()) return;  // only main voices left: each source keeps its own
        voices_.erase(victim);
    }
}

AudioMixer::Voice AudioMixer::NewVoice(const void* source, AudioClipRef clip, float volume, float pitch) {
    Voice v{source, std::move(clip), nullptr};
    // The gain starts at the volume, not at 0, so the attack of a sound is not softened by the
    // ramp.
    v.volume = v.gain = CleanVolume(volume);
    v.pitch = CleanPitch(pitch);
    return v;
}

void AudioMixer::Play(const void* source, AudioClipRef clip, float volume, float pitch, bool loop) {
    // Checked before anything is released: an empty clip leaves the source's current voice
    // playing.
    if (!clip || clip->samples.empty()) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source && !v.oneShot) Release(v);
    // Added after the release loop, which would otherwise fade the new voice too. The reference
    // must not be used after Limit, which may erase from the vector.
    Voice& v = voices_.emplace_back(NewVoice(source, std::move(clip), volume, pitch));
    v.loop = loop;
    Limit();
}

void AudioMixer::PlayOneShot(const void* source, AudioClipRef clip, float volume, float pitch) {
    if (!clip || clip->samples.empty()) return;
    std::lock_guard lock(mutex_);
    voices_.emplace_back(NewVoice(source, std::move(clip), volume, pitch)).oneShot = true;
    Limit();
}

void AudioMixer::PlayStream(const void* source, AudioStreamRef stream, float volume) {
    if (!stream) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.source != source) continue;
        if (v.stream == stream) {  // two voices must never read one stream: it goes on
            v.volume = CleanVolume(volume);
            // The stream may be found while it fades after a Stop. Clearing both flags makes it
            // the main voice again, and its gain climbs back from where it stood.
            v.fading = v.oneShot = false;
            return;
        }
    }
    for (Voice& v : voices_)
        if (v.source == source && !v.oneShot) Release(v);
    Voice v{source, nullptr, nullptr};
    v.stream = std::move(stream);
    v.volume = v.gain = CleanVolume(volume);
    voices_.push_back(std::move(v));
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
        // A fading voice keeps its pitch; a pitch of 0 would make Render drop it in the middle of
        // its ramp.
        if (v.source != source || v.fading) continue;
        v.volume = CleanVolume(volume);
        v.pitch = CleanPitch(pitch);
    }
}

void AudioMixer::StopSource(const void* source) {
    std::lock_guard lock(mutex_);
    // The source is only compared as a key and never dereferenced, so its voices can finish fading
    // after the object is gone.
    for (Voice& v : voices_)
        if (v.source == source) Release(v);
}

bool AudioMixer::IsPlaying(const void* source) const {
    std::lock_guard lock(mutex_);
    // A main voice held at pitch 0 counts as playing; a stopped one does not, even while its fade
    // is still heard.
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
    if (stream) {
        mixer.PlayStream(this, stream, volume_);
        return;
    }
    if (!clip && makeClip) {
        // `clip` stays empty on this path, which is how DeviceOpened knows there is one to make. A
        // clip that does not loop is made even without a device, as its length decides when the
        // voice ends.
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
        // Kept for later plays. If nothing is made, the mixer ignores the call and the next Play
        // tries again.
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
    // A loop stopped in the meantime is not started again, and one whose clip exists already has
    // its real voice.
    if (clip || !makeClip || !loop || !isPlaying()) return;
    clip = makeClip();
    // Replaces the silent main voice. It goes to the mixer directly, so playCount does not count a
    // second play.
    runtime().audio().Play(this, clip, volume_, pitch_, loop);
}

void AudioSource::Start() {
    if (playOnAwake && (clip || makeClip || stream)) Play();
}

void AudioSource::OnDestroy() { runtime().audio().StopSource(this); }

}  // namespace engine

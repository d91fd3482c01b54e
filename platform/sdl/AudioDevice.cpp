#include "platform/sdl/AudioDevice.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/log.h"

namespace platform {
namespace {

// ALSA's library prints its complaints itself (eight lines at every start on a machine without
// a sound card); the game says in one line of its log that it runs silently.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    // The library SDL itself loads (kept loaded, so the handler stays in place).
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (!alsa) return;
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
}

}  // namespace

void AudioDevice::TellSilent() {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) engine::Log::Line("No audio device: the game runs silently");
}

bool AudioDevice::Open(engine::AudioMixer& mixer) {
    if (device_) {
        // The earlier mixer may already be gone (its runtime replaced), so it is not touched.
        SDL_LockAudioDevice(device_);
        mixer_ = &mixer;
        SDL_UnlockAudioDevice(device_);
        mixer.deviceOpen = true;
        mixer.devicePending = false;
        return true;
    }
    mixer.deviceOpen = false;
    // No callback runs before Finish starts the device, so the mixer is changed freely here.
    mixer_ = &mixer;
    if (Start()) {
        mixer.devicePending = true;
        return true;
    }
    return Finish();
}

bool AudioDevice::Start() {
    if (opener_) return true;
    if (device_ || probed_) return false;
#ifndef TANKFUL_SINGLE_THREAD
    opener_ = SDL_CreateThread(&AudioDevice::OpenerMain, "audio-open", this);
    if (opener_) return true;
#endif
    Probe();  // no thread to do it on: here and then
    probed_ = true;
    return false;
}

int SDLCALL AudioDevice::OpenerMain(void* self) {
    auto* dev = static_cast<AudioDevice*>(self);
    dev->Probe();
    dev->probed_.store(true, std::memory_order_release);
    return 0;
}

void AudioDevice::Probe() {
    found_ = 0;
    SilenceAlsa();
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        subsystem_ = true;
    }
    // The dummy and disk drivers "open" but nobody hears them.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::string(driver) != "dummy" && std::string(driver) != "disk") {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &AudioDevice::Callback;
        want.userdata = this;
        found_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);  // paused
        if (found_) rate_ = have.freq;
    }
    if (!found_) {
        // Nothing to hear: SDL's audio goes again (and with it ALSA's device checks, which would
        // wake every few seconds for the rest of the run and hold up quitting).
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

bool AudioDevice::Finish() {
    SDL_WaitThread(opener_, nullptr);  // done with Probe already, or none
    opener_ = nullptr;
    probed_ = false;  // the outcome is taken: another Open tries again
    device_ = found_;
    found_ = 0;
    if (mixer_) mixer_->devicePending = false;
    if (!device_) {
        silent_ = mixer_;  // waits for a card to come (Watch)
        mixer_ = nullptr;
        TellSilent();
        return false;
    }
    silent_ = nullptr;
    mixer_->deviceOpen = true;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool AudioDevice::Poll() {
    if (!mixer_ || !(opener_ || probed_)) return true;  // nothing being opened, or nobody to tell yet
    if (!probed_.load(std::memory_order_acquire)) return false;
    Finish();
    return true;
}

void AudioDevice::Settle() {
    if (mixer_ && (opener_ || probed_)) Finish();
}

void AudioDevice::Close() {
    if (opener_ || probed_) {
        SDL_WaitThread(opener_, nullptr);
        opener_ = nullptr;
        probed_ = false;
        device_ = found_;  // closed below, never started
        found_ = 0;
    }
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
    }
    mixer_ = nullptr;  // not written to: its runtime may be gone already
    silent_ = nullptr;
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

namespace {
// The sound devices the kernel offers, by name: a card plugged in adds some.
std::string SoundDevices() {
    std::string names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec)) names += e.path().filename().string() + ' ';
    return names;
}
}  // namespace

void AudioDevice::Watch(double now, const std::function<std::string()>& cards) {
    constexpr double kEvery = 3;  // seconds between looks
    if (!silent_ || device_ || opener_ || probed_ || now < nextLook_) return;
    const bool first = nextLook_ == 0;
    nextLook_ = now + kEvery;
    const std::string seen = cards ? cards() : SoundDevices();
    if (first) {
        cardsSeen_ = seen;
        return;
    }
    if (seen == cardsSeen_) return;
    cardsSeen_ = seen;
    engine::Log::Line("The sound cards changed: looking for a sound device again");
    engine::AudioMixer& mixer = *silent_;
    silent_ = nullptr;
    Open(mixer);
}

void AudioDevice::Callback(void* self, Uint8* stream, int len) {
    auto* dev = static_cast<AudioDevice*>(self);
    int frames = len / static_cast<int>(2 * sizeof(float));
    if (dev->mixer_)
        dev->mixer_->Mix(reinterpret_cast<float*>(stream), frames, dev->rate_);
    else
        std::memset(stream, 0, static_cast<size_t>(len));
}

}  // namespace platform

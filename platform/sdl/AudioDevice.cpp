#include "platform/sdl/AudioDevice.h"

#include <atomic>
#include <cstring>
#include <string>

#include "engine/log.h"

namespace platform {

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
        return true;
    }
    mixer.deviceOpen = false;
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            TellSilent();
            return false;
        }
        subsystem_ = true;
    }
    // The dummy and disk drivers "open" but nobody hears them.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::string(driver) == "dummy" || std::string(driver) == "disk") {
        TellSilent();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    mixer_ = &mixer;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        mixer_ = nullptr;
        TellSilent();
        return false;
    }
    rate_ = have.freq;
    mixer.deviceOpen = true;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
    }
    mixer_ = nullptr;  // not written to: its runtime may be gone already
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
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

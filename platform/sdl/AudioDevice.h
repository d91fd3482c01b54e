#pragma once
// The sound card, fed from the engine's mixer on SDL's audio thread: 44100 Hz stereo float.
#include <SDL.h>

#include "engine/audio.h"

namespace platform {

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts pulling from `mixer` (replacing any earlier one) and sets its deviceOpen. Without a
    // usable device the game runs silently: false, and one log line for the whole process.
    bool Open(engine::AudioMixer& mixer);
    // Stops pulling. Must happen before the mixer (its runtime) goes away.
    void Close();
    bool isOpen() const { return device_ != 0; }
    // The one line told when there is no sound, for callers that never try a device.
    static void TellSilent();

private:
    static void Callback(void* self, Uint8* stream, int len);
    SDL_AudioDeviceID device_ = 0;
    engine::AudioMixer* mixer_ = nullptr;  // read on the audio thread; changed under the device lock
    int rate_ = 44100;
    bool subsystem_ = false;
};

}  // namespace platform

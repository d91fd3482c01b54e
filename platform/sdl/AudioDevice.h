#pragma once
// The sound card, fed from the engine's mixer on SDL's audio thread: 44100 Hz stereo float.
//
// Finding and opening the device (SDL probing its sound servers and ALSA) happens on a thread of
// its own, so it never holds up the first frame. Until it is known, the mixer is told a device is
// on its way (devicePending): voices wait for it instead of running out on the frame clock. Where
// no device can be opened, SDL's audio is shut down again on that thread, so nothing of it keeps
// waking up (ALSA's device checks) and quitting the game waits for nothing.
#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>

#include "engine/audio.h"

namespace platform {

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts pulling from `mixer` (replacing any earlier one). With a device open already: sets
    // the mixer's deviceOpen, true. Otherwise starts opening one and sets the mixer's
    // devicePending, true; Poll tells the outcome. In a build without threads the device is
    // opened here and then. Without a usable device the game runs silently: false (from Poll,
    // the mixer's flags cleared), and one log line for the whole process.
    bool Open(engine::AudioMixer& mixer);
    // Starts opening a device before there is a mixer to feed (as early in a start as SDL
    // allows), so it is known sooner; Open then takes it over. True while one is on its way.
    bool Start();
    // Once a device being opened is known (call it every frame): it plays, and the mixer's
    // deviceOpen is set; or there is none. True once it is known.
    bool Poll();
    // Waits for a device being opened to be known, then as Poll.
    void Settle();
    // Stops pulling (waiting for a device being opened). Must happen before the mixer (its
    // runtime) goes away; the mixer is not touched.
    void Close();
    // While the game runs silently: every few seconds (`now` in seconds) looks whether the
    // system's sound cards changed (a headset or a USB card plugged in); when they did, a device
    // is looked for again, and one found plays from then on. `cards` lists the cards as the
    // system shows them (tests hand in their own); by default the sound devices in /dev/snd.
    void Watch(double now, const std::function<std::string()>& cards = {});
    bool isOpen() const { return device_ != 0; }
    bool opening() const { return opener_ != nullptr; }
    // The one line told when there is no sound, for callers that never try a device.
    static void TellSilent();

private:
    static void Callback(void* self, Uint8* stream, int len);
    static int SDLCALL OpenerMain(void* self);
    void Probe();   // on the opener thread: found_, rate_ and subsystem_ as it turned out
    bool Finish();  // on the game's thread once Probe is done: the outcome to the mixer

    SDL_AudioDeviceID device_ = 0;
    engine::AudioMixer* mixer_ = nullptr;  // read on the audio thread; changed under the device lock
    int rate_ = 44100;
    bool subsystem_ = false;
    // Written by the opener thread until `probed_`, then read by the game's thread until Finish
    // takes the outcome.
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> probed_{false};
    SDL_AudioDeviceID found_ = 0;  // opened paused
    // The mixer that found no device, waiting for one; the cards seen then; when to look again.
    engine::AudioMixer* silent_ = nullptr;
    std::string cardsSeen_;
    double nextLook_ = 0;
};

}  // namespace platform

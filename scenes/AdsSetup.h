#pragma once
// Places the surviving rewarded-video broker with its blocking background and the house-video
// service of this build. The scene that calls it must not be entered twice (the broker has no
// duplicate check of its own); the start-up scene places it once.
#include <memory>
#include <string>

#include "engine/runtime.h"

class AdmobHandler;
class HouseAdService;
class VideoToast;

namespace scenes {
// The message under the screen that tells what became of a video asked for (none ready,
// skipped); a survivor like the broker. AddAdBroker places one when there is none.
VideoToast& AddVideoToast(engine::Runtime& rt);
// Reads the settings from content/ads.json unless a file is given.
AdmobHandler& AddAdBroker(engine::Runtime& rt, const std::string& settingsFile = "");
// The house service behind the running broker, or nullptr.
HouseAdService* HouseAds();
}  // namespace scenes

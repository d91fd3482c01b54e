/*
 * Answers the engine's platform calls without a device: input passes through untouched,
 * screenshots are refused, opened addresses are only recorded, and time counts from construction.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <chrono>

#include "engine/log.h"

namespace platform {
namespace {
// A steady clock does not run backwards, so Now() is unaffected when the system time is changed.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

HeadlessPlatform::HeadlessPlatform() : start_(SteadySeconds()) {}

bool HeadlessPlatform::PollEvents(engine::Input&) { return true; }

bool HeadlessPlatform::SaveScreenshot(engine::Runtime&, const std::string& pngPath) {
    engine::Log::Line("Cannot save screenshot " + pngPath + ": this platform draws nothing");
    return false;
}

bool HeadlessPlatform::OpenURL(const std::string& url) {
    lastURL_ = url;
    ++urlCount_;
    return true;
}

double HeadlessPlatform::Now() const { return SteadySeconds() - start_; }

}  // namespace platform

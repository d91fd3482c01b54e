#pragma once
// The platform without a window or any device: for tests and tools that only step the runtime.
// Input is left to whoever drives the run (a script or a test); nothing is drawn.
#include <string>

#include "engine/platform.h"

namespace platform {

class HeadlessPlatform : public engine::Platform {
public:
    HeadlessPlatform();

    // Always true: nothing here can ask to quit. The input is left as the caller filled it.
    bool PollEvents(engine::Input& input) override;
    void Render(engine::Runtime& rt) override {}
    // There is nothing to draw with: logs a line and returns false.
    bool SaveScreenshot(engine::Runtime& rt, const std::string& pngPath) override;
    // Records the address (see lastURL) and reports success, as a phone with a browser would.
    bool OpenURL(const std::string& url) override;
    bool HasWindow() const override { return false; }
    double Now() const override;

    const std::string& lastURL() const { return lastURL_; }
    int urlCount() const { return urlCount_; }

private:
    std::string lastURL_;
    int urlCount_ = 0;
    double start_ = 0;
};

}  // namespace platform

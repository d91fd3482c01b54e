// The device's regional date-time format on a desktop, read from the environment's locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/log.h"
#include "platform/sdl/RegionalFormat.h"

namespace {

// Sets the three locale variables for one test and puts them back afterwards.
class LocaleEnv {
public:
    // Null for any of the three means that variable is unset during the test, so the machine's own
    // locale settings cannot decide the result.
    LocaleEnv(const char* all, const char* time, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kVars[i]);
            // The value is copied because the setenv calls below may invalidate the pointer getenv
            // returned. nullopt records "was not set", which differs from set to an empty string.
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        Put(0, all);
        Put(1, time);
        Put(2, lang);
    }
    ~LocaleEnv() {
        // A variable that was absent before goes back to being absent, since Put unsets on null.
        for (int i = 0; i < 3; ++i) Put(i, saved_[i] ? saved_[i]->c_str() : nullptr);
    }

private:
    static constexpr const char* kVars[3] = {"LC_ALL", "LC_TIME", "LANG"};
    static void Put(int i, const char* v) {
        if (v) setenv(kVars[i], v, 1);
        else unsetenv(kVars[i]);
    }
    std::optional<std::string> saved_[3];
};

bool IsUs(const engine::DateTimeFormat& f) { return f.pattern == engine::DateTimeFormat::UsGeneral().pattern; }

}  // namespace

TEST(RegionalFormat, ThePlainCLocaleAndNoLocaleAtAllWriteTheUsPattern) {
    for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
        LocaleEnv env(nullptr, name, nullptr);
        EXPECT_TRUE(IsUs(platform::EnvironmentDateTimeFormat())) << name;
    }
    LocaleEnv none(nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsUs(platform::EnvironmentDateTimeFormat()));
}

TEST(RegionalFormat, ALocaleThatIsNotInstalledFallsBackToTheUsPatternAndSaysSo) {
    engine::Log::Capture lines;
    LocaleEnv env(nullptr, nullptr, "xx_NOWHERE.UTF-8");
    EXPECT_TRUE(IsUs(platform::EnvironmentDateTimeFormat()));
    EXPECT_TRUE(lines.Contains("xx_NOWHERE.UTF-8 is not installed"));
}

TEST(RegionalFormat, LcAllOutranksLcTimeWhichOutranksLang) {
    engine::Log::Capture lines;
    {
        // LC_ALL is the plain C locale, so the two uninstalled names below it must not be tried: a
        // single "not installed" line would show the order was broken.
        LocaleEnv env("C", "xx_NOWHERE.UTF-8", "xx_NOWHERE.UTF-8");
        EXPECT_TRUE(IsUs(platform::EnvironmentDateTimeFormat()));
        EXPECT_EQ(lines.Count("not installed"), 0);
    }
    // With LC_ALL unset, the log naming LC_TIME's locale shows it was tried ahead of LANG, whose
    // "C" would have raised no complaint.
    LocaleEnv env(nullptr, "yy_ELSEWHERE.UTF-8", "C");
    platform::EnvironmentDateTimeFormat();
    EXPECT_TRUE(lines.Contains("yy_ELSEWHERE.UTF-8"));
}

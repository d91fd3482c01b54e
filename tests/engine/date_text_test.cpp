// Dates and times as regional text: what the US-English pattern writes, round trips through the
// patterns real locales use, the leniency of reading, and the texts that must not read.
#include <gtest/gtest.h>

#include "engine/date_text.h"

using engine::DateTime;
using engine::DateTimeFormat;
namespace DateText = engine::DateText;

namespace {

// One row of the round-trip table. The name ends up as the suffix of a test name, so it has to be
// unique and made of letters, digits or underscores.
struct Pattern {
    const char* name;
    DateTimeFormat format;
};

// The format's three texts are the pattern, the morning marker and the afternoon marker. A
// twelve-hour pattern needs both markers, or 5 and 17 o'clock would be written alike.
const Pattern kPatterns[] = {
    {"UsGeneral", DateTimeFormat::UsGeneral()},
    {"EnUs", {"%m/%d/%Y %r", "AM", "PM"}},
    {"EnGb", {"%d/%m/%y %T", "am", "pm"}},
    {"German", {"%d.%m.%Y %T", "", ""}},
    {"Iso", {"%F %T", "", ""}},
    {"Japanese", {"%Y年%m月%d日 %H時%M分%S秒", "午前", "午後"}},
    {"Korean", {"%Y. %m. %d. %p %I시 %M분 %S초", "오전", "오후"}},
};

class RoundTrip : public testing::TestWithParam<Pattern> {};

}  // namespace

TEST(DateText, UsGeneralWritesMonthDayYearAndTwelveHourTime) {
    const DateTimeFormat us = DateTimeFormat::UsGeneral();
    EXPECT_EQ(DateText::Format({2026, 12, 24, 5, 35, 39}, us), "12/24/2026 5:35:39 AM");
    // Hour 0 is written as 12 AM and hour 12 as 12 PM. Month, day and hour get no leading zero,
    // while minutes and seconds keep two digits.
    EXPECT_EQ(DateText::Format({2027, 1, 2, 0, 4, 5}, us), "1/2/2027 12:04:05 AM");
    EXPECT_EQ(DateText::Format({2027, 1, 2, 12, 0, 0}, us), "1/2/2027 12:00:00 PM");
    EXPECT_EQ(DateText::Format({2027, 1, 2, 23, 59, 59}, us), "1/2/2027 11:59:59 PM");
}

TEST_P(RoundTrip, EveryHourOfTheDayReadsBackAsWritten) {
    const DateTimeFormat& f = GetParam().format;
    ASSERT_TRUE(DateText::Supported(f));
    for (int hour = 0; hour < 24; ++hour) {
        // Each hour gets its own date: 13 gives 2026-02-14 13:31:46. From hour 12 on the day is
        // above 12, so a pattern that swapped day and month could not pass.
        const DateTime dt{2026, hour % 12 + 1, hour + 1, hour, 7 * hour % 60, 59 - hour};
        const std::string text = DateText::Format(dt, f);
        auto back = DateText::Parse(text, f);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, dt) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, RoundTrip, testing::ValuesIn(kPatterns),
                         [](const testing::TestParamInfo<Pattern>& p) { return std::string(p.param.name); });

TEST(DateText, ReadingIsLenientAboutPaddingSpacesAndCase) {
    const DateTimeFormat us = DateTimeFormat::UsGeneral();
    // The US texts put the month first and the British one the day, yet all mean this moment.
    const DateTime want{2026, 3, 4, 17, 5, 9};
    for (const char* text : {"3/4/2026 5:05:09 PM", "03/04/2026 05:05:09 PM", "3/4/2026   5:05:09 pm",
                             " 3/4/2026 5:05:09 PM "}) {
        auto dt = DateText::Parse(text, us);
        ASSERT_TRUE(dt.has_value()) << text;
        EXPECT_EQ(*dt, want) << text;
    }
    // A two-digit year is read into this century: 26 becomes 2026.
    auto gb = DateText::Parse("04/03/26 17:05:09", {"%d/%m/%y %T", "am", "pm"});
    ASSERT_TRUE(gb.has_value());
    EXPECT_EQ(*gb, want);
}

TEST(DateText, TextsThatAreNoDateTimeInTheFormatDoNotRead) {
    const DateTimeFormat us = DateTimeFormat::UsGeneral();
    // Besides wrong shapes, the list holds well-formed texts with impossible values: April 31,
    // February 29 of a common year, and the hours 0 and 13 beside a marker, where only 1 to 12
    // exist.
    for (const char* text : {"", "garbage", "24.12.2026 05:35:39", "2026-12-24T05:35:39", "12/24/2026",
                             "12/24/2026 5:35:39", "12/24/2026 5:35:39 AM extra", "4/31/2026 1:00:00 AM",
                             "2/29/2027 1:00:00 AM", "13/1/2026 1:00:00 AM", "12/24/2026 13:00:00 PM",
                             "12/24/2026 0:00:00 AM", "12/24/2026 5:61:00 AM", "12/24/2026 5:35:39 XM"})
        EXPECT_FALSE(DateText::Parse(text, us).has_value()) << '"' << text << '"';
    EXPECT_TRUE(DateText::Parse("2/29/2028 1:00:00 AM", us).has_value());  // a leap year
}

TEST(DateText, PatternsWithConversionsItCannotReadAreNotSupported) {
    EXPECT_FALSE(DateText::Supported({"%a %d %b %Y %T", "", ""}));
    // The closing percent sign has no conversion letter after it.
    EXPECT_FALSE(DateText::Supported({"%d.%m.%Y %", "", ""}));
    // The text fits the pattern, but an unsupported pattern makes the read come back empty.
    EXPECT_FALSE(DateText::Parse("Thu 24 Dec 2026 05:35:39", {"%a %d %b %Y %T", "", ""}).has_value());
    EXPECT_TRUE(DateText::Supported({"%e.%-m.%Y %k:%M:%S %%", "", ""}));
}

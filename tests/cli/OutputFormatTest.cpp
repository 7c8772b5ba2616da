// Texts krv68ctl writes without the meter: local times with their offset, and the numbers of
// a CSV row.

#include "Timestamp.h"
#include "ValueOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets TZ for one test and puts the old one back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* tz)
    {
        // An unset TZ is kept as an empty optional, so the destructor unsets it rather than
        // setting an empty zone.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Holds the TZ value from before construction, if there was one.
    std::optional<std::string> m_old;
};

struct TimeCase
{
    const char* tz;
    long long millisSinceEpoch;
    const char* text;
};

class IsoLocalTimeTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(IsoLocalTimeTest, GivesMillisecondsAndTheOffset)
{
    const ScopedTimeZone zone(GetParam().tz);
    const std::chrono::system_clock::time_point t{
        std::chrono::milliseconds(GetParam().millisSinceEpoch)};
    EXPECT_EQ(IsoLocalTime(t), GetParam().text);
}

// POSIX TZ offsets are written west-positive: "IST-5:30" gives +05:30 and "EST5" gives -05:00. At
// -1 ms the result is 23:59:59.999 of the day before, so milliseconds count back from the earlier
// second and are not cut toward zero.
INSTANTIATE_TEST_SUITE_P(
    Zones, IsoLocalTimeTest,
    ::testing::Values(TimeCase{"UTC0", 1250, "1970-01-01T00:00:01.250+00:00"},
                      TimeCase{"IST-5:30", 1700000000007, "2023-11-15T03:43:20.007+05:30"},
                      TimeCase{"EST5", 1700000000999, "2023-11-14T17:13:20.999-05:00"},
                      TimeCase{"UTC0", -1, "1969-12-31T23:59:59.999+00:00"}));

// When the text is the number followed by its unit, the unit is removed and the digits stay as
// printed ("0.0", not "0"). When the text is a word such as ON or OFF, the number itself is
// written as 1 or 0.
TEST(NumberTextTest, IsTheFormsNumberWithoutItsUnit)
{
    EXPECT_EQ(ValueOutput::NumberText({"Va", 230.15, "V", "230.15V"}), "230.15");
    EXPECT_EQ(ValueOutput::NumberText({"Ptot", -0.1, "W", "-0.1W"}), "-0.1");
    EXPECT_EQ(ValueOutput::NumberText({"PFa", 0.998, "", "0.998"}), "0.998");
    EXPECT_EQ(ValueOutput::NumberText({"EQtot", 0.0, "kvarh", "0.0kvarh"}), "0.0");
    EXPECT_EQ(ValueOutput::NumberText({"DI0", 1.0, "", "ON"}), "1");
    EXPECT_EQ(ValueOutput::NumberText({"DI1", 0.0, "", "OFF"}), "0");
}

} // namespace

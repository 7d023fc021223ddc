/*
 * Checks util::DateTime against fixed dates, from single fields and text to time zones and day
 * arithmetic. Expected values are mostly built with FromCivil, so the first test, which reads its
 * fields back one by one, underpins the rest. Only the Unix millisecond test touches process-wide
 * state, the TZ variable, and InZone undoes that change when its scope ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "util/DateTime.h"

using util::DateTime;

namespace {

// Runs a test in a fixed time zone and puts the machine's zone back afterwards.
class InZone {
  public:
    explicit InZone(const char* tz) {
        // The old value is copied into a string because the setenv below may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // The C library keeps the zone it has already read, so a new TZ value takes effect
        // reliably only after tzset.
        tzset();
    }
    ~InZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    // Empty means TZ was not set at all. That differs from an empty string, so the destructor then
    // removes the variable instead of setting it.
    std::optional<std::string> old_;
};

TEST(DateTime, CivilFieldsAndNormalisation) {
    DateTime t = DateTime::FromCivil(2026, 12, 22, 19, 45, 7, 250);
    EXPECT_EQ(t.Year(), 2026);
    EXPECT_EQ(t.Month(), 12);
    EXPECT_EQ(t.Day(), 22);
    EXPECT_EQ(t.Hour(), 19);
    EXPECT_EQ(t.Minute(), 45);
    EXPECT_EQ(t.Second(), 7);
    EXPECT_EQ(t.Millisecond(), 250);
    EXPECT_EQ(t.DayOfWeek(), 2);  // a Tuesday
    EXPECT_EQ(t.Date(), DateTime::FromCivil(2026, 12, 22));
    // FromCivil carries out-of-range fields into the next unit: month 13 of 2026 is January 2027,
    // and January 32 is February 1. Parse refuses such dates.
    EXPECT_EQ(DateTime::FromCivil(2026, 13, 1), DateTime::FromCivil(2027, 1, 1));
    EXPECT_EQ(DateTime::FromCivil(2026, 1, 32), DateTime::FromCivil(2026, 2, 1));
    EXPECT_EQ(DateTime::FromCivil(2024, 2, 29).Day(), 29);  // a leap day
    EXPECT_EQ(DateTime::FromCivil(2025, 2, 29), DateTime::FromCivil(2025, 3, 1));
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).DayOfWeek(), 1);  // the calendar starts on a Monday
}

TEST(DateTime, NeverIsTheMinimumAndReadsBack) {
    DateTime never = DateTime::MinValue();
    EXPECT_TRUE(never.IsNever());
    EXPECT_EQ(never, DateTime());
    EXPECT_EQ(never.ToText(), "0001/01/01 00:00:00");
    ASSERT_TRUE(DateTime::Parse("0001/01/01 00:00:00"));
    EXPECT_TRUE(DateTime::Parse("0001/01/01 00:00:00")->IsNever());
    EXPECT_LT(never, DateTime::FromCivil(1970, 1, 1));
    // Results below the minimum are clamped to it, so year 0 and the day before never both still
    // count as never.
    EXPECT_TRUE(DateTime::FromCivil(0, 12, 31).IsNever()) << "nothing lies before the minimum";
    EXPECT_TRUE(never.AddDays(-1).IsNever());
}

TEST(DateTime, TextRoundTripAndWhatDoesNotParse) {
    for (DateTime t :
         {DateTime::FromCivil(2026, 12, 22, 19, 45, 7), DateTime::FromCivil(2000, 2, 29, 0, 0, 0),
          DateTime::FromCivil(9999, 12, 31, 23, 59, 59), DateTime::FromCivil(2026, 1, 5, 8, 5, 3)}) {
        std::string text = t.ToText();
        auto back = DateTime::Parse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, t) << text;
    }
    EXPECT_EQ(DateTime::FromCivil(2026, 1, 5, 8, 5, 3).ToText(), "2026/01/05 08:05:03");
    // Other spellings of the same moment.
    struct Alt {
        const char* text;
        DateTime want;
    };
    for (const Alt& a : std::vector<Alt>{
             {"2026/1/5 8:05:03", DateTime::FromCivil(2026, 1, 5, 8, 5, 3)},
             {"2026-01-05 08:05:03", DateTime::FromCivil(2026, 1, 5, 8, 5, 3)},
             {"2026-01-05T08:05:03", DateTime::FromCivil(2026, 1, 5, 8, 5, 3)},
             {"  2026/01/05 08:05:03 ", DateTime::FromCivil(2026, 1, 5, 8, 5, 3)},
             {"2026/01/05", DateTime::FromCivil(2026, 1, 5)},
         }) {
        auto got = DateTime::Parse(a.text);
        ASSERT_TRUE(got) << a.text;
        EXPECT_EQ(*got, a.want) << a.text;
    }
    // Parse returns an empty optional instead of carrying or clamping: month 13, February 29 of
    // 2025, hour 24 and second 60 fail. So do mixed separators, a time without seconds, trailing
    // text, a signed number and a year too large for 32 bits.
    for (const char* bad :
         {"", "never", "2026/13/01 00:00:00", "2026/02/30 00:00:00", "2025/02/29 00:00:00",
          "2026/01/05 24:00:00", "2026/01/05 08:60:00", "2026/01/05 08:05:60", "2026/01-05 08:05:03",
          "2026/01/05 08:05", "2026/01/05 08:05:03 extra", "0000/01/01 00:00:00",
          "99999999999/01/01 00:00:00", "2026/00/05", "-2026/01/05", "2026/01/05 +8:05:03"}) {
        EXPECT_FALSE(DateTime::Parse(bad)) << '"' << bad << '"';
    }
}

TEST(DateTime, UnixMillisecondsInTheLocalZone) {
    {
        InZone zone("Asia/Shanghai");
        // 2026-12-22 00:00:00 UTC is 08:00 in Shanghai.
        const int64_t ms = 1'797'897'600'000 + 123;
        DateTime local = DateTime::FromUnixMsLocal(ms);
        EXPECT_EQ(local, DateTime::FromCivil(2026, 12, 22, 8, 0, 0, 123));
        EXPECT_EQ(local.ToUnixMsLocal(), ms);
        // Just before midnight UTC of the epoch, and before it.
        EXPECT_EQ(DateTime::FromUnixMsLocal(-1), DateTime::FromCivil(1970, 1, 1, 7, 59, 59, 999));
        for (int64_t t : {int64_t{0}, int64_t{-1}, int64_t{86'399'999}, int64_t{1'700'000'000'001}, ms})
            EXPECT_EQ(DateTime::FromUnixMsLocal(t).ToUnixMsLocal(), t) << t;
    }
    {
        // A zone with summer time: the offset follows the date.
        InZone zone("EST5EDT,M3.2.0,M11.1.0");
        // The 5 in the TZ rule counts hours west of UTC, and summer time runs from the second
        // Sunday of March to the first Sunday of November. Midnight UTC therefore falls on the
        // evening before.
        EXPECT_EQ(DateTime::FromUnixMsLocal(1'797'897'600'000).Hour(), 19);  // winter: UTC-5
        EXPECT_EQ(DateTime::FromUnixMsLocal(1'784'851'200'000).Hour(), 20);  // 2026-07-24 00:00 UTC, UTC-4
        for (int64_t t : {int64_t{1'797'897'600'000}, int64_t{1'784'851'200'000}})
            EXPECT_EQ(DateTime::FromUnixMsLocal(t).ToUnixMsLocal(), t) << t;
    }
}

TEST(DateTime, SameDayComparesTheCalendarDay) {
    DateTime morning = DateTime::FromCivil(2026, 12, 22, 0, 0, 0);
    DateTime night = DateTime::FromCivil(2026, 12, 22, 23, 59, 59, 999);
    EXPECT_TRUE(util::IsSameDay(morning, night));
    EXPECT_FALSE(util::IsSameDay(night, night.AddMilliseconds(1)));
    EXPECT_FALSE(util::IsSameDay(morning, DateTime::FromCivil(2025, 12, 22)));  // same day, other year
    EXPECT_FALSE(util::IsSameDay(morning, DateTime::FromCivil(2026, 11, 22)));  // other month
    EXPECT_TRUE(util::IsSameDay(DateTime::MinValue(), DateTime::FromCivil(1, 1, 1, 12)));
}

TEST(DateTime, AddDaysAcrossMonthAndYearEnds) {
    struct Case {
        DateTime from;
        int days;
        DateTime want;
    };
    // AddDays moves the date and keeps the time of day, so 23:59:59 stays 23:59:59 across the year
    // end. The -365 days cross no February 29 and so land on the same date a year earlier.
    for (const Case& c : std::vector<Case>{
             {DateTime::FromCivil(2026, 1, 31, 10, 30), 1, DateTime::FromCivil(2026, 2, 1, 10, 30)},
             {DateTime::FromCivil(2026, 12, 31, 23, 59, 59), 1, DateTime::FromCivil(2027, 1, 1, 23, 59, 59)},
             {DateTime::FromCivil(2024, 2, 28), 1, DateTime::FromCivil(2024, 2, 29)},
             {DateTime::FromCivil(2025, 2, 28), 1, DateTime::FromCivil(2025, 3, 1)},
             {DateTime::FromCivil(2026, 12, 25), 7, DateTime::FromCivil(2027, 1, 1)},
             {DateTime::FromCivil(2027, 1, 1), -1, DateTime::FromCivil(2026, 12, 31)},
             {DateTime::FromCivil(2026, 3, 1), -365, DateTime::FromCivil(2025, 3, 1)},
         }) {
        EXPECT_EQ(c.from.AddDays(c.days), c.want) << c.from.ToText() << " + " << c.days;
    }
    DateTime a = DateTime::FromCivil(2026, 12, 22, 8);
    EXPECT_EQ(a.AddDays(7).MillisecondsSince(a), 7 * 86'400'000LL);
    // Seconds may be fractional: 1.5 is added as 1500 ms, not cut to one.
    EXPECT_DOUBLE_EQ(a.AddSeconds(1.5).TotalSecondsSince(a), 1.5);
}

}  // namespace

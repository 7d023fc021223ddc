#include "util/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace util {
namespace {

using namespace std::chrono;

constexpr int64_t kMsPerDay = 86'400'000;
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
const int64_t kEpochDays = -sys_days(year_month_day(year(1), month(1), day(1))).time_since_epoch().count();

int64_t DaysFromCivil(int y, int m, int d) {
    // Normalise the month first, then let day overflow roll through sys_days arithmetic.
    int64_t mm = m - 1;
    int64_t yy = y + (mm >= 0 ? mm / 12 : (mm - 11) / 12);
    mm = ((mm % 12) + 12) % 12;
    auto base = sys_days(year_month_day(year(int(yy)), month(unsigned(mm + 1)), day(1)));
    return base.time_since_epoch().count() + (d - 1) + kEpochDays;
}

year_month_day Civil(int64_t ticks) {
    int64_t days = ticks / kMsPerDay - kEpochDays;
    return year_month_day(sys_days(std::chrono::days(days)));
}

}  // namespace

DateTime DateTime::FromCivil(int y, int mo, int d, int h, int mi, int s, int ms) {
    int64_t t = DaysFromCivil(y, mo, d) * kMsPerDay + int64_t(h) * 3'600'000 + int64_t(mi) * 60'000 +
                int64_t(s) * 1000 + ms;
    return FromTicks(t);
}

DateTime DateTime::FromUnixMsLocal(int64_t unixMs) {
    time_t secs = static_cast<time_t>(unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000);
    int ms = static_cast<int>(unixMs - int64_t(secs) * 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return FromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

int64_t DateTime::ToUnixMsLocal() const {
    std::tm tm{};
    tm.tm_year = Year() - 1900;
    tm.tm_mon = Month() - 1;
    tm.tm_mday = Day();
    tm.tm_hour = Hour();
    tm.tm_min = Minute();
    tm.tm_sec = Second();
    tm.tm_isdst = -1;
    return int64_t(mktime(&tm)) * 1000 + Millisecond();
}

int DateTime::Year() const { return int(Civil(ms_).year()); }
int DateTime::Month() const { return int(unsigned(Civil(ms_).month())); }
int DateTime::Day() const { return int(unsigned(Civil(ms_).day())); }
int DateTime::Hour() const { return int((ms_ % kMsPerDay) / 3'600'000); }
int DateTime::Minute() const { return int((ms_ % 3'600'000) / 60'000); }
int DateTime::Second() const { return int((ms_ % 60'000) / 1000); }
int DateTime::Millisecond() const { return int(ms_ % 1000); }
int DateTime::DayOfWeek() const {
    return int(weekday(sys_days(std::chrono::days(ms_ / kMsPerDay - kEpochDays))).c_encoding());
}
DateTime DateTime::Date() const { return FromTicks(ms_ - ms_ % kMsPerDay); }

std::string DateTime::ToText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    char sep1, sep2;
    std::string t(text);
    int n = std::sscanf(t.c_str(), "%d%c%d%c%d %d:%d:%d", &y, &sep1, &mo, &sep2, &d, &h, &mi, &s);
    if (n != 5 && n != 8) return std::nullopt;
    if (sep1 != sep2 || (sep1 != '/' && sep1 != '-')) return std::nullopt;
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    if (!year_month_day(year(y), month(unsigned(mo)), day(unsigned(d))).ok()) return std::nullopt;
    return FromCivil(y, mo, d, h, mi, s);
}

bool IsSameDay(const DateTime& a, const DateTime& b) { return a.Date() == b.Date(); }

}  // namespace util

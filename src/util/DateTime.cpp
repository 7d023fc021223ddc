/*
 * Converts between civil date fields, Unix time, text and a single count of milliseconds since
 * 0001-01-01, which is all a date-time holds. Building goes through DaysFromCivil and FromTicks,
 * which turns a negative count into the minimum; the date getters go back through Civil, and the
 * time getters take remainders of the count. The count carries no zone: only the two Unix
 * conversions consult the machine's local rules.
 */
#include "util/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace util {
namespace {

using namespace std::chrono;

constexpr int64_t kMsPerDay = 86'400'000;
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kEpochDays =
    -sys_days(year_month_day(year(1), month(1), day(1))).time_since_epoch().count();

// Month 13 of 2025 gives mm = 12, so the year becomes 2026 and mm 0, January; month 0 gives mm =
// -1, December of the year before. Day 30 of February simply counts on into March.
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
    // Widening each field before multiplying keeps large values from overflowing int. Hour 25
    // carries into 01:00 of the next day.
    int64_t t = DaysFromCivil(y, mo, d) * kMsPerDay + int64_t(h) * 3'600'000 + int64_t(mi) * 60'000 +
                int64_t(s) * 1000 + ms;
    return FromTicks(t);
}

DateTime DateTime::FromUnixMsLocal(int64_t unixMs) {
    // Division truncates toward zero, so negative times are shifted to round down: -1 ms becomes
    // second -1 with 999 ms, keeping the millisecond part within 0..999.
    time_t secs = static_cast<time_t>(unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000);
    int ms = static_cast<int>(unixMs - int64_t(secs) * 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return FromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

DateTime DateTime::DeviceNow() {
    return FromUnixMsLocal(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

int64_t DateTime::ToUnixMsLocal() const {
    std::tm tm{};
    tm.tm_year = Year() - 1900;
    tm.tm_mon = Month() - 1;
    tm.tm_mday = Day();
    tm.tm_hour = Hour();
    tm.tm_min = Minute();
    tm.tm_sec = Second();
    // -1 lets mktime decide whether daylight saving applies; 0 would read a summer time as
    // standard time, an hour off.
    tm.tm_isdst = -1;
    return int64_t(mktime(&tm)) * 1000 + Millisecond();
}

int DateTime::Year() const {
    return int(Civil(ms_).year());
}
int DateTime::Month() const {
    return int(unsigned(Civil(ms_).month()));
}
int DateTime::Day() const {
    return int(unsigned(Civil(ms_).day()));
}
int DateTime::Hour() const {
    return int((ms_ % kMsPerDay) / 3'600'000);
}
int DateTime::Minute() const {
    return int((ms_ % 3'600'000) / 60'000);
}
int DateTime::Second() const {
    return int((ms_ % 60'000) / 1000);
}
int DateTime::Millisecond() const {
    return int(ms_ % 1000);
}
int DateTime::DayOfWeek() const {
    return int(weekday(sys_days(std::chrono::days(ms_ / kMsPerDay - kEpochDays))).c_encoding());
}
DateTime DateTime::Date() const {
    return FromTicks(ms_ - ms_ % kMsPerDay);
}

// Milliseconds are dropped, so a value stored as text and parsed back lands on the whole second.
std::string DateTime::ToText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return buf;
}

namespace {

// Reads 1..maxDigits decimal digits; false when there are none.
bool ReadNumber(std::string_view& s, int maxDigits, int& out) {
    int n = 0;
    out = 0;
    while (n < maxDigits && !s.empty() && s.front() >= '0' && s.front() <= '9') {
        out = out * 10 + (s.front() - '0');
        s.remove_prefix(1);
        ++n;
    }
    return n > 0;
}

// On a mismatch the view is left untouched, so the caller can try another character.
bool Take(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadNumber(text, 4, y) || text.empty()) return std::nullopt;
    char sep = text.front();
    // Both separators must match: "2026/1-5" is refused.
    if ((sep != '/' && sep != '-') || !Take(text, sep) || !ReadNumber(text, 2, mo) || !Take(text, sep) ||
        !ReadNumber(text, 2, d))
        return std::nullopt;
    if (!text.empty()) {
        // The time part; unpadded fields ("2026/1/5 8:05:03") read as well.
        if (!Take(text, ' ') && !Take(text, 'T')) return std::nullopt;
        while (Take(text, ' ')) {
        }
        // Once anything follows the date, all three time fields are required and nothing may
        // remain.
        if (!ReadNumber(text, 2, h) || !Take(text, ':') || !ReadNumber(text, 2, mi) || !Take(text, ':') ||
            !ReadNumber(text, 2, s) || !text.empty())
            return std::nullopt;
    }
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    // This must precede FromCivil, which would roll 2026/2/30 over to 2 March instead of refusing
    // it.
    if (!year_month_day(year(y), month(unsigned(mo)), day(unsigned(d))).ok()) return std::nullopt;
    return FromCivil(y, mo, d, h, mi, s);
}

bool IsSameDay(const DateTime& a, const DateTime& b) {
    return a.Date() == b.Date();
}

}  // namespace util

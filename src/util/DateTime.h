// A calendar date-time on the local clock, with millisecond precision, as the game's logic
// uses it: daily resets, sign-in days, level timing. The minimum date-time (0001-01-01
// 00:00:00) is the "never" value of stored dates. Stored as text in one fixed format,
// "yyyy/MM/dd HH:mm:ss", and parsed back by the same rule.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

class DateTime {
  public:
    constexpr DateTime() = default;  // the minimum date-time ("never")

    static DateTime MinValue() { return {}; }
    // A civil date-time; fields out of range are normalised (month 13 → January next year).
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    // Milliseconds since 1970-01-01 00:00 UTC, in the machine's local time zone.
    static DateTime FromUnixMsLocal(int64_t unixMs);
    // The device's own clock, in local time (game logic reads the server clock instead; a few
    // rules name the device's time).
    static DateTime DeviceNow();
    // Milliseconds since 1970-01-01 00:00 UTC of this local date-time.
    int64_t ToUnixMsLocal() const;

    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    DateTime Date() const;  // midnight of the same day

    DateTime AddMilliseconds(int64_t ms) const { return FromTicks(ms_ + ms); }
    DateTime AddSeconds(double s) const { return FromTicks(ms_ + static_cast<int64_t>(s * 1000)); }
    DateTime AddDays(int days) const { return FromTicks(ms_ + int64_t(days) * 86'400'000); }
    // Milliseconds from `earlier` to this.
    int64_t MillisecondsSince(const DateTime& earlier) const { return ms_ - earlier.ms_; }
    double TotalSecondsSince(const DateTime& earlier) const { return double(ms_ - earlier.ms_) / 1000.0; }

    bool IsNever() const { return ms_ == 0; }
    auto operator<=>(const DateTime&) const = default;

    // "yyyy/MM/dd HH:mm:ss"
    std::string ToText() const;
    // Parses ToText's format, also with '-' between date parts, unpadded fields or no time (then
    // midnight); nothing when the text does not parse whole or names no real date.
    static std::optional<DateTime> Parse(std::string_view text);

    // Milliseconds since 0001-01-01 00:00:00.
    int64_t Ticks() const { return ms_; }
    static DateTime FromTicks(int64_t ms) {
        DateTime d;
        d.ms_ = ms < 0 ? 0 : ms;
        return d;
    }

  private:
    int64_t ms_ = 0;
};

// Same calendar day: year, month and day of month equal.
bool IsSameDay(const DateTime& a, const DateTime& b);

}  // namespace util

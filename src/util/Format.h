// The composite format of the game's texts: "{0}连消{1}分", "{1:D2}", "{0:f2}", "{{" and "}}",
// with numbers laid out the way the game's texts were written to expect (32-bit floats print
// their shortest round-trip form: 0.3f is "0.3", 15.f is "15"). Used by every screen and log
// line; owned by the utilities.
//
//   util::Format("{0}连消{1}分", 5, 120)        → "5连消120分"
//   util::Format("{0}元", util::ToString(1.5f)) → "1.5元"
//   util::ToString(0.125f, "f2")                → "0.13"
//
// Format items: {index[,alignment][:layout]}. Layouts for numbers: D[n] (integers, at least n
// digits), F[n]/f[n] (n decimals, default 2), N[n] (like F with thousands separators),
// X[n] (integers in hexadecimal), G/R or none (the default form). Fixed-point rounding is half
// away from zero on the exact value. A malformed item or an index without an argument is
// kept in the text as written and logged as a warning, so a bad text never stops a screen.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace util {

// One argument of a composite format: an integer, a float, a double, a truth value or text.
class FormatArg {
  public:
    enum class Kind { Int, UInt, Float, Double, Bool, Char, Text };

    template <std::signed_integral T>
    requires(!std::same_as<T, char>) FormatArg(T v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v)
        : kind_(Kind::UInt), u_(static_cast<uint64_t>(v)) {}
    FormatArg(bool v) : kind_(Kind::Bool), b_(v) {}
    FormatArg(float v) : kind_(Kind::Float), f_(v) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(char c) : kind_(Kind::Char), c_(c) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}

    // Lives only for the one call that formats it (it may view a caller's text).
    FormatArg(const FormatArg&) = delete;
    FormatArg& operator=(const FormatArg&) = delete;

    Kind kind() const { return kind_; }
    // The argument in a layout ("D2", "f0", "" for the default form). An unknown layout
    // gives the default form and a warning.
    std::string Render(std::string_view layout) const;

  private:
    Kind kind_;
    int64_t i_ = 0;
    uint64_t u_ = 0;
    float f_ = 0;
    double d_ = 0;
    bool b_ = false;
    char c_ = 0;
    std::string_view text_;
};

// Formats with arguments given as a list (the variadic Format below forwards here).
std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    return FormatList(format, {FormatArg(args)...});
}

// A number in the default form ("0.3", "15", "1E+09") or by a layout ("f2", "D2", "N0").
template <class T>
requires std::is_arithmetic_v<T> std::string ToString(T value, std::string_view layout = {}) {
    return FormatArg(value).Render(layout);
}

}  // namespace util

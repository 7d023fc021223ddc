#include "util/Format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"

namespace util {
namespace {

// Significant digits below which the default form never switches to an exponent: a float
// shows up to 9 integer digits in full, a double up to 15.
constexpr int kFloatGeneralDigits = 9;
constexpr int kDoubleGeneralDigits = 15;
// Longest fixed-point precision we lay out; a larger one is a typo in a text.
constexpr int kMaxPrecision = 60;

// A text with thousands of broken items (a damaged sheet, a runaway translation) must not
// write thousands of log lines each quoting the whole text: that is work and log growing with
// the square of the text. One call logs its first few faults, each quoting the text clipped,
// and then how many more it kept as written.
constexpr int kLoggedFaults = 3;
constexpr size_t kQuotedBytes = 120;

// Faults seen by the FormatList running on this thread; -1 outside one (ToString logs each).
thread_local int tFaults = -1;

bool LogThisFault() {
    if (tFaults < 0) return true;
    return ++tFaults <= kLoggedFaults;
}

// The text cut to a readable length, never inside a UTF-8 character.
std::string Clip(std::string_view s) {
    if (s.size() <= kQuotedBytes) return std::string(s);
    size_t end = kQuotedBytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return std::string(s.substr(0, end)) + "…";
}

struct NumberLayout {
    char letter = 0;     // upper case; 0 for the default form
    int precision = -1;  // -1 when the layout gives none
    bool lower = false;  // 'x' asks for lower-case hexadecimal
    bool ok = true;
};

NumberLayout ParseLayout(std::string_view s) {
    NumberLayout layout;
    if (s.empty()) return layout;
    char c = s[0];
    layout.lower = c >= 'a' && c <= 'z';
    layout.letter = static_cast<char>(layout.lower ? c - 'a' + 'A' : c);
    if (std::string_view("DFNXGR").find(layout.letter) == std::string_view::npos) layout.ok = false;
    if (s.size() > 1) {
        int p = 0;
        auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), p);
        if (ec != std::errc() || end != s.data() + s.size() || p > kMaxPrecision) layout.ok = false;
        layout.precision = p;
    }
    return layout;
}

// The shortest digits that read back as the same value: "888" with scale 2 for 88.8 (the
// number of digits before the decimal point, negative for small numbers).
struct Digits {
    std::string digits;
    int scale = 0;
    bool negative = false;
};

template <class T>
Digits ShortestDigits(T v, int precision = -1) {
    char buf[64];
    auto res = precision < 0
                   ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                   : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
    std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
    Digits d;
    if (!s.empty() && s[0] == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    auto e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') d.digits += c;
    int exp = std::atoi(std::string(s.substr(e + 1)).c_str());
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    d.scale = exp + 1;
    return d;
}

// The general layout: plain digits unless the number is very large or very small.
std::string General(const Digits& d, int maxDigits) {
    if (d.digits == "0") return "0";  // -0 shows as 0: a minus on nothing confuses players
    std::string out;
    if (d.negative) out.push_back('-');
    const size_t n = d.digits.size();
    if (d.scale > maxDigits || d.scale < -3) {
        out.push_back(d.digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(d.digits, 1, std::string::npos);
        }
        int e = d.scale - 1;
        out.append(e < 0 ? "E-" : "E+");
        if (std::abs(e) < 10) out.push_back('0');
        out.append(std::to_string(std::abs(e)));
        return out;
    }
    if (d.scale <= 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-d.scale), '0');
        out.append(d.digits);
        return out;
    }
    const auto scale = static_cast<size_t>(d.scale);
    if (n <= scale) {
        out.append(d.digits);
        out.append(scale - n, '0');
        return out;
    }
    out.append(d.digits, 0, scale);
    out.push_back('.');
    out.append(d.digits, scale, std::string::npos);
    return out;
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Adds one unit in the last place of a decimal text ("0.124" → "0.125", "9.99" → "10.00").
void IncrementLast(std::string& s) {
    size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
    for (size_t i = s.size(); i-- > start;) {
        if (s[i] == '.') continue;
        if (s[i] < '9') {
            ++s[i];
            return;
        }
        s[i] = '0';
    }
    // Every place carried: one more digit in front ("-99.9" → "-100.0").
    std::string grown(s, 0, start);
    grown.push_back('1');
    grown.append(s, start, std::string::npos);
    s = std::move(grown);
}

// Fixed-point text with `precision` decimals, rounded half away from zero on the exact
// binary value (std::to_chars alone would round a tie such as 0.125 to even).
std::string Fixed(double v, int precision) {
    if (!std::isfinite(v)) return NonFinite(v);
    char buf[400];
    int exactDigits = 0;  // decimals of the exact expansion of v
    if (v != 0) {
        int e = 0;
        double m = std::frexp(std::fabs(v), &e);
        auto mant = static_cast<uint64_t>(std::ldexp(m, 53));
        exactDigits = std::max(0, 53 - std::countr_zero(mant) - e);
    }
    std::string s;
    if (exactDigits == precision + 1) {
        // The exact value ends in a 5 just past the last shown place: a tie.
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision + 1);
        s.assign(buf, r.ptr);
        s.pop_back();
        if (s.back() == '.') s.pop_back();
        IncrementLast(s);
    } else {
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
        if (r.ec != std::errc()) return NonFinite(v);
        s.assign(buf, r.ptr);
    }
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string Group(const std::string& s) {
    size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
    size_t end = std::min(s.find('.'), s.size());
    std::string out(s, 0, start);
    for (size_t i = start; i < end; ++i) {
        if (i > start && (end - i) % 3 == 0) out.push_back(',');
        out.push_back(s[i]);
    }
    out.append(s, end, std::string::npos);
    return out;
}

template <class T>
std::string Floating(T v, const NumberLayout& layout) {
    if (!std::isfinite(v)) return NonFinite(v);
    int general = std::is_same_v<T, float> ? kFloatGeneralDigits : kDoubleGeneralDigits;
    switch (layout.letter) {
        case 'F':
            return Fixed(v, layout.precision < 0 ? 2 : layout.precision);
        case 'N':
            return Group(Fixed(v, layout.precision < 0 ? 2 : layout.precision));
        case 'G':
            if (layout.precision > 0) {
                Digits d = ShortestDigits(v, layout.precision - 1);
                return General(d, layout.precision);
            }
            [[fallthrough]];
        default: {
            Digits d = ShortestDigits(v);
            return General(d, std::max(general, static_cast<int>(d.digits.size())));
        }
    }
}

std::string Integer(bool negative, uint64_t magnitude, const NumberLayout& layout) {
    std::string digits = std::to_string(magnitude);
    std::string sign = negative ? "-" : "";
    switch (layout.letter) {
        case 'D':
            if (layout.precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<size_t>(layout.precision) - digits.size(), '0');
            return sign + digits;
        case 'F':
        case 'N': {
            int p = layout.precision < 0 ? 2 : layout.precision;
            std::string s = sign;
            s.append(digits);
            if (p > 0) {
                s.push_back('.');
                s.append(static_cast<size_t>(p), '0');
            }
            return layout.letter == 'N' ? Group(s) : s;
        }
        case 'X': {
            uint64_t bits = negative ? ~magnitude + 1 : magnitude;
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
            std::string hex(buf, r.ptr);
            if (!layout.lower)
                std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) {
                    return static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
                });
            if (layout.precision > static_cast<int>(hex.size()))
                hex.insert(0, static_cast<size_t>(layout.precision) - hex.size(), '0');
            return hex;
        }
        default:
            return sign + digits;
    }
}

}  // namespace

std::string FormatArg::Render(std::string_view layoutText) const {
    NumberLayout layout = ParseLayout(layoutText);
    bool numeric = kind_ == Kind::Int || kind_ == Kind::UInt || kind_ == Kind::Float || kind_ == Kind::Double;
    bool integral = kind_ == Kind::Int || kind_ == Kind::UInt;
    if (numeric && (!layout.ok || ((layout.letter == 'D' || layout.letter == 'X') && !integral))) {
        if (LogThisFault())
            eng::log::Warn("format: '{}' is not a number format for this value; shown in the default form",
                           Clip(layoutText));
        layout = NumberLayout{};
    }
    switch (kind_) {
        case Kind::Int:
            return Integer(
                i_ < 0, i_ < 0 ? uint64_t(0) - static_cast<uint64_t>(i_) : static_cast<uint64_t>(i_), layout);
        case Kind::UInt:
            return Integer(false, u_, layout);
        case Kind::Float:
            return Floating(f_, layout);
        case Kind::Double:
            return Floating(d_, layout);
        case Kind::Bool:
            return b_ ? "True" : "False";
        case Kind::Char:
            return std::string(1, c_);
        case Kind::Text:
            return std::string(text_);
    }
    return {};
}

std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args) {
    struct FaultCount {
        int outer = tFaults;
        std::string_view format;
        explicit FaultCount(std::string_view f) : format(f) { tFaults = 0; }
        ~FaultCount() {
            if (tFaults > kLoggedFaults)
                eng::log::Warn("format: {} more faults in \"{}\" kept as written", tFaults - kLoggedFaults,
                               Clip(format));
            tFaults = outer;
        }
    } faults(format);
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        char c = format[i];
        if (c == '}') {
            // "}}" is a literal brace; a lone one is kept as written.
            if (i + 1 < n && format[i + 1] == '}') ++i;
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            if (LogThisFault())
                eng::log::Warn("format: unclosed '{{' in \"{}\"; kept as written", Clip(format));
            out.append(format.substr(i));
            break;
        }
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view whole = format.substr(i, close - i + 1);
        i = close + 1;

        // index[,alignment][:layout]
        size_t colon = item.find(':');
        std::string_view layout =
            colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        std::string_view head = item.substr(0, colon);
        size_t comma = head.find(',');
        std::string_view indexText = head.substr(0, comma);
        int index = -1, align = 0;
        bool ok = !indexText.empty();
        if (ok) {
            auto [end, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
            ok = ec == std::errc() && end == indexText.data() + indexText.size() && index >= 0;
        }
        if (ok && comma != std::string_view::npos) {
            std::string_view a = head.substr(comma + 1);
            while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
            while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
            auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), align);
            ok = !a.empty() && ec == std::errc() && end == a.data() + a.size() && std::abs(align) <= 1000;
        }
        if (!ok) {
            if (LogThisFault())
                eng::log::Warn("format: '{}' in \"{}\" is not a format item; kept as written", Clip(whole),
                               Clip(format));
            out.append(whole);
            continue;
        }
        if (static_cast<size_t>(index) >= args.size()) {
            if (LogThisFault())
                eng::log::Warn("format: \"{}\" names argument {} but has {}; kept as written", Clip(format),
                               index, args.size());
            out.append(whole);
            continue;
        }
        std::string text = args.begin()[index].Render(layout);
        // Alignment counts characters, not bytes, so Chinese text pads like Latin text.
        auto width = static_cast<int>(std::count_if(text.begin(), text.end(), [](char ch) {
            return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        }));
        int pad = std::abs(align) - width;
        if (pad > 0 && align > 0) out.append(static_cast<size_t>(pad), ' ');
        out += text;
        if (pad > 0 && align < 0) out.append(static_cast<size_t>(pad), ' ');
    }
    return out;
}

}  // namespace util

/*
 * Compares formatted text, money text and coin amounts with fixed expected values. Table rows
 * compute their results while the table is built, and one loop compares them afterwards. Faulty
 * format items are checked both by the text that comes out and by the warning in the captured log,
 * which the tests share, so the fault tests clear it before they begin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "util/Format.h"
#include "util/Money.h"

namespace {

struct Case {
    const char* what;
    std::string got;
    std::string want;
};

// Looks for a warning containing the given words in what TakeCaptured returns; other levels do not
// count. The words come from the real messages, so rewording a warning means changing the tests.
bool WarnedAbout(std::string_view needle) {
    for (auto& e : eng::log::TakeCaptured())
        if (e.level == eng::LogLevel::Warning && e.text.find(needle) != std::string::npos) return true;
    return false;
}

TEST(Format, TableOfCases) {
    eng::log::SetQuiet(true);
    const float tenth = 0.1f, fifth = 0.2f;  // summed at run time, as the game does
    // Fixed-point forms round the stored value, with ties away from zero: 0.125f is exact, so f2
    // gives 0.13. A result that rounds to zero loses its minus sign. In the default form
    // 123456789.f is stored as 123456792, and its shortest digits, 12345679, are filled up with a
    // zero.
    const std::vector<Case> cases = {
        // composite items
        {"two arguments in Chinese text", util::Format("{0}连消{1}分", 5, 120), "5连消120分"},
        {"arguments out of order and repeated", util::Format("{1}-{0}-{1}", "a", "b"), "b-a-b"},
        {"level label", util::Format("{0}_{1}", 12, 0), "12_0"},
        {"escaped braces", util::Format("{{{0}}} {{}}", 5), "{5} {}"},
        {"text argument", util::Format("{0}元", std::string("红包")), "红包元"},
        {"truth value", util::Format("{0}/{1}", true, false), "True/False"},
        {"right alignment", util::Format("[{0,5}]", 42), "[   42]"},
        {"left alignment counts characters", util::Format("[{0,-4}]", "红包"), "[红包  ]"},
        // integers
        {"D2 pads", util::Format("{0}{1:D2}分{2:D2}秒", "1天", 5, 7), "1天05分07秒"},
        {"D2 keeps longer numbers", util::ToString(123, "D2"), "123"},
        {"D2 of a negative", util::ToString(-5, "D2"), "-05"},
        {"64-bit integer", util::ToString(int64_t{9000000000}), "9000000000"},
        {"unsigned", util::ToString(uint32_t{4000000000u}), "4000000000"},
        {"f2 of an integer", util::ToString(5, "f2"), "5.00"},
        {"N0 groups thousands", util::ToString(1234567, "N0"), "1,234,567"},
        {"hexadecimal", util::Format("{0:x}/{0:X4}", 255), "ff/00FF"},
        // default form of 32-bit floats: shortest text that reads back as the same float
        {"0.3f", util::ToString(0.3f), "0.3"},
        {"88.8f", util::ToString(88.8f), "88.8"},
        {"15.f", util::ToString(15.f), "15"},
        {"1.5f", util::ToString(1.5f), "1.5"},
        {"0.1f + 0.2f is 0.3f", util::ToString(tenth + fifth), "0.3"},
        {"negative", util::ToString(-2.25f), "-2.25"},
        {"negative zero", util::ToString(-0.0f), "0"},
        {"float near its precision", util::ToString(123456789.f), "123456790"},
        {"large float switches to exponent", util::ToString(1e9f), "1E+09"},
        {"small float in full", util::ToString(0.0001f), "0.0001"},
        {"tiny float switches to exponent", util::ToString(0.00001f), "1E-05"},
        {"float in a format item", util::Format("{0}元", 0.3f), "0.3元"},
        // doubles keep their own shortest form
        {"0.1 + 0.2 as double", util::ToString(0.1 + 0.2), "0.30000000000000004"},
        {"double of 15 digits", util::ToString(1e14), "100000000000000"},
        {"double beyond 15 digits", util::ToString(1e15), "1E+15"},
        // fixed point
        {"f2 pads", util::ToString(0.3f, "f2"), "0.30"},
        {"F2 upper case", util::ToString(88.8f, "F2"), "88.80"},
        {"f2 tie rounds away from zero", util::ToString(0.125f, "f2"), "0.13"},
        {"f2 negative tie", util::ToString(-0.125f, "f2"), "-0.13"},
        {"f0 tie rounds up", util::ToString(2.5f, "f0"), "3"},
        {"f0 tie carries a digit", util::ToString(-99.5f, "f0"), "-100"},
        {"f0 below half", util::ToString(2.4999f, "f0"), "2"},
        {"f0 of 0.5", util::ToString(0.5, "f0"), "1"},
        {"f2 carries into integer part", util::ToString(9.995, "f2"), "9.99"},  // 9.995 is 9.99499...
        {"f2 carry", util::ToString(9.999f, "f2"), "10.00"},
        {"f2 of a value just below zero", util::ToString(-0.001f, "f2"), "0.00"},
        {"f without digits means two", util::ToString(1.f, "F"), "1.00"},
        {"N2 groups", util::ToString(1234.5, "N2"), "1,234.50"},
        {"f2 in a format item", util::Format("{0}%<size=30>进度</size>", 12.3456f),
         "12.3456%<size=30>进度</size>"},
        {"f2 item", util::Format("{0:f2}%", 12.3456f), "12.35%"},
        {"G with precision", util::ToString(3.14159, "G3"), "3.14"},
        {"not a number", util::ToString(std::numeric_limits<float>::quiet_NaN()), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // The formatting ran while the table was built, so one look at the log afterwards is enough.
    EXPECT_FALSE(WarnedAbout("format")) << "valid items must not warn";
}

TEST(Format, BadItemsStayAsWrittenWithAWarning) {
    eng::log::SetQuiet(true);
    // Lines left by earlier tests could satisfy a check below, so they are dropped first.
    eng::log::ClearCaptured();
    // Arguments count from 0: with two given, index 2 does not exist. That item stays as written
    // while {0} is still replaced.
    EXPECT_EQ(util::Format("{0}与{2}", 1, 2), "1与{2}");
    EXPECT_TRUE(WarnedAbout("names argument 2"));
    EXPECT_EQ(util::Format("{x}{0}", 7), "{x}7");
    EXPECT_TRUE(WarnedAbout("not a format item"));
    EXPECT_EQ(util::Format("{0", 7), "{0");
    EXPECT_TRUE(WarnedAbout("unclosed"));
    // The item is valid and only its number format is unknown, so the argument is printed in its
    // default form. The same happens with D2 on 1.5f, which is not an integer.
    EXPECT_EQ(util::Format("{0:Q}", 7), "7");
    EXPECT_TRUE(WarnedAbout("not a number format"));
    EXPECT_EQ(util::Format("{0:D2}", 1.5f), "1.5");
    EXPECT_TRUE(WarnedAbout("not a number format"));
    EXPECT_EQ(util::Format("no items"), "no items");
}

TEST(Format, ATextFullOfBrokenItemsLogsAFewShortLines) {
    // Each warning used to quote the whole text: 20,000 broken items in a 60 KB text wrote
    // 20,000 lines of 60 KB (over a gigabyte of log for one call).
    eng::log::SetQuiet(true);
    eng::log::ClearCaptured();
    std::string text;
    for (int i = 0; i < 20000; ++i) text += i % 2 ? "{x}" : "{9}";
    text += "{0:Q}红包";
    // The last 11 bytes are {0:Q} with 5 and two Chinese characters with 3 each in UTF-8.
    // Everything before them must come back unchanged.
    EXPECT_EQ(util::Format(text, 7), text.substr(0, text.size() - 11) + "7红包");
    auto log = eng::log::TakeCaptured();
    ASSERT_FALSE(log.empty());
    // The text has 20,001 faults: 20,000 items plus {0:Q}. Three are reported one by one and a
    // final line counts the other 19,998, which makes four lines.
    EXPECT_LE(log.size(), 4u);
    for (auto& e : log) EXPECT_LT(e.text.size(), 400u) << e.text.substr(0, 200);
    EXPECT_NE(log.back().text.find("19998 more faults"), std::string::npos) << log.back().text;

    // Each call counts its own faults: the next one warns again, and so does ToString.
    EXPECT_EQ(util::Format("{x}", 1), "{x}");
    EXPECT_TRUE(WarnedAbout("not a format item"));
    EXPECT_EQ(util::ToString(5, "Q"), "5");
    EXPECT_TRUE(WarnedAbout("not a number format"));
}

TEST(Money, CoinsShowAsYuanByTwoDivisions) {
    // 10,000 coins are one yuan. 12345 / 100 leaves 123 cents, shown as 1.23. For -1888 the whole
    // part is 0, which has no sign of its own, so the minus has to be handled separately.
    const std::vector<Case> cases = {
        {"coins to yuan, cents truncated", util::CoinsToYuanText(12345), "1.23"},
        {"first red envelope", util::CoinsToYuanText(1888), "0.18"},
        {"one yuan", util::CoinsToYuanText(10000), "1.00"},
        {"below a cent", util::CoinsToYuanText(99), "0.00"},
        {"nothing", util::CoinsToYuanText(0), "0.00"},
        {"never rounds up", util::CoinsToYuanText(19999), "1.99"},
        {"negative truncates toward zero", util::CoinsToYuanText(-1888), "-0.18"},
        {"large balance stays exact", util::CoinsToYuanText(123456789012), "12345678.90"},
        {"yuan amount", util::YuanText(0.3f), "0.30"},
        {"yuan amount with cents", util::YuanText(1.5f), "1.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Money, YuanToCoinsTruncatesInFloat) {
    EXPECT_EQ(util::YuanToCoins(0.3f), 3000);
    EXPECT_EQ(util::YuanToCoins(1.5f), 15000);
    EXPECT_EQ(util::YuanToCoins(0.00019f), 1);  // 1.9 coins
    // The amount times 10,000 is cut toward zero, so -1.9 coins become -1, not -2.
    EXPECT_EQ(util::YuanToCoins(-0.00019f), -1);
    EXPECT_EQ(util::YuanToCoins(200.f), 2000000);
    // 1e9 yuan would be 1e13 coins, far above the int32_t maximum of 2,147,483,647, so the result
    // stops there. Casting an out-of-range float to an integer is undefined.
    EXPECT_EQ(util::YuanToCoins(1e9f), std::numeric_limits<int32_t>::max());
}

}  // namespace

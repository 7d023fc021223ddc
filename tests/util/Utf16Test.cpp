// A Java host's texts reach the game as UTF-16: what UTF-8 cannot carry becomes U+FFFD and the
// rest of the text arrives intact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/Utf16.h"

namespace {

TEST(Utf16, TextsGoBothWaysAndWhatCannotBeCarriedBecomesAReplacementMark) {
    const std::string mark = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* what;
        std::u16string java;
        std::string game;
    };
    // The emoji U+1F600 is the pair D83D DE00 in UTF-16 and four bytes in UTF-8. Its trailing a is
    // a separate literal, because \x80 followed by a would be read as one longer escape.
    const std::vector<Case> both = {
        {"Latin", u"Tom", "Tom"},
        {"Chinese", u"微信昵称", "微信昵称"},
        {"emoji outside the 16-bit range", u"😀a",
         "\xF0\x9F\x98\x80"
         "a"},
        {"nothing", u"", ""},
    };
    for (const auto& c : both) {
        EXPECT_EQ(util::Utf16ToUtf8(c.java), c.game) << c.what;
        EXPECT_EQ(util::Utf8ToUtf16(c.game), c.java) << c.what;
    }
    // Checked one way only, since a mark cannot be turned back into the lost half. Each unpaired
    // half yields its own mark.
    const std::vector<Case> toGame = {
        {"a first half alone", std::u16string{0xD83D, u'a'}, mark + "a"},
        {"a second half alone, at the end", std::u16string{u'a', 0xDE00}, "a" + mark},
        {"halves in the wrong order", std::u16string{0xDE00, 0xD83D}, mark + mark},
    };
    for (const auto& c : toGame) EXPECT_EQ(util::Utf16ToUtf8(c.java), c.game) << c.what;
    // A broken sequence gives one mark, not one per byte: the overlong C0 AF and the truncated E4
    // BD each become a single U+FFFD, and the letter beside them survives.
    const std::vector<Case> toJava = {
        {"an overlong slash", u"\uFFFDa",
         "\xC0\xAF"
         "a"},
        {"a surrogate written in UTF-8", u"\uFFFD", "\xED\xA0\x80"},
        {"past U+10FFFF", u"\uFFFD", "\xF4\x90\x80\x80"},
        {"cut short at the end", u"a\uFFFD", "a\xE4\xBD"},
        {"a stray continuation byte", u"\uFFFDb",
         "\x80"
         "b"},
    };
    for (const auto& c : toJava) EXPECT_EQ(util::Utf8ToUtf16(c.game), c.java) << c.what;
}

}  // namespace

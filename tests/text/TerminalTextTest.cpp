/*
 * Checks EscapeForTerminal against a table of exact outputs and then by a sweep over all 65536
 * UTF-16 code units. Control characters, backslashes and the units that stand for undecodable
 * bytes must come out as backslash escapes. The sweep compares everything else with
 * EncodeUtf8Lossless, so both functions must agree on ordinary characters and on the other lone
 * surrogates.
 */
#include "text/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

#include "text/Text.h"

using namespace std::string_literals;

namespace {

TEST(EscapeForTerminal, WritesControlCharactersAndBackslashesVisibly)
{
    struct Case {
        const char* name;
        // A string rather than a pointer, so that the case with U+0000 keeps its full length of
        // three units.
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {"plain name", u"/loc/menu.ini", "/loc/menu.ini"},
        {"line feed", u"a\nb.ini", "a\\nb.ini"},
        {"tab", u"a\tb", "a\\tb"},
        {"carriage return", u"a\rb", "a\\rb"},
        {"escape sequence", u"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
        {"U+0000", u"a\0b"s, "a\\x00b"},
        {"other C0 controls", u"\x01\x07\x08\x0B\x0C\x1F", "\\x01\\x07\\x08\\x0B\\x0C\\x1F"},
        {"DEL", u"\x7F", "\\x7F"},
        {"C1 controls", u"\u0080\u009B\u009F", "\\x80\\x9B\\x9F"},
        {"backslash", u"C:\\dir\\n", "C:\\\\dir\\\\n"},
        {"printable neighbours stay", u" ~\u00A0\u00FF", " ~\xC2\xA0\xC3\xBF"},
        {"non-ASCII and a surrogate pair", u"m\u00FCn\U0001F600", "m\xC3\xBCn\xF0\x9F\x98\x80"},
        // In the case of the control escapes; 0x80-0x9F raw would be controls on some terminals.
        {"undecodable bytes", u"m\xDCFF\xDC9B\x1B.ini", "m\\xFF\\x9B\\x1B.ini"},
        {"a pair whose low half looks like a byte", u"\U00010080", "\xF0\x90\x82\x80"},
        {"empty", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeForTerminal(c.text), c.expected);
    }
}

TEST(EscapeForTerminal, EveryCodeUnitAloneAndBetweenLetters)
{
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        const std::string escaped = EscapeForTerminal(std::u16string(1, c));
        // The last range is the lossless form of the bytes 0x80 to 0xFF: 0xDC9B stands for the
        // byte 0x9B and is written as \x9B.
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xDC80 && c <= 0xDCFF);
        if (control || c == u'\\') {
            ASSERT_EQ(escaped.front(), '\\') << "U+" << std::hex << unit;
            ASSERT_GE(escaped.size(), 2u) << "U+" << std::hex << unit;
        } else {
            ASSERT_EQ(escaped, EncodeUtf8Lossless(std::u16string(1, c))) << "U+" << std::hex << unit;
        }
        // The escaped text never holds a control byte of its own, so it stays one line.
        std::u16string text = u"a";
        text.push_back(c);
        text.push_back(u'b');
        const std::string between = EscapeForTerminal(text);
        // Where char is signed, a byte such as 0xC3 is negative and would count as below 0x20
        // without the cast.
        for (const char byte : between)
            ASSERT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) << "U+" << std::hex << unit;
    }
}

} // namespace

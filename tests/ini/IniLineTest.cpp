/*
 * Runs the key rule of an INI line over a table of lines, through both the call that copies the
 * key out and the one that gives a view of it. The text before the first equals sign loses its
 * last unit, whatever that is, and then its quotes. The two calls must agree on whether a line has
 * a key at all.
 */
#include "ini/IniLine.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::string_literals;

TEST(IniLineTest, KeyOfLineFollowsTheKeyRule)
{
    struct Case {
        const char* name;
        std::u16string line;
        std::optional<std::u16string> key; // nullopt: the line has no key
    };
    // With Files=x the text before the sign is Files, and dropping its last unit leaves File; an
    // unquoted key so loses a letter.
    const Case cases[] = {
        {"quoted key", u"\"File\"=\"Datei\"\r\n", u"File"},
        {"unit before the equals sign dropped", u"Files=x", u"File"},
        {"blank before the equals sign dropped, the quote stays and goes", u"\"File\" =x", u"File"},
        {"blanks inside kept", u" \"Fi le\"=x", u" Fi le"},
        {"cut at the first equals sign", u"FileX=Y=Z\n", u"File"},
        {"inner quotes removed", u"\"Fi\"le\"=\"x\"", u"File"},
        {"no opening quote", u"File\"=x", u"File"},
        {"only quotes", u"\"\"\"=x", u""},
        {"equals sign first", u"=File", u""},
        {"one unit before the equals sign", u"F=x", u""},
        {"U+0000 is an ordinary unit", u"\"F\0le\"=x"s, u"F\0le"s},
        {"a unit whose low byte is '=' is not the sign", u"\"F\u013Dle\"=x", u"F\u013Dle"},
        {"a unit whose low byte is '\"' is not a quote", u"\"F\u0122le\"=x", u"F\u0122le"},
        {"no equals sign", u"[Menu]\r\n", std::nullopt},
        {"empty line", u"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key starts with a marker text, so a line without an equals sign shows that the
        // caller's string is left untouched.
        std::u16string key = u"old";
        const bool found = ini_line::KeyOfLine(c.line, key);
        EXPECT_EQ(found, c.key.has_value());
        if (c.key) {
            EXPECT_EQ(key, *c.key);
            // The view FindKey gives is the key once its quotes are gone.
            const ini_line::KeySpan span = ini_line::FindKey(c.line);
            EXPECT_TRUE(span.hasEquals);
            EXPECT_EQ(span.hasInnerQuotes, span.text.find(u'"') != std::u16string_view::npos);
        } else {
            EXPECT_EQ(key, u"old");
            EXPECT_FALSE(ini_line::FindKey(c.line).hasEquals);
        }
    }
}

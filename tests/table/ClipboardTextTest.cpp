/*
 * Pins the text form that cells take on the clipboard, tabs between cells and line ends between
 * rows, in both directions. Single cells are appended to a string, texts are parsed into rows of
 * cells, and a box of a DictionaryTable is formatted and parsed back to the same cells.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table/ClipboardText.h"
#include "table/DictionaryTable.h"
#include "text/Text.h"

using Cells = std::vector<std::vector<std::u16string>>;

TEST(ClipboardText, CellsWithSeparatorsOrQuotesAreQuoted)
{
    struct Case {
        std::u16string cell, out;
    };
    const Case cases[] = {
        {u"plain", u"plain"},   {u"", u""},
        {u"a\tb", u"\"a\tb\""}, {u"two\nlines", u"\"two\nlines\""},
        {u"cr\r", u"\"cr\r\""}, {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
        {u"\"", u"\"\"\"\""},   {u"comma, semicolon; \\ stay", u"comma, semicolon; \\ stay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.cell));
        // Starting from "x" shows that the cell is appended and that what the string held stays;
        // an empty cell leaves just "x".
        std::u16string out = u"x";
        AppendClipboardCell(out, c.cell);
        EXPECT_EQ(out, u"x" + c.out);
    }
}

TEST(ClipboardText, ParseSplitsRowsAndCells)
{
    struct Case {
        const char* name;
        std::u16string text;
        Cells cells;
    };
    // A line end closes a row, so "a\n" is one row, but a tab separates cells, so "a\t" is two.
    const Case cases[] = {
        {"empty", u"", {}},
        {"one cell", u"a", {{u"a"}}},
        {"tabs and LF", u"a\tb\nc\td", {{u"a", u"b"}, {u"c", u"d"}}},
        {"CR LF", u"a\tb\r\nc\td\r\n", {{u"a", u"b"}, {u"c", u"d"}}},
        {"final line end adds no row", u"a\n", {{u"a"}}},
        {"final tab is an empty cell", u"a\t", {{u"a", u""}}},
        {"empty cells between tabs", u"\t\tc", {{u"", u"", u"c"}}},
        {"line end alone", u"\n", {{u""}}},
        {"lone CR ends a row", u"a\rb", {{u"a"}, {u"b"}}},
        {"quoted separators", u"\"a\tb\"\t\"x\ny\"", {{u"a\tb", u"x\ny"}}},
        {"doubled quotes", u"\"say \"\"hi\"\"\"", {{u"say \"hi\""}}},
        {"text after the closing quote", u"\"ab\"cd\te", {{u"abcd", u"e"}}},
        {"unclosed quote runs to the end", u"\"ab\tc", {{u"ab\tc"}}},
        {"quote inside a cell is kept", u"a\"b", {{u"a\"b"}}},
        {"rows of different widths", u"a\nb\tc\td", {{u"a"}, {u"b", u"c", u"d"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseClipboardText(c.text), c.cells);
    }
}

TEST(ClipboardText, FormatOfABoxReadsBackCellForCell)
{
    DictionaryTable table;
    table.AssignRows({
        {u"plain", u"tab\there", u"1", u""},
        {u"two\r\nlines", u"\"quoted\"", u"", u"\xD800 lone"},
        {u"not copied", u"", u"", u""},
    });
    // The box is given as first row, first column, last row, last column, both ends included, so
    // the third row stays out.
    const std::u16string text = FormatClipboardText(table, 0, 0, 1, 3);
    EXPECT_EQ(text, u"plain\t\"tab\there\"\t1\t\n\"two\r\nlines\"\t\"\"\"quoted\"\"\"\t\t\xD800 lone");
    EXPECT_EQ(ParseClipboardText(text),
              (Cells{{u"plain", u"tab\there", u"1", u""}, {u"two\r\nlines", u"\"quoted\"", u"", u"\xD800 lone"}}));
    // The empty cell of row 2 leaves only the line feed before it, so parsing this text would give
    // one row.
    EXPECT_EQ(FormatClipboardText(table, 1, 1, 2, 1), u"\"\"\"quoted\"\"\"\n");
}

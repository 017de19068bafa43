/*
 * Reads small files through Utf16LineBlocks and checks that the blocks, joined in order, give back
 * the file. Each case writes its bytes to a temporary folder, opens them as an InputFile and calls
 * Next until it returns false. Only then are the odd last byte and the byte count checked.
 */
#include "text/Utf16LineBlocks.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFiles.h"
#include "text/InputFile.h"

using namespace std::string_literals;

TEST(Utf16LineBlocks, GivesWholeLinesInBlocksAndTheOddByte)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t blockUnits;
        bool oddByte;
    };
    // At 1002 units this line far exceeds the block size of 8, yet it must arrive in one block.
    const std::u16string longLine = std::u16string(1000, u'x') + u"\r\n";
    // U+0A00 is stored as 00 0A, so a search for the byte 0A would end a line there; only the
    // whole unit 000A may.
    const Case cases[] = {
        {"empty file", "", 8, false},
        {"one line without a line feed", Utf16Le(u"abc"), 8, false},
        {"lines shorter than a block", Utf16Le(u"a\nbb\nccc\ndddd\n"), 8, false},
        {"a line longer than many blocks", Utf16Le(u"a\n" + longLine + u"b"), 8, false},
        {"blocks of one unit", Utf16Le(u"ab\n\ncd\nef"), 1, false},
        {"an odd last byte", Utf16Le(u"a\nb\n") + "z", 4, true},
        {"only an odd byte", "z", 4, true},
        {"a line feed's high byte elsewhere", Utf16Le(u"\u0A0A\u0A00x\n\u000Ay"), 2, false},
        {"U+0000 is an ordinary unit", Utf16Le(u"a\0b\n\0\n"s), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / "lines", c.bytes);
        InputFile file(U16(folder / "lines"));
        Utf16LineBlocks blocks(file, c.blockUnits);
        Utf16LineBlock block;
        std::u16string whole;
        std::size_t count = 0;
        while (blocks.Next(block)) {
            const std::u16string_view lines = block.Lines();
            ASSERT_FALSE(lines.empty());
            whole += lines;
            // Every block but the last ends a line.
            if (lines.back() != u'\n') {
                // A block without a final line feed must be the last, so the units joined so far
                // make up the file, less an odd byte.
                EXPECT_EQ(whole.size() * 2, c.bytes.size() - (c.oddByte ? 1 : 0));
            }
            // Stops the test if Next never returns false.
            ASSERT_LT(++count, 10000u);
        }
        // The last call to Next must leave the reused block empty, not holding the previous lines.
        EXPECT_TRUE(block.Lines().empty());
        EXPECT_EQ(Utf16Le(whole) + (c.oddByte ? c.bytes.substr(c.bytes.size() - 1) : ""), c.bytes);
        EXPECT_EQ(blocks.HasOddTrailingByte(), c.oddByte);
        if (c.oddByte) {
            EXPECT_EQ(blocks.OddTrailingByte(), 'z');
        }
        EXPECT_EQ(blocks.BytesRead(), c.bytes.size());
    }
}

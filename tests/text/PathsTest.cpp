/*
 * Checks the path functions on tables of inputs, mostly as plain work on UTF-16 strings. One cut
 * takes four code units whatever they are, another knows the dictionary extensions and falls back
 * to the four units, and a third refuses a cut that would leave the file's folder. The base name
 * is taken after the cut, so a cut that is too long shows up there as the name of a folder. Just
 * the last test needs real files.
 */
#include <gtest/gtest.h>

#include "text/FileError.h"
#include "text/Paths.h"
#include "text/Text.h"

#include <unistd.h>

#include "tests/support/TestFiles.h"

TEST(Paths, CutExtension)
{
    // The length is fixed, with no search for a dot: "german.html" has 11 units and keeps 7, which
    // leaves the dot. Up to four units give an empty result, not an error.
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"menu.ini", u"menu"},
        {u"C:\\loc\\menu.ini", u"C:\\loc\\menu"},
        {u"german.html", u"german."},
        {u"de.po", u"d"},
        {u"abcd", u""},
        {u"ab", u""},
        {u"", u""},
        {u"x\U0001F600.csv", u"x\U0001F600"},
        {u"xy.\U0001F600", u"x"}, // code units, not characters: the pair counts as two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_EQ(CutExtension(c.in), c.out);
    }
}

TEST(Paths, CutDictionaryExtension)
{
    // A known extension goes with its dot whatever its length or case, so xliff takes six units.
    // Otherwise four units go, even across a slash: "dir/.po" has 7 units and becomes "dir".
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"german.po", u"german"},
        {u"/d/german.PO", u"/d/german"},
        {u"german.xlf", u"german"},
        {u"german.xliff", u"german"},
        {u"german.Xliff", u"german"},
        {u"german.tmx", u"german"},
        {u"german.tbx", u"german"},
        {u"german.csv", u"german"},
        {u"german.txt", u"german"},
        {u"german.mo", u"germa"},     // not a dictionary format: the 4 units
        {u"germanpo", u"germ"},       // no dot: the 4 units
        {u"dir/.po", u"dir"},         // a name that is all extension: the 4 units
        {u"de.po.csv", u"de.po"},     // only the last extension counts
        {u"x.po/german", u"x.po/ge"}, // a folder's extension is none of the name's
        {u"x.po", u"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_EQ(CutDictionaryExtension(c.in), c.out);
    }
}

TEST(Paths, CutExtensionInFolderRefusesACutIntoTheFolder)
{
    // What counts is whether the last slash survives. "/p/q/abcd" has 9 units and keeps 5, slash
    // included; "/p/q/abc" keeps 4 and would lose it. Without a slash there is no folder to
    // protect, so short names just become empty.
    struct Case {
        std::u16string in;
        bool refused;
        std::u16string out;
    } cases[] = {
        {u"/p/q/menu.ini", false, u"/p/q/menu"},
        {u"/p/q/abcd", false, u"/p/q/"}, // the name is all cut: a hidden stem, still in q
        {u"/p/q/abc", true, u""},        // would give "/p/q", a name in p
        {u"/p/q/ab", true, u""},
        {u"q/a", true, u""},
        {u"/ab", true, u""},
        {u"dir/", true, u""},
        {u"ab", false, u""}, // no folder to reach into
        {u"", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        if (!c.refused) {
            EXPECT_EQ(CutExtensionInFolder(c.in), c.out);
            continue;
        }
        // A plain try block instead of EXPECT_THROW, since the path and the reason inside the
        // exception are checked too. The path must be the uncut input, so that the user sees the
        // name they gave.
        try {
            CutExtensionInFolder(c.in);
            ADD_FAILURE() << "not refused";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Path(), c.in);
            EXPECT_EQ(e.Reason(), kNameTooShortToCut);
        }
    }
}

TEST(Paths, BaseNameAfterTheLastSlash)
{
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"/home/ann/dict/german", u"german"},
        {u"german", u"german"},
        {u"dict/", u""},
        {u"/", u""},
        {u"D:\\dict\\german", u"D:\\dict\\german"}, // '\' separates nothing on POSIX
        {u"a\\b/c\\d", u"c\\d"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_EQ(BaseName(c.in), c.out);
    }
    // The translator's order: 4 cut, then the base name.
    EXPECT_EQ(BaseName(CutExtension(u"/data/dict/german.csv")), u"german");
    // The four units here are "v2/x", so the cut leaves "/data/dict." and the base name comes from
    // the folder. In the other order x alone would be cut to nothing.
    EXPECT_EQ(BaseName(CutExtension(u"/data/dict.v2/x")), u"dict.");
}

TEST(Paths, CleanUpPath)
{
    // Quotes become spaces before the ends are trimmed: the one in the middle stays as a space,
    // and a pair with nothing inside vanishes. Trimming includes the no-break space U+00A0 and the
    // ideographic space U+3000.
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"\"menu.ini\"", u"menu.ini"},
        {u"  \t/tmp/a b.ini \r\n", u"/tmp/a b.ini"},
        {u"a\"b", u"a b"},
        {u"\"\"", u""},
        {u"\u3000x\u00A0", u"x"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_EQ(CleanUpPath(c.in), c.out);
    }
}

TEST(Paths, NativePathIsLossless)
{
    // The lone surrogate DCE9 stands for the raw byte E9, which is not valid UTF-8 here, and goes
    // back to that byte. The é is a normal character and becomes C3 A9.
    EXPECT_EQ(NativePath(u"/tmp/caf\u00E9 \xDCE9.ini"), "/tmp/caf\xC3\xA9 \xE9.ini");
}

TEST(FileError, WhatIsPathColonReason)
{
    const FileError error(u"/tmp/caf\u00E9\xDCFF.csv", "No such file or directory");
    // what() holds the path as native bytes, with DCFF back as FF, while Path() returns the UTF-16
    // form unchanged.
    EXPECT_STREQ(error.what(), "/tmp/caf\xC3\xA9\xFF.csv: No such file or directory");
    EXPECT_EQ(error.Path(), u"/tmp/caf\u00E9\xDCFF.csv");
    EXPECT_EQ(error.Reason(), "No such file or directory");
    EXPECT_STREQ(FileError::FromErrno(u"x", EACCES).what(), "x: Permission denied");
    EXPECT_STREQ(FileError::FromErrno(u"x", EFBIG).what(), "x: File too large");
}

TEST(DefaultExtension, OnlyANameWithoutAnyExtensionGetsOne)
{
    struct Case {
        std::u16string path, expected;
    };
    // A dot in a folder's name does not count, but the leading dot of ".hidden" does, so that name
    // stays. A path that ends in a slash has no name to extend.
    const Case cases[] = {
        {u"/d/words", u"/d/words.csv"},     {u"/d/words.csv", u"/d/words.csv"}, {u"/d/words.txt", u"/d/words.txt"},
        {u"/d.x/words", u"/d.x/words.csv"}, {u"/d/.hidden", u"/d/.hidden"},     {u"/d/", u"/d/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.path));
        EXPECT_EQ(WithDefaultExtension(c.path, u"csv"), c.expected);
    }
}

TEST(Paths, IsSameFileFollowsLinksAndNeedsAFile)
{
    TempFolder folder;
    WriteBytes(folder / "d.csv", "x");
    WriteBytes(folder / "e.csv", "x");
    ASSERT_EQ(symlink((folder / "d.csv").c_str(), (folder / "link.csv").c_str()), 0);
    // Identity comes from the file, not from the spelling or the content. The last row has two
    // equal paths but no file behind them, and that gives false.
    struct Case {
        std::string first, second;
        bool same;
    } cases[] = {
        {folder / "d.csv", folder / "d.csv", true},
        {folder / "d.csv", folder.Path() + "/./d.csv", true},
        {folder / "link.csv", folder / "d.csv", true},
        {folder / "d.csv", folder / "e.csv", false}, // same bytes, another file
        {folder / "gone.csv", folder / "gone.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " " + c.second);
        EXPECT_EQ(IsSameFile(U16(c.first), U16(c.second)), c.same);
    }
}

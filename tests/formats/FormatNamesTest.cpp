/*
 * Table-driven checks of the helpers that pick a dictionary format from a file name, accept or
 * refuse a language tag, and turn a locale-like name into such a tag.
 */
#include <gtest/gtest.h>

#include "formats/FormatNames.h"
#include "text/Text.h"

namespace {

TEST(FormatNames, FromTheFileName)
{
    // The whole extension counts, in either case: .PO is Po, but .pot is nothing. std::nullopt
    // means that no format was recognised.
    struct Case {
        std::u16string name;
        std::optional<DictionaryFormat> format;
    } cases[] = {
        {u"german.csv", DictionaryFormat::Csv},
        {u"/d/german.PO", DictionaryFormat::Po},
        {u"german.xlf", DictionaryFormat::Xliff},
        {u"german.xliff", DictionaryFormat::Xliff},
        {u"german.tmx", DictionaryFormat::Tmx},
        {u"german.Tbx", DictionaryFormat::Tbx},
        {u"german.txt", std::nullopt},
        {u"german.pot", std::nullopt},
        {u"german", std::nullopt},
        {u".po", std::nullopt},         // a hidden file without an extension
        {u"x.po/german", std::nullopt}, // the folder's extension is not the file's
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.name));
        EXPECT_EQ(FormatOfFileName(c.name), c.format);
    }
}

TEST(FormatNames, LanguageTags)
{
    // The first part passes with two or three letters and fails with one or four. Later parts may
    // hold digits, as in es-419, but an empty part or one of nine letters fails, and so does a
    // letter beyond ASCII.
    struct Case {
        std::u16string tag;
        bool valid;
    } cases[] = {
        {u"de", true},     {u"fr-CA", true},  {u"zh-Hant-TW", true}, {u"de-CH-1996", true}, {u"gsw", true},
        {u"es-419", true}, {u"", false},      {u"d", false},         {u"Latn", false},      {u"de_DE", false},
        {u"de-", false},   {u"-de", false},   {u"de--CH", false},    {u"d3", false},        {u"de-abcdefghi", false},
        {u"de CH", false}, {u"de\"x", false}, {u"de<", false},       {u"\u00E9n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.tag));
        EXPECT_EQ(IsLanguageTag(c.tag), c.valid);
    }
}

TEST(FormatNames, LanguageTagOfAFilesLanguage)
{
    // The underscore becomes a hyphen and what follows a dot or @ is dropped: sr_RS@latin gives
    // sr-RS. Outer spaces go too. A name that still makes no valid tag, such as German, gives an
    // empty string.
    struct Case {
        std::u16string name, tag;
    } cases[] = {
        {u"de", u"de"},
        {u"pt_BR", u"pt-BR"},
        {u"sr_RS@latin", u"sr-RS"},
        {u"de_DE.UTF-8", u"de-DE"},
        {u" fr-CA ", u"fr-CA"},
        {u"German", u""},
        {u"", u""},
        {u"x y", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.name));
        EXPECT_EQ(LanguageTagOf(c.name), c.tag);
    }
}

} // namespace

// We read what the translation world's tools write: the converters of Translate Toolkit and
// gettext's own msgcat and msginit, run on a small catalogue, give files that load with the
// pairs they hold.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formats/FormatReader.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "text/InputFile.h"
#include "text/Text.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the tools get to convert: menu texts with TAB, '&', quotes and XML specials.
const Pairs kPairs = {
    {"&File", "&Datei"},
    {"&Open...\\tCtrl+O", "Ö&ffnen...\\tStrg+O"},
    {"Say \"hi\" & <go>", "Sag \"hallo\" & <los>"},
    {"Recent Projects", "Kürzliche Projekte"},
};

std::string CsvField(std::string_view text)
{
    std::string field = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "\\t") {
            field += '\t'; // the converters' CSV holds the character itself
            ++i;
        } else if (text[i] == '"') {
            field += "\"\"";
        } else {
            field += text[i];
        }
    }
    return field + "\"";
}

Pairs PairsIn(const std::string& path, DictionaryFormat expected)
{
    InputFile file(U16(path));
    EXPECT_EQ(DetectDictionaryFormat(file), expected) << path;
    Pairs pairs;
    ReadFormatRows(file, expected, {}, [&](const FormatRow& row) {
        pairs.emplace_back(EncodeUtf8Lossless(row.english), EncodeUtf8Lossless(row.translated));
    });
    return pairs;
}

void RunTool(const std::vector<std::string>& argv)
{
    const ProcessResult result = RunProgram(argv);
    ASSERT_EQ(result.status, 0) << argv[0] << ": " << result.err;
}

} // namespace

TEST(PeerFiles, LoadWithThePairsTheyHold)
{
    TempFolder dir;
    std::string csv = "\"location\",\"source\",\"target\"\n";
    for (const auto& [english, translated] : kPairs)
        csv += "\"\"," + CsvField(english) + "," + CsvField(translated) + "\n";
    WriteBytes(dir / "pairs.csv", csv);

    ASSERT_NO_FATAL_FAILURE(RunTool({"/usr/bin/csv2po", dir / "pairs.csv", dir / "csv2po.po"}));
    ASSERT_NO_FATAL_FAILURE(
        RunTool({"/usr/bin/msgcat", "--to-code=ISO-8859-1", "-o", dir / "msgcat.po", dir / "csv2po.po"}));
    ASSERT_NO_FATAL_FAILURE(RunTool({"/usr/bin/po2xliff", dir / "csv2po.po", dir / "po2xliff.xlf"}));
    ASSERT_NO_FATAL_FAILURE(RunTool({"/usr/bin/po2tmx", "-l", "de", dir / "csv2po.po", dir / "po2tmx.tmx"}));
    ASSERT_NO_FATAL_FAILURE(RunTool({"/usr/bin/csv2tbx", dir / "pairs.csv", dir / "csv2tbx.tbx"}));
    struct Case {
        const char* file;
        DictionaryFormat format;
    } cases[] = {
        {"csv2po.po", DictionaryFormat::Po},       {"msgcat.po", DictionaryFormat::Po},
        {"po2xliff.xlf", DictionaryFormat::Xliff}, {"po2tmx.tmx", DictionaryFormat::Tmx},
        {"csv2tbx.tbx", DictionaryFormat::Tbx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(PairsIn(dir / c.file, c.format), kPairs);
    }

    // msginit makes a catalogue for a language from a template: every entry still to translate.
    std::string pot = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    Pairs untranslated;
    for (const auto& [english, translated] : kPairs) {
        std::string escaped;
        for (const char c : english)
            escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
        pot += "\nmsgid \"" + escaped + "\"\nmsgstr \"\"\n";
        untranslated.emplace_back(english, "");
    }
    WriteBytes(dir / "template.pot", pot);
    ASSERT_NO_FATAL_FAILURE(RunTool({"/usr/bin/msginit", "--no-translator", "-l", "de_DE.UTF-8", "-i",
                                     dir / "template.pot", "-o", dir / "msginit.po"}));
    EXPECT_EQ(PairsIn(dir / "msginit.po", DictionaryFormat::Po), untranslated);
}

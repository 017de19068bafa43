#include "app/BatchMode.h"

#include "checks/FileChecks.h"
#include "dictionary/TranslationDictionary.h"
#include "formats/FormatNames.h"
#include "ini/IniTranslator.h"
#include "ini/IniWordExtractor.h"
#include "report/MissingKeys.h"
#include "report/ReportTable.h"
#include "report/SuggestionTable.h"
#include "text/AtomicOutputFile.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/TerminalText.h"
#include "text/Text.h"
#include "text/WorkerThreads.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#ifndef GLOSSMITH_VERSION
#error "GLOSSMITH_VERSION comes from the build (project VERSION)"
#endif

namespace {

/// One diagnostic line: "glossmith: <path>: <reason>"; control characters in the path are
/// escaped, so a name cannot split the line or reach the terminal as a command.
void ReportFailure(std::ostream& err, const std::u16string& path, const std::string& reason)
{
    err << "glossmith: " << EscapeForTerminal(path) << ": " << reason << '\n' << std::flush;
}

/// Runs one file operation and turns whatever it throws into one stderr line and status 1.
/// subjectPath names the input when the failure carries no path of its own.
template <typename Operation>
int RunFileOperation(std::ostream& err, const std::u16string& subjectPath, Operation operation)
{
    try {
        operation();
        return 0;
    } catch (...) {
        const FileError failure = DescribeCurrentException(subjectPath);
        ReportFailure(err, failure.Path(), failure.Reason());
    }
    return 1;
}

/// Status 1 and the line "glossmith: standard output: same file as an input" when stdout is
/// one of the inputs (`>> menu.ini`), 0 otherwise: checked before the first byte is printed.
int RefuseStandardOutputAmong(std::ostream& err, std::initializer_list<std::u16string> inputs)
{
    return RunFileOperation(err, u"standard output", [&] { RefuseStandardOutputAmongInputs(inputs); });
}

/// The dictionary's warning does not wait for anyone: one line on stderr, and the run goes on.
WarningCallback WarnOn(std::ostream& err)
{
    return [&err](const std::u16string& message) {
        err << "glossmith: " << EscapeForTerminal(message) << '\n' << std::flush;
    };
}

/// One "glossmith: warning: <text>" line; text is as the terminal gets it (escaped).
void ReportWarning(std::ostream& err, std::string_view text)
{
    err << "glossmith: warning: " << text << '\n' << std::flush;
}

/// What the inputs held that hints at a mistaken name or order of the arguments, one
/// "glossmith: warning: <path>: ..." line each; the run goes on as asked.
class InputWarnings final : public InputWatcher {
public:
    explicit InputWarnings(std::ostream& err) : m_err(err) {}

    void OnDictionaryLoaded(const std::u16string& path, std::size_t rows, bool heldText) override
    {
        if (rows == 0 && heldText)
            Warn(path, "no row read (is it a dictionary file?)");
    }
    void OnIniRead(const std::u16string& path, std::uint64_t entryLines) override
    {
        if (entryLines == 0)
            Warn(path, "no entry line (is it an INI file?)");
    }
    void Warn(const std::u16string& subject, const char* what)
    {
        ReportWarning(m_err, EscapeForTerminal(subject) + ": " + what);
    }

private:
    std::ostream& m_err;
};

/// A usage error says what was wrong, as GNU tools do, instead of the whole usage.
int ReportUsageError(std::ostream& err, const std::string& reason)
{
    err << "glossmith: " << reason << "\nTry 'glossmith --help'.\n" << std::flush;
    return 2;
}

/// --help and --version go to stdout; a stdout that cannot take them is a failure too.
int Print(std::ostream& out, std::ostream& err, const char* text)
{
    out << text << std::flush;
    if (!out) {
        err << "glossmith: standard output: write error\n" << std::flush;
        return 1;
    }
    return 0;
}

/// --check: every finding on stdout; 0 without findings, 3 with findings. The dictionary's
/// findings come once it is loaded, an INI's as it is read (a failed read ends them there).
int RunCheck(const CommandLine& commandLine, std::ostream& out, std::ostream& err, const WarningCallback& warn,
             InputWatcher& watcher)
{
    const bool withIni = !commandLine.iniPath.empty();
    const std::string shownPath =
        EscapeForTerminal(CleanUpPath(withIni ? commandLine.iniPath : commandLine.dictionaryPath));
    if (const int refused =
            RefuseStandardOutputAmong(err, {CleanUpPath(commandLine.dictionaryPath), CleanUpPath(commandLine.iniPath)}))
        return refused;
    std::string line;
    bool any = false;
    const FindingCallback report = [&](std::size_t number, Finding finding, std::u16string_view message) {
        line.clear();
        AppendFindingLine(line, shownPath, number, finding, message);
        out << line;
        any = true;
    };
    const int status = RunFileOperation(err, CleanUpPath(commandLine.dictionaryPath), [&] {
        if (withIni) {
            CheckIniFile(commandLine.dictionaryPath, commandLine.iniPath, warn, report, &watcher);
            return;
        }
        any = WriteDictionaryFindings(
                  commandLine.dictionaryPath, warn, shownPath, [&out](std::string_view lines) { out << lines; },
                  &watcher) > 0;
    });
    if (status != 0)
        return status;
    out << std::flush;
    if (!out) {
        err << "glossmith: standard output: write error\n" << std::flush;
        return 1;
    }
    return any ? 3 : 0;
}

/// --convert: the output's format from its name, its language the one given or the input's
/// own. A name of no format, a language that is no tag and a format left without a language
/// are usage errors (2); a failed read or write is 1.
int RunConvert(const CommandLine& commandLine, std::ostream& err, const WarningCallback& warn, InputWatcher& watcher)
{
    const std::u16string input = CleanUpPath(commandLine.dictionaryPath);
    const std::u16string output = CleanUpPath(commandLine.outputPath);
    const std::optional<DictionaryFormat> format = FormatOfFileName(output);
    if (!format) {
        ReportFailure(err, output, "not the name of a dictionary format (.csv, .po, .xlf, .xliff, .tmx, .tbx)");
        return 2;
    }
    if (!commandLine.language.empty() && !IsLanguageTag(commandLine.language)) {
        std::string reason = EscapeForTerminal(commandLine.language);
        reason.append(": not a language tag such as de or fr-CA");
        ReportFailure(err, output, reason);
        return 2;
    }
    bool withoutLanguage = false;
    const int status = RunFileOperation(err, input, [&] {
        InputFile file(input);
        RefuseIfSameFile(output, {file.Identity()});
        const TranslationDictionary dictionary(file, warn);
        TellDictionaryLoaded(&watcher, input, dictionary);
        const std::u16string language =
            commandLine.language.empty() ? LanguageTagOf(dictionary.Language()) : commandLine.language;
        if (NeedsLanguage(*format) && language.empty()) {
            withoutLanguage = true;
            return;
        }
        dictionary.SaveFile(output, *format, language);
    });
    if (withoutLanguage) {
        ReportFailure(err, output,
                      std::string(FormatName(*format)) +
                          " needs the language of the translations, and the input names none: give LANGUAGE");
        return 2;
    }
    return status;
}

} // namespace

void WarnOfEnvironment(std::ostream& err)
{
    const std::u16string threads = ThreadCountWarning();
    if (!threads.empty())
        ReportWarning(err, EscapeForTerminal(threads));
}

const char* UsageText()
{
    return "usage: glossmith                             open the dictionary window\n"
           "       glossmith INI DICTIONARY [IGNORED]    translate INI into INI_DICTIONARY.ini\n"
           "       glossmith --report INI DICTIONARY     translate, and print what each entry got\n"
           "       glossmith --missing INI DICTIONARY    write the keys still untranslated to\n"
           "                                             INI_DICTIONARY_missing.csv\n"
           "       glossmith --suggest INI DICTIONARY [MINIMUM]\n"
           "                                             print the closest rows for each key still\n"
           "                                             untranslated (score MINIMUM-100, default 75)\n"
           "       glossmith --harvest INI               write the keys of INI to INI.txt\n"
           "       glossmith --check DICTIONARY [INI] [IGNORED]\n"
           "                                             check the translations, write nothing\n"
           "       glossmith --convert INPUT OUTPUT [LANGUAGE]\n"
           "                                             write the dictionary INPUT as OUTPUT, in the\n"
           "                                             format of its name: .csv, .po, .xlf or .xliff\n"
           "                                             (XLIFF 1.2), .tmx, .tbx; LANGUAGE (e.g. de,\n"
           "                                             fr-CA) is the translations' language, by\n"
           "                                             default the one INPUT names\n"
           "       glossmith --help | -h                 print this text\n"
           "       glossmith --version                   print the version\n"
           "The translated file is INI less its last 4 characters, \"_\", the base name of\n"
           "DICTIONARY less its last 4 characters (less .po, .xlf, .xliff, .tmx or .tbx when it\n"
           "ends in one) and \".ini\"; the word list is INI less 4 characters and \".txt\".\n"
           "\"-\" stands for an empty argument.\n"
           "Exit status: 0 written, 1 not written (the reason is on stderr), 2 usage error;\n"
           "--check: 0 no findings, 3 findings (one line each on stdout), 1 and 2 as above.\n"
           "A file name on stderr shows a control character as \\n, \\t, \\r or \\xHH, a byte\n"
           "that is not UTF-8 as \\xHH and a backslash as \\\\, so each message is one line.\n";
}

int RunBatch(const CommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    InputWarnings watcher(err);
    for (const std::u16string& ignored : commandLine.ignoredOptions)
        watcher.Warn(ignored, "argument ignored (an option counts only as the first argument)");
    switch (commandLine.mode) {
    case CommandLine::Mode::Help:
        return Print(out, err, UsageText());
    case CommandLine::Mode::Version:
        return Print(out, err, "glossmith " GLOSSMITH_VERSION "\n");
    case CommandLine::Mode::Check:
        return RunCheck(commandLine, out, err, WarnOn(err), watcher);
    case CommandLine::Mode::Translate:
        return RunFileOperation(err, CleanUpPath(commandLine.iniPath), [&] {
            TranslateIniFile(commandLine.iniPath, commandLine.dictionaryPath, WarnOn(err), nullptr, &watcher);
        });
    case CommandLine::Mode::Report: {
        // The table goes to stdout as the translation goes; the summary only after success.
        const std::u16string ini = CleanUpPath(commandLine.iniPath);
        if (const int refused = RefuseStandardOutputAmong(err, {ini, CleanUpPath(commandLine.dictionaryPath)}))
            return refused;
        ReportTableWriter table(out);
        const int status = RunFileOperation(err, ini, [&] {
            try {
                TranslateIniFile(commandLine.iniPath, commandLine.dictionaryPath, WarnOn(err), &table, &watcher);
            } catch (...) {
                table.FlushAfterFailure();
                throw;
            }
        });
        if (status == 0)
            err << "glossmith: " << EscapeForTerminal(ini) << ": " << FormatBatchSummary(table.Counts()) << '\n'
                << std::flush;
        return status;
    }
    case CommandLine::Mode::Missing:
        return RunFileOperation(err, CleanUpPath(commandLine.iniPath), [&] {
            WriteMissingKeys(commandLine.iniPath, commandLine.dictionaryPath, WarnOn(err), &watcher);
        });
    case CommandLine::Mode::Convert:
        return RunConvert(commandLine, err, WarnOn(err), watcher);
    case CommandLine::Mode::Suggest: {
        const std::u16string ini = CleanUpPath(commandLine.iniPath);
        if (const int refused = RefuseStandardOutputAmong(err, {ini, CleanUpPath(commandLine.dictionaryPath)}))
            return refused;
        SuggestionCounts counts;
        const int status = RunFileOperation(err, ini, [&] {
            counts = WriteSuggestionTable(commandLine.iniPath, commandLine.dictionaryPath, commandLine.minimum, out,
                                          WarnOn(err), &watcher);
        });
        if (status == 0)
            err << "glossmith: " << EscapeForTerminal(ini) << ": " << FormatSuggestionSummary(counts) << '\n'
                << std::flush;
        return status;
    }
    case CommandLine::Mode::Harvest:
        return RunFileOperation(err, commandLine.iniPath, [&] { WriteIniWordList(commandLine.iniPath, &watcher); });
    case CommandLine::Mode::UsageError:
        return ReportUsageError(err, commandLine.usageError);
    case CommandLine::Mode::Interactive:
        break;
    }
    return ReportUsageError(err, "this build has no window: missing INI and DICTIONARY");
}

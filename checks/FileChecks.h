#pragma once
// The checks of a dictionary file, or of a QUORL INI file with the dictionary that translates
// it. Nothing is written: the findings go to a callback, in file order.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "checks/TranslationChecks.h"
#include "dictionary/TranslationDictionary.h"
#include "ini/InputWatcher.h"

/// One finding: the 1-based line of the checked file, its kind and the message.
using FindingCallback = std::function<void(std::size_t line, Finding finding, std::u16string_view message)>;

/// Checks every row of the dictionary file that has a Translated Text (the English Text as
/// the source); line is the row's line in the file. The path is cleaned up first (quotes to
/// blanks, trimmed). Throws FileError.
void CheckDictionaryFile(const std::u16string& dictionaryPath, const WarningCallback& warn,
                         const FindingCallback& report);

/// The same, as the command line prints it: "<shownPath>:<line>: <finding>: <message>" lines
/// (see AppendFindingLine), made on several threads and handed to write in file order, a
/// piece of lines at a time, once the file is loaded; watcher, when given, hears what the
/// dictionary gave. Returns the number of findings.
std::size_t WriteDictionaryFindings(const std::u16string& dictionaryPath, const WarningCallback& warn,
                                    std::string_view shownPath, const std::function<void(std::string_view)>& write,
                                    InputWatcher* watcher = nullptr);

/// Checks every entry of the INI file that the dictionary translates (its key as looked up
/// as the source, the translation written as the translation), and the accelerators of each
/// section for clashes. Both paths are cleaned up; the dictionary is opened first. The
/// findings go to report as the INI is read, in file order (those of a section with a clash
/// once the section ends), so a read that fails has reported the findings before it.
/// watcher, when given, hears what the inputs held. Throws FileError.
void CheckIniFile(const std::u16string& dictionaryPath, const std::u16string& iniPath, const WarningCallback& warn,
                  const FindingCallback& report, InputWatcher* watcher = nullptr);

/// Appends "<path>:<line>: <finding>: <message>" and a line feed in UTF-8. shownPath is the
/// path as EscapeForTerminal shows it; control characters of the message are escaped the
/// same way, its backslashes kept.
void AppendFindingLine(std::string& out, std::string_view shownPath, std::size_t line, Finding finding,
                       std::u16string_view message);

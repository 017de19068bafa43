#pragma once
// Which format a dictionary file is, told by its content (never by its name), and the rows of
// a file in one of the exchange formats.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "formats/DictionaryFormat.h"
#include "formats/FormatRow.h"

class InputFile;

/// The format of the open file from its first bytes: a UTF-16 or UTF-8 mark or none, then
/// the XML root element (tmx, xliff, martif, tbx), or a msgid line before any line that looks
/// like a CSV row; else Csv. Leaves the file at its first byte. Throws FileError.
DictionaryFormat DetectDictionaryFormat(InputFile& file);

using FormatRowTaker = std::function<void(const FormatRow& row)>;
using FormatWarning = std::function<void(const std::u16string& message)>;

/// Where the rows of a file in an exchange format go when it is read in runs, so that the
/// rows of each run can become their part of the dictionary on the thread that read them. A
/// run is the rows of some whole entries, in file order; a reader keeps each run under way in
/// a slot of its own. What every reader promises:
/// - Open(slots) comes once, on the calling thread, before any row; slots >= 1.
/// - Row(slot, row) gives the next row of the run in slot, on any thread (a worker's). The
///   rows of one slot come from one thread at a time, in file order; rows of other slots may
///   come at the same time on other threads. The row's views last for the call only.
/// - Done(slot, bytesRead) ends the run in slot, on the calling thread, with the runs in file
///   order: the rows of the runs, run after run, are the file's rows in order. bytesRead is how
///   much of the file has been read by then (for estimates). After Done the slot may start
///   a new run; no row of the slot comes while its Done runs.
/// - A read that fails ends no run after the one that failed (which may or may not be ended
///   with the rows read before the failure) and throws once the work under way has ended.
/// Warnings and the language are the reader's, as for ReadFormatRows.
class FormatRunTaker {
public:
    virtual void Open(std::size_t slots) = 0;
    virtual void Row(std::size_t slot, const FormatRow& row) = 0;
    virtual void Done(std::size_t slot, std::uint64_t bytesRead) = 0;

protected:
    ~FormatRunTaker() = default;
};

/// Reads every entry of a file of a format other than Csv from its first byte and gives
/// taker the rows run by run, before the dictionary's own rules (trimming, quotes): a TAB is
/// already the two characters "\t", and no text holds a line break. Warns once each for the
/// entries with inline markup and for those left out for a line break, the counts of all runs
/// together. Throws FileError ("<path>: line N: <reason>" for a file that breaks its format,
/// N the line of the file). With language, it receives the language of the translations the
/// file names (a PO catalogue's Language, XLIFF's target-language or trgLang, the language
/// TMX's and TBX's translations were taken from), or "" when it names none. The runs, their
/// number and their sizes change nothing of the rows, warnings, errors or language.
void ReadFormatRuns(InputFile& file, DictionaryFormat format, const FormatWarning& warn, FormatRunTaker& taker,
                    std::u16string* language = nullptr);

/// ReadFormatRuns with the rows given to take one by one, in file order, on the calling
/// thread.
void ReadFormatRows(InputFile& file, DictionaryFormat format, const FormatWarning& warn, const FormatRowTaker& take,
                    std::u16string* language = nullptr);

/*
 * Turns the entries found in an exchange file into dictionary rows and keeps the tally for the
 * closing warnings. An entry handed to the sink first has its texts made fit for a row; it is then
 * either passed on to the taker under the sink's slot or only counted as left out. A part of the
 * file may be read through its own sink, whose counts and language are later absorbed into
 * another. Finish has to come after all of that, since it reports the totals as they stand.
 */
#include "formats/FormatEntries.h"

#include <algorithm>

#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"

namespace {

bool IsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

bool HasLineBreak(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), IsLineBreak);
}

// A row's text holds TAB as the two characters of a QUORL key.
void EscapeTabs(std::u16string& text)
{
    if (text.find(u'\t') == std::u16string::npos)
        return;
    std::u16string escaped;
    escaped.reserve(text.size() + 8);
    for (const char16_t c : text) {
        if (c == u'\t')
            escaped += u"\\t";
        else
            escaped += c;
    }
    text.swap(escaped);
}

// Notes and comments wrapped over lines read as one line.
void JoinLines(std::u16string& text)
{
    if (!HasLineBreak(text))
        return;
    // CR LF gives one space, but two separate breaks give two: "a\r\n\nb" becomes "a", two spaces,
    // "b".
    std::u16string joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) {
            joined += text[i];
            continue;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        joined += u' ';
    }
    text.swap(joined);
}

std::u16string Count(std::size_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

void FormatEntry::Clear()
{
    english.clear();
    translated.clear();
    level.clear();
    description.clear();
    line = 0;
    inlineMarkup = false;
}

// Both main texts are checked for line breaks before either is altered, which is what leaves a
// refused entry unchanged.
bool MakeRowTexts(FormatEntry& entry)
{
    // Most texts hold neither TAB nor a line break, and are left as they are: one look at
    // each tells.
    const auto plain = [](std::u16string_view text) {
        bool control = false;
        // Catches TAB, LF and CR in one comparison. Other controls up to U+000D match too, which
        // only costs the closer look below.
        for (const char16_t c : text)
            control |= c <= u'\r';
        return !control;
    };
    const bool plainEnglish = plain(entry.english);
    const bool plainTranslated = plain(entry.translated);
    if ((!plainEnglish && HasLineBreak(entry.english)) || (!plainTranslated && HasLineBreak(entry.translated)))
        return false;
    if (!plainEnglish)
        EscapeTabs(entry.english);
    if (!plainTranslated)
        EscapeTabs(entry.translated);
    for (std::u16string* text : {&entry.level, &entry.description})
        if (!plain(*text)) {
            JoinLines(*text);
            EscapeTabs(*text);
        }
    return true;
}

FormatEntrySink::FormatEntrySink(const InputFile& file, const FormatWarning& warn, FormatRunTaker& taker,
                                 std::size_t slot)
    : m_file(file), m_warn(warn), m_taker(taker), m_slot(slot)
{}

// An entry left out for a line break is not counted for its inline markup as well. The row given
// on refers to entry's own strings, so entry must stay unchanged until Row returns.
void FormatEntrySink::Take(FormatEntry& entry)
{
    if (!MakeRowTexts(entry)) {
        ++m_lineBreaks;
        return;
    }
    if (entry.inlineMarkup)
        ++m_inlineMarkup;
    m_taker.Row(m_slot, FormatRow{entry.english, entry.translated, entry.level, entry.description, entry.line});
}

void FormatEntrySink::Finish()
{
    // The warning callback may be empty, and calling an empty std::function would throw.
    if (!m_warn)
        return;
    if (m_inlineMarkup > 0)
        m_warn(m_file.Path() + u": " + Count(m_inlineMarkup) + u" entries with inline markup read as their text");
    if (m_lineBreaks > 0)
        m_warn(m_file.Path() + u": " + Count(m_lineBreaks) + u" entries with line breaks left out");
}

void FormatEntrySink::NameLanguage(std::string_view language)
{
    // An empty name leaves the field empty, so a later one can still count.
    if (m_language.empty())
        AppendUtf8Replacing(m_language, language);
}

void FormatEntrySink::Absorb(const FormatEntrySink& part)
{
    m_lineBreaks += part.m_lineBreaks;
    m_inlineMarkup += part.m_inlineMarkup;
    if (m_language.empty())
        m_language = part.m_language;
}

void ThrowFormatError(const InputFile& file, std::size_t line, std::string_view reason)
{
    std::string text;
    if (line > 0)
        text = "line " + std::to_string(line) + ": ";
    text += reason;
    throw FileError(file.Path(), text);
}

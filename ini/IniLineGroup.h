#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/MenuTextMatch.h"
#include "dictionary/TranslationDictionary.h"

/// Lines of an INI file taken in groups, so that the dictionary looks their keys up together
/// (LookupMenuTexts: the index memory of many keys is fetched at once), and written out: a
/// line whose key has a translation becomes "key"="translation" CR LF, every other line
/// stays as it is. The lines are views: they must stay valid until the group is cleared.
class IniLineGroup {
public:
    static constexpr std::size_t kCapacity = 512;
    IniLineGroup();

    /// Adds one line (with its U+000A, if any). firstOfFile: a leading byte order mark is
    /// kept in the output but is not part of the key. Returns true when the group is full.
    bool Add(std::u16string_view line, bool firstOfFile);
    /// Looks the keys of the lines up (groups of their own may do it on several threads);
    /// withMatches also keeps how each was found (Match).
    void LookUp(const TranslationDictionary& dictionary, bool withMatches = false);
    /// The lines after LookUp, in order: unchanged runs that lie one after the other in
    /// memory go in one call. sink has WriteUtf16(view) and WriteUtf16({views...}).
    template <class Sink>
    void Write(Sink& sink) const;
    /// Empties the group for the next lines.
    void Clear();

    std::size_t Size() const { return m_count; }
    /// The line's key; empty when it has none (or an empty one: never looked up).
    std::u16string_view Key(std::size_t i) const;
    /// After LookUp: the translation of the line's key, empty when none.
    std::u16string_view Translation(std::size_t i) const;
    /// Whether the line holds a '=' (an entry, also with an empty key).
    bool IsEntry(std::size_t i) const { return m_lines[i].isEntry; }
    /// After LookUp with matches: how the line's key was found (Missing for an empty key).
    MenuTextMatch Match(std::size_t i) const;

private:
    static constexpr std::size_t kNoLookup = static_cast<std::size_t>(-1);
    struct Line {
        std::u16string_view text;
        std::size_t keyBegin; // in the line, or in m_keysWithoutQuotes when unquoted
        std::size_t keyLength;
        std::size_t lookup; // its place in m_keys and m_translations, or kNoLookup
        bool unquoted;      // the key had quotes inside and was copied without them
        bool hasMark;
        bool isEntry;
    };
    std::vector<Line> m_lines;
    std::size_t m_count = 0;
    std::size_t m_lookups = 0;
    std::vector<std::u16string_view> m_keys;
    std::vector<std::u16string_view> m_translations;
    std::vector<MenuTextMatch> m_matches; // only when looked up with matches
    std::u16string m_keysWithoutQuotes;
    std::u16string m_keyWithoutQuotes;
    TranslationDictionary::LookupScratch m_scratch; // a group may look up beside others
};

template <class Sink>
void IniLineGroup::Write(Sink& sink) const
{
    static constexpr char16_t kMark = u'\uFEFF';
    const char16_t* runBegin = nullptr;
    std::size_t runLength = 0;
    for (std::size_t i = 0; i < m_count; ++i) {
        const Line& line = m_lines[i];
        const std::u16string_view translation = Translation(i);
        if (translation.empty()) {
            if (runBegin != nullptr && runBegin + runLength == line.text.data()) {
                runLength += line.text.size();
            } else {
                if (runLength > 0)
                    sink.WriteUtf16(std::u16string_view(runBegin, runLength));
                runBegin = line.text.data();
                runLength = line.text.size();
            }
            continue;
        }
        if (runLength > 0)
            sink.WriteUtf16(std::u16string_view(runBegin, runLength));
        runBegin = nullptr;
        runLength = 0;
        const std::u16string_view mark = line.hasMark ? std::u16string_view(&kMark, 1) : std::u16string_view();
        sink.WriteUtf16({mark, u"\"", m_keys[line.lookup], u"\"=\"", translation, u"\"\r\n"});
    }
    if (runLength > 0)
        sink.WriteUtf16(std::u16string_view(runBegin, runLength));
}

#pragma once
// What the translator tells about each entry line it looked up, for reports of a run.
#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/MenuTextMatch.h"

/// One entry line (a line holding "=") and what its lookup gave. The views last only for
/// the call they are passed to.
struct TranslatedEntry {
    std::uint64_t line = 0;  // 1-based line number in the INI file
    std::u16string_view key; // as looked up: quotes removed, a leading mark left out
    MenuTextMatch match;     // the lookup's result; match.translation is what was written
};

/// Receives every entry line of a translation, in file order, while the run goes on; the
/// translated file is committed only after the last one. An exception thrown by any of the
/// calls ends the run as a failure of it (nothing is written).
class TranslationObserver {
public:
    virtual ~TranslationObserver() = default;
    /// In file order, on the thread that called the translation.
    virtual void OnEntry(const TranslatedEntry& entry) = 0;
    /// The part of the work on an entry that needs no order (formatting it, say), appended to
    /// prepared: on any of the translation's threads, for several blocks of lines at once, so
    /// it must not touch the observer's state. entry.line is not known yet (0). An exception
    /// (out of memory) ends the run as a failure, as one of the calls below does.
    virtual void PrepareEntry(const TranslatedEntry& entry, std::string& prepared) const
    {
        (void)entry;
        (void)prepared;
    }
    /// In file order, on the calling thread, with what PrepareEntry appended for the entry.
    virtual void OnPreparedEntry(const TranslatedEntry& entry, std::string_view prepared)
    {
        (void)prepared;
        OnEntry(entry);
    }
    /// After the last entry, before the translated file is committed.
    virtual void OnEnd() {}
};

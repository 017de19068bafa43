#pragma once
// The suggestions under the grid: for the current row, the rows of the grid and of the
// translation memory files whose English Texts come closest to its English Text, with score,
// differences, translation and origin. The matching runs on threads of its own, so the grid
// never waits for it; an answer for a row that is no longer current is dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/htmllbox.h>

#include "suggest/SuggestionSource.h"

class DictionaryGrid;
class DictionaryTable;
class TaskThread;
class wxMenu;

inline constexpr int IDM_SHOW_SUGGESTIONS = 0x7B10;
inline constexpr int IDM_ADD_MEMORY = 0x7B11;
inline constexpr int IDM_NEXT_UNTRANSLATED = 0x7B12;
inline constexpr int IDM_PREVIOUS_UNTRANSLATED = 0x7B13;
inline constexpr int IDM_REMOVE_MEMORY_FIRST = 0x7B20; // one per memory file
inline constexpr int kMaxMemoryFiles = 32;

inline constexpr const char* IDS_MENU_SHOW_SUGGESTIONS = "Show &suggestions\tCtrl+Shift+M";
inline constexpr const char* IDS_MENU_ADD_MEMORY = "Add a translation &memory...";
inline constexpr const char* IDS_MENU_REMOVE_MEMORY = "Remove a translation memory";
inline constexpr const char* IDS_MENU_NEXT_UNTRANSLATED = "Next &untranslated\tAlt+Down";
inline constexpr const char* IDS_MENU_PREVIOUS_UNTRANSLATED = "Previous untranslated\tAlt+Up";
inline constexpr const char* IDS_ADD_MEMORY_TITLE = "Add a translation memory";
inline constexpr const char* IDS_MEMORY_FAILED = "The translation memory could not be read.";
inline constexpr const char* IDS_MEMORY_ALREADY_LISTED = "That translation memory is in the list already.";
inline constexpr const char* IDS_MEMORY_LIST_FULL = "At most %d translation memories: remove one first.";
inline constexpr const char* IDS_SUGGESTION_FROM_GRID = "grid";

/// The English and Translated Texts of every row of table, as a suggestion source indexes them.
DictionaryStore SuggestionTextsOf(const DictionaryTable& table);

class SuggestionsPane : public wxHtmlListBox {
public:
    SuggestionsPane(wxWindow* parent, DictionaryGrid& grid);
    ~SuggestionsPane() override;

    /// What became of a memory file handed to AddMemoryFile.
    enum class MemoryAdded { Added, AlreadyListed, ListFull };
    /// Adds a memory file: read and indexed in the background; a failure is told in a box.
    MemoryAdded AddMemoryFile(const std::u16string& path);
    /// Removes the memory file at this place of MemoryFiles().
    void RemoveMemoryFile(std::size_t index);
    const std::vector<std::u16string>& MemoryFiles() const { return m_arrMemoryPaths; }
    /// The memory files read and indexed so far.
    std::vector<std::shared_ptr<const SuggestionSource>> ReadyMemories() const;
    /// Told the list of memory files whenever it changes, to remember it.
    void SetMemoryFilesListener(std::function<void(const std::vector<std::u16string>&)> listener)
    {
        m_rememberMemoryFiles = std::move(listener);
    }

    /// The lines shown now, best first.
    const std::vector<SuggestionLine>& Lines() const { return m_arrLines; }
    /// The grid row (from 1) the lines are for; 0 for none.
    int LinesRow() const { return m_nLinesRow; }
    /// Puts the translation of line index (from 0) into the current row as a typed edit
    /// would; false when there is no such line or the grid cannot take it.
    bool ApplyLine(std::size_t index);
    /// The sources still being read or indexed (the grid's own rows included).
    bool IsBusy() const { return m_nBuilding > 0; }

    /// The menu entries for the memory files (add, remove).
    void AppendMemoryMenuItems(wxMenu& menu);

private:
    wxString OnGetItem(size_t n) const override;
    void OnIdle(wxIdleEvent& event);
    void OnLineActivated(wxCommandEvent& event);
    /// Starts copying the grid's rows to index them.
    void StartGridCopy();
    /// Makes room in the copy for the grid's rows as they are now.
    void ReserveGridCopy();
    /// Copies the next slice of the rows, and hands the copy to the indexer once it is whole;
    /// true while rows are left.
    bool CopyGridRows();
    /// Asks for the current row's suggestions when they were not asked for since it changed.
    void AskForCurrentRow(bool force);
    void ShowLines(std::uint64_t generation, std::vector<SuggestionLine> lines);
    void RememberMemoryFiles();

    DictionaryGrid& m_grid;
    std::shared_ptr<const SuggestionSource> m_pGridSource;
    std::uint64_t m_nIndexedChanges = 0;  // the table's change count the grid's index holds
    std::uint64_t m_nIndexingChanges = 0; // and the one being indexed
    bool m_bGridIndexed = false;
    bool m_bGridIndexing = false;
    std::shared_ptr<DictionaryStore> m_pGridCopy; // the rows copied so far
    int m_nCopiedRows = 0;
    std::vector<std::shared_ptr<const SuggestionSource>> m_arrMemories; // null while being read
    std::vector<std::u16string> m_arrMemoryPaths;
    int m_nBuilding = 0;
    std::uint64_t m_nGeneration = 0; // of the last question asked
    int m_nAskedRow = -1;
    std::u16string m_strAskedKey;
    std::uint64_t m_nAskedSources = 0; // m_nSourcesVersion when asked
    std::uint64_t m_nSourcesVersion = 0;
    std::vector<SuggestionLine> m_arrLines;
    int m_nLinesRow = 0;
    std::u16string m_strLinesKey;
    std::function<void(const std::vector<std::u16string>&)> m_rememberMemoryFiles;
    // Last: they stop before the rest goes, so no task sees a member destroyed.
    std::unique_ptr<TaskThread> m_pIndexer;
    std::unique_ptr<TaskThread> m_pAsker;
};

#pragma once
// Rows that come into the grid from elsewhere: the keys a translation left untranslated, and
// the rows of another dictionary file. Each addition is one step of the grid's undo.
#include <memory>
#include <string>
#include <vector>

#include "table/DictionaryTable.h"
#include "table/RowMerge.h"

class DictionaryGrid;
class SuggestionSource;
class MissingKeys;
class TranslationDictionary;
class wxWindow;

/// Adds the rows to the grid as PlanRowMerge says (the cells filled in, the rows appended), makes
/// the first appended row current and visible, and sets the modified flag when anything
/// changed. Returns what was done.
RowMerge AddRowsToGrid(DictionaryGrid& grid, const std::vector<DictionaryTable::Row>& incoming);

/// Carries a merge planned on the grid's rows out as AddRowsToGrid does.
void ApplyRowMerge(DictionaryGrid& grid, const RowMerge& merge);

/// Every row of the dictionary, in its order.
std::vector<DictionaryTable::Row> RowsOf(const TranslationDictionary& dictionary);

/// The box after a successful translation: "<output path> written." and the counts. With
/// untranslated or missing entries it offers "Add the <n> keys to the grid" and "Add with
/// suggestions" beside "Close", n the rows that adds (or says that the grid holds every key
/// already); true when the keys were added. With suggestions, each row with a suggestion
/// among the grid's rows and the memories gets the best one's translation and
/// "suggested <score>: <english>" as its Level.
bool ShowTranslationSummary(wxWindow* parent, DictionaryGrid& grid, const std::u16string& outputPath,
                            const MissingKeys& missing,
                            const std::vector<std::shared_ptr<const SuggestionSource>>& memories = {});

/// The rows with the best suggestion among the grid's rows and the memories filled in, with
/// a progress dialog over parent while it takes long.
void FillInSuggestions(wxWindow* parent, const DictionaryGrid& grid,
                       const std::vector<std::shared_ptr<const SuggestionSource>>& memories,
                       std::vector<DictionaryTable::Row>& rows);

/// The box after rows of a dictionary file were added:
/// "<a> rows added, <f> translations filled in, <k> rows already present." (1 as "1 row").
void ShowRowsAdded(wxWindow* parent, const RowMerge& merge);

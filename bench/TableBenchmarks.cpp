// Benchmarks of the grid's table without a window: one step of the find bar over a million
// rows (the worst case, a text found nowhere, so every cell is looked at), and the undo and
// redo of a sort of a million rows, beside the sort itself; the modified state after an edit
// (the rows compared with the saved ones) and marking the rows saved.
//   glossmith_table_bench [--small] [benchmark flags]
// --small uses 10,000 rows, for a quick smoke run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/DataGenerator.h"
#include "table/DictionaryTable.h"
#include "table/TableHistory.h"
#include "text/TextSearch.h"

namespace {

int g_nRows = 1'000'000;

void Fill(DictionaryTable& table)
{
    const std::u16string prefix = u"Übersetzung ";
    const std::u16string level = u"1";
    const std::u16string description = u"Beschreibung";
    table.AssignRows(g_nRows, [&](int i, DictionaryTable::Row& row) {
        row[0] = GeneratedEnglish(std::uint64_t(i));
        row[1] = prefix;
        row[1] += row[0];
        row[2] = level;
        if (i % 3 == 0)
            row[3] = description;
    });
}

void BenchFindStep(benchmark::State& state, FindOptions options)
{
    DictionaryTable table;
    Fill(table);
    for (auto _ : state) {
        const FindResult result = FindCell(table, options, {g_nRows / 2, 0}, true, DictionaryTable::kColumns);
        if (result.bFound) {
            state.SkipWithError("the text looked for is in the table");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(g_nRows));
}

void BenchSort(benchmark::State& state)
{
    DictionaryTable table;
    Fill(table);
    bool ascending = false;
    for (auto _ : state) {
        table.SortRows(0, ascending);
        ascending = !ascending;
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(g_nRows));
}

void BenchUndoSort(benchmark::State& state, bool redo)
{
    DictionaryTable table;
    Fill(table);
    TableHistory history(table);
    table.SortRows(0, false);
    history.Seal();
    state.counters["step_bytes"] = double(history.MemoryUsed());
    if (redo)
        history.Undo();
    for (auto _ : state) {
        if (!(redo ? history.Redo() : history.Undo())) {
            state.SkipWithError("nothing to undo or redo");
            break;
        }
        state.PauseTiming();
        if (redo)
            history.Undo();
        else
            history.Redo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(g_nRows));
}

// One edit away from the saved state and one back: what the first look at the modified
// state after each costs (the comparison with the saved rows), with the edit itself.
void BenchModifiedAfterEdit(benchmark::State& state)
{
    DictionaryTable table;
    Fill(table);
    TableHistory history(table);
    const std::u16string original(table.Text(g_nRows / 2, 1));
    bool edited = false;
    for (auto _ : state) {
        table.StoreText(g_nRows / 2, 1, edited ? std::u16string_view(original) : std::u16string_view(u"edited"));
        history.Seal();
        edited = !edited;
        benchmark::DoNotOptimize(history.IsModified());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(g_nRows));
}

void BenchMarkSaved(benchmark::State& state)
{
    DictionaryTable table;
    Fill(table);
    TableHistory history(table);
    for (auto _ : state)
        history.MarkSaved();
    state.SetItemsProcessed(state.iterations() * std::int64_t(g_nRows));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::optional<BenchFlags> flags = ParseBenchFlags("glossmith_table_bench", argc, argv);
    if (!flags)
        return 2;
    if (flags->small)
        g_nRows = 10'000;
    const std::string rows = "/" + std::to_string(g_nRows);
    const auto find = [&](const char* name, FindOptions options) {
        benchmark::RegisterBenchmark(("FindStep/" + std::string(name) + rows).c_str(), BenchFindStep, options)
            ->Unit(benchmark::kMillisecond);
    };
    find("AllColumnsPartFolded", {u"Zq not there", -1, false, false});
    find("AllColumnsPartMatchCase", {u"Zq not there", -1, true, false});
    find("OneColumnWholeCell", {u"Zq not there", 1, false, true});
    benchmark::RegisterBenchmark(("SortRows" + rows).c_str(), BenchSort)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ModifiedAfterEdit" + rows).c_str(), BenchModifiedAfterEdit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("MarkSaved" + rows).c_str(), BenchMarkSaved)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("UndoSort" + rows).c_str(), BenchUndoSort, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("RedoSort" + rows).c_str(), BenchUndoSort, true)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

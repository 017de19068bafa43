// The dictionary grid at a million rows: loading a dictionary file into the grid (through a
// dictionary, or straight into a table the grid takes) against loading it into a
// TranslationDictionary alone, and sorting the grid by a column against a
// std::stable_sort of that column's texts, and the translation checks of every row.
//   glossmith_grid_bench [--small] [--rows N] [--iterations N] [benchmark flags]   (needs a display)
// --iterations 1 with one benchmark shows that benchmark's peak memory under /usr/bin/time -v.
// The file is generated under $BENCH_DATA (default /tmp) and removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include "bench/DataGenerator.h"
#include "dictionary/TranslationDictionary.h"
#include "table/DictionaryFileTable.h"
#include "table/DictionaryTable.h"
#include "text/Text.h"
#include "ui/DictionaryGrid.h"
#include "ui/GridChecks.h"

namespace {

DictionaryGrid* s_pGrid = nullptr;
std::string s_strPath;

std::vector<DictionaryGrid::Row> ReadRows(const TranslationDictionary& dictionary)
{
    std::vector<DictionaryGrid::Row> rows(static_cast<std::size_t>(dictionary.GetCount()));
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        DictionaryGrid::Row& row = rows[static_cast<std::size_t>(i)];
        dictionary.GetEntry(i, row[0], row[1], row[2], row[3]);
    }
    return rows;
}

void BM_LoadDictionary(benchmark::State& state)
{
    for (auto _ : state) {
        const TranslationDictionary dictionary(DecodeUtf8Lossless(s_strPath));
        benchmark::DoNotOptimize(dictionary.GetCount());
    }
}

// What the main dialog's Load does: the file into a dictionary, its rows into the grid, one paint.
void BM_LoadIntoGrid(benchmark::State& state)
{
    for (auto _ : state) {
        {
            const TranslationDictionary dictionary(DecodeUtf8Lossless(s_strPath));
            s_pGrid->AssignRows(dictionary.GetCount(), [&dictionary](int i, DictionaryGrid::Row& row) {
                dictionary.GetEntry(i, row[0], row[1], row[2], row[3]);
            });
        }
        s_pGrid->RedrawAll();
        s_pGrid->SetModified(false);
        state.PauseTiming();
        s_pGrid->SetRowCount(1);
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}

// What the main dialog's Load does now: the file straight into a table of rows, which the
// grid takes without a copy, one paint.
void BM_LoadTableIntoGrid(benchmark::State& state)
{
    for (auto _ : state) {
        {
            DictionaryTable rows;
            ReadDictionaryTable(DecodeUtf8Lossless(s_strPath), {}, rows);
            s_pGrid->AssignTable(rows);
        }
        s_pGrid->RedrawAll();
        s_pGrid->SetModified(false);
        state.PauseTiming();
        {
            // Emptied as a new load empties it (the undo history goes with the rows), so the
            // peak memory of one iteration is the load's.
            DictionaryTable empty;
            s_pGrid->AssignTable(empty);
        }
        s_pGrid->SetRowCount(1);
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}

// The same through a vector of rows: every text is allocated once more on the way.
void BM_LoadIntoGridViaVector(benchmark::State& state)
{
    for (auto _ : state) {
        {
            const TranslationDictionary dictionary(DecodeUtf8Lossless(s_strPath));
            s_pGrid->AssignRows(ReadRows(dictionary));
        }
        s_pGrid->RedrawAll();
        s_pGrid->SetModified(false);
        state.PauseTiming();
        s_pGrid->SetRowCount(1);
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}

void BM_StableSortColumn(benchmark::State& state)
{
    const TranslationDictionary dictionary(DecodeUtf8Lossless(s_strPath));
    const std::vector<DictionaryGrid::Row> rows = ReadRows(dictionary);
    std::vector<std::u16string> texts;
    for (auto _ : state) {
        state.PauseTiming();
        texts.clear();
        for (const auto& row : rows)
            texts.push_back(row[0]);
        state.ResumeTiming();
        std::stable_sort(texts.begin(), texts.end(),
                         [](const std::u16string& a, const std::u16string& b) { return CompareNoCase(a, b) < 0; });
        benchmark::DoNotOptimize(texts.data());
    }
}

// The grid's column-label sort: its rows in file order each time, sorted, repainted, notified.
void BM_SortGrid(benchmark::State& state)
{
    const TranslationDictionary dictionary(DecodeUtf8Lossless(s_strPath));
    const std::vector<DictionaryGrid::Row> rows = ReadRows(dictionary);
    for (auto _ : state) {
        state.PauseTiming();
        s_pGrid->AssignRows(rows);
        wxTheApp->Yield(true);
        state.ResumeTiming();
        s_pGrid->SortRows(1, true);
    }
    s_pGrid->SetRowCount(1);
}

// The translation checks of every row, as a load, a harvest or added rows start them (the
// first paint after LoadIntoGrid runs them too, so LoadIntoGrid includes this).
void BM_CheckGrid(benchmark::State& state)
{
    {
        const TranslationDictionary dictionary(DecodeUtf8Lossless(s_strPath));
        s_pGrid->AssignRows(dictionary.GetCount(), [&dictionary](int i, DictionaryGrid::Row& row) {
            dictionary.GetEntry(i, row[0], row[1], row[2], row[3]);
        });
    }
    GridChecks* checks = GridChecks::Of(*s_pGrid);
    for (auto _ : state) {
        checks->CheckAll();
        benchmark::DoNotOptimize(checks->Marks().RowsWithFindings());
    }
    state.counters["rows_with_findings"] = checks->Marks().RowsWithFindings();
    s_pGrid->SetRowCount(1);
}

void Register(int iterations)
{
    benchmark::RegisterBenchmark("LoadDictionary", BM_LoadDictionary)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
    benchmark::RegisterBenchmark("LoadIntoGrid", BM_LoadIntoGrid)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
    benchmark::RegisterBenchmark("LoadTableIntoGrid", BM_LoadTableIntoGrid)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
    benchmark::RegisterBenchmark("LoadIntoGridViaVector", BM_LoadIntoGridViaVector)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
    benchmark::RegisterBenchmark("StableSortColumn", BM_StableSortColumn)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
    benchmark::RegisterBenchmark("SortGrid", BM_SortGrid)->Unit(benchmark::kMillisecond)->Iterations(iterations);
    benchmark::RegisterBenchmark("CheckGrid", BM_CheckGrid)->Unit(benchmark::kMillisecond)->Iterations(iterations);
}

} // namespace

int main(int argc, char** argv)
{
    bool small = false;
    std::uint64_t rows = 1000000;
    int iterations = 0;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0)
            small = true;
        else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            rows = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc)
            iterations = std::atoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    if (small)
        rows = 2000;
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "glossmith_grid_bench: no display (DISPLAY is not set)\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "glossmith_grid_bench: cannot start the GUI\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);

    const char* folder = std::getenv("BENCH_DATA");
    const std::string base = folder && *folder ? folder : "/tmp";
    s_strPath = base + "/glossmith-grid-bench-" + std::to_string(::getpid()) + ".csv";
    int result = 0;
    try {
        // The other benchmarks may have removed the folder they share, or not made it yet.
        std::filesystem::create_directories(base);
        WriteDictionaryFile(s_strPath, rows);
        wxEventLoop loop;
        wxEventLoopActivator activate(&loop);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "grid bench", wxPoint(0, 0), wxSize(1000, 600));
        s_pGrid = new DictionaryGrid(frame, 1002);
        s_pGrid->SetLabel("IDR_TRANS_GRID");
        s_pGrid->Initialise();
        frame->Show();
        wxTheApp->Yield(true);
        Register(iterations > 0 ? iterations : small ? 2 : 3);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        frame->Destroy();
        wxTheApp->Yield(true);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "glossmith_grid_bench: %s\n", error.what());
        result = 1;
    }
    std::error_code ignored;
    std::filesystem::remove(s_strPath, ignored);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

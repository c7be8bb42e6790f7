// The cost of long names in the list: a full redraw of the list window on
// the in-memory console where one directory holds names the record cannot
// hold, all alike at both ends (IMG_20260101_123456.jpg and so on, the
// worst case for the choice of the cut, which looks for a split under
// which no neighbour reads the same), against the same directory of 8.3
// names; and SORT NAME on the real names, which takes the comparator
// rather than the keyed sort.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/listcmds/sort.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"

namespace {

void BuildDirectory(int count, bool longNames) {
    ClearFileList();
    CreateFileList();
    char* pathSlot = nullptr;
    FindRecord record{};
    for (int i = 0; i < count; i++) {
        if (longNames) {
            snprintf(record.name, sizeof record.name, "IMG_2026%04d_%06d.jpg", i % 1231, (i * 7919) % 1000000);
        } else {
            snprintf(record.name, sizeof record.name, "F%07d.JPG", i);
        }
        record.nameLength = static_cast<uint8_t>(strlen(record.name));
        record.attributes = 0x20;
        AddEntry("C:\\PHOTOS", &record, &pathSlot);
    }
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    ResetView();
}

void SetUpScreen() {
    static bool done = false;
    if (done) return;
    MemConsoleInstall(80, 60, true);
    VideoInit();
    options.THERMO = 'N';
    AllocRowTexts(video.rows);
    done = true;
}

// A full redraw from the middle of the directory: every window row laid
// out again, each long name choosing its cut.
void BM_FullRedraw(benchmark::State& state) {
    SetUpScreen();
    BuildDirectory(static_cast<int>(state.range(0)), state.range(1) != 0);
    fileList.topLine = fileList.lineCount / 2;
    fileList.bottomLine = fileList.topLine + fileList.windowSpan;
    fileList.cursorLine = fileList.topLine;
    for (auto _ : state) RedrawList(0, 1);
    state.SetLabel(state.range(1) != 0 ? "long names" : "8.3 names");
}
BENCHMARK(BM_FullRedraw)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_SortByName(benchmark::State& state) {
    SetUpScreen();
    BuildDirectory(static_cast<int>(state.range(0)), state.range(1) != 0);
    sortState.SortDirection = 1;
    for (auto _ : state) {
        state.PauseTiming();
        for (int line = 0; line < fileList.lineCount; line++)
            fileList.order[line] = fileList.lineCount - 1 - line;
        state.ResumeTiming();
        SortLines(fileList.order, fileList.lineCount, 4, sortComparators[SORT_NAME], "", 0);
    }
    state.SetLabel(state.range(1) != 0 ? "long names" : "8.3 names");
}
BENCHMARK(BM_SortByName)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

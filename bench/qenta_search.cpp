// The search field on long lists (100,000 and 1,000,000 lines, half the
// names 8.3, half longer): each key typed searches the list from the line
// the search began on and counts the matches. Two texts: one that no name
// holds (every key reads every line) and one that every name holds (the
// first line matches, the count reads them all). The figure is the time per
// key typed; it goes in the README.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "qenta/app/list_search.h"
#include "qenta/app/main_loop.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"
#include "tests/support/state_reset.h"

namespace {

void MakeList(int lines) {
    ResetGlobalState();
    MemConsoleInstall(80, 25, true);
    VideoInit();
    AllocRowTexts(video.rows);
    CreateFileList();
    LayoutMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
    for (int i = 0; i < lines; i++) {
        FindRecord record{};
        record.attributes = FILE_ARCHIVED;
        const char* format = i % 2 == 0 ? "F%07d.DAT" : "a-longer-name-%07d.document";
        record.nameLength = static_cast<uint8_t>(snprintf(record.name, sizeof record.name, format, i));
        char* pathSlot = nullptr;
        AddEntry("C:\\DATA\\", &record, &pathSlot);
    }
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    ResetView();
    RedrawList(0, 1);
}

// '/', the text a key at a time, Esc; the time per key of the text.
void TypeInField(benchmark::State& state, const char* text) {
    MakeList(static_cast<int>(state.range(0)));
    std::string typed = text;
    for (auto _ : state) {
        for (char c : typed) MemPushKey(static_cast<uint8_t>(c));
        MemPushKey(KEY_ESC);
        DispatchKey(0x352F);
        MemClearRecords();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(typed.size()));
    ClearFileList();
}

void BM_NothingMatches(benchmark::State& state) { TypeInField(state, "#~#"); }
void BM_EveryLineMatches(benchmark::State& state) { TypeInField(state, "0"); }

BENCHMARK(BM_NothingMatches)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryLineMatches)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

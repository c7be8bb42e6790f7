// The line sort of the file manager on large lists: 100,000 and 1,000,000
// lines sorted by Name, Date and Size from a random order, from the order the
// sort itself gives (already sorted) and from its reverse. After the runs a
// table compares the worst order with the random one (at most 2 times) and
// 1,000,000 lines with 100,000 (at most 13 times); the exit code is 1 when a
// ratio is over its limit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/listcmds/sort.h"
#include "tests/support/console_memory.h"
#include "qenta/ui/screen.h"

namespace {

constexpr int LARGE = 1000000;
constexpr int SMALL = 100000;
constexpr int KEYS[] = {SORT_NAME, SORT_DATE, SORT_SIZE};
const char* const KEY_LABELS[] = {"Name", "Date", "Size"};
const char* const ORDER_LABELS[] = {"random", "sorted", "reversed"};

// Names of up to eight letters with three-letter extensions, dates over ten
// years with times, sizes up to a few megabytes: ties are common, as in a
// real tree.
void BuildList() {
    MemConsoleInstall(80, 25, true);
    VideoInit();
    options.THERMO = 'N';
    CreateFileList();
    std::mt19937 random(42);
    char* pathSlot = nullptr;
    FindRecord record{};
    for (int i = 0; i < LARGE; i++) {
        if (i % 500 == 0) pathSlot = nullptr;
        int length = 1 + random() % 8;
        for (int c = 0; c < length; c++) record.name[c] = static_cast<char>('A' + random() % 26);
        record.name[length] = '.';
        for (int c = 1; c <= 3; c++) record.name[length + c] = static_cast<char>('A' + random() % 4);
        record.name[length + 4] = 0;
        record.nameLength = static_cast<uint8_t>(length + 4);
        record.date = (1 + random() % 28) | (1 + random() % 12) << 5 | (random() % 10 + 30) << 9;
        record.time = (random() % 30) | (random() % 60) << 5 | (random() % 24) << 11;
        record.size = random() % (4u << 20);
        char dir[32];
        snprintf(dir, sizeof dir, "C:\\DIR%04d", i / 500);
        AddEntry(dir, &record, &pathSlot);
    }
}

// The starting orders by key, order kind and line count.
std::map<std::string, std::vector<int32_t>> startOrders;

std::string OrderName(int key, int kind, int lines) {
    return std::to_string(key) + "/" + std::to_string(kind) + "/" + std::to_string(lines);
}

void SortInto(std::vector<int32_t>& lines, int key) {
    sortState.SortDirection = 1;
    std::copy(lines.begin(), lines.end(), fileList.order);
    SortLines(fileList.order, static_cast<int>(lines.size()), 4, sortComparators[key], "", 0);
    std::copy(fileList.order, fileList.order + lines.size(), lines.begin());
}

void PrepareOrders() {
    BuildList();
    for (int lines : {SMALL, LARGE}) {
        std::vector<int32_t> random(lines);
        for (int i = 0; i < lines; i++) random[i] = i;
        std::shuffle(random.begin(), random.end(), std::mt19937(7));
        for (int key : KEYS) {
            std::vector<int32_t> sorted = random;
            SortInto(sorted, key);
            startOrders[OrderName(key, 0, lines)] = random;
            startOrders[OrderName(key, 1, lines)] = sorted;
            std::reverse(sorted.begin(), sorted.end());
            startOrders[OrderName(key, 2, lines)] = sorted;
        }
    }
}

void SortLinesBench(benchmark::State& state) {
    int key = KEYS[state.range(0)];
    int kind = static_cast<int>(state.range(1));
    int lines = static_cast<int>(state.range(2));
    const std::vector<int32_t>& start = startOrders[OrderName(key, kind, lines)];
    sortState.SortDirection = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(start.begin(), start.end(), fileList.order);
        state.ResumeTiming();
        SortLines(fileList.order, lines, 4, sortComparators[key], "", 0);
        benchmark::DoNotOptimize(fileList.order[0]);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetLabel(std::string(KEY_LABELS[state.range(0)]) + " " + ORDER_LABELS[kind] + " " +
                   std::to_string(lines));
}

BENCHMARK(SortLinesBench)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {SMALL, LARGE}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Keeps the median time of every benchmark by its label for the ratio
// table (a single run's time when there are no repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> milliseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                milliseconds[run.report_label] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

bool PrintRatios(RatioReporter& reporter) {
    bool within = true;
    auto time = [&](int k, int kind, int lines) {
        return reporter.milliseconds[std::string(KEY_LABELS[k]) + " " + ORDER_LABELS[kind] + " " +
                                     std::to_string(lines)];
    };
    printf("\n%-6s %9s %12s %12s %12s %10s\n", "key", "lines", "random ms", "sorted ms", "reversed ms",
           "worst/rnd");
    for (int k = 0; k < 3; k++) {
        for (int lines : {SMALL, LARGE}) {
            double r = time(k, 0, lines), s = time(k, 1, lines), v = time(k, 2, lines);
            double ratio = std::max(s, v) / r;
            within = within && ratio <= 2.0;
            printf("%-6s %9d %12.1f %12.1f %12.1f %10.2f\n", KEY_LABELS[k], lines, r, s, v, ratio);
        }
    }
    printf("\n%-6s %-9s %14s\n", "key", "order", "1M/100k");
    for (int k = 0; k < 3; k++) {
        for (int kind = 0; kind < 3; kind++) {
            double ratio = time(k, kind, LARGE) / time(k, kind, SMALL);
            within = within && ratio <= 13.0;
            printf("%-6s %-9s %14.2f\n", KEY_LABELS[k], ORDER_LABELS[kind], ratio);
        }
    }
    printf("\n%s\n", within ? "all ratios within their limits" : "a ratio is over its limit");
    return within;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PrepareOrders();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return PrintRatios(reporter) ? 0 : 1;
}

// The directory-search walk of the file manager over a tree: FindFirst and
// FindNext one level per directory, as the loader descends. Two uses:
//   bench_qenta_find --walk DIR   walks DIR once, one line per entry (size,
//                                 packed date and time, attributes, path) on
//                                 standard output; find_vs_find.sh times it;
//   bench_qenta_find              Google Benchmark over a generated tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "qenta/core/fs_service.h"
#include "qenta/platform/drive_map.h"

namespace {

constexpr uint32_t ALL_ATTRIBUTES = 0x0037;

// Walks dir (an OS/2 path) and its subdirectories; entries and their lines
// go to out when it is given. The number of entries.
long Walk(std::string& dir, FILE* out) {
    long entries = 0;
    FindRecord record;
    size_t length = dir.size();
    dir += "\\*";
    int rc = FindFirst(dir.c_str(), &record, ALL_ATTRIBUTES);
    dir.resize(length);
    while (rc == 0) {
        if (record.name[0] != '.') {
            entries++;
            if (out != nullptr) {
                fprintf(out, "%llu %u %u %x %s\\%s\n", (unsigned long long)record.size, record.date,
                        record.time, record.attributes, dir.c_str(), record.name);
            }
            if (record.attributes & FILE_DIRECTORY) {
                dir += '\\';
                dir += record.name;
                fsService.searchDepth++;
                entries += Walk(dir, out);
                fsService.searchDepth--;
                dir.resize(length);
            }
        }
        rc = FindNext(&record);
    }
    return entries;
}

void MapDrive(const char* hostDir) {
    setenv("QENTA_DRIVES", (std::string("C=") + hostDir).c_str(), 1);
    DriveMapInit();
}

std::string MakeTree(int directories, int filesEach) {
    char pattern[] = "/tmp/qenta_find_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return "";
    for (int d = 0; d < directories; d++) {
        std::string dir = std::string(pattern) + "/Dir" + std::to_string(d);
        mkdir(dir.c_str(), 0755);
        for (int f = 0; f < filesEach; f++) {
            std::string file = dir + "/File" + std::to_string(f) + ".Txt";
            int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0) close(fd);
        }
    }
    return pattern;
}

// The generated tree, made on first use and removed when the run ends.
std::string benchTree;

void BM_FindWalk(benchmark::State& state) {
    if (benchTree.empty()) benchTree = MakeTree(20, 100);
    MapDrive(benchTree.c_str());
    long entries = 0;
    for (auto _ : state) {
        std::string root = "C:";
        entries = Walk(root, nullptr);
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_FindWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--walk") == 0) {
        static char buffer[1 << 16];
        setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
        MapDrive(argv[2]);
        std::string root = "C:";
        long entries = Walk(root, stdout);
        fflush(stdout);
        fprintf(stderr, "%ld entries\n", entries);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!benchTree.empty() && system(("rm -rf '" + benchTree + "'").c_str()) != 0) {
        fprintf(stderr, "could not remove %s\n", benchTree.c_str());
    }
    return 0;
}

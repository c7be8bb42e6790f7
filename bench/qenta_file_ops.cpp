// The file operations' speed on real files, for file_ops_vs_tools.sh and
// erase_vs_rm.sh: the secure erase of one file, MOVE of every file of a
// directory to another one (a rename on one file system, a copy and a
// delete across), and ERASE Normal of every file of a directory or a tree.
// Each prints the seconds the operation took (not the load before it); the
// scripts time the standard tools on the same data.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/loader.h"
#include "qenta/fileops/erase_command.h"
#include "qenta/fileops/move_command.h"
#include "qenta/fileops/secure_erase.h"
#include "qenta/listcmds/mark.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// C: is the file's directory.
int EraseOne(const char* directory, const char* name) {
    setenv("QENTA_DRIVES", (std::string("C=") + directory).c_str(), 1);
    DriveMapInit();
    std::string path = std::string("C:\\") + name;
    auto start = std::chrono::steady_clock::now();
    int outcome = -1;
    int result = SecureErase(path.c_str(), &outcome);
    printf("seconds %.3f\n", Seconds(start));
    return result == 0 && outcome == ERASE_GONE ? 0 : 1;
}

// Every file of C: (with subtree, of its subdirectories too) loaded and
// marked, as a user's list before an operation; the entries marked.
int LoadMarked(const std::string& map, bool subtree) {
    setenv("QENTA_DRIVES", map.c_str(), 1);
    DriveMapInit();
    options.THERMO = 'N';
    options.SHOWDIRS = 'N';
    listSource.SubtreeMode = subtree ? 1 : 0;
    if (!CreateFileList()) return 0;
    LoadFromString("C:\\*.* ", 0);
    MarkAll();
    return fileList.markedCount;
}

// The operation alone is timed: the tools it is held against are given the
// names.
int Timed(int marked, void (*operation)(int, char*), int variant, const char* words) {
    char argument[16];
    strcpy(argument, words);
    auto start = std::chrono::steady_clock::now();
    operation(variant, argument);
    printf("seconds %.3f files %d left %d\n", Seconds(start), marked, fileList.markedCount);
    return marked > 0 && fileList.markedCount == 0 ? 0 : 1;
}

// C: holds the files, D: is the target directory.
int MoveAll(const char* from, const char* to) {
    int marked = LoadMarked(std::string("C=") + from + ";D=" + to, false);
    return Timed(marked, MoveMarked, MOVE_NORMAL, "D:\\");
}

// ERASE Normal of every file under a directory, as the menu runs it.
int EraseAll(const char* directory, bool subtree) {
    int marked = LoadMarked(std::string("C=") + directory, subtree);
    return Timed(marked, EraseMarked, ERASE_NORMAL, "ERASE");
}

// The data of a run: count files of size bytes (F1.DAT ...) in directory,
// made quickly so that large runs can be set up in one script.
int MakeFiles(const char* directory, long count, long size) {
    mkdir(directory, 0755);
    std::string data(size_t(size), 'x');
    for (long i = 1; i <= count; i++) {
        std::string path = std::string(directory) + "/F" + std::to_string(i) + ".DAT";
        FILE* file = fopen(path.c_str(), "wb");
        if (file == nullptr) return 1;
        if (size > 0 && fwrite(data.data(), 1, data.size(), file) != data.size()) return 1;
        if (fclose(file) != 0) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    MemConsoleInstall(80, 25, true);
    VideoInit();
    if (argc == 4 && strcmp(argv[1], "erase") == 0) return EraseOne(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "move") == 0) return MoveAll(argv[2], argv[3]);
    if (argc == 5 && strcmp(argv[1], "make") == 0) return MakeFiles(argv[2], atol(argv[3]), atol(argv[4]));
    if (argc == 3 && strcmp(argv[1], "eraseall") == 0) return EraseAll(argv[2], false);
    if (argc == 3 && strcmp(argv[1], "erasetree") == 0) return EraseAll(argv[2], true);
    fprintf(stderr, "usage: %s erase DIR NAME | move FROMDIR TODIR | eraseall DIR | erasetree DIR | make DIR COUNT SIZE\n", argv[0]);
    return 2;
}

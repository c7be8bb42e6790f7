// The file operations' speed on real files, for file_ops_vs_tools.sh: the
// secure erase of one file, and MOVE of every file of a directory to
// another one (a rename on one file system, a copy and a delete across).
// Each prints the seconds it took; the script times the standard tools on
// the same data.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/loader.h"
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

// C: holds the files, D: is the target directory.
int MoveAll(const char* from, const char* to) {
    setenv("QENTA_DRIVES", (std::string("C=") + from + ";D=" + to).c_str(), 1);
    DriveMapInit();
    options.THERMO = 'N';
    options.SHOWDIRS = 'N';
    listSource.SubtreeMode = 0;
    if (!CreateFileList()) return 1;
    LoadFromString("C:\\*.* ", 0);
    MarkAll();
    int marked = fileList.markedCount;
    // The move alone: the tools it is held against are given the names.
    auto start = std::chrono::steady_clock::now();
    char argument[] = "D:\\";
    MoveMarked(MOVE_NORMAL, argument);
    printf("seconds %.3f files %d left %d\n", Seconds(start), marked, fileList.markedCount);
    return marked > 0 && fileList.markedCount == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    MemConsoleInstall(80, 25, true);
    VideoInit();
    if (argc == 4 && strcmp(argv[1], "erase") == 0) return EraseOne(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "move") == 0) return MoveAll(argv[2], argv[3]);
    fprintf(stderr, "usage: %s erase DIR NAME | move FROMDIR TODIR\n", argv[0]);
    return 2;
}

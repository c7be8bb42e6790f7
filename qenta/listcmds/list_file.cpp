// Reading list files. Each line names one file or directory (only the text
// before its first blank counts, made absolute like a path token); the entry
// that a search for it finds first is added with a path string of its own, so
// that every line stays an entry of its own even when lines share a directory.
#include "qenta/listcmds/list_file.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/loader.h"
#include "qenta/platform/host_file.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

namespace {

constexpr int LIST_PIECE = 79;  // a longer line is read in pieces of this many
constexpr uint32_t ALL_ATTRIBUTES = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM |
                                    FILE_DIRECTORY | FILE_ARCHIVED;

// 0 and the open stream; -1 when the user gave up at a critical error or
// answered N to going on; 1 when the list cannot be read and loading goes on.
int OpenList(const char* name, FILE** stream) {
    int fd = -1;
    for (;;) {
        LastError = HostOpenRead(name, &fd);
        int answer = CriticalErrorCheck();
        if (answer == 1) continue;
        if (answer == -1) return 1;
        break;
    }
    if (fd < 0) {
        char answer[4] = "";
        Prompt(answer, "Cannot open list to read, continue y/n?", 1, 1);
        if (answer[0] == 'N') {
            ClearScreen();
            return -1;
        }
        return 1;
    }
    FILE* file = fdopen(fd, "r");
    if (file == nullptr) {
        close(fd);
        return 1;
    }
    if (CheckDevice(fd, name, file) != 0) return 1;
    *stream = file;
    return 0;
}

// The line's file text: before the first blank, without the line end, made
// absolute. Empty when the line names nothing.
void LineText(const char* piece, char* path) {
    size_t n = strcspn(piece, " \t");
    if (n >= PATH_BUFFER_SIZE) n = PATH_BUFFER_SIZE - 1;
    memcpy(path, piece, n);
    path[n] = '\0';
    while (n > 0 && static_cast<unsigned char>(path[n - 1]) < 32) path[--n] = '\0';
    if (n > 0) MakeFullPath(path);
}

void ReportMissing(const char* path, int lineNumber) {
    uint8_t input = Attr(INPUT);
    FillCells(' ', 79, input, Pos(1, 1));
    FillCells(' ', 79, input, Pos(2, 1));
    DrawBox(0, 0, 3, 79, input);
    ShowTitle(path);
    char text[64];
    snprintf(text, sizeof text, "Line#%d, File in list does not exist", lineNumber);
    FillCells(' ', 77, input, Pos(2, 2));
    WriteText(text, static_cast<int>(strlen(text)), input, Pos(2, 2));
    GetKey();
}

// 1 found, 0 not found, -1 the user gave up at a critical error.
int FindListed(const char* path, FindRecord* record) {
    for (;;) {
        int rc = FindFirst(path, record, ALL_ATTRIBUTES);
        if (rc == 0) FindClose();
        int answer = CriticalErrorCheck();
        if (answer == 1) continue;
        if (answer == -1) return -1;
        return rc == 0 ? 1 : 0;
    }
}

// Adds the found entry under the line's directory; false when memory ran out.
bool AddListed(const char* path, const FindRecord* record) {
    char dir[PATH_BUFFER_SIZE];
    strcpy(dir, path);
    char* cut = strrchr(dir, '\\');
    if (cut != nullptr) *cut = '\0';
    char* slot = nullptr;
    return AddEntry(dir, record, &slot);
}

}  // namespace

int ReadListFile(const char* name) {
    FILE* file = nullptr;
    int opened = OpenList(name, &file);
    if (opened != 0) return opened < 0 ? -1 : 0;

    char piece[LIST_PIECE + 1];
    int lineNumber = 0;
    while (fgets(piece, sizeof piece, file) != nullptr) {
        lineNumber++;
        char path[PATH_BUFFER_SIZE];
        LineText(piece, path);
        // A blank line names no file; it is passed over rather than taken
        // as the current directory.
        if (path[0] == '\0') continue;
        FindRecord record;
        int found = FindListed(path, &record);
        if (found < 0) break;
        if (found == 0) {
            if (options.LISTCHECK == 'Y') ReportMissing(path, lineNumber);
            continue;
        }
        if (!AddListed(path, &record)) {
            fclose(file);
            return 0;
        }
    }
    fclose(file);
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    ResetView();
    return 1;
}

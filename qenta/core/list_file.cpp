// Reading list files. Each line names one file or directory (only the text
// before its first blank counts, made absolute like a path token); the entry
// that a search for it finds first is added with a path string of its own, so
// that every line stays an entry of its own even when lines share a directory.
// A line that begins with /, ./ or ../ is a Linux path, as find and ls write
// them: the whole line names the file, blanks and all.
#include "qenta/core/list_file.h"

#include <cstring>
#include <string>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/loader.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_file.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

namespace {

// A line is kept to this many bytes: room for a name at the path limit and
// the information part that a written list puts after it.
constexpr size_t LIST_LINE_SIZE = 1024;
constexpr uint32_t ALL_ATTRIBUTES = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM |
                                    FILE_DIRECTORY | FILE_ARCHIVED;

// Lines of an open list, read in blocks through its handle.
struct ListReader {
    int handle;
    char block[8192];
    uint32_t at;    // next unread byte of block
    uint32_t held;  // bytes in block
};

// The next line without its end (LF, or CR LF) in line, its first
// LIST_LINE_SIZE - 1 bytes when it is longer; false at the end of the list
// (a read error ends it as well).
bool NextLine(ListReader* reader, char* line) {
    size_t kept = 0;
    bool any = false;
    for (;;) {
        if (reader->at == reader->held) {
            reader->at = 0;
            if (HostRead(reader->handle, reader->block, sizeof reader->block, &reader->held) !=
                    NO_ERROR ||
                reader->held == 0) {
                reader->held = 0;
                line[kept] = '\0';
                return any;
            }
        }
        any = true;
        char c = reader->block[reader->at++];
        if (c == '\n') break;
        if (kept < LIST_LINE_SIZE - 1) line[kept++] = c;
    }
    if (kept > 0 && line[kept - 1] == '\r') kept--;
    line[kept] = '\0';
    return true;
}

// A list named as a device (CON, PRN, LPT1, LPT2, with or without its
// colon) is the device itself, which gives no list to read.
bool NamesReservedDevice(const char* name) {
    char bare[8];
    size_t length = strlen(name);
    if (length > 0 && name[length - 1] == ':') length--;
    if (length >= sizeof bare) return false;
    memcpy(bare, name, length);
    bare[length] = '\0';
    return IsReservedDevice(bare);
}

// 0 and the open handle; -1 when the user gave up at a critical error or
// answered N to going on; 1 when the list cannot be read and loading goes on.
int OpenList(const char* name, int* handle) {
    // A device is told as such before any open, which could wait for data
    // (a FIFO) or fail as no device at all (a socket). A directory holds no
    // lines: it is a list that cannot be opened, not an access to retry.
    int kind = NamesReservedDevice(name) ? NODE_DEVICE : HostNodeKind(name);
    if (kind == NODE_DEVICE) {
        ReportInstalledDriver(name);
        return 1;
    }
    int fd = -1;
    int rc = ERROR_ACCESS_DENIED;
    for (bool directory = kind == NODE_DIRECTORY; !directory;) {
        rc = HostOpenRead(name, &fd);
        LastError = rc;
        CheckAnswer answer = CriticalErrorCheck();
        if (answer == CHECK_RETRY) continue;
        if (answer == CHECK_GIVE_UP) return 1;
        break;
    }
    if (rc != NO_ERROR) {
        char answer[4] = "";
        Prompt(answer, "Cannot open list to read, continue y/n?", 1, 1);
        if (answer[0] == 'N') {
            ClearScreen();
            return -1;
        }
        return 1;
    }
    if (CheckDevice(fd, name, nullptr) != 0) return 1;
    *handle = fd;
    return 0;
}

enum LineName { LINE_NAME, LINE_TOO_LONG, LINE_NO_DRIVE };

bool IsHostLine(const char* line) {
    return line[0] == '/' || strncmp(line, "./", 2) == 0 || strncmp(line, "../", 3) == 0;
}

// A Linux path line as the OS/2 path on the drive that holds it.
LineName HostLineText(const char* line, char* path) {
    std::string host(line);
    while (!host.empty() && static_cast<unsigned char>(host.back()) < 32) host.pop_back();
    std::string os2Path;
    int rc = HostPathToOs2(host.c_str(), &os2Path);
    if (rc == ERROR_FILENAME_EXCED_RANGE || (rc == 0 && os2Path.size() >= PATH_BUFFER_SIZE))
        return LINE_TOO_LONG;
    if (rc != 0) return LINE_NO_DRIVE;
    strcpy(path, os2Path.c_str());
    return LINE_NAME;
}

// The line's file text: before the first blank, made absolute. Empty when
// the line names nothing.
LineName LineText(const char* line, char* path) {
    if (IsHostLine(line)) return HostLineText(line, path);
    size_t n = strcspn(line, " \t");
    if (n >= PATH_BUFFER_SIZE) return LINE_TOO_LONG;
    memcpy(path, line, n);
    path[n] = '\0';
    while (n > 0 && static_cast<unsigned char>(path[n - 1]) < 32) path[--n] = '\0';
    if (n > 0) MakeFullPath(path);
    return LINE_NAME;
}

// The message frame with a name (the list's, the line's) as its title over
// the line's message; waits for a key.
void ReportLine(const char* title, const char* format, int lineNumber) {
    uint8_t input = Attr(INPUT);
    FillCells(' ', 79, input, Pos(1, 1));
    FillCells(' ', 79, input, Pos(2, 1));
    DrawBox(0, 0, 3, 79, input);
    ShowTitle(NameText(title));
    char text[64];
    FormatText(text, sizeof text, format, lineNumber);
    FillCells(' ', 77, input, Pos(2, 2));
    WriteText(text, static_cast<int>(strlen(text)), input, Pos(2, 2));
    GetKey();
}

// 1 found, 0 not found, -1 the user gave up at a critical error.
int FindListed(const char* path, FindRecord* record) {
    for (;;) {
        int rc = FindFirst(path, record, ALL_ATTRIBUTES);
        if (rc == 0) FindClose();
        CheckAnswer answer = CriticalErrorCheck();
        if (answer == CHECK_RETRY) continue;
        if (answer == CHECK_GIVE_UP) return -1;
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
    ListReader reader;
    int opened = OpenList(name, &reader.handle);
    if (opened != 0) return opened < 0 ? -1 : 0;
    reader.at = reader.held = 0;

    char line[LIST_LINE_SIZE];
    int lineNumber = 0;
    while (NextLine(&reader, line)) {
        lineNumber++;
        char path[PATH_BUFFER_SIZE];
        // A name too long for a path is never cut into a shorter one, which
        // could name another file.
        LineName named = LineText(line, path);
        if (named == LINE_TOO_LONG) {
            ReportLine(name, "Line#%d, Name in list is too long", lineNumber);
            continue;
        }
        if (named == LINE_NO_DRIVE) {
            ReportLine(name, "Line#%d, No mapped drive holds the name in list", lineNumber);
            continue;
        }
        // A blank line names no file; it is passed over rather than taken
        // as the current directory.
        if (path[0] == '\0') continue;
        FindRecord record;
        int found = FindListed(path, &record);
        if (found < 0) break;
        if (found == 0) {
            if (options.LISTCHECK == 'Y')
                ReportLine(path, "Line#%d, File in list does not exist", lineNumber);
            continue;
        }
        if (!AddListed(path, &record)) {
            HostClose(reader.handle);
            return 0;
        }
    }
    HostClose(reader.handle);
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    ResetView();
    return 1;
}

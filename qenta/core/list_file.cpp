// Reading list files. Each line names one file or directory: the longest
// text from the line's start, ending at a blank or at the line's end, that
// names an existing file (so names with blanks read back, and so does a line
// with more text after its name; an ExList line is read after its
// information part). An OS/2 path is made absolute like a path token; a host
// path (one beginning with a slash, or a relative one holding a slash) is
// taken from the working directory, as the command line takes it. The last
// name is taken in exactly its case when the directory holds it. The entry is
// added with a path string of its own, in the directory it was found in, so
// that every line stays an entry of its own even when lines share a
// directory.
#include "qenta/core/list_file.h"

#include <cctype>
#include <cstring>
#include <string>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_file.h"
#include "qenta/platform/listed_file.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/menu.h"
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
// LIST_LINE_SIZE - 1 bytes when it is longer (*cut tells); false at the end
// of the list (a read error ends it as well).
bool NextLine(ListReader* reader, char* line, size_t* length, bool* cut) {
    size_t kept = 0;
    bool any = false;
    *cut = false;
    for (;;) {
        if (reader->at == reader->held) {
            reader->at = 0;
            if (HostRead(reader->handle, reader->block, sizeof reader->block, &reader->held) !=
                    NO_ERROR ||
                reader->held == 0) {
                reader->held = 0;
                line[kept] = '\0';
                *length = kept;
                return any;
            }
        }
        any = true;
        char c = reader->block[reader->at++];
        if (c == '\n') break;
        if (kept < LIST_LINE_SIZE - 1) {
            line[kept++] = c;
        } else {
            *cut = true;
        }
    }
    if (kept > 0 && line[kept - 1] == '\r') kept--;
    line[kept] = '\0';
    *length = kept;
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

// A host path by the command line's rule (without its options, which a
// list line cannot hold): it begins with a slash, or it holds one and does
// not begin with a drive.
bool IsHostText(const char* text) {
    if (text[0] == '/') return true;
    if (strchr(text, '/') == nullptr) return false;
    return !(isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':');
}

// What looking for one candidate text found.
enum Lookup : int { FOUND, NOT_FOUND, TOO_LONG, NO_DRIVE, GAVE_UP };

// The directory text of an OS/2 candidate made an absolute OS/2 directory
// (into dir, PATH_BUFFER_SIZE bytes). An absolute one is taken as written,
// in its case; anything else is made absolute as a path token is.
Lookup Os2Directory(const std::string& text, char* dir) {
    if (text.size() >= static_cast<size_t>(MAX_PATH_LENGTH)) return TOO_LONG;
    bool absolute = text.size() >= 3 && text[1] == ':' && text[2] == '\\' &&
                    text.find("\\.") == std::string::npos;
    if (text.size() == 2 && text[1] == ':') {
        FormatText(dir, PATH_BUFFER_SIZE, "%s.", text.c_str());
    } else {
        FormatText(dir, PATH_BUFFER_SIZE, "%s", text.empty() ? "." : text.c_str());
    }
    if (!absolute && MakeFullPath(dir) != 0) return NOT_FOUND;
    return FOUND;
}

// The file a candidate text names, found where it is.
Lookup FindCandidate(const std::string& text, NamedFile* found) {
    bool host = IsHostText(text.c_str());
    size_t cut = host ? text.rfind('/') : text.find_last_of("\\/");
    if (!host && cut == std::string::npos && text.size() > 2 && text[1] == ':') cut = 1;
    std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
    std::string dirText = cut == std::string::npos ? "" : text.substr(0, cut + (cut == 1 ? 1 : 0));
    if (name.size() > static_cast<size_t>(MAX_NAME_LENGTH)) return TOO_LONG;
    char dir[PATH_BUFFER_SIZE];
    if (host) {
        std::string os2;
        int rc = HostPathToOs2(dirText.empty() ? "/" : dirText.c_str(), &os2);
        if (rc == ERROR_INVALID_DRIVE) return NO_DRIVE;
        if (rc == ERROR_FILENAME_EXCED_RANGE) return TOO_LONG;
        if (rc != NO_ERROR) return NOT_FOUND;
        FormatText(dir, sizeof dir, "%s", os2.c_str());
    } else if (dirText.size() == 2 && dirText[1] == ':' && cut == 2) {
        FormatText(dir, sizeof dir, "%s\\", dirText.c_str());
    } else {
        Lookup made = Os2Directory(dirText, dir);
        if (made != FOUND) return made;
    }
    if (strlen(dir) == 2) strcat(dir, "\\");
    if (name == "." || name == "..") return NOT_FOUND;
    int rc = HostFindNamed(dir, name.c_str(), found);
    if (rc == NO_ERROR) return FOUND;
    return rc == ERROR_FILENAME_EXCED_RANGE ? TOO_LONG : NOT_FOUND;
}

// The longest candidate of text (ending at a blank or at its end) that names
// a file; else why the longest failed.
Lookup FindInText(const char* text, size_t length, NamedFile* found) {
    Lookup why = NOT_FOUND;
    for (size_t end = length; end > 0; end--) {
        if (end < length && text[end] != ' ') continue;
        Lookup got = FindCandidate(std::string(text, end), found);
        if (got == FOUND) return FOUND;
        if (end == length || why == TOO_LONG) why = got;
    }
    return why;
}

// A candidate name that holds a wild card: the first file the search for it
// finds, as a line of a list file has always named (path: the pattern made
// absolute). 1 found, 0 not, -1 the user gave up at a critical error.
int FindByPattern(const char* text, FindRecord* record, char* path);

// The file of a whole line; an ExList line is read after its information
// part and the blank behind it.
Lookup FindLineFile(const char* line, size_t length, NamedFile* found) {
    Lookup got = FindInText(line, length, found);
    constexpr size_t INFO = ROW_TEXT_LENGTH + 1;
    if (got != FOUND && length > INFO && line[INFO - 1] == ' ') {
        Lookup after = FindInText(line + INFO, length - INFO, found);
        if (after == FOUND) return FOUND;
    }
    return got;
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
    // The message area is the menu bar's again: the screen stays whole
    // whatever the lines said.
    DrawCurrentMenuBar();
}

int FindByPattern(const char* text, FindRecord* record, char* path) {
    FormatText(path, PATH_BUFFER_SIZE, "%.*s", int(strcspn(text, " ")), text);
    if (strlen(path) >= static_cast<size_t>(MAX_PATH_LENGTH) || MakeFullPath(path) != 0) return 0;
    for (;;) {
        int rc = FindFirst(path, record, ALL_ATTRIBUTES);
        if (rc == 0) FindClose();
        CheckAnswer answer = CriticalErrorCheck();
        if (answer == CHECK_RETRY) continue;
        if (answer == CHECK_GIVE_UP) return -1;
        return rc == 0 ? 1 : 0;
    }
}

// The entry of a line, in the directory it was found in, with a path string
// of its own; false when memory ran out.
bool AddListed(const NamedFile& found) {
    DirSlot slot = {nullptr, nullptr};
    return AddFoundEntry(found.os2Dir, found.hostDir, found.dir, &found.record, &slot);
}

// The entry a pattern found, under the pattern's directory.
bool AddFoundByPattern(const char* path, const FindRecord* record) {
    char dir[PATH_BUFFER_SIZE];
    strcpy(dir, path);
    char* cut = strrchr(dir, '\\');
    if (cut != nullptr) *cut = '\0';
    char* slot = nullptr;
    return AddEntry(dir, record, &slot);
}

// One line; false when the reading must end (memory ran out, or the user
// gave up at a critical error: *gaveUp).
bool ReadLine(const char* listName, const char* line, size_t length, bool cut, int lineNumber, bool* gaveUp) {
    *gaveUp = false;
    // A blank line names no file; it is passed over rather than taken as
    // the current directory.
    if (strspn(line, " ") == length) return true;
    NamedFile found;
    // A name too long for a path is never cut into a shorter one, which
    // could name another file.
    Lookup got = cut ? TOO_LONG : FindLineFile(line, length, &found);
    if (got == FOUND) return AddListed(found);
    if (got == TOO_LONG) {
        ReportLine(listName, "Line#%d, Name in list is too long", lineNumber);
        return true;
    }
    if (got == NO_DRIVE) {
        ReportLine(line, "Line#%d, No mapped drive holds the name in list", lineNumber);
        return true;
    }
    if (strpbrk(line, "*?") != nullptr) {
        FindRecord record;
        char path[PATH_BUFFER_SIZE];
        int byPattern = FindByPattern(line, &record, path);
        if (byPattern < 0) {
            *gaveUp = true;
            return false;
        }
        if (byPattern > 0) return AddFoundByPattern(path, &record);
    }
    if (options.LISTCHECK == 'Y') {
        // Named as the path it was taken for.
        char title[PATH_BUFFER_SIZE];
        FormatText(title, sizeof title, "%s", line);
        if (strlen(line) >= static_cast<size_t>(MAX_PATH_LENGTH) || IsHostText(line) || MakeFullPath(title) != 0)
            FormatText(title, sizeof title, "%s", line);
        ReportLine(title, "Line#%d, File in list does not exist", lineNumber);
    }
    return true;
}

}  // namespace

int ReadListFile(const char* name) {
    ListReader reader;
    int opened = OpenList(name, &reader.handle);
    if (opened != 0) return opened < 0 ? -1 : 0;
    reader.at = reader.held = 0;

    char line[LIST_LINE_SIZE];
    size_t length = 0;
    bool cut = false;
    int lineNumber = 0;
    while (NextLine(&reader, line, &length, &cut)) {
        lineNumber++;
        bool gaveUp = false;
        if (ReadLine(name, line, length, cut, lineNumber, &gaveUp)) continue;
        if (gaveUp) break;
        HostClose(reader.handle);
        return 0;
    }
    HostClose(reader.handle);
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    ResetView();
    return 1;
}

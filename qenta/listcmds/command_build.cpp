// BuildCommandLine: the substitution flags of a command text. On this
// system the command line is for a Linux program, so every name put in is
// the file's host path or a part of it (the drive is its host directory),
// quoted for the shell as one word; the text around the flags is the
// user's and goes to the shell as typed.
#include <cctype>
#include <cstring>
#include <iterator>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/listcmds/command.h"
#include "qenta/listcmds/mark.h"
#include "qenta/platform/host_shell.h"
#include "qenta/ui/message.h"

namespace {

constexpr size_t HOST_PATH_SIZE = 4096 + 256;

// The four values of the file being substituted, as host texts.
struct FileParts {
    char full[HOST_PATH_SIZE];       // the whole host path; empty after /+ found none
    char name[MAX_NAME_LENGTH + 1];  // the host name
    char directory[HOST_PATH_SIZE];  // its host directory, no trailing slash ("/" the root)
    char drive[HOST_PATH_SIZE];      // the host directory of its drive
};

// False when the file's directory is no longer there: its names could not
// be told apart from those of a file elsewhere, so nothing is put in.
bool PartsOf(int entry, FileParts* parts) {
    parts->full[0] = parts->name[0] = parts->directory[0] = parts->drive[0] = 0;
    char name[FULL_NAME_SIZE];
    EntryFileName(name, entry);
    size_t length = strlen(name);
    if (length >= sizeof parts->name) return false;
    memcpy(parts->name, name, length + 1);
    const char* path = fileList.paths[entry];
    // An entry found by a search is named in the directory it was found in.
    const ListedDir* found = fileList.dirs[entry];
    DirIdentity now = {0, 0};
    // A directory that is no longer the one listed names other files now.
    if (found != nullptr && (HostDirIdentity(found->hostPath, &now) != 0 || now.device != found->id.device ||
                             now.inode != found->id.inode))
        return false;
    if (found != nullptr) {
        size_t dirLength = strlen(found->hostPath);
        if (dirLength >= sizeof parts->directory) return false;
        memcpy(parts->directory, found->hostPath, dirLength + 1);
    } else if (!HostDirectoryOf(path, parts->directory, sizeof parts->directory)) {
        return false;
    }
    int drive = toupper(static_cast<unsigned char>(path[0])) - 'A';
    if (!DriveHostDirectory(drive, parts->drive, sizeof parts->drive)) return false;
    size_t used = strlen(parts->directory);
    if (used + 1 + length >= sizeof parts->full) return false;
    memcpy(parts->full, parts->directory, used);
    if (strcmp(parts->directory, "/") != 0) parts->full[used++] = '/';
    memcpy(parts->full + used, parts->name, length + 1);
    return true;
}

struct Builder {
    char* out;
    size_t size;
    size_t used;
    bool overflow;
};

void PutChar(Builder* b, char c) {
    if (b->used + 2 > b->size) {
        b->overflow = true;
        return;
    }
    b->out[b->used++] = c;
    b->out[b->used] = 0;
}

// A name, quoted where it needs it; an empty one puts in nothing.
void PutName(Builder* b, const char* text) {
    if (b->overflow || *text == 0) return;
    int length = QuoteForShell(text, b->out, b->size, b->used);
    if (length < 0) {
        b->overflow = true;
        return;
    }
    b->used = static_cast<size_t>(length);
}

void PutPart(Builder* b, const char* text, size_t length) {
    char part[HOST_PATH_SIZE];
    if (length >= sizeof part) length = sizeof part - 1;
    memcpy(part, text, length);
    part[length] = 0;
    PutName(b, part);
}

}  // namespace

bool NextMarked(int* line) {
    for (int next = *line + 1; next < fileList.lineCount; next++) {
        int entry = fileList.order[next];
        if (!IsMarked(entry)) continue;
        if (commandState.takenCount < int(std::size(commandState.taken)))
            commandState.taken[commandState.takenCount++] = entry;
        SafeMarkDone(entry);
        *line = next;
        return true;
    }
    return false;
}

char* BuildCommandLine(const char* text, char* out, size_t size, int* line, bool mayTake) {
    messageState.CommandQuiet = options.QUICKDOS == 'Y';
    static FileParts parts;
    out[0] = 0;
    commandState.refusal = nullptr;
    commandState.takenCount = 0;
    if (!PartsOf(fileList.order[*line], &parts)) {
        commandState.refusal = "The file's directory is no longer there, command not run\n";
        return nullptr;
    }
    Builder b = {out, size, 0, false};
    bool inserted = false, noAppend = false;
    for (const char* c = text; *c != 0 && !b.overflow; c++) {
        if (*c != '/') {
            PutChar(&b, *c);
            continue;
        }
        char flag = static_cast<char>(toupper(static_cast<unsigned char>(c[1])));
        const char* dot = strchr(parts.name, '.');
        bool consumed = true;
        switch (flag) {
            case 'F': PutName(&b, parts.name); inserted = true; break;
            case 'N': PutPart(&b, parts.name, dot ? size_t(dot - parts.name) : strlen(parts.name)); inserted = true; break;
            case 'E': PutName(&b, dot ? dot + 1 : ""); inserted = true; break;
            case 'D': if (parts.full[0] != 0) PutName(&b, parts.drive); inserted = true; break;
            case 'P': {
                char withSlash[HOST_PATH_SIZE + 1];
                strcpy(withSlash, parts.directory);
                if (strcmp(parts.directory, "/") != 0) strcat(withSlash, "/");
                PutName(&b, withSlash);
                inserted = true;
                break;
            }
            case 'S':
                if (strcmp(parts.directory, "/") != 0) PutName(&b, parts.directory);
                inserted = true;
                break;
            case '/': PutChar(&b, '/'); break;
            case 'O': noAppend = true; break;
            case 'Q': messageState.CommandQuiet = true; break;
            case 'L': messageState.CommandQuiet = false; break;
            case '+':
                if (mayTake && NextMarked(line)) {
                    if (!PartsOf(fileList.order[*line], &parts)) {
                        commandState.refusal =
                            "The file's directory is no longer there, command not run\n";
                        return nullptr;
                    }
                } else {
                    parts.full[0] = 0;
                }
                break;
            default:
                PutName(&b, parts.full);
                inserted = true;
                consumed = false;
                break;
        }
        if (consumed) c++;
    }
    if (!inserted && !noAppend && !b.overflow) {
        PutChar(&b, ' ');
        PutName(&b, parts.full);
    }
    if (b.overflow) {
        commandState.refusal = "Command line too long for its buffer, not run\n";
        return nullptr;
    }
    return out + b.used;
}

// Shell words and the interactive shell. Quoting uses single quotes, inside
// which a POSIX shell takes every byte literally (blanks, $, backquotes,
// newlines, bytes that are no UTF-8); a single quote itself is closed,
// escaped and reopened. Names made only of characters that no shell acts
// on stay bare, so everyday command lines read as typed.
#include "qenta/platform/host_shell.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "qenta/platform/cp437.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/path_resolve.h"

namespace {

bool SafeInWord(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return strchr("_./,:+@%=-", c) != nullptr && c != 0;
}

bool NeedsQuotes(const char* text) {
    if (*text == 0) return false;
    // A leading = or a word that looks like an assignment is harmless in an
    // argument but not as the command word; quoting costs nothing.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; c++)
        if (!SafeInWord(*c)) return true;
    return strchr(text, '=') != nullptr;
}

bool CopyOut(const std::string& text, char* out, size_t size) {
    if (text.size() + 1 > size) return false;
    memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// The mark as the terminal shows it: code page 437 glyphs in UTF-8 under a
// UTF-8 locale, the bytes themselves otherwise.
std::string MarkForTerminal(const char* mark) {
    bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::string text;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(mark); *c; c++) {
        if (!utf8 || *c < 0x80) {
            text += static_cast<char>(*c);
            continue;
        }
        uint32_t u = Cp437ToUnicode(*c);
        if (u < 0x800) {
            text += static_cast<char>(0xC0 | (u >> 6));
        } else {
            text += static_cast<char>(0xE0 | (u >> 12));
            text += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        text += static_cast<char>(0x80 | (u & 0x3F));
    }
    return text;
}

struct SavedPrompt {
    bool saved;      // SetShellPromptMark ran and was not undone
    bool wasSet;     // PS1 was in the environment before
    std::string old; // its value then
};
SavedPrompt savedPrompt;

}  // namespace

int QuoteForShell(const char* text, char* out, size_t room, size_t used) {
    std::string word;
    if (!NeedsQuotes(text)) {
        word = text;
    } else {
        word = "'";
        for (const char* c = text; *c; c++) {
            if (*c == '\'')
                word += "'\\''";
            else
                word += *c;
        }
        word += "'";
    }
    if (used + word.size() + 1 > room) return -1;
    memcpy(out + used, word.data(), word.size());
    out[used + word.size()] = 0;
    return static_cast<int>(used + word.size());
}

bool HostDirectoryOf(const char* os2Dir, char* out, size_t size) {
    std::string dir = os2Dir;
    while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    HostPath path;
    if (ResolveOs2Path(dir.c_str(), &path, true) != 0 || !path.lastFound) return false;
    std::string host = path.host;
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    return CopyOut(host, out, size);
}

bool DriveHostDirectory(int drive, char* out, size_t size) {
    DriveMapEnsure();
    if (drive < 0 || drive >= DRIVE_COUNT || !driveMap.mapped[drive]) return false;
    return CopyOut(driveMap.hostRoot[drive], out, size);
}

const char* InteractiveShell() {
    for (const char* name : {"OS2_SHELL", "SHELL"}) {
        const char* value = getenv(name);
        if (value != nullptr && value[0] != 0) return value;
    }
    return "/bin/sh";
}

namespace {

bool ExecutableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool ProgramStartable(const char* name) {
    if (name == nullptr || name[0] == 0) return false;
    if (strchr(name, '/') != nullptr) return ExecutableFile(name);
    const char* path = getenv("PATH");
    std::string directories = path != nullptr ? path : "/bin:/usr/bin";
    size_t start = 0;
    for (;;) {
        size_t end = directories.find(':', start);
        std::string directory = directories.substr(start, end == std::string::npos ? end : end - start);
        if (ExecutableFile((directory.empty() ? "." : directory) + "/" + name)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

void SetShellPromptMark(const char* mark) {
    const char* old = getenv("PS1");
    savedPrompt.saved = true;
    savedPrompt.wasSet = old != nullptr;
    savedPrompt.old = old != nullptr ? old : "";
    // Without PS1 a shell shows its own default; "$ " is that of sh.
    std::string value = MarkForTerminal(mark) + (old != nullptr ? old : "$ ");
    setenv("PS1", value.c_str(), 1);
}

void UndoShellPromptMark() {
    if (!savedPrompt.saved) return;
    if (savedPrompt.wasSet)
        setenv("PS1", savedPrompt.old.c_str(), 1);
    else
        unsetenv("PS1");
    savedPrompt.saved = false;
}

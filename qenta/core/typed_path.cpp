// The rule that tells a Linux path from an OS/2 path or an option, and the
// conversion of what the user typed by it.
#include "qenta/core/typed_path.h"

#include <cctype>
#include <cstring>
#include <string>

#include "common/os_errors.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/message.h"

namespace {

bool IsProfileOption(const char* argument) {
    const char* word = "/PROFILE";
    for (; *word != 0; word++, argument++)
        if (toupper(static_cast<unsigned char>(*argument)) != *word) return false;
    return *argument == 0;
}

bool IsDriveForm(const char* text) { return isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':'; }

void ReportHostPath(int rc, const char* text) {
    char line[600];
    if (rc == ERROR_INVALID_DRIVE) {
        MessageBox(NameInText(line, sizeof line, "No mapped drive holds ", text, " (see QENTA_DRIVES)"));
    } else if (rc == ERROR_FILENAME_EXCED_RANGE) {
        MessageBox(NameInText(line, sizeof line, "Too long as a drive path: ", text, ""));
    } else {
        MessageBox(NameInText(line, sizeof line, "No drive path can name ", text, ""));
    }
}

void UpperCase(char* text, size_t length) {
    for (size_t i = 0; i < length; i++) text[i] = static_cast<char>(toupper(static_cast<unsigned char>(text[i])));
}

}  // namespace

// A Linux path: one that begins with a slash and names something that
// exists or holds a second slash, or a relative one with a slash in it
// (share/doc, ./x, ../y). So /D, /T, /SNA and /PROFILE stay options while
// /dev, /tmp and /srv name directories.
bool IsHostPathArgument(const char* argument) {
    if (argument[0] == '@') argument++;
    if (strchr(argument, '/') == nullptr) return false;
    if (IsDriveForm(argument)) return false;
    if (argument[0] != '/') return true;
    if (strchr(argument + 1, '/') != nullptr) return true;
    // A one-letter option and /PROFILE keep their meaning even where the
    // root holds a name like them.
    if (strlen(argument) == 2 || IsProfileOption(argument)) return false;
    return HostPathExists(argument);
}

bool IsHostSinglePath(const char* text) {
    while (*text == ' ') text++;
    return strchr(text, '/') != nullptr && !IsDriveForm(text);
}

int HostTextToOs2(char* text, size_t size) {
    std::string os2Path;
    int rc = HostPathToOs2(text, &os2Path);
    if (rc != 0) return rc;
    if (os2Path.size() >= size) return ERROR_FILENAME_EXCED_RANGE;
    memcpy(text, os2Path.c_str(), os2Path.size() + 1);
    return 0;
}

bool TakeTypedPath(char* text, size_t size) {
    if (!IsHostSinglePath(text)) return true;
    size_t start = strspn(text, " ");
    if (start > 0) memmove(text, text + start, strlen(text + start) + 1);
    char typed[600];
    FormatText(typed, sizeof typed, "%s", text);
    int rc = HostTextToOs2(text, size);
    if (rc == 0) return true;
    ReportHostPath(rc, typed);
    return false;
}

void TakeTypedSources(char* text, size_t size) {
    std::string out;
    const char* at = text;
    while (*at != 0) {
        size_t blanks = strspn(at, " ");
        out.append(at, blanks);
        at += blanks;
        size_t length = strcspn(at, " ");
        if (length == 0) break;
        std::string piece(at, length);
        at += length;
        if (!IsHostPathArgument(piece.c_str())) {
            UpperCase(piece.data(), piece.size());
            out += piece;
            continue;
        }
        bool list = piece[0] == '@';
        char path[600];
        FormatText(path, sizeof path, "%s", piece.c_str() + (list ? 1 : 0));
        int rc = HostTextToOs2(path, sizeof path);
        if (rc != 0) {
            ReportHostPath(rc, piece.c_str());
            continue;
        }
        if (list) out += '@';
        out += path;
    }
    FormatText(text, size, "%s", out.c_str());
}

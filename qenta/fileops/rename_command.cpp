// RENAME. The new names reach the file system through the rename that never
// replaces: rename(2) would silently destroy a file of the new name (RENAME
// FILENAME NEW on A.TXT and B.TXT would lose the first NEW.TXT), where the
// system this program was written for refuses such a rename. The second file
// then gets the "Error renaming to" question.
//
// Filename and Extension work on the name record, whose 8 + 3 form is what
// the list shows; a name that the record cannot give back (a long name,
// several dots, no extension) takes its new name from the real host name
// instead, so that the record's cut form never becomes a file name.
#include "qenta/fileops/rename_command.h"

#include <cstring>

#include "qenta/base/text_scan.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/marks.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"

namespace {

constexpr int NAME_PART = 8;
constexpr int EXTENSION_PART = 3;
constexpr int EXTENSION_OFFSET = 9;
constexpr int PROMPT_LENGTH = 75;

// The text cut to width and padded with blanks, as the record holds it.
void CutAndPad(const char* text, int width, char* out) {
    int i = 0;
    for (; i < width && text[i] != 0; i++) out[i] = text[i];
    for (; i < width; i++) out[i] = ' ';
    out[width] = 0;
}

int TrimmedLength(const char* text, int length) {
    while (length > 0 && text[length - 1] == ' ') length--;
    return length;
}

// The name part and the extension, joined by a dot only when there is an
// extension: a name without one is no name with a trailing dot.
void JoinName(const char* name, int nameLength, const char* extension, int extensionLength,
              char* fileName) {
    if (extensionLength == 0) {
        FormatText(fileName, RENAME_NAME_SIZE, "%.*s", nameLength, name);
    } else {
        FormatText(fileName, RENAME_NAME_SIZE, "%.*s.%.*s", nameLength, name, extensionLength,
                   extension);
    }
}

// The dot that begins the extension of a host name: the last one, unless it
// begins the name (.profile has no extension).
const char* ExtensionDot(const char* name) {
    const char* dot = strrchr(name, '.');
    return dot == nullptr || dot == name ? nullptr : dot;
}

void BuildFromRealName(int variant, const char* text, const char* real, char* fileName) {
    const char* dot = ExtensionDot(real);
    if (variant == RENAME_FILENAME) {
        const char* extension = dot == nullptr ? "" : dot + 1;
        JoinName(text, TrimmedLength(text, NAME_PART), extension, int(strlen(extension)),
                 fileName);
    } else {
        int nameLength = dot == nullptr ? int(strlen(real)) : int(dot - real);
        JoinName(real, nameLength, text, TrimmedLength(text, EXTENSION_PART), fileName);
    }
}

// The record with the text copied in (8 bytes at 0, or 3 at 9), given back
// as a name. The new extension takes the whole extension part: the two
// bytes after its third, blank for every 8.3 name, hold the rest of a
// longer one here (page.html), which would otherwise end up behind the new
// extension (page.BAKl).
void BuildFromRecord(int variant, const char* text, int entry, char* fileName) {
    char record[sizeof(NameRecord)];
    memcpy(record, NameRecordOf(entry)->text, sizeof record);
    if (variant == RENAME_FILENAME) {
        memcpy(record, text, NAME_PART);
    } else {
        memcpy(record + EXTENSION_OFFSET, text, EXTENSION_PART);
        memset(record + EXTENSION_OFFSET + EXTENSION_PART, ' ', 2);
    }
    const char* extension = record + EXTENSION_OFFSET;
    JoinName(record, TrimmedLength(record, NAME_PART), extension,
             TrimmedLength(extension, int(strnlen(extension, 5))), fileName);
}

// A new name names a file in the old one's directory: a separator in it
// would move the file elsewhere, so such a name is one the rename refuses.
bool IsPlainName(const char* fileName) {
    return *fileName != 0 && strpbrk(fileName, "\\/") == nullptr &&
           strlen(fileName) < size_t(RENAME_NAME_SIZE);
}

// The directory of a full name, up to and including its last backslash.
size_t DirectoryLength(const char* fullName) {
    const char* slash = strrchr(fullName, '\\');
    return slash == nullptr ? 0 : size_t(slash - fullName + 1);
}

// One file under a name built for it, in its own directory; the entry takes
// the name when the rename is done.
int RenameTo(int entry, const char* fileName) {
    char oldName[FULL_NAME_SIZE], newName[FULL_NAME_SIZE + RENAME_NAME_SIZE];
    EntryFullName(oldName, entry);
    FormatText(newName, sizeof newName, "%.*s%s", int(DirectoryLength(oldName)), oldName, fileName);
    int result = RenameOne(IsPlainName(fileName) ? oldName : nullptr, newName, entry);
    if (result == RENAME_DONE) SetEntryName(fileName, entry);
    return result;
}

void RenameEach() {
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        if (!IsMarked(entry)) continue;
        char oldName[FULL_NAME_SIZE], text[FULL_NAME_SIZE + 32];
        EntryFullName(oldName, entry);
        NamedText title = NameInText(text, sizeof text, "", oldName, " rename filename?");
        char answer[PROMPT_FIELD_MAX + 2] = "";
        if (Prompt(answer, title, PROMPT_LENGTH, 1) == 0) return;
        // The field keeps a blank behind the text; the file system of the
        // original drops trailing blanks from names, and so do we.
        CutTrailingBlanks(answer);
        if (answer[0] == 0) return;
        char newName[FULL_NAME_SIZE + PROMPT_FIELD_MAX + 2];
        FormatText(newName, sizeof newName, "%.*s%s", int(DirectoryLength(oldName)), oldName,
                   answer);
        int result = RenameOne(IsPlainName(answer) ? oldName : nullptr, newName, entry);
        if (result == RENAME_DONE) SetEntryName(answer, entry);
        if (result == RENAME_STOP) return;
    }
}

void RenameAll(int variant, const char* argument) {
    char typed[PROMPT_FIELD_MAX + 2] = "";
    const char* text = argument;
    if (*text == 0) {
        const char* question = variant == RENAME_FILENAME
            ? "Enter the file name which will be changed in all marked files."
            : "Enter the file extension which will be changed in all marked files.";
        if (Prompt(typed, question, PROMPT_LENGTH, 1) == 0 || typed[0] == 0) return;
        text = typed;
    }
    char padded[NAME_PART + 1];
    CutAndPad(text, variant == RENAME_FILENAME ? NAME_PART : EXTENSION_PART, padded);
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        if (!IsMarked(entry)) continue;
        char fileName[RENAME_NAME_SIZE];
        BuildRenamedName(variant, padded, entry, fileName);
        if (RenameTo(entry, fileName) == RENAME_STOP) return;
    }
}

}  // namespace

void BuildRenamedName(int variant, const char* text, int entry, char* fileName) {
    if (fileList.longNames[entry] == nullptr) {
        BuildFromRecord(variant, text, entry, fileName);
    } else {
        BuildFromRealName(variant, text, fileList.longNames[entry], fileName);
    }
}

int RenameOne(const char* oldName, const char* newName, int entry) {
    // A null old name is a new name refused before the file system saw it.
    while (oldName != nullptr) {
        if (MoveFile(oldName, newName) == 0) {
            SafeMarkDone(entry);
            return RENAME_DONE;
        }
        // A drive that failed (not an existing name or a refused one, which
        // leave nothing pending) is reported first: Retry tries again, and
        // Continue gives RENAME up.
        CheckAnswer check = CriticalErrorCheck();
        if (check == CHECK_RETRY) continue;
        if (check == CHECK_GIVE_UP) return RENAME_STOP;
        break;
    }
    char text[FULL_NAME_SIZE + PROMPT_FIELD_MAX + 48];
    NamedText question = NameInText(text, sizeof text, "Error renaming to ", newName, " continue Y/N?");
    char answer[PROMPT_FIELD_MAX + 2] = "";
    Prompt(answer, question, 1, 1);
    return answer[0] == 'N' ? RENAME_STOP : RENAME_NEXT;
}

void RenameMarked(int variant, char* argument) {
    if (variant == RENAME_NORMAL) RenameEach();
    else if (variant == RENAME_FILENAME || variant == RENAME_EXTENSION) RenameAll(variant, argument);
    RedrawList(0, 1);
}

void RenameCommand(char* argument) {
    if (*argument == 0) return;
    int variant = MenuChoiceFromText(&argument, renameMenu);
    if (variant < 0) return;
    RenameMarked(variant, argument);
}

// RENAME. The new names reach the file system through the rename that never
// replaces: rename(2) would silently destroy a file of the new name (RENAME
// FILENAME NEW on A.TXT and B.TXT would lose the first NEW.TXT), where the
// system this program was written for refuses such a rename. The second file
// then gets the "Error renaming to" question.
//
// Every new name is the text as typed, in its case and whole: Filename and
// Extension replace the part of the real name before and after its last
// dot. The record's 8 + 3 form is only what the list shows of it, so the
// record's cut never becomes a file name and a Linux user can make a
// lower-case or a long name.
#include "qenta/fileops/rename_command.h"

#include <cstring>

#include "qenta/base/text_scan.h"
#include "qenta/core/entry_file.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/marks.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"

namespace {

constexpr int PROMPT_LENGTH = 75;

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
        if (Prompt(answer, title, PROMPT_LENGTH, 0) == 0) return;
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
        if (Prompt(typed, question, PROMPT_LENGTH, 0) == 0) return;
        text = typed;
    }
    char whole[PROMPT_FIELD_MAX + 2];
    FormatText(whole, sizeof whole, "%s", text);
    CutTrailingBlanks(whole);
    if (whole[0] == 0) return;
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        if (!IsMarked(entry)) continue;
        char fileName[RENAME_NAME_SIZE];
        BuildRenamedName(variant, whole, entry, fileName);
        if (RenameTo(entry, fileName) == RENAME_STOP) return;
    }
}

}  // namespace

void BuildRenamedName(int variant, const char* text, int entry, char* fileName) {
    char real[FULL_NAME_SIZE];
    EntryFileName(real, entry);
    const char* dot = ExtensionDot(real);
    if (variant == RENAME_FILENAME) {
        const char* extension = dot == nullptr ? "" : dot + 1;
        JoinName(text, int(strlen(text)), extension, int(strlen(extension)), fileName);
    } else {
        int nameLength = dot == nullptr ? int(strlen(real)) : int(dot - real);
        JoinName(real, nameLength, text, int(strlen(text)), fileName);
    }
}

int RenameOne(const char* oldName, const char* newName, int entry) {
    // A null old name is a new name refused before the file system saw it.
    // The entry is renamed where it was listed, by its exact name.
    EntryFile file;
    FileRef old = EntryRef(entry, &file);
    if (oldName != nullptr && strcmp(oldName, file.path) != 0) old = FileRef(oldName);
    while (oldName != nullptr) {
        int rc = RenameFile(old, newName);
        if (rc == 0) {
            SafeMarkDone(entry);
            return RENAME_DONE;
        }
        // A drive that failed (not an existing name or a refused one, which
        // leave nothing pending) is reported first: Retry tries again, and
        // Continue gives RENAME up.
        CheckAnswer check = CriticalErrorCheck();
        if (check == CHECK_RETRY) continue;
        if (check == CHECK_GIVE_UP) return RENAME_STOP;
        if (NotListedAnyMore(old, rc)) {
            // Not where it was listed: nothing of that name is renamed, and
            // the entry keeps its name and mark.
            ReportNotListed(file.path, rc);
            return RENAME_NEXT;
        }
        break;
    }
    char text[FULL_NAME_SIZE + PROMPT_FIELD_MAX + 48];
    NamedText question = NameInText(text, sizeof text, "Error renaming to ", newName, " continue Y/N?");
    char answer[PROMPT_FIELD_MAX + 2] = "";
    Prompt(answer, question, 1, 1);
    return answer[0] == 'N' ? RENAME_STOP : RENAME_NEXT;
}

static void RenameMarkedRun(int variant, char* argument) {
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

void RenameMarked(int variant, char* argument) {
    RenameMarkedRun(variant, argument);
    EndEntryRun();
}

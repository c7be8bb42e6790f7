// The command line: arguments to the source string, the options /D, /T and
// /S (also inside source strings that the loader reads), the usage text, the
// hand-over to the profile compiler, the refresh string and the PROMPT mark.
// Nothing here needs the screen except AppendRefresh's message, so the
// forms that end the program work without a terminal.
#include "qenta/app/startup.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qenta/app/program_exit.h"
#include "qenta/base/text_scan.h"
#include "qenta/config/options_block.h"
#include "qenta/config/profile_compiler.h"
#include "qenta/config/user_profile.h"
#include "qenta/core/loader.h"
#include "qenta/core/typed_path.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_environment.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_text.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

static const char* const usageLines[] = {
    "QENTA 0.06  Varodel file manager, free to use and to pass on",
    "",
    "Usage:    QENTA [[path] [@listname] [option]]",
    "          QENTA /profile profile_name",
    "",
    "path:     Any filename like  C: D:\\subdir file*.exe ",
    "listname: preceded with '@' this uses the filename as a list of files",
    "option:   /D /T /Sxyxy..",
    "          /D - don't use subtree search",
    "          /T - check subtrees",
    "          /S - sort, x is field to sort, y is direction",
    "              x = F-filename, E-extension, P-path, S-size, D-date, A-Archive",
    "              y = A-Ascending, D-Descending",
    "options may be upper or lower case",
    "more than one listname, pathname, or /D/T option may be specified",
    "example: QENTA @list1 /d c: /t e: /SFA",
    "reads list1, files in C: root, all files in E:, sorts by name ascending.",
};

void WriteUsage() {
    for (const char* line : usageLines) {
        WriteStdout(line);
        WriteStdout("\n");
    }
}

void SetPrompt() {
    const char* old = HostGetEnv("PROMPT");
    std::string value(options.DOSMARK, strnlen(options.DOSMARK, STRING_OPTION_SIZE));
    value += old != nullptr ? old : "";
    size_t room = PROMPT_ENTRY_MAX - strlen("PROMPT=");
    if (value.size() > room) value.resize(room);
    HostSetEnv("PROMPT", value.c_str());
}

// An argument that cannot be taken is kept back for the screen: on the
// standard output of a full-screen program the user would read it only
// after the end, when the list it left its mark on is gone.
static void LeaveOut(const char* argument) {
    if (startup.leftOutCount++ != 0) return;
    FormatText(startup.firstLeftOut, sizeof startup.firstLeftOut, "%s", argument);
    startup.firstLeftOutCut = strlen(argument) >= sizeof startup.firstLeftOut;
}

// Appends an argument and its blank; one that does not fit whole is left
// out rather than cut, since a cut path would name other files, and so is a
// source piece that no path can be.
static void AppendSource(char* sourceString, const char* argument) {
    size_t used = strlen(sourceString);
    size_t length = strlen(argument);
    bool piece = argument[0] != '/';
    if (used + length + 1 > SOURCE_STRING_MAX || (piece && length > SOURCE_PIECE_MAX)) {
        // A rejected argument brings only its blank: nothing was left out.
        if (length != 0) LeaveOut(argument);
        return;
    }
    memcpy(sourceString + used, argument, length);
    sourceString[used + length] = ' ';
    sourceString[used + length + 1] = 0;
}

void ReportLeftOutArguments() {
    if (startup.leftOutCount == 0) return;
    const char* name = startup.firstLeftOut;
    char before[48];
    int room = 50;
    if (startup.leftOutCount == 1) {
        FormatText(before, sizeof before, "Too long, left out: ");
    } else {
        FormatText(before, sizeof before, "%d too long, left out: ", startup.leftOutCount);
        room = 40;
    }
    // The name's start in so many cells, cut between characters; a name
    // longer than its copy was cut there already, perhaps inside one.
    int length = static_cast<int>(strlen(name));
    bool cut = startup.firstLeftOutCut;
    if (cut) length = HostTextWhole(name, length);
    int shown = HostTextFit(name, length, room);
    char text[sizeof before + sizeof startup.firstLeftOut + 4];
    MessageBox(NameInText(text, sizeof text, before, name, cut || shown < length ? "..." : "", shown));
    startup.leftOutCount = 0;
}

// The host path as the OS/2 path of its drive, in the case it was typed (an
// @ in front stays); false after saying why it cannot be one.
static bool HostPathSource(const char* argument, char* sourceString) {
    bool list = argument[0] == '@';
    std::string os2Path;
    int rc = HostPathToOs2(argument + (list ? 1 : 0), &os2Path);
    if (list) os2Path = "@" + os2Path;
    char line[400];
    switch (rc) {
        case 0: AppendSource(sourceString, os2Path.c_str()); return true;
        case ERROR_FILENAME_EXCED_RANGE: LeaveOut(argument); return true;
        case ERROR_INVALID_DRIVE:
            FormatText(line, sizeof line, "No mapped drive holds %.300s (see QENTA_DRIVES)\n",
                       argument);
            break;
        default:
            FormatText(line, sizeof line, "No drive path can name %.300s\n", argument);
            break;
    }
    WriteStdout(line);
    return false;
}

// /PROFILE: the names are always the second and third arguments, in the case
// the user typed them, since they are host file names.
static bool ProfileOption(int argumentCount, char** originals) {
    if (argumentCount - 1 == 3) {
        // The copy gets this program's own settings and the profile named,
        // never the user's settings that this run applied besides.
        UseProgramFileOptions();
        CompileProfile(originals[3], originals[2]);
        ExitProgram(0);
    }
    WriteStdout("to /PROFILE you must specify a profile name, and an QENTA tempfile name!!\n");
    return false;
}

static bool BadOption(const char* argument) {
    char line[300];
    FormatText(line, sizeof line, "Invalid option %.280s\n", argument);
    WriteStdout(line);
    return false;
}

// The long options a Linux user tries first answer wherever they stand,
// before any other argument is looked at; "?" prints the same usage.
static void AnswerLongOptions(int argumentCount, char** arguments) {
    for (int i = 1; i < argumentCount; i++) {
        if (strcmp(arguments[i], "--help") == 0) {
            WriteUsage();
            ExitProgram(0);
        }
        if (strcmp(arguments[i], "--version") == 0) {
            WriteStdout("qenta " QENTA_VERSION "\n");
            ExitProgram(0);
        }
    }
}

void ParseCommandLine(int argumentCount, char** arguments, char* sourceString) {
    AnswerLongOptions(argumentCount, arguments);
    listSource.SubtreeMode = options.STARTUP == 'T' ? 1 : 0;
    SetSortSpec(options.DEFAULTSORT, STRING_OPTION_SIZE);
    sourceString[0] = 0;
    if (argumentCount < 2) return;
    char* originals[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int i = 1; i < argumentCount && i < 4; i++) originals[i] = strdup(arguments[i]);
    bool valid = true, pathsHeld = true;
    startup.leftOutCount = 0;
    int firstMode = -1;  // the first /D or /T decides for the whole line
    for (int i = 1; i < argumentCount; i++) {
        char* argument = arguments[i];
        // Any other long option is a bad one, named as it was typed (long
        // options are told apart by case), and never a relative path.
        if (strncmp(argument, "--", 2) == 0) {
            valid = BadOption(argument) && valid;
            AppendSource(sourceString, "");
            continue;
        }
        if (IsHostPathArgument(argument)) {
            pathsHeld = HostPathSource(argument, sourceString) && pathsHeld;
            continue;
        }
        UpperCase(argument);
        if (argument[0] == '/') {
            int result = OptionLetter(argument + 1);
            if (result == 0 || result == 1) {
                if (firstMode < 0) firstMode = result;
                listSource.SubtreeMode = firstMode;
                AppendSource(sourceString, argument);
            } else if (result == 2) {
                AppendSource(sourceString, argument);
            } else if (strcmp(argument, "/PROFILE") == 0) {
                valid = ProfileOption(argumentCount, originals) && valid;
                AppendSource(sourceString, "");
            } else {
                valid = BadOption(argument) && valid;
                AppendSource(sourceString, "");
            }
        } else {
            AppendSource(sourceString, argument);
        }
    }
    for (char* copy : originals) free(copy);
    if (!valid || strcmp(arguments[1], "?") == 0) {
        WriteUsage();
        ExitProgram(valid ? 0 : 1);
    }
    if (!pathsHeld) ExitProgram(1);
}

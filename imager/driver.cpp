// The driver: start-up, the argument forms, diskette and file analyse, and
// the hand-over to packing and building; every path that sets the final
// error ends through EndRun, which restores the drive first.
#include "imager/driver.h"

#include <cstring>

#include "imager/diskette_build.h"
#include "imager/platform/dos_services.h"
#include "imager/drive_access.h"
#include "imager/help_text.h"
#include "imager/image_file.h"
#include "imager/imager_build.h"
#include "imager/pack.h"
#include "imager/platform/disk_io.h"
#include "imager/run_state.h"

namespace {

// The help pages asked for, or shown after a wrong command line.
[[noreturn]] void HelpAndExit(int code) {
    ShowHelpPages();
    DosExit(code);
}

void AnalyseFile(const char* name) {
    int rc = OpenImage(name);
    if (rc) {
        ReportError(rc, 10);
        return;
    }
    Say("\n%s Input file size = %lu", PREFIX, static_cast<unsigned long>(ReadImageHeader()));
    IdentifyImage();
    rc = DosClose(imageFile.handle);
    if (rc) ReportError(rc, 20);
}

void OneArgument(const char* argument) {
    ShowBanner();
    ShowUsage();
    if (IsHelpArgument(argument)) HelpAndExit(0);
    if (IsDriveArgument(argument)) {
        Say("\n%s Diskette analyze.\n", PREFIX);
        run.finalError = uint16_t(ReadDiskGeometry(argument));
        return;
    }
    Say("\n%s File Analyze.\n", PREFIX);
    AnalyseFile(argument);
}

void CopyArguments(const char* first, const char* second) {
    ShowBanner();
    bool firstDrive = IsDriveArgument(first), secondDrive = IsDriveArgument(second);
    int rc = NO_ERROR;
    if (firstDrive && secondDrive) {
        Say("\n%s Invalid arguments, one must be a filename", PREFIX);
    } else if (firstDrive) {
        Say("\n%s Diskette to file operation.\n", PREFIX);
        rc = PackDiskette(first, second);
    } else if (secondDrive) {
        Say("\n%s File to Diskette operation.\n", PREFIX);
        rc = BuildDiskette(first, second);
    } else {
        Say("\n%s \aInvalid parameters \n Source OR Destination", PREFIX);
        Say(" must be a Diskette drive \n (A:  for example)\n");
    }
    if (rc) run.finalError = uint16_t(rc);
}

// The long options a Linux user tries first. --help and --version answer on
// standard output and end before any drive or file is touched, wherever they
// stand; any other word that begins with -- is no option of the program.
void LongOptions(int argumentCount, char** arguments) {
    for (int i = 0; i < argumentCount; i++) {
        if (strcmp(arguments[i], "--help") == 0) {
            ShowBanner();
            ShowUsage();
            ShowHelpPages(NO_KEY_WAITS);
            Say("\n");
            DosExit(0);
        }
        if (strcmp(arguments[i], "--version") == 0) {
            Say("%s %s\n", IMAGER_COMMAND, QENTA_VERSION);
            DosExit(0);
        }
    }
    bool invalid = false;
    for (int i = 0; i < argumentCount; i++) {
        if (strncmp(arguments[i], "--", 2) != 0) continue;
        Say("\n%s Invalid option %s", PREFIX, arguments[i]);
        invalid = true;
    }
    if (!invalid) return;
    ShowBanner();
    ShowUsage();
    Say("\n");
    DosExit(1);
}

}  // namespace

bool IsDriveArgument(const char* argument) {
    return argument[0] != '\0' && argument[1] == ':' && argument[2] == '\0';
}

bool IsHelpArgument(const char* argument) {
    // File arguments are host paths: every absolute one begins with a slash
    // and every one under /home has h as its second character, so a name
    // that is there is always analysed, and only words that name nothing
    // and hold no other slash ask for help.
    if (DosQueryPathType(argument) != PATH_MISSING) return false;
    if (argument[0] == '?') return true;
    if (argument[0] == '\0') return false;
    if ((argument[1] == 'h' || argument[1] == 'H') && !strchr(argument, '/')) return true;
    // A leading slash or dash is looked at only after the drive test: "/:" names a drive.
    bool optionWord = (argument[0] == '/' || argument[0] == '-') && !strchr(argument + 1, '/');
    return optionWord && !IsDriveArgument(argument);
}

bool IsFormatSwitch(const char* argument) {
    return argument[0] != '\0' && (argument[1] == 'f' || argument[1] == 'F');
}

void ImagerMain(int argumentCount, char** arguments) {
    DosError(2);
    ConsoleStart();
    DriveMapUse(DRIVES_VARIABLE);
    PrepareBanner();
    LongOptions(argumentCount, arguments);
    switch (argumentCount) {
    case 1:
        OneArgument(arguments[0]);
        break;
    case 2:
    case 3:
        if (argumentCount == 3 && IsFormatSwitch(arguments[2])) run.formatSwitch = run.formatFlag = true;
        CopyArguments(arguments[0], arguments[1]);
        break;
    default:
        ShowBanner();
        ShowUsage();
        HelpAndExit(0xFFFF);
    }
    EndRun();
}

// emudrive: the command line of the emulated-drive tool. Looks the command
// word up in the table and hands the rest to its handler (commands.cpp).
#include <cstdio>
#include <cstring>

#include "imager/platform/emudrive/commands.h"

namespace {

// Runs one command per process: the word in argv[1] is looked up in a table, the matching handler
// gets the drive path and the remaining arguments, and its return value becomes the exit code. One
// help text serves the help request, a command line that is too short and an unknown word; only
// the stream and the exit code differ. A new command therefore needs a handler, a table row and
// its lines in this text.
const char USAGE[] =
    "usage: emudrive COMMAND DRIVE [ARGUMENTS]\n"
    "DRIVE is the description file of an emulated diskette drive; its data\n"
    "file lies beside it. Map it to a letter for the imagers with, e.g.,\n"
    "TELVARIS_DRIVES='A=/path/a.drive'.\n"
    "\n"
    "  create DRIVE [--type T] [--format F | --unformatted] [--boot]\n"
    "               [--from IMAGE] [--protect] [--out] [--fixed] [--data NAME]\n"
    "               [--force]\n"
    "      make a drive. T: 360K, 1.2M, 720K, 1.44M or 2.88M (default: the type\n"
    "      that holds the format, else 1.44M). F: a format (160K 180K 320K 360K\n"
    "      720K 1.2M 1.44M 1.84M 2.88M; default: the image's by its size, else\n"
    "      the drive's own). --boot writes an empty FAT file system's boot\n"
    "      sector, FATs and root; --from loads an image's bytes; --protect and\n"
    "      --out start write protected or with no diskette in the drive; --fixed\n"
    "      makes the drive call itself a fixed disk; --force replaces a drive.\n"
    "  show DRIVE                      print the drive's state\n"
    "  protect DRIVE on|off            set the write-protect tab\n"
    "  medium DRIVE in|out             insert or remove the diskette\n"
    "  fixed DRIVE on|off              report a fixed disk instead of a diskette drive\n"
    "  fault DRIVE RANGE crc|missing   inject a fault on tracks\n"
    "  clear DRIVE [RANGE]             remove faults (all tracks by default)\n"
    "  format DRIVE F [RANGE]          low-level format tracks in F (a format\n"
    "                                  or SECTORSxSIZE such as 9x512)\n"
    "  unformat DRIVE [RANGE]          make tracks unformatted\n"
    "  load DRIVE IMAGE                copy an image's bytes onto the formatted tracks\n"
    "  save DRIVE IMAGE                write the formatted tracks' bytes to an image\n"
    "  reset DRIVE                     drop device parameters left set by a program\n"
    "\n"
    "RANGE is CYLINDER/HEAD, CYL/HEAD-CYL/HEAD or all. Exit code 0 done,\n"
    "1 wrong command line, 2 the drive could not be made or changed.\n";

// argc and argv hold only what follows DRIVE, so argv[0] is the handler's first own argument and
// not a program name as in main.
struct Command {
    const char* word;
    int (*handler)(const char* path, int argc, char** argv);
};

const Command commands[] = {
    {"create", CreateDrive},   {"show", ShowDrive},        {"protect", SetProtect},
    {"medium", SetMedium},     {"fixed", SetFixed},     {"fault", SetFault},        {"clear", ClearFaults},
    {"format", ReformatTracks}, {"unformat", UnformatRange}, {"load", LoadData},
    {"save", SaveData},        {"reset", ResetParams},
};

}  // namespace

int main(int argc, char** argv) {
    // Must come before the count check, since "emudrive help" has an argc of 2 and would otherwise
    // end as a usage error.
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "help") == 0)) {
        fputs(USAGE, stdout);
        return EMUDRIVE_OK;
    }
    // From here on argv[2] exists, so a handler can rely on a path even when its own argc is 0.
    if (argc < 3) {
        fputs(USAGE, stderr);
        return EMUDRIVE_USAGE;
    }
    // For "emudrive protect a.drive on" argc is 4, so the handler gets the path a.drive, an argc
    // of 1 and "on" as argv[0].
    for (const Command& c : commands)
        if (strcmp(c.word, argv[1]) == 0) return c.handler(argv[2], argc - 3, argv + 3);
    fprintf(stderr, "emudrive: unknown command %s\n\n%s", argv[1], USAGE);
    return EMUDRIVE_USAGE;
}

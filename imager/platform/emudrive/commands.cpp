// The handlers of the emudrive command, one per command word: each loads
// the drive's description, changes it and saves it again.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imager/platform/emudrive/commands.h"

namespace {

// The drive a command works on, with its data file open.
struct OpenedDrive {
    EmuDrive drive;  // as loaded
    int dataFd;      // the data file, read/write
};
// The handlers share this one drive: OpenDrive or CreateDrive fills it, and whoever filled it must
// close dataFd once, through SaveAndClose, CloseFailed or a direct close.
OpenedDrive opened;

// On false no data file is open, so callers return at once. On true they own opened.dataFd and
// must close it on every later path.
bool OpenDrive(const char* path) {
    int rc = EmuLoad(path, &opened.drive);
    // Fail returns EMUDRIVE_FAILED, which is 2, so comparing it with 0 prints the message and
    // yields false in one expression. This code has its own text in EmuLoadError; the others are
    // described by OsErrorText.
    if (rc == ERROR_GEN_FAILURE) return Fail("%s: %s", path, EmuLoadError()) == 0;
    if (rc != NO_ERROR) return Fail("cannot read %s (%s)", path, OsErrorText(rc)) == 0;
    char dataPath[EMU_PATH_MAX];
    EmuDataPath(&opened.drive, dataPath, sizeof dataPath);
    opened.dataFd = open(dataPath, O_RDWR | O_CLOEXEC);
    if (opened.dataFd < 0) return Fail("cannot open the data file %s: %s", dataPath, strerror(errno)) == 0;
    return true;
}

// Ends a command that changed the drive. The result of the save is held in rc so that the data
// file is closed whether or not the description could be written.
int SaveAndClose() {
    int rc = EmuSave(&opened.drive);
    close(opened.dataFd);
    if (rc != NO_ERROR) return Fail("cannot write %s (%s)", opened.drive.descriptionPath, OsErrorText(rc));
    return EMUDRIVE_OK;
}

// Ends a command that fails after the data file was opened. The description is not saved, so
// changes made to opened.drive in memory are dropped.
int CloseFailed() {
    close(opened.dataFd);
    return EMUDRIVE_FAILED;
}

// Letter case is ignored. When neither word matches, *value is left as it was and the caller
// reports the usage error.
bool ParseWord(const char* text, const char* yes, const char* no, bool* value) {
    if (strcasecmp(text, yes) == 0) *value = true;
    else if (strcasecmp(text, no) == 0) *value = false;
    else return false;
    return true;
}

// The type that holds a format: the one whose own format it is, else the
// smallest that can.
const DriveType* TypeForFormat(const DiskFormat* format) {
    // The search below takes the first type that fits, so this order decides what counts as
    // smallest. Each name must be known to DriveTypeByName, since its result is used without a
    // test.
    static const char* const order[] = {"360K", "720K", "1.2M", "1.44M", "2.88M"};
    // A native match is looked for across all types first, so a format gets its own drive even if
    // an earlier type in the order could hold it.
    for (const DriveType& t : driveTypes)
        if (strcmp(t.nativeFormat, format->name) == 0) return &t;
    for (const char* name : order) {
        const DriveType* t = DriveTypeByName(name);
        // Both the bytes of a track and the number of cylinders must fit. A format of 9 sectors,
        // for example, needs 9 * 512 = 4608 bytes per track.
        if (format->sectorsPerTrack * 512u <= t->trackBytes && format->cylinders <= t->cylinders) return t;
    }
    return nullptr;
}

// Drops the directory and the last extension: "disks/a.b.emu" gives "a.b.dat", and a path without
// a dot just gains ".dat".
std::string DefaultDataName(const char* descriptionPath) {
    const char* slash = strrchr(descriptionPath, '/');
    std::string base = slash ? slash + 1 : descriptionPath;
    size_t dot = base.rfind('.');
    // A dot in first place is part of the name, not an extension: ".disk" becomes ".disk.dat"
    // instead of a bare ".dat".
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base + ".dat";
}

// What create was told.
struct CreateOptions {
    // A null pointer means the option was not given, and the choosing functions below then fall
    // back to their defaults.
    const char* typeName = nullptr;
    const char* formatName = nullptr;
    const char* imagePath = nullptr;
    const char* dataName = nullptr;
    bool unformatted = false, boot = false, protect = false, out = false, force = false, fixed = false;
};

// If an option is repeated, the last value wins. In the error returns the comma operator discards
// Fail's 2 and returns EMUDRIVE_USAGE instead.
int ParseCreateOptions(int argc, char** argv, CreateOptions* o) {
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        // An option that needs a value but stands last matches no branch below, so it is reported
        // as unknown rather than reading past argv.
        bool hasValue = i + 1 < argc;
        if (strcmp(a, "--type") == 0 && hasValue) o->typeName = argv[++i];
        else if (strcmp(a, "--format") == 0 && hasValue) o->formatName = argv[++i];
        else if (strcmp(a, "--from") == 0 && hasValue) o->imagePath = argv[++i];
        else if (strcmp(a, "--data") == 0 && hasValue) o->dataName = argv[++i];
        else if (strcmp(a, "--unformatted") == 0) o->unformatted = true;
        else if (strcmp(a, "--boot") == 0) o->boot = true;
        else if (strcmp(a, "--protect") == 0) o->protect = true;
        else if (strcmp(a, "--out") == 0) o->out = true;
        else if (strcmp(a, "--force") == 0) o->force = true;
        else if (strcmp(a, "--fixed") == 0) o->fixed = true;
        else return Fail("create: unknown option %s", a), EMUDRIVE_USAGE;
    }
    // The other three all need formatted tracks to work on, so the combination is refused before
    // anything is created.
    if (o->unformatted && (o->formatName || o->imagePath || o->boot))
        return Fail("create: --unformatted goes with neither --format, --from nor --boot"), EMUDRIVE_USAGE;
    return EMUDRIVE_OK;
}

// The format create lays down: named, else the image's by its size, else the drive type's own.
bool ChooseCreateFormat(const CreateOptions& o, const DiskFormat** format) {
    *format = nullptr;
    // A named format wins over the image's size, which lets an image of an odd size be loaded into
    // a format chosen by hand.
    if (o.formatName) {
        *format = FormatByName(o.formatName);
        return *format || Fail("unknown format %s", o.formatName) == 0;
    }
    if (o.imagePath) {
        struct stat info;
        if (stat(o.imagePath, &info) != 0) return Fail("cannot open %s: %s", o.imagePath, strerror(errno)) == 0;
        *format = FormatBySize(uint64_t(info.st_size));
        return *format || Fail("no diskette format has %lld bytes: name one with --format", (long long)info.st_size) == 0;
    }
    // Success with *format still null means no preference: ChooseCreateType then defaults to
    // 1.44M, and LayDownMedium uses the type's native format.
    return true;
}

// Runs after ChooseCreateFormat because the type is derived from the format when --type is absent.
// A type given by name is not checked against the format here; LayDownMedium compares the
// cylinders.
bool ChooseCreateType(const CreateOptions& o, const DiskFormat* format, const DriveType** type) {
    if (o.typeName) {
        *type = DriveTypeByName(o.typeName);
        return *type || Fail("unknown drive type %s (360K, 1.2M, 720K, 1.44M or 2.88M)", o.typeName) == 0;
    }
    *type = format ? TypeForFormat(format) : DriveTypeByName("1.44M");
    return *type || Fail("no drive type holds the %s format", format->name) == 0;
}

// The order matters: tracks must be formatted before bytes can go into them, and the image comes
// last, so with both --boot and --from its bytes replace the boot sector.
bool LayDownMedium(EmuDrive* d, int fd, const CreateOptions& o, const DiskFormat* format) {
    if (o.unformatted) return true;
    if (!format) format = FormatByName(d->type->nativeFormat);
    TrackShape shape = {format->sectorsPerTrack, 512, format->heads, format->cylinders};
    // This catches a --type too small for the format, such as an 80-cylinder format on a
    // 40-cylinder drive. TypeForFormat's search has already compared cylinders.
    if (format->cylinders > d->type->cylinders)
        return Fail("a %s drive has %u cylinders, the %s format needs %u", d->type->name, d->type->cylinders,
                    format->name, format->cylinders) == 0;
    // The run covers the whole drive with wholeMedium set, so tracks beyond the format's heads or
    // cylinders end up unformatted.
    if (!FormatTracks(d, fd, shape, 0, EmuTrackCount(d) - 1, true)) return false;
    if (o.boot && !WriteBootSector(d, fd, format)) return false;
    return !o.imagePath || LoadImage(d, fd, o.imagePath);
}

void PrintBlock(const char* name, const DeviceParams* p) {
    printf("%s block: %u bytes per sector, %u sectors per track, %u heads, %u sectors, %u cylinders, device type %u\n",
           name, p->bytesPerSector, p->sectorsPerTrack, p->heads, unsigned(ParamsTotalSectors(p)), p->cylinders,
           p->deviceType);
}

}  // namespace

// The fixed nonzero result lets callers return it as an exit code, compare it with 0 to get false,
// or drop it with a comma in favour of EMUDRIVE_USAGE.
int Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fputs("emudrive: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    return EMUDRIVE_FAILED;
}

// All choices and length checks come before the data file is created, and the description is
// written last, once the medium has been laid down.
int CreateDrive(const char* path, int argc, char** argv) {
    CreateOptions o;
    int rc = ParseCreateOptions(argc, argv, &o);
    if (rc != EMUDRIVE_OK) return rc;
    struct stat info;
    if (!o.force && stat(path, &info) == 0) return Fail("%s exists (use --force to replace it)", path);
    const DiskFormat* format = nullptr;
    EmuDrive& d = opened.drive;
    // d refers to opened.drive, which SaveAndClose writes, so it is reset here and fields not set
    // below keep their initial values.
    d = EmuDrive{};
    if (!ChooseCreateFormat(o, &format) || !ChooseCreateType(o, format, &d.type)) return EMUDRIVE_FAILED;
    std::string dataName = o.dataName ? o.dataName : DefaultDataName(path);
    // Using >= keeps room for the terminating zero, which the two strcpy calls below rely on.
    if (strlen(path) >= sizeof d.descriptionPath || dataName.size() >= sizeof d.dataName)
        return Fail("the path is too long");
    strcpy(d.descriptionPath, path);
    strcpy(d.dataName, dataName.c_str());
    d.writeProtected = o.protect;
    d.mediumIn = !o.out;
    d.fixedDisk = o.fixed;
    char dataPath[EMU_PATH_MAX];
    EmuDataPath(&d, dataPath, sizeof dataPath);
    opened.dataFd = open(dataPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (opened.dataFd < 0) return Fail("cannot create %s: %s", dataPath, strerror(errno));
    // O_TRUNC emptied the file, so growing it here gives a file of zeros. The size comes from the
    // drive, not from the chosen format.
    if (ftruncate(opened.dataFd, off_t(EmuDataBytes(&d))) != 0) {
        Fail("cannot size %s: %s", dataPath, strerror(errno));
        return CloseFailed();
    }
    if (!LayDownMedium(&d, opened.dataFd, o, format)) return CloseFailed();
    return SaveAndClose();
}

int ShowDrive(const char* path, int, char**) {
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    // Everything printed below comes from the loaded description, so the data file is not needed
    // any longer.
    close(opened.dataFd);
    const EmuDrive& d = opened.drive;
    char text[16384];
    size_t length = EmuFormatText(&d, text, sizeof text);
    // The returned length can exceed the buffer. At 16384 or more, 16383 bytes are printed,
    // leaving out the terminating zero.
    fwrite(text, 1, length < sizeof text ? length : sizeof text - 1, stdout);
    printf("formatted bytes: %llu\n", (unsigned long long)MediumBytes(&d));
    if (d.hasDefault) PrintBlock("default", &d.defaultParams);
    if (d.hasForced) PrintBlock("forced", &d.forcedParams);
    return EMUDRIVE_OK;
}

int SetProtect(const char* path, int argc, char** argv) {
    bool on = false;
    // argc is tested first, so argv[0] is read only if it exists. A wrong word is refused before
    // the drive is opened.
    if (argc != 1 || !ParseWord(argv[0], "on", "off", &on)) return Fail("protect takes on or off"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    opened.drive.writeProtected = on;
    return SaveAndClose();
}

int SetMedium(const char* path, int argc, char** argv) {
    bool in = false;
    if (argc != 1 || !ParseWord(argv[0], "in", "out", &in)) return Fail("medium takes in or out"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    // This is a flag in the description; the tracks and their bytes stay as they are, so the same
    // medium can be put back in.
    opened.drive.mediumIn = in;
    return SaveAndClose();
}

int SetFixed(const char* path, int argc, char** argv) {
    bool on = false;
    if (argc != 1 || !ParseWord(argv[0], "on", "off", &on)) return Fail("fixed takes on or off"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    opened.drive.fixedDisk = on;
    return SaveAndClose();
}

int SetFault(const char* path, int argc, char** argv) {
    if (argc != 2) return Fail("fault takes a track range and crc or missing"), EMUDRIVE_USAGE;
    // EMU_FAULT_NONE stands for an unrecognised word here, so this command cannot remove a fault;
    // ClearFaults does that.
    EmuFault fault = strcasecmp(argv[1], "crc") == 0       ? EMU_FAULT_CRC
                     : strcasecmp(argv[1], "missing") == 0 ? EMU_FAULT_MISSING
                                                           : EMU_FAULT_NONE;
    if (fault == EMU_FAULT_NONE) return Fail("a fault is crc or missing"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    int first = 0, last = 0;
    // The range is checked against the loaded drive's track count, so it can be parsed only after
    // opening. A bad one therefore exits with EMUDRIVE_FAILED, not EMUDRIVE_USAGE.
    if (!ParseTrackRange(argv[0], &opened.drive, &first, &last)) return CloseFailed();
    for (int t = first; t <= last; ++t) opened.drive.tracks[t].fault = fault;
    return SaveAndClose();
}

int ClearFaults(const char* path, int argc, char** argv) {
    if (argc > 1) return Fail("clear takes at most a track range"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    int first = 0, last = 0;
    // Without an argument the null text selects every track.
    if (!ParseTrackRange(argc ? argv[0] : nullptr, &opened.drive, &first, &last)) return CloseFailed();
    for (int t = first; t <= last; ++t) opened.drive.tracks[t].fault = EMU_FAULT_NONE;
    return SaveAndClose();
}

int ReformatTracks(const char* path, int argc, char** argv) {
    if (argc < 1 || argc > 2) return Fail("format takes a format and at most a track range"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    TrackShape shape;
    int first = 0, last = 0;
    // Both arguments are parsed before FormatTracks runs, so a bad one changes nothing.
    // wholeMedium is set only when no range was given; an explicit "all" leaves it false, and
    // tracks outside the shape are then not turned unformatted.
    if (!ParseTrackShape(argv[0], &opened.drive, &shape) ||
        !ParseTrackRange(argc > 1 ? argv[1] : nullptr, &opened.drive, &first, &last) ||
        !FormatTracks(&opened.drive, opened.dataFd, shape, first, last, argc == 1))
        return CloseFailed();
    return SaveAndClose();
}

int UnformatRange(const char* path, int argc, char** argv) {
    if (argc > 1) return Fail("unformat takes at most a track range"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    int first = 0, last = 0;
    if (!ParseTrackRange(argc ? argv[0] : nullptr, &opened.drive, &first, &last)) return CloseFailed();
    // The call gets no data file, so only the description's view of the tracks changes.
    UnformatTracks(&opened.drive, first, last);
    return SaveAndClose();
}

int LoadData(const char* path, int argc, char** argv) {
    if (argc != 1) return Fail("load takes an image file"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    if (!LoadImage(&opened.drive, opened.dataFd, argv[0])) return CloseFailed();
    return SaveAndClose();
}

int SaveData(const char* path, int argc, char** argv) {
    if (argc != 1) return Fail("save takes an image file"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    // The drive is only read, so the description is not saved again. The result is kept so that
    // the data file is closed on failure too.
    bool ok = SaveImage(&opened.drive, opened.dataFd, argv[0]);
    close(opened.dataFd);
    return ok ? EMUDRIVE_OK : EMUDRIVE_FAILED;
}

int ResetParams(const char* path, int argc, char**) {
    if (argc != 0) return Fail("reset takes nothing more"), EMUDRIVE_USAGE;
    if (!OpenDrive(path)) return EMUDRIVE_FAILED;
    // Clearing the flags is enough for ShowDrive to stop printing the blocks; the stored values
    // are not wiped.
    opened.drive.hasDefault = opened.drive.hasForced = false;
    return SaveAndClose();
}

bool ParseTrackRange(const char* text, const EmuDrive* drive, int* first, int* last) {
    int count = EmuTrackCount(drive);
    if (!text || strcasecmp(text, "all") == 0) {
        *first = 0, *last = count - 1;
        return true;
    }
    unsigned c1, h1, c2, h2;
    char rest;
    // The count tells the forms apart: 2 for a single track, 4 for a range. The final %c makes it
    // 5 when text follows a full range, as in "0/0-1/1x", which is refused.
    int n = sscanf(text, "%u/%u-%u/%u%c", &c1, &h1, &c2, &h2, &rest);
    if (n == 2) c2 = c1, h2 = h1;
    else if (n != 4) return Fail("bad track range %s (c/h or c/h-c/h)", text) == 0;
    *first = int(c1 * DRIVE_HEADS + h1), *last = int(c2 * DRIVE_HEADS + h2);
    // Tracks are numbered cylinder by cylinder, so with 2 heads 1/0-2/1 is 2 to 5. Heads need
    // their own test because 0/2 would otherwise pass as track 2, which is 1/0. A reversed range
    // is refused as well.
    if (h1 >= DRIVE_HEADS || h2 >= DRIVE_HEADS || *last >= count || *first > *last)
        return Fail("track range %s is not on a %s drive", text, drive->type->name) == 0;
    return true;
}

bool ParseTrackShape(const char* text, const EmuDrive* drive, TrackShape* shape) {
    // Format names are tried first; text that is not one is then read as sectors x size.
    if (const DiskFormat* format = FormatByName(text)) {
        *shape = {format->sectorsPerTrack, 512, format->heads, format->cylinders};
        return true;
    }
    unsigned sectors, size;
    char rest;
    // Exactly two conversions are wanted: "9x512" gives 2, while "9x512k" also fills rest and
    // gives 3. The shape then spans both heads and every cylinder of the drive.
    if (sscanf(text, "%ux%u%c", &sectors, &size, &rest) != 2 || sectors == 0 || sectors > MAX_TRACK_SECTORS ||
        (size != 128 && size != 256 && size != 512 && size != 1024))
        return Fail("bad format %s (a format such as 720K, or sectors x size such as 9x512)", text) == 0;
    *shape = {sectors, size, DRIVE_HEADS, drive->type->cylinders};
    return true;
}

// Reading and writing the emulated drive's description file (its format is
// described in emulated_drive.h). Text in, EmuDrive out, and back.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "imager/platform/drive_backend.h"
#include "imager/platform/emulated_drive.h"

// Parses a text of keyword lines into an EmuDrive and prints an EmuDrive back as such text.
// EmuLoad resets the structure, checks the first line and gives each further line to ParseLine,
// which sets a field or calls the track or fault parser. Those two take their limits from
// drive->type, which is why the type line has to come earlier. Malformed keeps the reason of a
// failure in emuLoad for EmuLoadError. EmuSave prints through EmuFormatText into one buffer and
// replaces the old file by a rename.
const char EMU_MAGIC[] = "EMULATED DISKETTE DRIVE 1";

namespace {

// What the last malformed load stumbled over.
struct EmuLoadState {
    char error[160];  // "line N: reason"
};
// One buffer for the whole process, which a successful load does not clear: read it only right
// after a malformed load.
EmuLoadState emuLoad;

// Returns the error code, so a parser can store its reason and fail in one return statement.
int Malformed(int line, const char* reason) {
    snprintf(emuLoad.error, sizeof emuLoad.error, "line %d: %s", line, reason);
    return ERROR_GEN_FAILURE;
}

// "c/h" to a track number of the drive; -1 when it is none.
int ParseTrack(const char* text, const EmuDrive* drive) {
    unsigned cylinder, head;
    char rest;
    // The last %c matches only if something follows the head, so a count of 2 proves that the text
    // ends there: "12/0" gives 2, "12/0x" gives 3 and is refused.
    if (sscanf(text, "%u/%u%c", &cylinder, &head, &rest) != 2) return -1;
    if (head >= DRIVE_HEADS || cylinder >= drive->type->cylinders) return -1;
    // 12/1 is track 12 x 2 + 1 = 25.
    return int(cylinder * DRIVE_HEADS + head);
}

// Fills the block in place in memory order, so after a false result its first bytes may already
// have changed.
bool ParseHexBlock(const char* text, DeviceParams* params) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(params);
    for (size_t i = 0; i < sizeof *params; ++i) {
        unsigned value;
        if (sscanf(text + 2 * i, "%2x", &value) != 1) return false;
        bytes[i] = uint8_t(value);
    }
    return text[2 * sizeof *params] == '\0';
}

int ParseTracksLine(char* args, EmuDrive* drive, int line) {
    char range[64];
    unsigned sectors, size;
    char rest;
    if (sscanf(args, "%63s %u %u %c", range, &sectors, &size, &rest) != 3)
        return Malformed(line, "tracks needs a run, a sector count and a sector size");
    // The run is cut at the dash and each half parsed as a track, so "0/0-79/1" becomes 0 and 159.
    // Without a dash the run is a single track.
    char* dash = strchr(range, '-');
    if (dash) *dash = '\0';
    int first = ParseTrack(range, drive);
    int last = dash ? ParseTrack(dash + 1, drive) : first;
    // A bad last track is -1 and so lies below any valid first one; the second test catches it
    // together with a reversed run.
    if (first < 0 || last < first) return Malformed(line, "bad track run");
    // The count is limited before it is multiplied, so a huge one cannot wrap round to a small
    // product. On a 1.44M drive 18 x 512 = 9216 just fits.
    if (sectors == 0 || sectors > MAX_TRACK_SECTORS ||
        (size != 128 && size != 256 && size != 512 && size != 1024) ||
        sectors * size > drive->type->trackBytes)
        return Malformed(line, "a track format the drive type cannot hold");
    // The fault is left alone, so tracks and fault lines may come in either order; of two runs
    // naming the same track the later one wins.
    for (int t = first; t <= last; ++t) {
        drive->tracks[t].sectors = uint8_t(sectors);
        drive->tracks[t].sectorSize = uint16_t(size);
    }
    return NO_ERROR;
}

int ParseFaultLine(const char* args, EmuDrive* drive, int line) {
    char where[64], kind[16];
    char rest;
    if (sscanf(args, "%63s %15s %c", where, kind, &rest) != 2)
        return Malformed(line, "fault needs a track and crc or missing");
    int track = ParseTrack(where, drive);
    if (track < 0) return Malformed(line, "bad track");
    if (strcasecmp(kind, "crc") == 0) drive->tracks[track].fault = EMU_FAULT_CRC;
    else if (strcasecmp(kind, "missing") == 0) drive->tracks[track].fault = EMU_FAULT_MISSING;
    else return Malformed(line, "fault is crc or missing");
    return NO_ERROR;
}

// Leaves *result as it was when neither word matches; upper and lower case are the same.
bool ParseOnOff(const char* value, const char* on, const char* off, bool* result) {
    if (strcasecmp(value, on) == 0) *result = true;
    else if (strcasecmp(value, off) == 0) *result = false;
    else return false;
    return true;
}

// One line after the first; the type line must come before tracks and faults.
int ParseLine(char* text, EmuDrive* drive, int line) {
    char* end = text + strlen(text);
    while (end > text && (end[-1] == '\n' || end[-1] == '\r' || end[-1] == ' ')) *--end = '\0';
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '\0' || *text == '#') return NO_ERROR;
    // Without a space args becomes the empty string at the line's end, so the parsers below never
    // get a null pointer.
    char* args = strchr(text, ' ');
    if (args) *args++ = '\0';
    else args = end;
    while (*args == ' ') ++args;
    if (strcmp(text, "type") == 0) {
        drive->type = DriveTypeByName(args);
        return drive->type ? NO_ERROR : Malformed(line, "unknown drive type");
    }
    if (strcmp(text, "data") == 0) {
        // The name is all the rest of the line and may hold spaces; the length test makes room for
        // the strcpy and its final zero.
        if (*args == '\0' || strlen(args) >= sizeof drive->dataName) return Malformed(line, "bad data file name");
        strcpy(drive->dataName, args);
        return NO_ERROR;
    }
    if (strcmp(text, "medium") == 0)
        return ParseOnOff(args, "in", "out", &drive->mediumIn) ? NO_ERROR : Malformed(line, "medium is in or out");
    if (strcmp(text, "protect") == 0)
        return ParseOnOff(args, "on", "off", &drive->writeProtected) ? NO_ERROR : Malformed(line, "protect is on or off");
    if (strcmp(text, "fixed") == 0)
        return ParseOnOff(args, "on", "off", &drive->fixedDisk) ? NO_ERROR : Malformed(line, "fixed is on or off");
    if (strcmp(text, "default") == 0 || strcmp(text, "forced") == 0) {
        bool forced = text[0] == 'f';
        DeviceParams* block = forced ? &drive->forcedParams : &drive->defaultParams;
        if (!ParseHexBlock(args, block)) return Malformed(line, "a block is 72 hex digits");
        (forced ? drive->hasForced : drive->hasDefault) = true;
        return NO_ERROR;
    }
    // The keywords below need the type, as ParseTrack reads its cylinders and ParseTracksLine its
    // track capacity. An unknown keyword before the type line gets this message too.
    if (!drive->type) return Malformed(line, "the type line must come first");
    if (strcmp(text, "tracks") == 0) return ParseTracksLine(args, drive, line);
    if (strcmp(text, "fault") == 0) return ParseFaultLine(args, drive, line);
    return Malformed(line, "unknown keyword");
}

// Returns the length the text would have with unlimited room, as snprintf does, so callers can
// chain calls and test once at the end. With size 10 and used 8, five more characters store one
// and a final zero, and 13 is returned.
size_t Append(char* text, size_t size, size_t used, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
size_t Append(char* text, size_t size, size_t used, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Once the buffer is full, a null pointer with size 0 makes vsnprintf count without writing.
    int n = vsnprintf(used < size ? text + used : nullptr, used < size ? size - used : 0, format, args);
    va_end(args);
    return used + size_t(n > 0 ? n : 0);
}

size_t AppendBlock(char* text, size_t size, size_t used, const char* key, const DeviceParams* block) {
    used = Append(text, size, used, "%s ", key);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block);
    for (size_t i = 0; i < sizeof *block; ++i) used = Append(text, size, used, "%02x", bytes[i]);
    return Append(text, size, used, "\n");
}

// The fault is not compared, so a damaged track does not split a run; faults get lines of their
// own.
bool SameFormat(const EmuTrack& a, const EmuTrack& b) {
    return a.sectors == b.sectors && a.sectorSize == b.sectorSize;
}

}  // namespace

bool EmuIsDescriptionFile(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    char head[sizeof EMU_MAGIC] = {};
    // sizeof counts the final zero, which the file does not hold, hence the - 1.
    size_t got = fread(head, 1, sizeof EMU_MAGIC - 1, file);
    fclose(file);
    return got == sizeof EMU_MAGIC - 1 && memcmp(head, EMU_MAGIC, got) == 0;
}

const char* EmuLoadError() { return emuLoad.error; }

int EmuLoad(const char* path, EmuDrive* drive) {
    *drive = EmuDrive{};
    if (strlen(path) >= sizeof drive->descriptionPath) return ERROR_FILENAME_EXCED_RANGE;
    strcpy(drive->descriptionPath, path);
    FILE* file = fopen(path, "r");
    if (!file) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : OsErrorFromErrno(errno);
    char text[512];
    int line = 0, rc = NO_ERROR;
    while (rc == NO_ERROR && fgets(text, sizeof text, file)) {
        ++line;
        if (line == 1) {
            // Only the start of the line is compared, so any line ending will do.
            if (strncmp(text, EMU_MAGIC, strlen(EMU_MAGIC)) != 0) rc = Malformed(1, "not a drive description");
            continue;
        }
        rc = ParseLine(text, drive, line);
    }
    fclose(file);
    if (rc == NO_ERROR && !drive->type) rc = Malformed(line, "no type line");
    if (rc == NO_ERROR && drive->dataName[0] == '\0') rc = Malformed(line, "no data line");
    return rc;
}

// Needs drive->type, and writes it ahead of tracks and faults as ParseLine demands. The result can
// exceed size; the text is then cut off.
size_t EmuFormatText(const EmuDrive* drive, char* text, size_t size) {
    size_t used = Append(text, size, 0, "%s\ntype %s\ndata %s\nmedium %s\nprotect %s\n", EMU_MAGIC,
                         drive->type->name, drive->dataName, drive->mediumIn ? "in" : "out",
                         drive->writeProtected ? "on" : "off");
    if (drive->fixedDisk) used = Append(text, size, used, "fixed on\n");
    int count = EmuTrackCount(drive);
    // Each pass takes the longest run of equal format: 9 x 512 on tracks 0 to 79 gives "tracks
    // 0/0-39/1 9 512". Unformatted runs get no line, since EmuLoad starts with every track
    // unformatted.
    for (int first = 0; first < count;) {
        int last = first;
        while (last + 1 < count && SameFormat(drive->tracks[last + 1], drive->tracks[first])) ++last;
        const EmuTrack& t = drive->tracks[first];
        if (t.sectors)
            used = Append(text, size, used, "tracks %d/%d-%d/%d %u %u\n", first / 2, first % 2, last / 2,
                          last % 2, t.sectors, t.sectorSize);
        first = last + 1;
    }
    for (int t = 0; t < count; ++t)
        if (drive->tracks[t].fault != EMU_FAULT_NONE)
            used = Append(text, size, used, "fault %d/%d %s\n", t / 2, t % 2,
                          drive->tracks[t].fault == EMU_FAULT_CRC ? "crc" : "missing");
    if (drive->hasDefault) used = AppendBlock(text, size, used, "default", &drive->defaultParams);
    if (drive->hasForced) used = AppendBlock(text, size, used, "forced", &drive->forcedParams);
    return used;
}

int EmuSave(const EmuDrive* drive) {
    char text[16384];
    size_t length = EmuFormatText(drive, text, sizeof text);
    // A length equal to the size already means a lost last character. The old description has not
    // been touched yet.
    if (length >= sizeof text) return ERROR_GEN_FAILURE;
    char temporary[EMU_PATH_MAX + 8];
    // The new file lies in the same folder because rename cannot cross file systems.
    snprintf(temporary, sizeof temporary, "%s.new", drive->descriptionPath);
    FILE* file = fopen(temporary, "w");
    if (!file) return OsErrorFromErrno(errno);
    bool written = fwrite(text, 1, length, file) == length;
    // Buffered text may reach the disk only in fclose, so its result counts as well.
    written = (fclose(file) == 0) && written;
    if (!written || rename(temporary, drive->descriptionPath) != 0) {
        // Read before unlink, which may change errno.
        int rc = OsErrorFromErrno(errno);
        unlink(temporary);
        return rc;
    }
    return NO_ERROR;
}

// An absolute data name is used as it is, and so is any name when the description's path has no
// folder. Otherwise "/d/a.drive" with "a.dat" gives "/d/a.dat".
void EmuDataPath(const EmuDrive* drive, char* path, size_t size) {
    const char* slash = strrchr(drive->descriptionPath, '/');
    if (drive->dataName[0] == '/' || !slash)
        snprintf(path, size, "%s", drive->dataName);
    else
        snprintf(path, size, "%.*s/%s", int(slash - drive->descriptionPath), drive->descriptionPath,
                 drive->dataName);
}

int EmuTrackCount(const EmuDrive* drive) { return drive->type->cylinders * DRIVE_HEADS; }

// Slots have one size whatever the track's format, so reformatting a track moves no other. Track
// 25 of a 1.44M drive starts at 25 x 9216 = 230400.
uint64_t EmuSlotOffset(const EmuDrive* drive, int track) {
    return uint64_t(track) * drive->type->trackBytes;
}

// The offset one past the last track is the end of the last slot: 160 x 9216 = 1474560.
uint64_t EmuDataBytes(const EmuDrive* drive) { return EmuSlotOffset(drive, EmuTrackCount(drive)); }

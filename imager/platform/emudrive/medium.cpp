// Moving an emulated medium's bytes for the emudrive command: formatting
// tracks, loading and saving image files, and writing a FAT boot sector.
// The medium is seen as its formatted tracks one after another, in the
// order cylinder 0 head 0, cylinder 0 head 1, ..., as an image file holds it.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "imager/platform/emudrive/emudrive.h"

namespace {

// Maps the medium's byte stream, in which formatted tracks follow one another without gaps, onto a
// data file whose track slots have a fixed size. Loading, saving and the boot sector all go
// through StreamMove, which works out each position from the sector counts and sizes in the
// EmuDrive; formatting and unformatting change those. The description file is not written here, so
// a caller that changes the track table has to save it for the two files to agree.
uint32_t TrackBytes(const EmuTrack& t) { return uint32_t(t.sectors) * t.sectorSize; }

bool WriteAll(int fd, const uint8_t* data, size_t length, uint64_t offset) {
    while (length > 0) {
        ssize_t n = pwrite(fd, data, length, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as failure, or the loop would never end; a short write just goes on
        // with the rest.
        if (n <= 0) return false;
        data += n, length -= size_t(n), offset += uint64_t(n);
    }
    return true;
}

// Reads as much as there is (zeros beyond the end of the file).
bool ReadAll(int fd, uint8_t* data, size_t length, uint64_t offset) {
    while (length > 0) {
        ssize_t n = pread(fd, data, length, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // pread keeps returning 0 at the end of the file, so without this exit a short file would
        // loop forever.
        if (n == 0) {
            memset(data, 0, length);
            return true;
        }
        data += n, length -= size_t(n), offset += uint64_t(n);
    }
    return true;
}

// Moves bytes at a position of the medium's byte stream to or from the data file.
bool StreamMove(const EmuDrive* drive, int dataFd, uint64_t position, uint8_t* data, size_t length, bool writing) {
    // trackStart is the stream position of track t, which falls behind its slot offset once a
    // track is shorter than its slot. With 9 x 512 tracks in 9216-byte slots, position 5000 is
    // byte 5000 - 4608 = 392 of track 1, at file offset 9216 + 392 = 9608.
    uint64_t trackStart = 0;
    for (int t = 0; t < EmuTrackCount(drive) && length > 0; ++t) {
        uint64_t bytes = TrackBytes(drive->tracks[t]);
        // An unformatted track has 0 bytes, so this test fails for it and the stream passes over
        // its slot.
        if (position < trackStart + bytes) {
            size_t run = size_t(std::min<uint64_t>(length, trackStart + bytes - position));
            uint64_t offset = EmuSlotOffset(drive, t) + (position - trackStart);
            if (!(writing ? WriteAll(dataFd, data, run, offset) : ReadAll(dataFd, data, run, offset))) return false;
            data += run, length -= run, position += run;
        }
        trackStart += bytes;
    }
    return length == 0;
}

}  // namespace

bool FormatTracks(EmuDrive* drive, int dataFd, const TrackShape& shape, int first, int last, bool wholeMedium) {
    if (shape.sectors * shape.sectorSize > drive->type->trackBytes)
        return Fail("a %s drive cannot hold %u sectors of %u bytes on a track", drive->type->name, shape.sectors,
                    shape.sectorSize) == 0;
    std::vector<uint8_t> filler(drive->type->trackBytes, FORMAT_FILLER);
    for (int t = first; t <= last; ++t) {
        // Track t is cylinder t / 2, head t % 2: a one-sided shape leaves out the odd tracks, a
        // 40-cylinder one those from 80 on.
        bool inShape = unsigned(t % DRIVE_HEADS) < shape.heads && unsigned(t / DRIVE_HEADS) < shape.cylinders;
        if (!inShape) {
            if (wholeMedium) drive->tracks[t].sectors = 0;
            continue;
        }
        drive->tracks[t].sectors = uint8_t(shape.sectors);
        drive->tracks[t].sectorSize = uint16_t(shape.sectorSize);
        // Only the formatted bytes are filled; the rest of the slot keeps what it held.
        if (!WriteAll(dataFd, filler.data(), shape.sectors * shape.sectorSize, EmuSlotOffset(drive, t)))
            return Fail("cannot write the data file: %s", strerror(errno)) == 0;
    }
    return true;
}

// Touches only the track table: the bytes stay in the data file and an injected fault stays set.
void UnformatTracks(EmuDrive* drive, int first, int last) {
    for (int t = first; t <= last; ++t) drive->tracks[t].sectors = 0, drive->tracks[t].sectorSize = 0;
}

uint64_t MediumBytes(const EmuDrive* drive) {
    uint64_t bytes = 0;
    for (int t = 0; t < EmuTrackCount(drive); ++t) bytes += TrackBytes(drive->tracks[t]);
    return bytes;
}

bool LoadImage(const EmuDrive* drive, int dataFd, const char* imagePath) {
    int image = open(imagePath, O_RDONLY | O_CLOEXEC);
    if (image < 0) return Fail("cannot open %s: %s", imagePath, strerror(errno)) == 0;
    struct stat info;
    fstat(image, &info);
    uint64_t size = uint64_t(info.st_size), room = MediumBytes(drive);
    if (size > room) {
        close(image);
        return Fail("%s has %llu bytes, the formatted medium only %llu", imagePath, (unsigned long long)size,
                    (unsigned long long)room) == 0;
    }
    // The extra byte keeps the buffer from being empty for an image of 0 bytes; it is never passed
    // on.
    std::vector<uint8_t> data(size_t(size) + 1);
    bool ok = ReadAll(image, data.data(), size_t(size), 0);
    close(image);
    if (!ok || !StreamMove(drive, dataFd, 0, data.data(), size_t(size), true))
        return Fail("cannot load %s: %s", imagePath, strerror(errno)) == 0;
    return true;
}

bool SaveImage(const EmuDrive* drive, int dataFd, const char* imagePath) {
    // The medium is read in full before the image is opened with O_TRUNC, so a failed read leaves
    // an existing image as it was.
    std::vector<uint8_t> data(size_t(MediumBytes(drive)) + 1);
    if (!StreamMove(drive, dataFd, 0, data.data(), data.size() - 1, false))
        return Fail("cannot read the data file: %s", strerror(errno)) == 0;
    int image = open(imagePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (image < 0) return Fail("cannot create %s: %s", imagePath, strerror(errno)) == 0;
    bool ok = WriteAll(image, data.data(), data.size() - 1, 0);
    // close comes first in the expression so that it runs after a failed write too; its own
    // failure also counts.
    ok = close(image) == 0 && ok;
    return ok || Fail("cannot write %s: %s", imagePath, strerror(errno)) == 0;
}

bool WriteBootSector(const EmuDrive* drive, int dataFd, const DiskFormat* format) {
    DeviceParams params;
    ParamsFromFormat(format, &params);
    // Boot sector, two FATs and the root at 32 bytes an entry: 9 sectors per FAT and 224 entries
    // give 1 + 18 + 14 = 33 sectors.
    uint32_t systemSectors = 1 + 2u * params.sectorsPerFat + params.rootEntries * 32u / 512;
    std::vector<uint8_t> area(size_t(systemSectors) * 512, 0);
    static const uint8_t jump[] = {0xEB, 0x3C, 0x90};
    memcpy(area.data(), jump, sizeof jump);
    memcpy(area.data() + 3, "EMUDRIVE", 8);
    memcpy(area.data() + BPB_OFFSET, &params, BPB_SIZE);
    area[510] = 0x55, area[511] = 0xAA;
    for (unsigned fat = 0; fat < 2; ++fat) {
        // With 9 sectors per FAT the copies start at sectors 1 and 10. The three bytes set here
        // are the two reserved FAT12 entries; the zeros after them mark free clusters.
        uint8_t* start = area.data() + 512 * (1 + fat * params.sectorsPerFat);
        start[0] = params.mediaDescriptor, start[1] = 0xFF, start[2] = 0xFF;
    }
    if (MediumBytes(drive) < area.size()) return Fail("the medium is too small for a boot sector") == 0;
    return StreamMove(drive, dataFd, 0, area.data(), area.size(), true) ||
           Fail("cannot write the boot sector: %s", strerror(errno)) == 0;
}

// Shared helpers of the imager's unit tests: a temporary folder with
// emulated drives mapped to letters, a fresh run state per test, captured
// output, boot sectors, and a recorder that stands between the logic and
// the drive layer to count calls per track and inject failures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "imager/disk_geometry.h"
#include "imager/drive_access.h"
#include "imager/drive_calls.h"
#include "imager/image_file.h"
#include "imager/imager_build.h"
#include "imager/pack.h"
#include "imager/run_state.h"
#include "test_files.h"

// What the recorder saw and what it makes fail. Tracks are keyed by
// cylinder x 2 + head.
struct CallRecord {
    std::map<int, int> reads, writes, formats, verifies;  // calls per track
    std::vector<int> setCommands;                  // DSK_SETDEVICEPARAMS command bytes in order
    std::vector<TrackFormat> formatPackets;        // every format packet
    int failWriteTrack = -1;      // writes of this track fail ...
    int failWriteTimes = 0;       // ... this many times (-1 always) ...
    int failWriteCode = 29;       // ... with this code
    int failVerifyTrack = -1;     // verifies of this track fail once with 23
    int failReadTrack = -1;       // track reads of this track always fail with 23
    int formatCode = -1;          // when >= 0 every format returns it
    bool fixed = false;           // the drive says it is not removable
};
inline CallRecord calls;

inline int TrackKey(const TrackLayout* l) { return l->cylinder * 2 + l->head; }

inline int RecordWrite(int h, const TrackLayout* l, const void* b) {
    int key = TrackKey(l);
    ++calls.writes[key];
    if (key == calls.failWriteTrack && calls.failWriteTimes != 0) {
        if (calls.failWriteTimes > 0) --calls.failWriteTimes;
        return calls.failWriteCode;
    }
    return platformDriveCalls.writeTrack(h, l, b);
}
inline int RecordRead(int h, const TrackLayout* l, void* b) {
    int key = TrackKey(l);
    ++calls.reads[key];
    if (key == calls.failReadTrack) return ERROR_CRC;
    return platformDriveCalls.readTrack(h, l, b);
}
inline int RecordVerify(int h, const TrackLayout* l) {
    int key = TrackKey(l);
    ++calls.verifies[key];
    if (key == calls.failVerifyTrack) {
        calls.failVerifyTrack = -1;
        return ERROR_CRC;
    }
    return platformDriveCalls.verifyTrack(h, l);
}
inline int RecordFormat(int h, const TrackFormat* f) {
    ++calls.formats[f->cylinder * 2 + f->head];
    calls.formatPackets.push_back(*f);
    if (calls.formatCode >= 0) return calls.formatCode;
    return platformDriveCalls.formatVerify(h, f);
}
inline int RecordSet(int h, uint8_t command, const DeviceParams* p) {
    calls.setCommands.push_back(command);
    return platformDriveCalls.setParams(h, command, p);
}
inline int RecordRemovable(int h, uint8_t* fixed) {
    int rc = platformDriveCalls.removable(h, fixed);
    if (calls.fixed) *fixed = 1;
    return rc;
}

class ImagerTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        char pattern[] = "/tmp/imager_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        run = ImagerRun{};
        driveState = DriveState{};
        diskGeometry = DiskGeometry{};
        imageFile = ImageFile{};
        packState = PackState{};
        calls = CallRecord{};
        driveCalls = platformDriveCalls;
        driveCalls.readTrack = RecordRead;
        driveCalls.writeTrack = RecordWrite;
        driveCalls.verifyTrack = RecordVerify;
        driveCalls.formatVerify = RecordFormat;
        driveCalls.setParams = RecordSet;
        driveCalls.removable = RecordRemovable;
        DriveMapUse(DRIVES_VARIABLE);
        setenv(DRIVES_VARIABLE, ("A=" + Path("a.drive") + ";B=" + Path("b.drive")).c_str(), 1);
    }
    void TearDown() override {
        for (int h = 1; h <= 8; ++h) DriveClose(h);
        if (imageFile.handle >= 0) close(imageFile.handle);
        driveCalls = platformDriveCalls;
        unsetenv("IMAGER_FREE_BYTES");
        ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    int Emudrive(const std::string& arguments) const {
        std::string command = std::string(EMUDRIVE_BIN) + " " + arguments + " >/dev/null 2>&1";
        int status = system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // An emulated drive for letter A or B.
    void MakeDrive(char letter, const std::string& options) const {
        std::string path = Path(std::string(1, char(tolower(letter))) + ".drive");
        ASSERT_EQ(Emudrive("create " + path + " " + options), 0) << options;
    }
    std::string DriveText(char letter) const {
        return ReadText(Path(std::string(1, char(tolower(letter))) + ".drive"));
    }
    // The formatted tracks of a drive, in image order.
    std::vector<uint8_t> SavedMedium(char letter) const {
        std::string out = Path("saved.img");
        EXPECT_EQ(Emudrive("save " + Path(std::string(1, char(tolower(letter))) + ".drive") + " " + out), 0);
        return ReadFile(out);
    }

    // Runs fn with standard output and standard error captured; returns
    // what went to standard output.
    static std::string Output(const std::function<void()>& fn) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        fn();
        testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    }

};

// The fields of a boot sector's parameter block that the tests vary.
struct Bpb {
    uint16_t sectorsPerTrack, heads, totalSectors;
    uint32_t largeTotalSectors = 0;
    uint8_t sectorsPerCluster = 1;
    uint16_t bytesPerSector = 512;
};

// A boot sector: jump, the block at byte 11, the signature.
inline std::vector<uint8_t> BootSector(const Bpb& b) {
    std::vector<uint8_t> s(512, 0);
    s[0] = 0xEB, s[1] = 0x3C, s[2] = 0x90;
    DeviceParams p{};
    p.bytesPerSector = b.bytesPerSector;
    p.sectorsPerCluster = b.sectorsPerCluster;
    p.reservedSectors = 1;
    p.fatCount = 2;
    p.rootEntries = 224;
    p.totalSectors = b.totalSectors;
    p.mediaDescriptor = 0xF0;
    p.sectorsPerFat = 9;
    p.sectorsPerTrack = b.sectorsPerTrack;
    p.heads = b.heads;
    p.largeTotalSectors = b.largeTotalSectors;
    memcpy(&s[BPB_OFFSET], &p, BPB_SIZE);
    s[510] = 0x55, s[511] = 0xAA;
    return s;
}

// An image of a size whose first sector is the boot sector; the other bytes
// are numbered by position so that a misplaced track shows.
inline std::vector<uint8_t> Image(size_t size, const Bpb& b) {
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i) image[i] = uint8_t((i * 7 + i / 512) & 0xFF);
    std::vector<uint8_t> boot = BootSector(b);
    std::copy(boot.begin(), boot.end(), image.begin());
    return image;
}

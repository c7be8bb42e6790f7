// Shared helpers of the drive layer's tests: a temporary folder per test,
// running the emudrive command, and building track packets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "imager/platform/disk_io.h"
#include "tests/imager/test_files.h"

class DriveTempDir : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        char pattern[] = "/tmp/drive_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        for (int h = 1; h <= 8; ++h) DriveClose(h);
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Runs emudrive with the arguments; returns its exit code.
    int Emudrive(const std::string& arguments) const {
        std::string command = std::string(EMUDRIVE_BIN) + " " + arguments + " 2>/dev/null >/dev/null";
        int status = system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string EmudriveOutput(const std::string& arguments) const {
        std::string command = std::string(EMUDRIVE_BIN) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
        if (pipe) pclose(pipe);
        return out;
    }

    // Creates an emulated drive with emudrive and returns its path.
    std::string MakeDrive(const std::string& name, const std::string& options) const {
        std::string path = Path(name);
        EXPECT_EQ(Emudrive("create " + path + " " + options), 0) << options;
        return path;
    }

    int OpenPath(const std::string& path, uint16_t mode = OPEN_ACCESS_READWRITE | OPEN_FLAGS_DASD) const {
        int handle = 0;
        int rc = DriveOpenPath(path.c_str(), mode, &handle);
        EXPECT_EQ(rc, NO_ERROR) << path;
        return rc == NO_ERROR ? handle : 0;
    }

    static ino_t Inode(const std::string& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_ino;
    }
};

// A track layout of sectors 1..count of 512 bytes, as the imager builds it.
inline TrackLayout Layout(unsigned cylinder, unsigned head, unsigned count, uint16_t size = 512) {
    TrackLayout layout{};
    layout.command = 1;
    layout.cylinder = uint16_t(cylinder);
    layout.head = uint16_t(head);
    layout.sectorCount = uint16_t(count);
    for (int n = 0; n < MAX_TRACK_SECTORS; ++n) layout.sectorTable[n] = {uint16_t(n + 1), size};
    return layout;
}

// A format packet for sectors 1..count with a size code.
inline TrackFormat Format(unsigned cylinder, unsigned head, unsigned count, uint8_t sizeCode = 2) {
    TrackFormat format{};
    format.command = 1;
    format.cylinder = uint16_t(cylinder);
    format.head = uint16_t(head);
    format.sectorCount = uint16_t(count);
    for (unsigned j = 0; j < count && j < MAX_TRACK_SECTORS; ++j)
        format.sectors[j] = {uint8_t(cylinder), uint8_t(head), uint8_t(j + 1), sizeCode};
    return format;
}

// Bytes numbered by position, so that a misplaced track shows.
inline std::vector<uint8_t> Pattern(size_t length, unsigned seed) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t((i * 7 + seed * 13 + i / 512) & 0xFF);
    return bytes;
}

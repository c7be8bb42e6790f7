// Temporary directories mapped to drive letters for the file-system tests:
// each test gets C: and D: over fresh directories and a re-read drive map.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/console_memory.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/screen.h"
#include "tests/support/state_reset.h"

// The whole content of a host file ("" when it cannot be read).
inline std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in a host directory, dot files included (a temporary name
// left behind shows here).
inline std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
    return names;
}

// size bytes that differ from block to block, so a block copied to the
// wrong place shows.
inline std::string Pattern(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; i++) data[i] = char('a' + (i * 7 + i / 4096) % 26);
    return data;
}

class DriveFixture : public ::testing::Test {
protected:
    std::string root;   // holds the two drives
    std::string cRoot;  // host directory of C:
    std::string dRoot;  // host directory of D:

    void SetUp() override {
        ResetGlobalState();
        char pattern[] = "/tmp/qenta_fs_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        cRoot = root + "/c";
        dRoot = root + "/d";
        mkdir(cRoot.c_str(), 0755);
        mkdir(dRoot.c_str(), 0755);
        setenv("QENTA_DRIVES", ("C=" + cRoot + ";D=" + dRoot).c_str(), 1);
        ASSERT_EQ(chdir(cRoot.c_str()), 0);
        DriveMapInit();
        // Messages and fatal texts go to the in-memory screen.
        MemConsoleInstall();
        VideoInit();
    }

    void TearDown() override {
        if (chdir("/") != 0) return;
        std::string command = "chmod -R u+w '" + root + "' && rm -rf '" + root + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "cleanup of " << root;
    }

    // Makes a file with the given content below C:'s host directory.
    std::string MakeFile(const std::string& relative, const std::string& content = "x") {
        std::string path = cRoot + "/" + relative;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << path;
        if (fd >= 0) {
            EXPECT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
            close(fd);
        }
        return path;
    }

    std::string MakeDir(const std::string& relative) {
        std::string path = cRoot + "/" + relative;
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path;
        return path;
    }
};

// Temporary directories mapped to drive letters for the file-system tests:
// each test gets C: and D: over fresh directories and a re-read drive map.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/fixture_base.h"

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

// C: and D: over temporary directories, the process in C:'s; messages and
// fatal texts go to the in-memory screen.
class DriveFixture : public QentaTest {
protected:
    explicit DriveFixture(std::span<const OptionOverride> overrides = {})
        : QentaTest({.options = overrides, .drives = "CD"}) {}

    std::string cRoot;  // host directory of C:
    std::string dRoot;  // host directory of D:

    void SetUp() override {
        QentaTest::SetUp();
        cRoot = DriveRoot('C');
        dRoot = DriveRoot('D');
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

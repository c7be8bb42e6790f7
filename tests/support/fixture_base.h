// The base of the test fixtures: every test starts from the global state as
// the program started (ResetGlobalState), with the options its fixture names
// in a table of overrides, on the in-memory console at 80 x 25 in colour,
// and leaves the state as it found it. A fixture that works on files asks
// for temporary drives: fresh host directories mapped to drive letters and
// removed after the test. The helpers below are the ones several areas
// script their keys and read their results with.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "qenta/config/options_block.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"
#include "tests/support/death_test_dir.h"
#include "tests/support/state_reset.h"

// One option of one character and the value a fixture's tests take it with.
struct OptionOverride {
    char OptionsBlock::*option;
    char value;
};

// Keys for the next key reads.
inline void Keys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) MemPushKey(k);
}

// The KeyCode of a typed letter or digit (scan code of the US layout);
// another character as its byte alone.
inline KeyCode Letter(char c) {
    static const char rows[] = "qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm";
    char lower = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    if (c >= '1' && c <= '9') return KeyCode((0x02 + c - '1') << 8 | c);
    for (int i = 0; i < int(sizeof rows); i++) {
        if (rows[i] == lower) return KeyCode((0x10 + i) << 8 | uint8_t(c));
    }
    return uint8_t(c);
}

// A row built of runs of one character: Runs({{5, 'd'}, {4, 'c'}}) is
// "dddddcccc".
inline std::string Runs(std::initializer_list<std::pair<int, char>> runs) {
    std::string s;
    for (auto [n, c] : runs) s.append(n, c);
    return s;
}

// The error beeps the memory console heard (frequency 0).
inline int ErrorBeeps() {
    int n = 0;
    for (const MemBeep& beep : MemBeeps()) n += beep.frequency == 0;
    return n;
}

// The whole content of a host file ("" when it cannot be read).
inline std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// What a fixture asks of the base besides its option table.
struct FixtureSetup {
    std::span<const OptionOverride> options;
    // Every attribute role its own byte (0x20 + role), so that a row's
    // attributes read back as the roles that wrote them.
    bool distinctRoles = false;
    // Letters of temporary drives ("CD": C: and D:), each over its own
    // directory below root (root + "/c", ...), the first the current one;
    // empty for none.
    const char* drives = "";
};

class QentaTest : public ::testing::Test {
protected:
    explicit QentaTest(FixtureSetup setup = {}) : setup_(setup) {}

    void SetUp() override {
        ResetGlobalState();
        for (const OptionOverride& o : setup_.options) options.*o.option = o.value;
        if (setup_.distinctRoles) {
            for (int r = 0; r < ATTR_ROLE_COUNT; r++) options.colourAttributes[r] = 0x20 + r;
        }
        if (setup_.drives[0] != 0) MapTempDrives();
        if (HasFatalFailure()) return;
        MemConsoleInstall();
        VideoInit();
    }

    void TearDown() override {
        ResetGlobalState();
        if (root.empty()) return;
        // The process may stand in a drive's directory, and a test may have
        // taken the write or search right from one of them.
        if (chdir("/") != 0) ADD_FAILURE() << "chdir /";
        std::string command = "chmod -R u+rwx '" + root + "' 2>/dev/null; rm -rf '" + root + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "cleanup of " << root;
    }

    // The host directory of a temporary drive.
    std::string DriveRoot(char letter) const {
        return root + "/" + static_cast<char>(letter - 'A' + 'a');
    }

    std::string root;  // holds the temporary drives' directories

private:
    void MapTempDrives() {
        char pattern[] = "/tmp/qenta-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        RemoveInDeathTestChild(root);
        std::string map;
        for (const char* letter = setup_.drives; *letter != 0; letter++) {
            std::string dir = DriveRoot(*letter);
            ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << dir;
            map += (map.empty() ? "" : ";") + std::string(1, *letter) + "=" + dir;
        }
        setenv("QENTA_DRIVES", map.c_str(), 1);
        // The process stands in the first drive's directory, which makes it
        // the current drive.
        ASSERT_EQ(chdir(DriveRoot(setup_.drives[0]).c_str()), 0);
        DriveMapInit();
    }

    FixtureSetup setup_;
};

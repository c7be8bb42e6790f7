// The per-file steps and target paths on temporary drives C: and D: with
// the in-memory console: no pending error, no faults, no progress hook and
// an empty file list (the format path redraws it); helpers to script keys
// and to read the message area.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/fs/fs_fixture.h"
#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_faults.h"
#include "tests/support/console_memory.h"

inline KeyCode Key(char c) { return 0x1E00 | static_cast<uint8_t>(c); }
inline void PushKeys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) MemPushKey(k);
}

// Something to do while the user reads a question: the action runs when
// the key with that number (1 for the first) is read, before it is given.
struct KeyAction {
    int keyNumber;
    std::function<void()> action;
    int keysRead;
};
inline KeyAction keyAction;
inline ConsoleBackend actingConsole;
inline int ActingReadKey(ConsoleKey* key, bool wait) {
    if (wait && ++keyAction.keysRead == keyAction.keyNumber && keyAction.action) keyAction.action();
    return memoryConsole.readKey(key, wait);
}
// Installs the in-memory console (80 x 25, colour) with the key action.
inline void InstallConsole() {
    MemConsoleInstall();
    VideoInit();
    actingConsole = memoryConsole;
    actingConsole.readKey = ActingReadKey;
    console = &actingConsole;
}
inline void OnKey(int keyNumber, std::function<void()> action) {
    keyAction = KeyAction{keyNumber, std::move(action), 0};
}

// Row text without the blanks around it.
inline std::string Trimmed(int row, int column = 1, int count = 78) {
    std::string text = MemRowText(row, column, count);
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class FileOpsTest : public DriveFixture {
protected:
    explicit FileOpsTest(std::span<const OptionOverride> overrides = {}) : DriveFixture(overrides) {}

    void SetUp() override {
        DriveFixture::SetUp();
        InstallConsole();
        keyAction = KeyAction{};
        ASSERT_TRUE(CreateFileList());
        MemClearRecords();
    }
    void TearDown() override {
        // A test that leaves keys unread has asked fewer questions than it meant.
        EXPECT_EQ(MemKeyUnderruns(), 0);
        EXPECT_EQ(MemPendingKeys(), 0u);
        keyAction = KeyAction{};
        DriveFixture::TearDown();
    }
    // A file below D:'s host directory.
    std::string MakeDFile(const std::string& relative, const std::string& content) {
        return MakeFile("../d/" + relative, content);
    }
};

// A death test of the "threadsafe" style runs its test once more in a new
// process, set-up included, and that process ends inside the test body: no
// tear-down runs there, so the directory its set-up made would stay behind.
// A set-up hands its directory here; in such a child it is taken away when
// the child exits. Elsewhere nothing happens: the "fast" style's children
// share their parent's directory, which the parent still needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string>& DeathTestChildDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

inline void RemoveDeathTestChildDirs() {
    std::error_code ignored;
    for (const std::string& dir : DeathTestChildDirs()) std::filesystem::remove_all(dir, ignored);
}

inline void RemoveInDeathTestChild(const std::string& dir) {
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    if (DeathTestChildDirs().empty()) atexit(RemoveDeathTestChildDirs);
    DeathTestChildDirs().push_back(dir);
}

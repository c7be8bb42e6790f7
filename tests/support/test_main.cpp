// The main of every test program: the snapshot of the global state is taken
// before the first test, so that each set-up's reset returns to the state the
// program starts in. A start-up run by a test never reads the per-user
// profile of whoever runs the tests: its directory is one that is not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/support/state_reset.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string noConfig = "/nonexistent/qenta-tests-" + std::to_string(getpid());
    setenv("XDG_CONFIG_HOME", noConfig.c_str(), 1);
    SnapshotGlobalState();
    return RUN_ALL_TESTS();
}

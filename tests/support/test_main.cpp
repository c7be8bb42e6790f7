// The main of every test program: the snapshot of the global state is taken
// before the first test, so that each set-up's reset returns to the state the
// program starts in.
#include <gtest/gtest.h>

#include "tests/support/state_reset.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    SnapshotGlobalState();
    return RUN_ALL_TESTS();
}

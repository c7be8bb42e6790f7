// One reset of the program's global state for every test set-up: each record
// goes back to what it held when the test program started, the file list is
// emptied, the fault injection is switched off and the layer hooks are
// installed as start-up installs them. A test then changes only what it is
// about, and nothing it changed leaks into the next test.
#pragma once

// Records what every record holds before the first test runs; the test
// programs' main calls it once before running the tests.
void SnapshotGlobalState();
// Puts every record back to that snapshot.
void ResetGlobalState();

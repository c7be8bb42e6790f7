// A small tree on drive C: (every other letter mapped to it too) in a
// temporary directory, the in-memory console and an empty file list, made
// once for the harnesses that load files; the directory goes when the
// harness ends.
#pragma once

#include <string>

// The host directory of drive C:.
const std::string& FuzzDriveRoot();
// The file list emptied and made again, the screen cleared and a few keys
// queued for the messages that wait for one.
void FuzzFreshList();

// The secure erase of one file: three passes over its whole length with the
// patterns 0xAA, 0x55 and 0xFF, each pass flushed to the device before the
// next begins, then the delete. Without the flush the page cache would keep
// only the last pattern and the first two passes would never reach the disk.
// A symbolic link is removed as a link; the file it points at is not in the
// list and is never written.
#pragma once

#include <cstdint>

#include "qenta/core/fs_service.h"

constexpr int SECURE_ERASE_PASSES = 3;
constexpr uint32_t SECURE_ERASE_UNIT = 8192;  // bytes per write, the size of its pattern buffer
extern const uint8_t secureErasePatterns[SECURE_ERASE_PASSES];

// What became of the file.
enum EraseOutcome : int {
    ERASE_GONE = 0,  // deleted (or not there any more)
    ERASE_KEPT       // still there; the user has been told why
};

// What ERASE does after one file.
enum EraseStep : int {
    // On with the next file (also after a write error, which leaves the file
    // in place).
    ERASE_NEXT = 0,
    ERASE_STOP = 1,  // stop: the open failed, or the user gave the delete up
};

// The secure erase of path; *outcome tells whether the file is gone.
EraseStep SecureErase(FileRef path, int* outcome);
// The plain delete of ERASE Normal, with the same answers: a delete that
// the file system refused without an error to report (a directory without
// write permission) is shown, and the file counts as kept. A listed file
// that is no longer where it was listed is reported (2 or 3) and kept.
EraseStep EraseByDelete(FileRef path, int* outcome);
// Whether what the name names has other hard links, whose data a secure
// erase would destroy as well (never for a symbolic link, which is removed
// as a link).
bool HasOtherLinks(FileRef path);

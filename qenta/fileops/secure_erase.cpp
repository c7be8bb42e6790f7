// The secure erase. The passes go through a pattern buffer of its own, each
// refilled once per pass; every pass ends with a flush to the device, so the
// three patterns reach the disk one after the other.
//
// What no overwrite can promise: on a copy-on-write file system (btrfs, a
// snapshot under the file) and on flash media behind a translation layer the
// new data goes to new blocks, and the old ones may survive until the
// device reuses them (see the README).
#include "qenta/fileops/secure_erase.h"

#include <cstring>

#include "qenta/core/fs_service.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/platform/host_file.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_link.h"
#include "qenta/platform/listed_file.h"
#include "qenta/ui/message.h"

const uint8_t secureErasePatterns[SECURE_ERASE_PASSES] = {0xAA, 0x55, 0xFF};

namespace {

// Writes length bytes of the buffer; false after a write that did not take
// them all (the write's own error is the message, not a report).
bool WriteUnit(int handle, const char* buffer, uint32_t length) {
    uint32_t put = 0;
    int rc = WriteFile(handle, buffer, length, &put);
    LastError = 0;
    return rc == 0 && put == length;
}

// One pass from offset 0; false after its failure was shown (the handle is
// closed then).
bool OverwritePass(int handle, uint64_t length, uint8_t pattern) {
    static char buffer[SECURE_ERASE_UNIT];
    memset(buffer, pattern, SECURE_ERASE_UNIT);
    int64_t position = 0;
    bool ok = SeekFile(handle, 0, SEEK_FROM_START, &position) == 0;
    LastError = 0;
    const char* message = "Write error";
    for (uint64_t i = 0; ok && i < length / SECURE_ERASE_UNIT; i++) {
        ok = WriteUnit(handle, buffer, SECURE_ERASE_UNIT);
    }
    uint32_t rest = uint32_t(length % SECURE_ERASE_UNIT);
    if (ok && rest != 0) {
        ok = WriteUnit(handle, buffer, rest);
        if (!ok) message = "Write Error";
    }
    if (ok) {
        ok = FlushFile(handle) == 0;
        LastError = 0;
    }
    if (ok) return true;
    CloseFile(handle);
    LastError = 0;
    KeyMessage(message);
    return false;
}

}  // namespace

EraseStep EraseByDelete(FileRef path, int* outcome) {
    int rc = NO_ERROR;
    EraseStep result = DeleteWithRetry(path, &rc) != 0 ? ERASE_STOP : ERASE_NEXT;
    // Told by the delete itself: a look at the name afterwards could find
    // another file of that name in another letter case.
    bool gone = rc == NO_ERROR ||
                (path.listed == nullptr && (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND));
    *outcome = gone ? ERASE_GONE : ERASE_KEPT;
    if (result != ERASE_NEXT || gone) return result;
    if (NotListedAnyMore(path, rc)) {
        ReportNotListed(path.path, rc);
        return result;
    }
    // The delete was refused without a report (access denied): the list
    // must not claim that a file still there has been erased.
    ShowTitle(NameText(path.path));
    KeyMessage("Access Denied, file not erased");
    return result;
}

bool HasOtherLinks(FileRef path) {
    return LinkStatus(path) == 0 && FileLinks(path) > 1;
}

EraseStep SecureErase(FileRef path, int* outcome) {
    *outcome = ERASE_KEPT;
    int status = LinkStatus(path);
    // A listed file that is not where it was listed: nothing is touched.
    if (status < 0 && NotListedAnyMore(path, -status)) {
        ReportNotListed(path.path, -status);
        return ERASE_NEXT;
    }
    // Nothing there to overwrite (it went away since the list was made), or
    // a link, which is the entry itself: deleted as it is.
    if (status < 0 || status == 1) return EraseByDelete(path, outcome);
    // A listed file is opened by its name relative to its directory without
    // following a link there; a path is proven after the open instead.
    int handle = OpenOrReport(path, OPEN_READWRITE | OPEN_BINARY, 0);
    if (handle < 0) return ERASE_STOP;
    // A link put in place of the file between the test and the open has been
    // followed: only the file that the name itself names is ever written.
    if (path.listed == nullptr && !HostHandleIsPath(handle, path.path)) {
        CloseFile(handle);
        LastError = 0;
        KeyMessage("Error, opening a file");
        return ERASE_STOP;
    }
    if (CheckDevice(handle, path.path, nullptr) != 0) return ERASE_NEXT;
    int64_t end = 0;
    if (SeekFile(handle, 0, SEEK_FROM_END, &end) != 0) {
        CloseFile(handle);
        LastError = 0;
        KeyMessage("Write error");
        return ERASE_NEXT;
    }
    for (int pass = 0; pass < SECURE_ERASE_PASSES; pass++) {
        if (!OverwritePass(handle, uint64_t(end), secureErasePatterns[pass])) return ERASE_NEXT;
    }
    CloseFile(handle);
    LastError = 0;
    return EraseByDelete(path, outcome);
}

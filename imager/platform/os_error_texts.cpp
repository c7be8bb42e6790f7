// The short text of each OS/2 return code that the imager's reports print
// after their numbered line: our own wording, one line per code.
#include "imager/platform/disk_io.h"

namespace {

// Turns a numeric return code into one English sentence by searching a constant table from the
// top. The texts are string literals, so a caller may keep the pointer for the whole run and must
// not free it. A code without a row gets a general sentence, so the result is never null and can
// go straight to a print call. The search does not depend on the order of the rows, and a new code
// needs no more than its row.
const struct { int rc; const char* text; } osErrorTexts[] = {
    {0, "No error."},
    {1, "The function is not supported."},
    {2, "The file cannot be found."},
    {3, "The path cannot be found."},
    {4, "Too many files are open."},
    {5, "Access is denied."},
    {6, "The handle is not valid."},
    {8, "There is not enough memory."},
    {15, "The drive does not exist."},
    {17, "The file cannot be moved to another drive."},
    {18, "There are no more files."},
    {19, "The diskette is write protected."},
    {20, "The drive cannot be found."},
    {21, "The drive is not ready: no diskette is in it."},
    {22, "The drive does not know the command."},
    {23, "Data error: a sector does not read back correctly (CRC)."},
    {24, "The request has a bad length."},
    {25, "The drive cannot find the track (seek error)."},
    {26, "The diskette is not in a known format."},
    {27, "A sector cannot be found: the track is unformatted or in another format."},
    {28, "The printer is out of paper."},
    {29, "The drive cannot write to the diskette."},
    {30, "The drive cannot read from the diskette."},
    {31, "The device does not work as expected (general failure)."},
    {32, "The file is in use by another process."},
    {33, "Part of the file is locked by another process."},
    {34, "The wrong diskette is in the drive."},
    {36, "Too many files are shared."},
    {38, "The end of the file was reached."},
    {50, "The request is not supported."},
    {80, "The file already exists."},
    {82, "The directory entry cannot be made."},
    {87, "A parameter is not valid for the drive."},
    {99, "The device is in use."},
    {108, "The drive is locked by another process."},
    {110, "The file or device cannot be opened."},
    {112, "There is not enough space on the disk."},
    {206, "The file name or extension is too long."},
};

}  // namespace

// ReportError returns before it gets here for 0 and 27, so its reports never show those two texts.
const char* OsErrorText(int rc) {
    for (const auto& e : osErrorTexts)
        if (e.rc == rc) return e.text;
    // Code 7, for one, ends here. The sentence does not name the code.
    return "The system has no text for this return code.";
}

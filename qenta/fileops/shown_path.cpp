// Long paths shortened from the left for the message area.
#include "qenta/fileops/shown_path.h"

#include <cstring>

// A path that fits is copied whole; otherwise the cut is counted back from its end and moved
// forward past UTF-8 continuation bytes.
static bool ContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void ShownPath(char* out, size_t outSize, const char* path, size_t room) {
    if (outSize == 0) return;
    // Keeps a byte for the NUL in every branch below.
    if (room > outSize - 1) room = outSize - 1;
    size_t length = strlen(path);
    if (length <= room) {
        memcpy(out, path, length + 1);
        return;
    }
    static const char ELLIPSIS[] = "...";
    constexpr size_t ELLIPSIS_LENGTH = sizeof ELLIPSIS - 1;
    if (room < ELLIPSIS_LENGTH) {
        memcpy(out, ELLIPSIS, room);
        out[room] = 0;
        return;
    }
    // Room 10 and a 20-byte path: tail starts at offset 13, leaving 7 bytes after the dots.
    const char* tail = path + length - (room - ELLIPSIS_LENGTH);
    while (*tail != 0 && ContinuationByte(*tail)) tail++;
    memcpy(out, ELLIPSIS, ELLIPSIS_LENGTH);
    strcpy(out + ELLIPSIS_LENGTH, tail);
}

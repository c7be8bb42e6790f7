// Long paths shortened from the left for the message area.
#include "qenta/ui/shown_path.h"

#include <cstring>

#include "qenta/platform/host_text.h"

static bool ContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void ShownPath(char* out, size_t outSize, const char* path, size_t room) {
    if (outSize == 0) return;
    if (room > outSize - 1) room = outSize - 1;
    int length = static_cast<int>(strlen(path));
    if (static_cast<size_t>(HostTextCells(path, length)) <= room && static_cast<size_t>(length) < outSize) {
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
    int start = HostTextTail(path, length, static_cast<int>(room - ELLIPSIS_LENGTH));
    // Under a locale that shows bytes, a cut may still fall inside a
    // character of a UTF-8 name; its rest is dropped rather than shown.
    while (start < length && ContinuationByte(path[start])) start++;
    // A name of many-byte characters can take more bytes than out holds.
    while (start < length && ELLIPSIS_LENGTH + (length - start) >= outSize)
        start += HostCharBytes(path + start, length - start);
    memcpy(out, ELLIPSIS, ELLIPSIS_LENGTH);
    strcpy(out + ELLIPSIS_LENGTH, path + start);
}

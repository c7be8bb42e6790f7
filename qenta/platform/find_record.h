// One directory entry as a directory search returns it: the standard-level
// find record (last-write date and time packed, size, attribute word, name).
#pragma once

#include <cstdint>

// OS/2 file attribute bits.
constexpr uint32_t FILE_READONLY = 0x0001;
constexpr uint32_t FILE_HIDDEN = 0x0002;
constexpr uint32_t FILE_SYSTEM = 0x0004;
constexpr uint32_t FILE_DIRECTORY = 0x0010;
constexpr uint32_t FILE_ARCHIVED = 0x0020;
// Not an OS/2 bit: the hidden, system and archive bits of the word have not
// been read yet (archive stands at its default, set). Read-only and
// directory are always known. The file list's EntryAttrib reads the rest.
constexpr uint32_t ATTRIB_UNREAD = 0x80000000;
// Not an OS/2 bit either: in the attribute mask of a directory search that
// asks for hidden and system entries too, it lets the search leave the bits
// unread (the records then carry ATTRIB_UNREAD).
constexpr uint32_t FIND_ATTRIB_LATER = 0x40000000;
// Not an OS/2 bit: the search is a level of a subtree walk, so its directory
// stays open for the searches below it until the walk is ended.
constexpr uint32_t FIND_SUBTREE = 0x20000000;

constexpr int MAX_NAME_LENGTH = 255;  // one path component, as the host allows
constexpr int MAX_PATH_LENGTH = 259;  // an OS/2 path, without its NUL

struct FindRecord {
    uint32_t date;        // day | month << 5 | (year - 1980) << 9
    uint32_t time;        // seconds / 2 | minutes << 5 | hours << 11
    uint64_t size;        // bytes of data; 64-bit, files may pass 4 GiB
    uint64_t allocated;   // bytes the file system holds for it
    uint32_t attributes;  // FILE_* bits
    uint8_t nameLength;
    char name[MAX_NAME_LENGTH + 1];  // the host's bytes, NUL-terminated
};

// The hidden, system and archive bits of the listed entries, which the load
// leaves unread (each costs the file system a lookup, and most lists are
// only ever shown a window at a time): read here, a directory's worth at a
// time, as soon as something shows or uses them. Read-only and directory are
// known from the load itself.
#pragma once

#include <cstdint>

// Reads the bits of those of the count entries that are still unread.
void ReadEntryAttributes(const int32_t* entries, int count);
// The same for the lines of the list from firstLine on.
void ReadLineAttributes(int firstLine, int count);
// False while the entry's hidden, system and archive bits are unread.
bool EntryAttributesRead(int entry);

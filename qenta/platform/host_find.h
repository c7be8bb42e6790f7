// Directory searches as OS/2 makes them: a wild-card pattern (case
// insensitive), an attribute mask, `.` and `..` first except at a drive's
// root, then the names in the host's order. Names holding a backslash cannot
// be addressed through OS/2 paths and are skipped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qenta/platform/find_record.h"
#include "qenta/platform/listed_file.h"

// OS/2 wild cards: `*` any run of characters, `?` one character (trailing
// `?` also nothing), `*` and `*.*` every name, a trailing `.*` also a name
// without that dot. ASCII letters match in either case.
bool WildMatch(const char* pattern, const char* name);

// The mask test of a directory search: an entry that is hidden, system or a
// directory is returned only when the mask asks for that bit.
bool AttributesMatch(uint32_t entryAttributes, uint32_t mask);

// Opens a search for an OS/2 path whose last component is a pattern and
// returns its first entry; *handle is valid only on 0. 18 when nothing
// matches. With enterLinks false a directory reached through a symbolic
// link is not searched (18). A search with enterLinks true and FIND_SUBTREE
// in attributes starts a walk: the directories it and the searches below it
// read stay open until HostFindEndWalk, and a later search with enterLinks
// false of a directory just below one of them opens it relative to that
// one. Without FIND_SUBTREE nothing stays open after the search is closed.
// FIND_ATTRIB_LATER in attributes, with hidden and
// system asked for as well, leaves user.DOSATTRIB unread: the records then
// carry ATTRIB_UNREAD (HostDirAttributes reads the bits when they are needed).
int HostFindFirst(const char* os2Pattern, uint32_t attributes, FindRecord* record, int* handle,
                  bool enterLinks);
// The directory an open search reads: its host path (into hostDir, size
// bytes) and its identity, as the entries it returns are to be reached.
int HostFindDirectory(int handle, char* hostDir, size_t size, DirIdentity* id);
// The next entry; 18 at the end (the search stays open until closed).
int HostFindNext(int handle, FindRecord* record);
int HostFindClose(int handle);
// Closes the directories the walk kept open (a subtree search has ended).
void HostFindEndWalk();
// Searches open now (for tests that look for leaks).
int HostOpenSearches();
// Directories the walk holds open now (for the same tests).
int HostWalkDirectories();

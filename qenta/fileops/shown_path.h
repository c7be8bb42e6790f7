// A path in a question or a status line that has only so many cells: the
// fixed text around it must stay whole (a question whose "y/n/g?" fell off
// the row could not be answered knowingly), so a long path gives up its
// beginning instead, shown as "...".
#pragma once

#include <cstddef>

// out (outSize bytes) := path when it has at most room bytes, else "..."
// and as much of the path's end as fits in room. The cut never falls inside
// a UTF-8 character.
void ShownPath(char* out, size_t outSize, const char* path, size_t room);

// A path in a question or a status line that has only so many cells: the
// fixed text around it must stay whole (a question whose "y/n/g?" fell off
// the row could not be answered knowingly), so a long path gives up its
// beginning instead, shown as "...".
#pragma once

#include <cstddef>

// out (outSize bytes) := path when it takes at most room cells on the
// screen (host_text.h), else "..." and as much of the path's end as fits in
// room cells. The cut falls between characters. Under a UTF-8 locale a
// character takes more bytes than cells, so out is best as large as the
// path's own buffer.
void ShownPath(char* out, size_t outSize, const char* path, size_t room);

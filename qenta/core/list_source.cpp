// The refresh string and the load options that travel with it. The message
// for a refresh string that is full is the only screen output.
#include "qenta/core/list_source.h"

#include <cstring>

#include "qenta/ui/message.h"

ListSourceState listSource = {.RefreshString = "", .SubtreeMode = 1, .SortSpec = ""};

// A sort text longer than SortSpec holds is cut at its size.
void SetSortSpec(const char* text, size_t maxLength) {
    size_t length = strnlen(text, maxLength);
    if (length > SORT_SPEC_MAX) length = SORT_SPEC_MAX;
    memcpy(listSource.SortSpec, text, length);
    listSource.SortSpec[length] = 0;
}

int OptionLetter(const char* text) {
    switch (text[0]) {
        case 'D': listSource.SubtreeMode = 0; return 0;
        case 'T': listSource.SubtreeMode = 1; return 1;
        case 'S': SetSortSpec(text + 1, strlen(text + 1)); return 2;
        default: return -1;
    }
}

void AppendRefresh(const char* source) {
    size_t used = strlen(listSource.RefreshString);
    size_t length = strlen(source);
    if (length + used > REFRESH_STRING_MAX) {
        KeyMessage("Refresh string too long, truncated");
        return;
    }
    memcpy(listSource.RefreshString + used, source, length);
    listSource.RefreshString[used + length] = ' ';
    listSource.RefreshString[used + length + 1] = 0;
}


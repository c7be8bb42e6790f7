// Where the list came from and how it is loaded again: the refresh string
// that REFRESH and Ctrl+R load, whether paths are searched with their
// subtrees, and the sort applied after a load. Start-up fills them from the
// command line; the loader, SORT and LISTS keep them up to date.
#pragma once

#include <cstddef>

// Deep Linux trees make long command lines; these take any that a shell
// passes in practice, so that no source is lost to their size.
constexpr int SOURCE_STRING_MAX = 32767;   // joined arguments, each with its blank
constexpr int REFRESH_STRING_MAX = 32766;  // plus the trailing blank
constexpr int SORT_SPEC_MAX = 15;          // key letter and direction pairs

struct ListSourceState {
    // The sources of the current list, each followed by one blank; REFRESH
    // loads it again.
    char RefreshString[REFRESH_STRING_MAX + 2];
    // 1: paths are searched with all their subdirectories; 0: the directory only.
    int SubtreeMode;
    // The sort applied after loading.
    char SortSpec[SORT_SPEC_MAX + 1];
};
extern ListSourceState listSource;

// text follows a slash: 'D' 0, 'T' 1, 'S' 2 (SortSpec = the rest), else -1.
int OptionLetter(const char* text);
// SortSpec = text, at most maxLength bytes of it, cut at SortSpec's size.
void SetSortSpec(const char* text, size_t maxLength);
// Appends source and a blank to RefreshString, or says it does not fit.
void AppendRefresh(const char* source);

// See list_lines.h.
#include "tests/support/list_lines.h"

#include "qenta/core/file_list.h"

// Follows fileList.order, so each name sits at its line's index; an empty list gives an empty
// vector.
std::vector<std::string> ListedFullNames() {
    std::vector<std::string> lines;
    for (int line = 0; line < fileList.lineCount; line++) {
        char full[FULL_NAME_SIZE];
        EntryFullName(full, fileList.order[line]);
        lines.push_back(full);
    }
    return lines;
}

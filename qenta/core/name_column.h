// The name column of a file line and where the columns of a line stand on
// a terminal of any width. A name the record holds whole shows as the
// record: its name part and its extension part in their own columns. Any
// other name (longer than 8.3, more than one dot, cut by the record) shows
// as its own characters across the whole column, cut in its middle with a
// `~` when it takes more cells, so that its start and its end (the
// extension) stay in view and two names of one directory do not look the
// same. The cursor line shows such a name whole, over the path column.
#pragma once

#include "qenta/platform/console.h"

struct LineColumns {
    int nameWidth;      // cells of the name column, from column 1
    int pathColumn;     // where the Fullpath column starts
    int pathWidth;      // its cells
    int rowTextColumn;  // where the size, date, time and attribute letters start
};

// The columns for a screen of the given width: 14 name cells and 34 path
// cells at 80 columns; wider terminals share the extra columns between the
// two, the name column taking a third of them up to a limit.
LineColumns ColumnsForWidth(int screenColumns);

// Lays the name of entry out in exactly width cells (blank-padded). With
// whole, a name that does not fit in nameWidth cells is laid out in the
// width given (the name and path columns of the cursor line) and the cells
// it took are returned, so that the caller can put the path after it.
int LayEntryName(int entry, ConsoleCell* cells, int nameWidth, int width, bool whole);

// The name column: the record's two parts for the names it holds whole, the
// cut of a longer name in its middle, and the choice of that cut among the
// names of the same directory.
//
// A cut hides the middle of a name, and names of one directory often differ
// only there (a numbered series, a version in the middle). The cut is
// therefore chosen for the directory: the balanced one first, and where
// another name of the directory shows the same under it, the next split
// that tells the two apart. Names that collide under a split all move on
// together, so each one ends on a split under which it stands alone.
#include "qenta/core/name_column.h"

#include <cstring>

#include "qenta/core/file_list.h"
#include "qenta/platform/host_text.h"

namespace {

constexpr int LINE_WIDTH = 80;
constexpr int NAME_WIDTH = 14;  // the record's 8 + blank + 5 at 80 columns
constexpr int PATH_WIDTH = 34;
constexpr int NAME_PART = 8;
constexpr int EXTENSION_PART = 5;
// The name column grows with the terminal up to here; the path column takes
// the rest. Names longer than this are rare, deep paths are not.
constexpr int MAX_NAME_EXTRA = 50;
constexpr int LINE_LIMIT = 2048;  // the widest line drawn
constexpr int NEIGHBOURS_LOOKED_AT = 4096;  // on each side, for the choice of a cut

const ConsoleCell BLANK = ByteCell(' ');

void PadCells(ConsoleCell* cells, int from, int to) {
    for (int i = from; i < to; i++) cells[i] = BLANK;
}

// The record's name part and extension part, each padded in its columns,
// as the list has always shown an 8.3 name.
void LayRecord(int entry, ConsoleCell* cells, int width) {
    const char* record = NameRecordOf(entry)->text;
    int used = LayHostText(record, NAME_PART, cells, NAME_PART);
    PadCells(cells, used, NAME_PART);
    cells[NAME_PART] = BLANK;
    used = LayHostText(record + NAME_PART + 1, EXTENSION_PART, cells + NAME_PART + 1, EXTENSION_PART);
    PadCells(cells, NAME_PART + 1 + used, width);
}

// What a cut shows of a name: its first headBytes and its last bytes from
// tailStart, around the `~`.
struct Cut {
    int headBytes;
    int tailStart;
};

Cut CutAt(const char* name, int length, int width, int tailCells) {
    int headCells = width - 1 - tailCells;
    return Cut{HostTextFit(name, length, headCells), HostTextTail(name, length, tailCells)};
}

// The cells of the extension: from the last dot that is not the first byte.
int ExtensionCells(const char* name, int length) {
    for (int i = length - 1; i > 0; i--)
        if (name[i] == '.') return HostTextCells(name + i, length - i);
    return 0;
}

int LayCut(const char* name, int length, Cut cut, ConsoleCell* cells, int width) {
    int used = LayHostText(name, cut.headBytes, cells, width);
    cells[used++] = ByteCell('~');
    used += LayHostText(name + cut.tailStart, length - cut.tailStart, cells + used, width - used);
    PadCells(cells, used, width);
    return width;
}

// Whether other shows the same as name under the cut made at tailCells.
bool SameUnderCut(const char* name, int length, Cut cut, const char* other, int width, int tailCells) {
    int otherLength = static_cast<int>(strlen(other));
    if (otherLength == length && memcmp(other, name, length) == 0) return false;
    if (otherLength < cut.headBytes + (length - cut.tailStart)) return false;
    if (memcmp(other, name, cut.headBytes) != 0) return false;
    if (memcmp(other + otherLength - (length - cut.tailStart), name + cut.tailStart,
               length - cut.tailStart) != 0)
        return false;
    if (HostTextCells(other, otherLength) <= width) return false;  // shown whole
    Cut otherCut = CutAt(other, otherLength, width, tailCells);
    return otherCut.headBytes == cut.headBytes && otherLength - otherCut.tailStart == length - cut.tailStart;
}

// Whether another entry of the same directory search shows the same as the
// entry's name under this cut. One search stores a directory's entries one
// after another with one shared path, so the neighbours are all there is to
// look at; in a directory of many thousand names only the nearest are, so
// that a redraw stays quick (the cursor line shows any name whole).
bool CollidesInDirectory(int entry, const char* name, int length, Cut cut, int width, int tailCells) {
    const char* path = fileList.paths[entry];
    for (int step = -1; step <= 1; step += 2) {
        int last = entry + step * NEIGHBOURS_LOOKED_AT;
        for (int other = entry + step; other != last && other >= 0 && other < fileList.entryCount; other += step) {
            if (fileList.paths[other] != path) break;
            const char* otherName = fileList.longNames[other];
            if (otherName != nullptr && SameUnderCut(name, length, cut, otherName, width, tailCells))
                return true;
        }
    }
    return false;
}

// The cells kept of the name's end: the balanced split, or the nearest to it
// under which no other name of the directory looks the same. The extension
// stays in view wherever the column leaves room for it.
int ChooseTailCells(int entry, const char* name, int length, int width) {
    int room = width - 1;  // the `~` takes one
    int least = ExtensionCells(name, length);
    if (least > room - 1) least = room - 1;
    if (least < 1) least = 1;
    int most = room - 1;
    int balanced = room / 2 < least ? least : room / 2;
    for (int distance = 0; distance <= most - least; distance++) {
        for (int sign = 1; sign >= -1; sign -= 2) {
            int tail = balanced + sign * distance;
            if (tail < least || tail > most || (distance == 0 && sign < 0)) continue;
            if (!CollidesInDirectory(entry, name, length, CutAt(name, length, width, tail), width, tail))
                return tail;
        }
    }
    return balanced;
}

}  // namespace

LineColumns ColumnsForWidth(int screenColumns) {
    int extra = screenColumns - LINE_WIDTH;
    if (extra > LINE_LIMIT - LINE_WIDTH) extra = LINE_LIMIT - LINE_WIDTH;
    if (extra < 0) extra = 0;
    int nameExtra = extra / 3 < MAX_NAME_EXTRA ? extra / 3 : MAX_NAME_EXTRA;
    LineColumns columns;
    columns.nameWidth = NAME_WIDTH + nameExtra;
    columns.pathColumn = 1 + columns.nameWidth;
    columns.pathWidth = PATH_WIDTH + extra - nameExtra;
    columns.rowTextColumn = columns.pathColumn + columns.pathWidth;
    return columns;
}

int LayEntryName(int entry, ConsoleCell* cells, int nameWidth, int width, bool whole) {
    const char* name = fileList.longNames[entry];
    if (name == nullptr) {
        LayRecord(entry, cells, nameWidth);
        return nameWidth;
    }
    // The last cell of the column stays blank, so that a name that fills
    // it does not run into the path.
    int shown = nameWidth - 1;
    int length = static_cast<int>(strlen(name));
    int cellsNeeded = HostTextCells(name, length);
    if (cellsNeeded <= shown) {
        int used = LayHostText(name, length, cells, shown);
        PadCells(cells, used, nameWidth);
        return nameWidth;
    }
    if (whole) {
        if (cellsNeeded < width) return LayHostText(name, length, cells, width);
        int tail = (width - 1) / 2;
        return LayCut(name, length, CutAt(name, length, width, tail), cells, width);
    }
    int tail = ChooseTailCells(entry, name, length, shown);
    LayCut(name, length, CutAt(name, length, shown, tail), cells, shown);
    cells[shown] = BLANK;
    return nameWidth;
}

// LISTS SPACE: how many diskettes of each of the four kinds the marked
// files need. Files are never split and are packed in display order, so Max
// is a first-fit count; Min is the bare total over the capacity.
#include <cstring>

#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/listcmds/lists.h"
#include "qenta/listcmds/sort.h"
#include "qenta/platform/text_format.h"

namespace {

// Capacity counts blocks of the row's own unit: 354 blocks of 1024 bytes for the first kind, 2371
// blocks of 512 for the third.
const DisketteRow diskettes[DISKETTE_ROWS] = {
    {"360 Kb", 354, 1024, 0, 0, 0},
    {"720 Kb", 714, 1024, 0, 0, 0},
    {"1.2 Mb", 2371, 512, 0, 0, 0},
    {"1.44Mb", 2847, 512, 0, 0, 0},
};

void Put(const char* text, uint8_t attribute, CellPosition p) {
    WriteText(text, static_cast<int>(strlen(text)), attribute, p);
}

// The header text starts at column + 1, so Min, Max, Too_Big and Bytes stand at column + 12, 20,
// 28 and 36, where DisketteSpace writes its values; the two must move together.
void DrawWindow(int row, int column, uint8_t active) {
    for (int r = 0; r < 8; r++) FillCells(' ', 44, active, Pos(row + r, column));
    DrawBox(row, column, row + 8, column + 44, Attr(MENU));
    Put("Diskette   Min     Max     Too_Big Bytes", active, Pos(row + 2, column + 1));
    FillCells('-', 43, active, Pos(row + 3, column + 1));
    for (int r = 0; r < DISKETTE_ROWS; r++)
        WriteText(diskettes[r].label, 5, active, Pos(row + 4 + r, column + 1));
}

}  // namespace

void ComputeDiskettes(DisketteTotals* totals, int directoryAllowance) {
    for (int r = 0; r < DISKETTE_ROWS; r++) {
        totals->rows[r] = diskettes[r];
        totals->rows[r].diskettes = 1;
        totals->rows[r].room = diskettes[r].capacity;
        totals->rows[r].tooBig = 0;
    }
    totals->kilobytes = 0;
    totals->halfKilobytes = 0;
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        if (!IsMarked(entry)) continue;
        uint64_t size = EntrySize(entry);
        if (size == 0) size = 1;
        // Both counts round up, since a started block is a whole one: 1500 bytes give k = 2 and h
        // = 3. An empty file was raised to 1 byte above and so takes one block.
        uint64_t k = (size + 1023) / 1024, h = (size + 511) / 512;
        totals->kilobytes += k;
        totals->halfKilobytes += h;
        // Only the diskette opened last is tried; room left on earlier ones is not used again.
        // With capacity 354, files of 200, 300 and 100 blocks leave 154, open a second with 54
        // left, then open a third.
        for (DisketteRow& row : totals->rows) {
            uint64_t units = row.unit == 1024 ? k : h;
            // A file larger than an empty diskette opens none, yet its blocks are already in the
            // totals and so raise Min.
            if (units > row.capacity) {
                row.tooBig++;
            } else if (units <= row.room) {
                row.room -= static_cast<uint32_t>(units);
            } else {
                row.diskettes++;
                row.room = row.capacity - static_cast<uint32_t>(units);
            }
        }
    }
    totals->kilobytes += directoryAllowance;
    totals->halfKilobytes += directoryAllowance;
    // DisketteSpace halves this total in whole numbers, so a single half kilobyte would show as
    // 0K.
    if (totals->halfKilobytes == 1) totals->halfKilobytes = 2;
}

void DisketteSpace(CellPosition position) {
    if (fileList.lineCount == 0) return;
    int d = CountMarkedDirectories();
    if (d != 0) d--;
    int row = static_cast<int>(position / 80), column = static_cast<int>(position % 80);
    uint8_t active = Attr(MENUACTIVE);
    DrawWindow(row, column, active);
    DisketteTotals totals;
    ComputeDiskettes(&totals, d);
    for (int r = 0; r < DISKETTE_ROWS; r++) {
        const DisketteRow& line = totals.rows[r];
        bool kilo = line.unit == 1024;
        uint64_t total = kilo ? totals.kilobytes : totals.halfKilobytes;
        char text[32];
        uint64_t kilobytes = kilo ? totals.kilobytes : totals.halfKilobytes / 2;
        FormatText(text, sizeof text, "%lluK", static_cast<unsigned long long>(kilobytes));
        Put(text, active, Pos(row + 4 + r, column + 36));
        Put(FormatRatio(text, total, line.capacity), active, Pos(row + 4 + r, column + 12));
        FormatText(text, sizeof text, "%u", line.diskettes);
        Put(text, active, Pos(row + 4 + r, column + 20));
        FormatText(text, sizeof text, "%u", line.tooBig);
        Put(text, active, Pos(row + 4 + r, column + 28));
    }
    GetKey();
}

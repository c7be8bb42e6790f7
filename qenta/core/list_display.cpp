// Drawing of the main screen below the menu bar: header, list window with
// the cursor bar, footer, and the function-key label lines; the one-line
// cursor move with its incremental redraw over the row-text cache. The texts
// of a line are built in row_format.cpp; the menu bar is not drawn here.
#include <cstdlib>
#include <cstring>

#include "qenta/config/options_block.h"
#include "qenta/core/entry_attrib.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/core/name_column.h"
#include "qenta/platform/host_text.h"
#include "qenta/ui/screen.h"

ListDisplay listDisplay = {.rowTexts = nullptr, .slotCount = 0, .lastTop = 0, .cursorRow = 0,
                           .shownTop = 0, .markMode = MARK_TOGGLE};

namespace {

const char HEADER_TEXT[] =
    " Filename Ext  Fullpath                            Size     Date     Time   Attr";
const char FOOTER_TEXT[] =
    "Line= 0    Size= 0            Toggle   Mark   Unmark    M= 0      Files= 0      ";
const char MODE_TEXT[] = " Toggle   Mark   Unmark";
static_assert(sizeof(HEADER_TEXT) == 81 && sizeof(FOOTER_TEXT) == 81);

constexpr int LINE_WIDTH = 80;
constexpr int NAME_COLUMN = 1;
constexpr int PATH_COLUMN = 15;  // on 80 columns; wider screens move it
constexpr int ROW_TEXT_COLUMN = 49;

constexpr int MODE_COLUMN = 29;
constexpr int MODE_LENGTH = sizeof(MODE_TEXT) - 1;
constexpr int MODE_OFFSETS[] = {0, 9, 16};  // the blank before each word
constexpr int SHIFT_MARK_LENGTH = 7;        // an asterisk and six characters

// Footer fields: column and width.
constexpr int LINE_COLUMN = 6, LINE_FIELD = 4;
constexpr int SIZE_COLUMN = 17, SIZE_FIELD = 11;
constexpr int COUNT_COLUMN = 59, COUNT_FIELD = 4;
constexpr int FILES_COLUMN = 73, FILES_FIELD = LINE_WIDTH - FILES_COLUMN;

// Writes exactly width cells of the grid: the text cut or padded with blanks.
void PutPadded(const char* text, int width, uint8_t attribute, CellPosition p) {
    char cells[LINE_WIDTH];
    size_t length = strnlen(text, width);
    memcpy(cells, text, length);
    memset(cells + length, ' ', width - length);
    WriteText(cells, width, attribute, p);
}

// The widest line drawn; a terminal wider still keeps blanks at the right.
constexpr int MAX_LINE_WIDTH = 2048;

// Columns beyond the 80-column grid: on a wider terminal the name and the
// Fullpath columns share them, so that long names and deep paths are not cut
// at 14 and 34 cells. The menus, messages and windows keep their places on
// the grid.
int ExtraColumns() {
    int extra = video.columns - LINE_WIDTH;
    if (extra > MAX_LINE_WIDTH - LINE_WIDTH) extra = MAX_LINE_WIDTH - LINE_WIDTH;
    return extra > 0 ? extra : 0;
}

ConsoleCell lineCells[MAX_LINE_WIDTH];

// The cells of a line from the name column on: the name, the path cut
// between characters, the row text. The cursor line shows a name too long
// for its column whole, over the path, and the path in what is left after it.
int LayLine(int row, int entry, bool isCursor) {
    LineColumns columns = ColumnsForWidth(LINE_WIDTH + ExtraColumns());
    int both = columns.nameWidth + columns.pathWidth;
    int used = LayEntryName(entry, lineCells, columns.nameWidth, both, isCursor);
    if (used < both) {
        if (used > columns.nameWidth) lineCells[used++] = ByteCell(' ');
        used += LayHostText(fileList.paths[entry], FULL_NAME_SIZE, lineCells + used, both - used);
        while (used < both) lineCells[used++] = ByteCell(' ');
    }
    for (int i = 0; i < ROW_TEXT_LENGTH; i++)
        lineCells[used++] = ByteCell(static_cast<uint8_t>(listDisplay.rowTexts[row][i]));
    return used;
}

// One file line on window row row, from slot row of the cache, in one write
// from the name's column: past the grid a column has no position of its
// own, but a write runs on to the edge.
void DrawLine(int row, bool isCursor) {
    int entry = fileList.order[fileList.topLine + row];
    int screenRow = LIST_FIRST_ROW + row;
    uint8_t attribute = Attr(isCursor ? BANNER : DEFAULT);
    char mark = static_cast<char>(fileList.marks[entry]);
    WriteText(&mark, 1, Attr(MARKFILES), Pos(screenRow, 0));
    WriteCells(lineCells, LayLine(row, entry, isCursor), attribute, Pos(screenRow, NAME_COLUMN));
}

// The header, its blanks after Ext and after Fullpath widened with the
// columns.
void DrawHeader() {
    char cells[MAX_LINE_WIDTH];
    LineColumns columns = ColumnsForWidth(LINE_WIDTH + ExtraColumns());
    int nameExtra = columns.pathColumn - PATH_COLUMN;
    int pathExtra = columns.rowTextColumn - ROW_TEXT_COLUMN - nameExtra;
    char* at = cells;
    memcpy(at, HEADER_TEXT, PATH_COLUMN);
    memset(at += PATH_COLUMN, ' ', nameExtra);
    memcpy(at += nameExtra, HEADER_TEXT + PATH_COLUMN, ROW_TEXT_COLUMN - PATH_COLUMN);
    memset(at += ROW_TEXT_COLUMN - PATH_COLUMN, ' ', pathExtra);
    memcpy(at += pathExtra, HEADER_TEXT + ROW_TEXT_COLUMN, LINE_WIDTH - ROW_TEXT_COLUMN);
    WriteText(cells, LINE_WIDTH + nameExtra + pathExtra, Attr(HEADER), Pos(HEADER_ROW, 0));
}

void DrawWindow() {
    int cursorRow = fileList.cursorLine - fileList.topLine;
    for (int row = 0; row <= fileList.windowSpan; row++)
        DrawLine(row, row == cursorRow);
    for (int row = fileList.windowSpan + 1; row <= video.listSpan; row++)
        FillCells(' ', LINE_WIDTH + ExtraColumns(), Attr(DEFAULT), Pos(LIST_FIRST_ROW + row, 0));
    listDisplay.cursorRow = cursorRow;
    listDisplay.shownTop = fileList.topLine;
}

void DrawFooterTemplate() {
    WriteText(FOOTER_TEXT, LINE_WIDTH, Attr(FOOTING), Pos(FooterRow(), 0));
    ShowMode();
    char number[24];
    FitNumber(number, static_cast<uint64_t>(fileList.fileCount), FILES_FIELD, 1000, false);
    WriteText(number, static_cast<int>(strlen(number)), Attr(FOOTING),
              Pos(FooterRow(), FILES_COLUMN));
}

// The slots the cache must hold for the current screen.
bool EnsureRowTexts() {
    int rows = video.rows > video.listSpan + 1 ? video.rows : video.listSpan + 1;
    return AllocRowTexts(rows);
}

void ShiftSlots(int top, int delta) {
    int moved = fileList.bottomLine - top;  // slots that keep their text
    char (*slots)[ROW_TEXT_SIZE] = listDisplay.rowTexts;
    if (delta > 0) {
        memmove(slots[0], slots[1], static_cast<size_t>(moved) * ROW_TEXT_SIZE);
        FormatRowText(moved, fileList.bottomLine);
    } else {
        memmove(slots[1], slots[0], static_cast<size_t>(moved) * ROW_TEXT_SIZE);
        FormatRowText(0, top);
    }
}

// After the screen grew, the view keeps its topLine and only its bottom is
// fitted to the list, so near the end of the list the window would reach
// past the last line and draw entries that do not exist. Pull it up instead:
// every window row then shows a line, and the cursor keeps its line.
void FitWindowToList() {
    int lastLine = fileList.lineCount - 1;
    if (fileList.topLine + fileList.windowSpan <= lastLine)
        return;
    int top = lastLine - fileList.windowSpan;
    fileList.topLine = top > 0 ? top : 0;
    fileList.bottomLine = fileList.topLine + fileList.windowSpan;
}

}  // namespace

int FooterRow() { return video.listSpan + 6; }

bool AllocRowTexts(int rows) {
    if (rows <= listDisplay.slotCount)
        return true;
    size_t bytes = static_cast<size_t>(rows) * ROW_TEXT_SIZE;
    auto* slots = static_cast<char(*)[ROW_TEXT_SIZE]>(AllocOrReport(bytes));
    if (slots == nullptr)
        return false;
    memset(slots, 0, bytes);
    if (listDisplay.rowTexts != nullptr) {
        memcpy(slots, listDisplay.rowTexts,
               static_cast<size_t>(listDisplay.slotCount) * ROW_TEXT_SIZE);
        free(listDisplay.rowTexts);
    }
    listDisplay.rowTexts = slots;
    listDisplay.slotCount = rows;
    return true;
}

void MoveCursor(int n) {
    FileList& list = fileList;
    int margin = options.CENTERSCROLL == 'Y' ? list.windowSpan / 2 : 0;
    list.cursorLine += n;
    if (list.cursorLine > list.lineCount - 1)
        list.cursorLine = list.lineCount - 1;
    if (list.cursorLine < 0)
        list.cursorLine = 0;
    if (list.cursorLine < list.topLine + margin) {
        if (list.topLine > 0)
            list.topLine--;
        list.bottomLine = list.topLine + list.windowSpan;
    }
    if (list.cursorLine > list.bottomLine - margin) {
        if (list.bottomLine < list.lineCount - 1)
            list.bottomLine++;
        list.topLine = list.bottomLine - list.windowSpan;
    }
}

void FillRowTexts(int top, int delta) {
    if (!EnsureRowTexts())
        return;
    if (delta == 1 || delta == -1) {
        if (top == listDisplay.lastTop)
            return;
        if (top - listDisplay.lastTop == delta) {
            ShiftSlots(top, delta);
            listDisplay.lastTop = top;
            return;
        }
    }
    listDisplay.lastTop = top;
    ReadLineAttributes(top, video.listSpan + 1);
    for (int row = 0; row <= video.listSpan && top + row < fileList.lineCount; row++)
        FormatRowText(row, top + row);
}

// The window scrolled when topLine differs from the line the rows show; the
// rows to rewrite follow from that, not from the cursor's row, so a window
// with an odd number of rows (where the centred cursor sits one row below
// the middle going down) and a cursor left off-centre by a resize both stay
// right.
void StepRedraw(int delta) {
    int shift = fileList.topLine - listDisplay.shownTop;
    if (shift > 1 || shift < -1) {
        DrawWindow();
        ShowFooterCounts();
        return;
    }
    int newRow = fileList.cursorLine - fileList.topLine;
    int oldRow = listDisplay.cursorRow - shift;
    if (shift != 0) {
        ScrollList(shift > 0 ? 1 : -1);
        listDisplay.shownTop = fileList.topLine;
        int incoming = shift > 0 ? fileList.bottomLine - fileList.topLine : 0;
        if (incoming != newRow && incoming != oldRow)
            DrawLine(incoming, false);
    }
    if (oldRow != newRow && oldRow >= 0 && oldRow <= fileList.windowSpan)
        DrawLine(oldRow, false);
    DrawLine(newRow, true);
    listDisplay.cursorRow = newRow;
    ShowFooterCounts();
}

void RedrawList(int delta, int full) {
    if (fileList.windowSpan == -1)
        return;
    FitWindowToList();
    if (delta != 0)
        MoveCursor(delta);
    FillRowTexts(fileList.topLine, delta);
    // A cache that could not grow to a taller window holds fewer slots than
    // the rows to draw; the shortage was reported, and drawing from it would
    // read past its end.
    if (listDisplay.slotCount <= fileList.windowSpan)
        return;
    if (delta == 1 || delta == -1) {
        StepRedraw(delta);
        return;
    }
    if (full)
        DrawHeader();
    DrawWindow();
    if (full)
        DrawFooterTemplate();
    ShowFooterCounts();
}

void ShowFooterCounts() {
    char number[40];
    int row = FooterRow();
    uint8_t attribute = Attr(FOOTING);
    FitNumber(number, static_cast<uint64_t>(fileList.cursorLine) + 1, LINE_FIELD, 1000, false);
    PutPadded(number, LINE_FIELD, attribute, Pos(row, LINE_COLUMN));
    FitNumber(number, fileList.markedSize, SIZE_FIELD, 1024, true);
    PutPadded(number, SIZE_FIELD, attribute, Pos(row, SIZE_COLUMN));
    FitNumber(number, static_cast<uint64_t>(fileList.markedCount), COUNT_FIELD, 1000, false);
    PutPadded(number, COUNT_FIELD, attribute, Pos(row, COUNT_COLUMN));
}

void ShowMode() {
    if (fileList.windowSpan == -1)
        return;
    char text[MODE_LENGTH + 1];
    memcpy(text, MODE_TEXT, sizeof text);
    text[MODE_OFFSETS[listDisplay.markMode]] = '*';
    WriteText(text, MODE_LENGTH, Attr(FOOTING), Pos(FooterRow(), MODE_COLUMN));
    ShowShiftMark();
}

void ShowShiftMark() {
    if (!ShiftMarkActive())
        return;
    int offset = MODE_OFFSETS[listDisplay.markMode];
    char text[SHIFT_MARK_LENGTH];
    memcpy(text, MODE_TEXT + offset, SHIFT_MARK_LENGTH);
    text[0] = '*';
    WriteText(text, SHIFT_MARK_LENGTH, Attr(POWER), Pos(FooterRow(), MODE_COLUMN + offset));
}

bool ShiftMarkActive() {
    switch (screenState.shiftMode) {
    case 3:
        return true;
    case 64:
        return options.LISTCHECK == 'C';
    case 67:
        return options.LISTCHECK != 'C';
    default:
        return false;
    }
}

// The thermometer of the progress windows (the sort's and the copy's): a
// tube three columns wide between rows 7 and 19, filled from the bottom in
// half-row steps. Characters are code page 437; the mercury has its own
// attribute, everything else is drawn in THERM.
#include <cstdint>

#include "qenta/ui/screen.h"
#include "qenta/ui/thermometer.h"

namespace {

constexpr int TOP_CAP_ROW = 7;
constexpr int BOTTOM_CAP_ROW = 19;
constexpr int TUBE_ROWS = BOTTOM_CAP_ROW - TOP_CAP_ROW - 1;  // 11
constexpr int HALF_ROWS = 2 * TUBE_ROWS;                     // 22 levels

constexpr uint8_t SIDE_LEFT = 195, SIDE_RIGHT = 179;
constexpr uint8_t MERCURY_FULL = 219, MERCURY_HALF = 220;

void DrawCells(int row, int column, uint8_t left, uint8_t middle, uint8_t right,
               uint8_t middleAttribute) {
    char text[1];
    uint8_t therm = Attr(THERM);
    text[0] = static_cast<char>(left);
    WriteText(text, 1, therm, Pos(row, column));
    text[0] = static_cast<char>(middle);
    WriteText(text, 1, middleAttribute, Pos(row, column + 1));
    text[0] = static_cast<char>(right);
    WriteText(text, 1, therm, Pos(row, column + 2));
}

void DrawTubeRow(int row, int column, uint8_t mercury) {
    DrawCells(row, column, SIDE_LEFT, mercury, SIDE_RIGHT, Attr(MERCURY));
}

void DrawEmptyRow(int row, int column) {
    DrawCells(row, column, SIDE_LEFT, ' ', SIDE_RIGHT, Attr(THERM));
}

}  // namespace

// trunc(22 * min(value, maximum) / maximum), with a product wide enough for
// any 64-bit byte count.
int ThermometerLevel(uint64_t value, uint64_t maximum) {
    if (maximum == 0) return 0;
    if (value >= maximum) return HALF_ROWS;
    return static_cast<int>(static_cast<unsigned __int128>(value) * HALF_ROWS / maximum);
}

void DrawThermometer(uint64_t value, uint64_t maximum, int column) {
    int level = ThermometerLevel(value, maximum);
    DrawCells(BOTTOM_CAP_ROW, column, 192, 223, 217, Attr(THERM));
    int row = BOTTOM_CAP_ROW - 1;
    for (int i = 0; i < level / 2; i++) DrawTubeRow(row--, column, MERCURY_FULL);
    if (level % 2 != 0) DrawTubeRow(row--, column, MERCURY_HALF);
    while (row > TOP_CAP_ROW) DrawEmptyRow(row--, column);
    DrawCells(TOP_CAP_ROW, column, 218, 196, 191, Attr(THERM));
}

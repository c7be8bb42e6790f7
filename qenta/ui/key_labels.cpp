// The two function-key label lines under the footer: the labels of the
// options block for the shift key held now, so that the user reads what the
// function keys will run before pressing one.
#include <cstring>

#include "qenta/config/options_block.h"
#include "qenta/ui/screen.h"

int LabelPair(int shift) {
    if (shift & 0x03) return 1;
    if (shift & 0x04) return 2;
    if (shift & 0x08) return 3;
    return 0;
}

// A label line fills the row: its text, then blanks to the right edge.
static void DrawLabelLine(const char* text, int row) {
    constexpr int width = PF_LABEL_LINE_SIZE - 1;
    int length = static_cast<int>(strnlen(text, width));
    WriteText(text, length, Attr(PFKEYS), Pos(row, 0));
    FillCells(' ', width - length, Attr(PFKEYS), Pos(row, length));
}

void ShowLabels(int shift) {
    int pair = LabelPair(shift);
    int row = video.listSpan + 7;
    DrawLabelLine(options.pfLabels[2 * pair], row);
    DrawLabelLine(options.pfLabels[2 * pair + 1], row + 1);
}

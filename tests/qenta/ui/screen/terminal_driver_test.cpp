// A driver of the terminal backend for tests/e2e/terminal_backend.sh: when
// QENTA_TERMINAL_DRIVER is set it takes the real terminal, draws a known
// screen (a code page 437 frame, colours, arrows), then shows every key it
// reads with its shift state and the screen size, until Esc. Without the
// variable it is skipped, so the unit test run never touches the terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qenta/app/program_exit.h"
#include "qenta/config/options_block.h"
#include "qenta/platform/console.h"
#include "qenta/ui/screen.h"
#include "tests/support/state_reset.h"

namespace {

void Show(const char* text, uint8_t attribute, int row, int column) {
    WriteText(text, static_cast<int>(strlen(text)), attribute, Pos(row, column));
}

void DrawKnownScreen() {
    ClearScreen();
    options.SHADOWBOXES = 'N';
    DrawBox(0, 0, 3, 79, 0x1F);
    Show("DRIVER READY", 0x1E, 1, 2);
    const char arrows[] = {0x18, ' ', 0x19, ' ', static_cast<char>(0xFB), 0};
    Show(arrows, 0x70, 2, 2);
    FillCells(0xB0, 10, 0x4F, Pos(5, 0));
    Show("BRIGHT BACKGROUND", 0xCE, 6, 0);
}

TEST(TerminalDriver, DrawsAndEchoesKeys) {
    if (getenv("QENTA_TERMINAL_DRIVER") == nullptr) GTEST_SKIP() << "run by terminal_backend.sh";
    ResetGlobalState();
    console = &terminalConsole;
    RegisterExitActions();
    VideoInit();
    DrawKnownScreen();
    SetCursor(Pos(2, 40), video.cursors[0], 0, 0);
    char line[80];
    snprintf(line, sizeof line, "COLOUR %d", video.colour ? 1 : 0);
    Show(line, 0x07, 7, 0);
    for (int count = 0;; count++) {
        KeyCode key = GetKey();
        if (key == 0x011B) break;
        snprintf(line, sizeof line, "K%02d %04X %04X %dx%d", count, key, screenState.lastShiftState,
                 video.columns, video.rows);
        Show(line, 0x07, 8 + count % 14, 0);
    }
    ScreenClose();
    WriteStdout("DRIVER DONE\n");
}

}  // namespace

// Shared set-up of the main-loop tests: the in-memory console at 80 x 25, a
// list of numbered files (the size of each is its line number), the menu bar
// laid out, and the main loop's state as at start-up. Esc from an empty key
// queue ends the loop (ESCTOQUIT 'Y'), so a test that scripts too few keys
// fails instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "qenta/app/command_interpreter.h"
#include "qenta/app/main_loop.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/listcmds/mark.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/screen.h"
#include "tests/support/fixture_base.h"

constexpr uint16_t SHIFT_LEFT = 0x02, CAPS_LOCK = 0x40;

inline const OptionOverride MAIN_LOOP_OPTIONS[] = {
    {&OptionsBlock::CENTERSCROLL, 'N'}, {&OptionsBlock::SCROLLBEEP, 'Y'},
    {&OptionsBlock::ESCTOQUIT, 'Y'},    {&OptionsBlock::MARKBEFORE, 'N'},
    {&OptionsBlock::LISTCHECK, 'N'},    {&OptionsBlock::WINDOW, 'A'},
};

// The operations the buttons ran: "button:variant[argument] " per call.
inline std::string operations;

template <int Button>
void RecordOperation(int variant, char* argument) {
    operations += std::to_string(Button) + ":" + std::to_string(variant) + "[" + argument + "] ";
}

// The six operations of the bar record their calls instead of running.
inline void RecordButtonOperations() {
    operations.clear();
    menuBarButtons[0].handler = RecordOperation<0>;
    menuBarButtons[1].handler = RecordOperation<1>;
    menuBarButtons[2].handler = RecordOperation<2>;
    menuBarButtons[3].handler = RecordOperation<3>;
    menuBarButtons[4].handler = RecordOperation<4>;
    menuBarButtons[5].handler = RecordOperation<5>;
}

class MainLoopTest : public QentaTest {
protected:
    MainLoopTest() : QentaTest({.options = MAIN_LOOP_OPTIONS}) {}

    void SetUp() override {
        QentaTest::SetUp();
        ASSERT_TRUE(AllocRowTexts(video.rows));
        ASSERT_TRUE(CreateFileList());
        LayoutMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
        screenState.waitingForKey = true;
    }

    // n files FILE0000.DAT ..., the window at the top, the screen drawn.
    void AddFiles(int n) {
        for (int i = 0; i < n; i++) {
            FindRecord record{};
            record.size = static_cast<uint64_t>(i);
            record.attributes = FILE_ARCHIVED;
            record.nameLength = static_cast<uint8_t>(
                snprintf(record.name, sizeof record.name, "FILE%04d.DAT", i));
            char* pathSlot = nullptr;
            ASSERT_TRUE(AddEntry("C:\\NUM", &record, &pathSlot));
        }
        ShowNewList();
    }

    // The lines just added, the window at the top, the screen drawn.
    void ShowNewList() {
        fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
        ResetView();
        DrawMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
        SelectButton(menuBarButtons, 0, 0);
        RedrawList(0, 1);
        MemClearRecords();
    }

    // A fresh list of n files in place of the one there is.
    void NewList(int n) {
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        AddFiles(n);
    }

    // Puts the cursor on a line with the window scrolled only as far as
    // needed, as a walk with Down would leave it.
    void PlaceCursor(int line) {
        ASSERT_LT(line, fileList.lineCount);
        while (fileList.cursorLine < line) MoveCursor(1);
        RedrawList(0, 1);
        MemClearRecords();
    }

    // The mark bytes of the first n lines: '.' blank, 'M' marked, 'S' safe.
    std::string Marks(int n) {
        std::string marks;
        for (int line = 0; line < n; line++) {
            uint8_t mark = fileList.marks[fileList.order[line]];
            marks += mark == ' ' ? '.' : mark == uint8_t(options.SETMARK) ? 'M'
                   : mark == uint8_t(options.SAFECHAR) ? 'S' : '?';
        }
        return marks;
    }
    void SetMarks(const std::string& marks) {
        for (size_t line = 0; line < marks.size(); line++) {
            int entry = fileList.order[line];
            if (marks[line] == 'M') MarkEntry(entry);
            if (marks[line] == 'S') fileList.marks[entry] = uint8_t(options.SAFECHAR);
        }
    }

    int ScrollBeeps() {
        int n = 0;
        for (const MemBeep& beep : MemBeeps()) n += beep.frequency == 200;
        return n;
    }

    // The screen as text, for "nothing changed" checks.
    std::string Screen() {
        std::string screen;
        for (int row = 0; row < video.rows; row++) {
            screen += MemRowText(row);
            for (int column = 0; column < 80; column++)
                screen += static_cast<char>(MemCell(row, column).attribute);
        }
        return screen;
    }

    // A pull-down menu frame whose top-left corner is at row 3, column.
    static bool MenuFrameAt(int column) {
        return MemCell(3, column).character == 0xC9 && MemCell(3, column).attribute == Attr(MENU);
    }

};

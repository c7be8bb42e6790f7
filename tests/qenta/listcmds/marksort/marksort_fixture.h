// Shared set-up of the marking and sorting tests: a fresh file list on the
// in-memory console, entries built with AddEntry, and read-backs of the mark
// states and of the display order as short strings that a table can hold.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/ui/screen.h"
#include "tests/support/fixture_base.h"


constexpr uint32_t PackDate(int year, int month, int day) {
    return day | month << 5 | (year - 1980) << 9;
}
constexpr uint32_t PackTime(int hour, int minute) { return minute << 5 | hour << 11; }

inline const OptionOverride MARK_SORT_OPTIONS[] = {
    {&OptionsBlock::SETMARK, 0x10},   {&OptionsBlock::SAFECHAR, static_cast<char>(0xF1)},
    {&OptionsBlock::SAFEMARK, 'Y'},   {&OptionsBlock::MENUTOSTAY, 'N'},
    {&OptionsBlock::THERMO, 'N'},
};

class MarkSortTest : public QentaTest {
protected:
    MarkSortTest() : QentaTest({.options = MARK_SORT_OPTIONS}) {}

    void SetUp() override {
        QentaTest::SetUp();
        ASSERT_TRUE(CreateFileList());
        MemClearRecords();
    }

    struct File {
        const char* name;
        uint64_t size = 0;
        uint32_t attributes = 0;
        char mark = '.';  // '.' unmarked, 'M' marked, 'S' safe-marked, '*' erased
        uint32_t date = PackDate(2020, 1, 1);
        uint32_t time = 0;
        const char* dir = "C:";  // the list stores it with a backslash added
    };

    // Adds the files in order; entries of one directory share its path
    // string, as one directory search gives them. The counters are set to
    // agree with the marks given.
    void AddFiles(std::initializer_list<File> files) {
        for (const File& f : files) AddFile(f);
    }
    void AddFile(const File& f) {
        FindRecord record{};
        record.date = f.date;
        record.time = f.time;
        record.size = f.size;
        record.attributes = f.attributes;
        record.nameLength = static_cast<uint8_t>(strlen(f.name));
        strcpy(record.name, f.name);
        if (lastDir == nullptr || strcmp(lastDir, f.dir) != 0) pathSlot = nullptr;
        lastDir = f.dir;
        ASSERT_TRUE(AddEntry(f.dir, &record, &pathSlot));
        int entry = fileList.entryCount - 1;
        fileList.marks[entry] = MarkByte(f.mark);
        if (f.mark == 'M') {
            fileList.markedCount++;
            fileList.markedSize += f.size;
        }
    }
    // A new directory search of the same path text gets a string of its own.
    void NewSearch() {
        pathSlot = nullptr;
        lastDir = nullptr;
    }

    static uint8_t MarkByte(char state) {
        switch (state) {
        case 'M': return static_cast<uint8_t>(options.SETMARK);
        case 'S': return static_cast<uint8_t>(options.SAFECHAR);
        case '*': return '*';
        default: return ' ';
        }
    }
    static char StateLetter(uint8_t mark) {
        if (mark == static_cast<uint8_t>(options.SETMARK)) return 'M';
        if (mark == static_cast<uint8_t>(options.SAFECHAR)) return 'S';
        if (mark == '*') return '*';
        if (mark == ' ') return '.';
        return '?';
    }

    // The mark states by entry number.
    static std::string States() {
        std::string s;
        for (int e = 0; e < fileList.entryCount; e++) s += StateLetter(fileList.marks[e]);
        return s;
    }
    // Entry numbers in display order as digits and letters (0-9, then a-z).
    static std::string Order() {
        std::string s;
        for (int l = 0; l < fileList.lineCount; l++) {
            int e = fileList.order[l];
            s += static_cast<char>(e < 10 ? '0' + e : 'a' + e - 10);
        }
        return s;
    }
    // The counters must equal what the marks say.
    static void ExpectCountersAgree() {
        int count = 0;
        uint64_t size = 0;
        for (int e = 0; e < fileList.entryCount; e++) {
            if (fileList.marks[e] == static_cast<uint8_t>(options.SETMARK)) {
                count++;
                size += fileList.sizes[e];
            }
        }
        EXPECT_EQ(fileList.markedCount, count);
        EXPECT_EQ(fileList.markedSize, size);
    }

    char* pathSlot = nullptr;
    const char* lastDir = nullptr;
};

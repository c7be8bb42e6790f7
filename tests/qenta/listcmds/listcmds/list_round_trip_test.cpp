// A list the program writes reads back to the same files, on a tree of
// hostile names: case twins, blanks inside and at either end, a tab, bytes
// that are no UTF-8, a name of 255 bytes, names deep in a long path; a name
// holding a line end, which no line can hold, is named and left out.
#include "listcmds_fixture.h"

#include <algorithm>
#include <utility>

#include "qenta/core/list_file.h"
#include "qenta/listcmds/lists.h"

namespace {

class ListRoundTrip : public ListCommandTest {
protected:
    // Each entry as the directory it was found in and its exact name.
    static std::vector<std::pair<std::string, std::string>> Found() {
        std::vector<std::pair<std::string, std::string>> found;
        for (int line = 0; line < fileList.lineCount; line++) {
            int entry = fileList.order[line];
            char name[FULL_NAME_SIZE];
            EntryFileName(name, entry);
            const ListedDir* dir = fileList.dirs[entry];
            found.emplace_back(dir == nullptr ? "<none>" : dir->hostPath, name);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(ListRoundTrip, AWrittenListReadsBackToTheSameFiles) {
    std::string deep = "S";
    for (int i = 0; i < 12; i++) deep += "/deep-directory-" + std::to_string(i);
    const std::vector<std::string> names = {
        "S/foo", "S/FOO", "S/two words.txt", "S/two", "S/tab\tname", "S/ lead", "S/trail ",
        "S/\xff\xfe latin1 \xe9.bin", "S/" + std::string(255, 'n'), deep + "/" + std::string(40, 'x'),
        deep + "/Case", deep + "/CASE",
    };
    for (const std::string& name : names) MakeFile(name, name);
    MakeFile("S/new\nline", "newline");
    listSource.SubtreeMode = 1;
    ASSERT_EQ(LoadFromString("C:\\S ", 0), 1);
    listSource.SubtreeMode = 0;
    ASSERT_EQ(fileList.lineCount, int(names.size()) + 1);
    for (int line = 0; line < fileList.lineCount; line++) MarkLine(line);
    auto written = Found();
    MemPushKey(KEY_ENTER);  // the name with the line end, left out
    WriteListFile("C:\\ROUND.LST", false);
    ASSERT_EQ(MemKeyScreens().size(), 1u);
    EXPECT_NE(MemKeyScreens()[0].find("The name holds a line end, left out of the list"), std::string::npos);
    written.erase(std::remove_if(written.begin(), written.end(),
                                 [](const auto& f) { return f.second.find('\n') != std::string::npos; }),
                  written.end());

    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    MemClearRecords();
    EXPECT_EQ(ReadListFile("C:\\ROUND.LST"), 1);
    EXPECT_EQ(Found(), written);
    EXPECT_TRUE(MemKeyScreens().empty());  // no line was too long or not found
    // Every entry reads its own file's data back.
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        char name[FULL_NAME_SIZE];
        EXPECT_EQ(EntrySize(entry), Content(std::string(fileList.dirs[entry]->hostPath) + "/" +
                                            EntryFileName(name, entry)).size());
    }
}

}  // namespace

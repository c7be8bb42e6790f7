// Directory searches: wild cards, attribute masks, the dot entries, the end
// of a search, deep trees and links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/time.h>
#include <sys/xattr.h>
#include <vector>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"
#include "qenta/platform/host_find.h"

namespace {

constexpr uint32_t ALL_ATTRIBUTES = 0x0037;

TEST(WildMatchTest, OS2Rules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "README", true},         {"*.*", "README", true},       {"*.*", "a.b.c", true},
        {"*", ".", true},              {"*.EXE", "..", false},        {"*.EXE", "cmd.exe", true},
        {"*.EXE", "cmd.exe.bak", false}, {"*.EXE", "a.b.exe", true},  {"CMD*", "cmd", true},
        {"CMD*", "cmdx.exe", true},    {"C?D", "cmd", true},          {"C?D", "cd", false},
        {"AB??", "AB", true},          {"AB??", "ABC", true},         {"AB??", "ABCD", true},
        {"AB??", "ABCDE", false},      {"FOO.*", "foo", true},        {"FOO.*", "foo.txt", true},
        {"FOO.*", "foobar", false},    {"*A*B", "xxAyyB", true},      {"*A*B", "xxAyyBz", false},
        {"r\xc3\xa9sum\xc3\xa9", "R\xc3\xa9SUM\xc3\xa9", true},  // bytes beyond ASCII as they are
        {"NAME", "NAME2", false},      {"", "x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
    }
}

// The matcher as it was first written, trying every split at every star:
// slow, but plainly the rules. The matcher must agree with it everywhere.
bool ReferenceMatch(const char* p, const char* n) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    while (*p != '\0') {
        if (*p == '*') {
            while (*p == '*') p++;
            if (*p == '\0') return true;
            for (const char* s = n;; s++) {
                if (ReferenceMatch(p, s)) return true;
                if (*s == '\0') return false;
            }
        }
        if (*p == '?' && strspn(p, "?") == strlen(p)) return strlen(n) <= strlen(p);
        if (*n == '\0') return strcmp(p, ".*") == 0;
        if (*p != '?' && fold(*p) != fold(*n)) return false;
        p++;
        n++;
    }
    return *n == '\0';
}

// Every string of up to length characters over the alphabet.
std::vector<std::string> AllStrings(const std::string& alphabet, size_t length) {
    std::vector<std::string> out = {""};
    for (size_t from = 0; out.back().size() < length;) {
        size_t to = out.size();
        for (size_t i = from; i < to; i++)
            for (char c : alphabet) out.push_back(out[i] + c);
        from = to;
    }
    return out;
}

TEST(WildMatchTest, AgreesWithTryingEverySplit) {
    std::vector<std::string> patterns = AllStrings("*?a.", 6);
    std::vector<std::string> names = AllStrings("Ab.", 5);
    for (const std::string& pattern : patterns) {
        if (pattern == "*" || pattern == "*.*") continue;  // whole-name shortcuts
        for (const std::string& name : names) {
            ASSERT_EQ(WildMatch(pattern.c_str(), name.c_str()),
                      ReferenceMatch(pattern.c_str(), name.c_str()))
                << pattern << " vs " << name;
        }
    }
}

// Patterns of many stars that fail only at their last letter once took
// seconds to hours; they come back at once now (a hang fails the test by
// its time limit; the figures are in the benchmark).
TEST(WildMatchTest, ManyStarsOnALongName) {
    std::string name(100, 'A');
    EXPECT_FALSE(WildMatch("*A*A*A*A*A*A*A*A*A*B", name.c_str()));
    EXPECT_TRUE(WildMatch("*A*A*A*A*A*A*A*A*A*A", name.c_str()));
}

class FindTest : public DriveFixture {
protected:
    // The names one search returns, in order; empty on any error.
    std::vector<std::string> Names(const char* pattern, uint32_t attributes, int* rc = nullptr) {
        std::vector<std::string> names;
        FindRecord record;
        int first = FindFirst(pattern, &record, attributes);
        if (rc != nullptr) *rc = first;
        if (first != NO_ERROR) return names;
        do {
            names.push_back(record.name);
        } while (FindNext(&record) == NO_ERROR);
        return names;
    }

    void SetDosAttrib(const std::string& path, const char* text) {
        ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", text, strlen(text), 0), 0);
    }
};

TEST_F(FindTest, DotsFirstExceptAtTheRootAndBackslashNamesSkipped) {
    MakeDir("Dir");
    MakeFile("Dir/a");
    MakeFile("Dir/b\\c");
    MakeFile("top");
    EXPECT_EQ(Names("C:\\DIR\\*", ALL_ATTRIBUTES), (std::vector<std::string>{".", "..", "a"}));
    std::vector<std::string> root = Names("C:\\*", ALL_ATTRIBUTES);
    ASSERT_EQ(root.size(), 2u);
    EXPECT_NE(root[0], ".");
    EXPECT_EQ(HostOpenSearches(), 0);
}

TEST_F(FindTest, AttributeMaskSelectsHiddenSystemAndDirectories) {
    MakeDir("Sub");
    SetDosAttrib(MakeFile("hidden"), "0x22");
    SetDosAttrib(MakeFile("system"), "0x24");
    MakeFile("normal");
    SetDosAttrib(MakeFile("readonly"), "0x21");
    struct Case {
        uint32_t mask;
        std::vector<std::string> names;
    } cases[] = {
        {0x0000, {"normal", "readonly"}},
        {0x0002, {"hidden", "normal", "readonly"}},
        {0x0004, {"normal", "readonly", "system"}},
        {0x0010, {"Sub", "normal", "readonly"}},
        {ALL_ATTRIBUTES, {"Sub", "hidden", "normal", "readonly", "system"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = Names("C:\\*", c.mask);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << "mask " << c.mask;
    }
}

TEST_F(FindTest, RecordCarriesSizeDateAttributesAndTheDiskName) {
    MakeFile("Mixed.Case", "12345");
    FindRecord record;
    ASSERT_EQ(FindFirst("C:\\MIXED.CASE", &record, ALL_ATTRIBUTES), NO_ERROR);
    EXPECT_STREQ(record.name, "Mixed.Case");
    EXPECT_EQ(record.nameLength, 10);
    EXPECT_EQ(record.size, 5u);
    EXPECT_EQ(record.attributes, FILE_ARCHIVED);
    EXPECT_GT(record.date >> 9, 40u);  // written this century
    FindClose();
    EXPECT_EQ(HostOpenSearches(), 0);
}

TEST_F(FindTest, EndOfDirectoryReturns18AndClosesTheLevel) {
    MakeFile("only");
    FindRecord record;
    LastError = 0;
    ASSERT_EQ(FindFirst("C:\\ONLY", &record, 0), NO_ERROR);
    EXPECT_EQ(HostOpenSearches(), 1);
    EXPECT_EQ(FindNext(&record), ERROR_NO_MORE_FILES);
    EXPECT_EQ(HostOpenSearches(), 0);
    EXPECT_EQ(LastError, 0);
}

TEST_F(FindTest, FindFirstFailuresAndLastError) {
    int rc = 0;
    LastError = 0;
    EXPECT_TRUE(Names("C:\\NOMATCH*", ALL_ATTRIBUTES, &rc).empty());
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    EXPECT_EQ(LastError, 0);  // "no more files" is nothing to report
    Names("C:\\NODIR\\*", ALL_ATTRIBUTES, &rc);
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(LastError, ERROR_PATH_NOT_FOUND);
    Names("Q:\\*", ALL_ATTRIBUTES, &rc);
    EXPECT_EQ(rc, ERROR_INVALID_DRIVE);
    EXPECT_EQ(LastError, ERROR_INVALID_DRIVE);
    setenv("QENTA_DRIVES", ("C=" + cRoot + ";A=/nonexistent/floppy").c_str(), 1);
    DriveMapInit();
    Names("A:\\*", ALL_ATTRIBUTES, &rc);
    EXPECT_EQ(rc, ERROR_NOT_READY);  // the critical-error check offers Retry for it
    LastError = 0;
    EXPECT_EQ(HostOpenSearches(), 0);
}

// The loader's descent: one open search per level, each level resumed after
// the deeper ones ended. Deeper than the 25 first slots.
int Walk(std::string dir, int depth, int* deepest) {
    if (depth > *deepest) *deepest = depth;
    int files = 0;
    FindRecord record;
    std::vector<std::string> subdirs;
    int rc = FindFirst((dir + "\\*").c_str(), &record, ALL_ATTRIBUTES);
    while (rc == NO_ERROR) {
        if (record.name[0] != '.') {
            if (record.attributes & FILE_DIRECTORY) {
                fsService.searchDepth++;
                files += Walk(dir + "\\" + record.name, depth + 1, deepest);
                fsService.searchDepth--;
            } else {
                files++;
            }
        }
        rc = FindNext(&record);
    }
    return files;
}

TEST_F(FindTest, DeepTreeBeyondTwentyFiveLevels) {
    std::string relative;
    for (int level = 0; level < 40; level++) {
        relative += (level ? "/" : "") + std::string("d");
        MakeDir(relative);
        MakeFile(relative + "/f1");
        MakeFile(relative + "/f2");
    }
    int deepest = 0;
    fsService.searchDepth = 0;
    EXPECT_EQ(Walk("C:", 0, &deepest), 80);
    EXPECT_EQ(deepest, 40);
    EXPECT_EQ(fsService.searchDepth, 0);
    EXPECT_EQ(HostOpenSearches(), 0);
}

TEST_F(FindTest, SubtreeSearchDoesNotEnterLinkedDirectories) {
    MakeDir("Real");
    MakeFile("Real/inside");
    ASSERT_EQ(symlink((cRoot + "/Real").c_str(), (cRoot + "/Link").c_str()), 0);
    ASSERT_EQ(symlink(cRoot.c_str(), (cRoot + "/Real/Loop").c_str()), 0);
    // Named at level 0, a link is followed like any path.
    EXPECT_EQ(Names("C:\\LINK\\*", 0), (std::vector<std::string>{"inside"}));
    int deepest = 0;
    fsService.searchDepth = 0;
    EXPECT_EQ(Walk("C:", 0, &deepest), 1);  // Real/inside only; both links listed, not entered
    EXPECT_EQ(deepest, 2);  // Link and Loop were tried, found empty
    EXPECT_EQ(HostOpenSearches(), 0);
}

TEST_F(FindTest, AbandonedSearchClosesItsLevels) {
    MakeDir("a");
    MakeDir("a/b");
    MakeFile("a/b/x");
    MakeFile("a/b/y");
    FindRecord record;
    fsService.searchDepth = 0;
    ASSERT_EQ(FindFirst("C:\\*", &record, ALL_ATTRIBUTES), NO_ERROR);
    fsService.searchDepth = 1;
    ASSERT_EQ(FindFirst("C:\\A\\*", &record, ALL_ATTRIBUTES), NO_ERROR);
    fsService.searchDepth = 2;
    ASSERT_EQ(FindFirst("C:\\A\\B\\*", &record, ALL_ATTRIBUTES), NO_ERROR);
    EXPECT_EQ(HostOpenSearches(), 3);
    FindCloseFrom(0);
    fsService.searchDepth = 0;
    EXPECT_EQ(HostOpenSearches(), 0);
    // A new search of a level whose old one was left open replaces it.
    ASSERT_EQ(FindFirst("C:\\*", &record, ALL_ATTRIBUTES), NO_ERROR);
    ASSERT_EQ(FindFirst("C:\\*", &record, ALL_ATTRIBUTES), NO_ERROR);
    EXPECT_EQ(HostOpenSearches(), 1);
    FindClose();
    EXPECT_EQ(HostOpenSearches(), 0);
}

// A look-up that finds nothing leaves no handle behind it: the FindClose that
// follows it must leave the outer level's search open and going.
TEST_F(FindTest, FindCloseAfterAFailedSearchKeepsTheOuterLevel) {
    MakeDir("empty");
    MakeFile("a");
    MakeFile("b");
    FindRecord record;
    fsService.searchDepth = 0;
    ASSERT_EQ(FindFirst("C:\\*", &record, 0), NO_ERROR);
    fsService.searchDepth = 1;
    EXPECT_EQ(FindFirst("C:\\EMPTY\\*.TXT", &record, 0), ERROR_NO_MORE_FILES);
    FindClose();
    fsService.searchDepth = 0;
    EXPECT_EQ(HostOpenSearches(), 1);
    EXPECT_EQ(FindNext(&record), NO_ERROR);
    EXPECT_EQ(FindNext(&record), ERROR_NO_MORE_FILES);
    EXPECT_EQ(HostOpenSearches(), 0);
}

// The load asks for every attribute, so the hidden, system and archive bits
// can wait; a mask that leaves hidden or system out needs them at once.
TEST_F(FindTest, AttributesLeftForLaterOnlyWhenTheMaskTakesHiddenAndSystem) {
    SetDosAttrib(MakeFile("hidden"), "0x22");
    SetDosAttrib(MakeFile("system"), "0x24");
    MakeFile("normal");
    struct Case {
        uint32_t mask;
        std::vector<std::string> names;
        bool unread;  // the records carry ATTRIB_UNREAD and nothing was read
    } cases[] = {
        {ALL_ATTRIBUTES | FIND_ATTRIB_LATER, {"hidden", "normal", "system"}, true},
        {ALL_ATTRIBUTES, {"hidden", "normal", "system"}, false},
        {FILE_HIDDEN | FIND_ATTRIB_LATER, {"hidden", "normal"}, false},
        {FILE_SYSTEM | FIND_ATTRIB_LATER, {"normal", "system"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        long readsBefore = hostFaults.callCount[CALL_GETXATTR];
        std::vector<std::string> names;
        FindRecord record;
        for (int rc = FindFirst("C:\\*", &record, c.mask); rc == NO_ERROR; rc = FindNext(&record)) {
            names.push_back(record.name);
            EXPECT_EQ((record.attributes & ATTRIB_UNREAD) != 0, c.unread) << record.name;
            if (!c.unread && names.back() == "hidden") {
                EXPECT_EQ(record.attributes, FILE_HIDDEN | FILE_ARCHIVED);
            }
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(hostFaults.callCount[CALL_GETXATTR] == readsBefore, c.unread);
    }
}

// Below level 0 each directory is opened relative to its parent's, and the
// dot entries come from the walk: `.` is the directory itself, `..` the one
// above it, whichever way the directory was reached.
TEST_F(FindTest, DotEntriesOfAWalkAreTheDirectoryAndItsParent) {
    MakeDir("A");
    MakeDir("A/B");
    MakeFile("A/B/f");
    auto setYear = [&](const char* relative, int year) {
        struct tm when = {};
        when.tm_year = year - 1900;
        when.tm_mon = 5;
        when.tm_mday = 1;
        when.tm_hour = 12;
        struct timeval times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
        ASSERT_EQ(utimes((cRoot + "/" + relative).c_str(), times), 0);
    };
    setYear("A", 2001);
    setYear("A/B", 2002);
    auto dotYears = [&](const char* pattern, int depth) {
        std::vector<int> years;
        FindRecord record;
        fsService.searchDepth = depth;
        for (int rc = FindFirst(pattern, &record, ALL_ATTRIBUTES); rc == NO_ERROR; rc = FindNext(&record))
            if (record.name[0] == '.') years.push_back(int(record.date >> 9) + 1980);
        fsService.searchDepth = 0;
        return years;
    };
    FindRecord record;
    ASSERT_EQ(FindFirst("C:\\A\\*", &record, ALL_ATTRIBUTES | FIND_SUBTREE), NO_ERROR);  // the walk starts at A
    EXPECT_EQ(dotYears("C:\\A\\B\\*", 1), (std::vector<int>{2002, 2001}));
    EXPECT_EQ(HostWalkDirectories(), 2);
    EXPECT_EQ(dotYears("C:\\a\\b\\*", 1), (std::vector<int>{2002, 2001}));  // another letter case
    FindCloseFrom(0);
    FindEndWalk();
    EXPECT_EQ(HostWalkDirectories(), 0);
    EXPECT_EQ(dotYears("C:\\A\\B\\*", 0), (std::vector<int>{2002, 2001}));  // resolved on its own
    EXPECT_EQ(HostWalkDirectories(), 0);  // no subtree search: nothing stays open
}

// A link below level 0 is refused as an empty directory, not as a missing
// path: that would bring the critical-error check up in the middle of a load.
TEST_F(FindTest, LinkedDirectoryBelowLevelZeroIsEmptyNotMissing) {
    MakeDir("Real");
    MakeFile("Real/inside");
    ASSERT_EQ(symlink((cRoot + "/Real").c_str(), (cRoot + "/Link").c_str()), 0);
    FindRecord record;
    LastError = 0;
    ASSERT_EQ(FindFirst("C:\\*", &record, ALL_ATTRIBUTES | FIND_SUBTREE), NO_ERROR);
    fsService.searchDepth = 1;
    EXPECT_EQ(FindFirst("C:\\Link\\*", &record, ALL_ATTRIBUTES), ERROR_NO_MORE_FILES);
    EXPECT_EQ(FindFirst("C:\\LINK\\*", &record, ALL_ATTRIBUTES), ERROR_NO_MORE_FILES);
    EXPECT_EQ(FindFirst("C:\\Gone\\*", &record, ALL_ATTRIBUTES), ERROR_PATH_NOT_FOUND);
    LastError = 0;
    EXPECT_EQ(FindFirst("C:\\Real\\*", &record, ALL_ATTRIBUTES), NO_ERROR);
    FindCloseFrom(0);
    fsService.searchDepth = 0;
    FindEndWalk();
    EXPECT_EQ(LastError, 0);
}

}  // namespace

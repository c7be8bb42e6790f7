// The nine sort comparators and the tables indexed by key number. Each takes
// two pointers to entry numbers. Equal keys fall back on the lines the two
// entries stood on before the sort (sortScratch), so every comparator orders
// the lines completely and equal keys keep their previous order; only Date
// turns that tie-break round as well in a descending sort.
#include <cstdint>
#include <cstring>

#include "qenta/core/file_list.h"
#include "qenta/listcmds/sort.h"

namespace {

int32_t EntryAt(const void* slot) { return *static_cast<const int32_t*>(slot); }

int TieBreak(int32_t first, int32_t second) {
    int32_t a = fileList.sortScratch[first];
    int32_t b = fileList.sortScratch[second];
    return a > b ? 1 : (a < b ? -1 : 0);
}

int Directed(int keyResult, int32_t first, int32_t second) {
    return keyResult != 0 ? keyResult * sortState.SortDirection : TieBreak(first, second);
}

template <typename T>
int Sign(T a, T b) {
    return a > b ? 1 : (a < b ? -1 : 0);
}

// The name part ends at its first blank: names equal up to a blank are equal.
int NameDifference(const char* first, const char* second) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(first);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(second);
    while (*a == *b && *a != 0 && *a != ' ') {
        a++;
        b++;
    }
    return Sign(*a, *b);
}

const char* RecordText(int32_t entry) { return NameRecordOf(entry)->text; }

constexpr int EXTENSION_OFFSET = 8;  // the blank before the extension
constexpr int RECORD_NAME = 8;

// A sort key of a name: its bytes, and what stands for them where the record
// holds the name whole (the name part up to its first blank, as the record
// compares) or else the real name's part before or after its last dot.
struct NameKey {
    const unsigned char* text;
    size_t length;
};

// The real name where the record cannot rebuild it, else null.
const char* RealName(int32_t entry) { return fileList.longNames[entry]; }

// The dot before the extension: the last one, unless it begins the name
// (.profile) or the name is all dots (the parent entry `..`).
const char* LastDot(const char* name) {
    const char* dot = strrchr(name, '.');
    if (dot == nullptr || dot == name || name[strspn(name, ".")] == 0) return nullptr;
    return dot;
}

NameKey NamePartKey(int32_t entry) {
    const char* name = RealName(entry);
    if (name == nullptr) {
        const char* record = RecordText(entry);
        size_t length = 0;
        while (length < RECORD_NAME && record[length] != ' ' && record[length] != 0) length++;
        return NameKey{reinterpret_cast<const unsigned char*>(record), length};
    }
    const char* dot = LastDot(name);
    size_t length = dot != nullptr ? static_cast<size_t>(dot - name) : strlen(name);
    return NameKey{reinterpret_cast<const unsigned char*>(name), length};
}

NameKey ExtensionKey(int32_t entry) {
    const char* name = RealName(entry);
    if (name == nullptr) {
        const char* extension = RecordText(entry) + EXTENSION_OFFSET + 1;
        size_t length = strnlen(extension, 5);
        while (length > 0 && extension[length - 1] == ' ') length--;
        return NameKey{reinterpret_cast<const unsigned char*>(extension), length};
    }
    const char* dot = LastDot(name);
    if (dot == nullptr) return NameKey{reinterpret_cast<const unsigned char*>(""), 0};
    return NameKey{reinterpret_cast<const unsigned char*>(dot + 1), strlen(dot + 1)};
}

// Byte by byte, a key that has ended reading as the blank that pads the
// record's parts, so that AB sorts before ABC and a real name sorts among
// the record names as its record would.
int KeyDifference(NameKey a, NameKey b) {
    size_t length = a.length > b.length ? a.length : b.length;
    for (size_t i = 0; i < length; i++) {
        int x = i < a.length ? a.text[i] : ' ';
        int y = i < b.length ? b.text[i] : ' ';
        if (x != y) return x - y;
    }
    return 0;
}

// The 14 bytes a record would hold for the entry's name, where its parts
// fit the record's (name part up to 8 bytes, extension up to 5, no blank in
// either): the record itself, or one made from the real name. Null where
// the real name's parts are longer; such names compare by NameKey.
const char* SortRecord(int32_t entry, char* made) {
    if (RealName(entry) == nullptr) return RecordText(entry);
    NameKey name = NamePartKey(entry), extension = ExtensionKey(entry);
    if (name.length > RECORD_NAME || extension.length > 5 ||
        memchr(name.text, ' ', name.length) != nullptr || memchr(extension.text, ' ', extension.length) != nullptr)
        return nullptr;
    memset(made, ' ', 14);
    memcpy(made, name.text, name.length);
    memcpy(made + EXTENSION_OFFSET + 1, extension.text, extension.length);
    made[14] = 0;
    return made;
}

struct RecordPair {
    char madeA[16], madeB[16];
    const char* a;
    const char* b;
    RecordPair(int32_t first, int32_t second)
        : a(SortRecord(first, madeA)), b(SortRecord(second, madeB)) {}
    bool both() const { return a != nullptr && b != nullptr; }
};

}  // namespace

SortState sortState = {.SortDirection = 1};

int ByteDifference(const char* first, const char* second) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(first);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(second);
    while (*a != 0 && *a == *b) {
        a++;
        b++;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

// Names the record holds whole compare as their records; a real name by
// its part before the last dot, then its extension.
int CompareFullname(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    RecordPair records(a, b);
    if (records.both()) return Directed(ByteDifference(records.a, records.b), a, b);
    int difference = KeyDifference(NamePartKey(a), NamePartKey(b));
    if (difference == 0) difference = KeyDifference(ExtensionKey(a), ExtensionKey(b));
    return Directed(difference, a, b);
}

int CompareName(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    RecordPair records(a, b);
    if (records.both()) return Directed(NameDifference(records.a, records.b), a, b);
    return Directed(KeyDifference(NamePartKey(a), NamePartKey(b)), a, b);
}

int CompareExtension(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    RecordPair records(a, b);
    if (records.both())
        return Directed(ByteDifference(records.a + EXTENSION_OFFSET, records.b + EXTENSION_OFFSET), a, b);
    return Directed(KeyDifference(ExtensionKey(a), ExtensionKey(b)), a, b);
}

int ComparePath(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    const char* pathA = fileList.paths[a];
    const char* pathB = fileList.paths[b];
    // Entries of one directory search share the string.
    int difference = pathA == pathB ? 0 : ByteDifference(pathA, pathB);
    return Directed(difference, a, b);
}

// The whole 64-bit size: a size cut to 32 signed bits would put files of
// 2 GiB and more among the smallest.
int CompareSize(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(Sign(fileList.sizes[a], fileList.sizes[b]), a, b);
}

int CompareMarked(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(Sign(fileList.marks[a], fileList.marks[b]), a, b);
}

int CompareAttribute(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(Sign(EntryAttrib(a), EntryAttrib(b)), a, b);
}

// The direction applies to the tie-break too: equal dates and times come out
// in reverse of their previous order in a descending sort.
int CompareDate(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    int result = Sign(fileList.dates[a], fileList.dates[b]);
    if (result == 0) result = Sign(fileList.times[a], fileList.times[b]);
    if (result == 0) result = TieBreak(a, b);
    return result * sortState.SortDirection;
}

int CompareTree(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(Sign(fileList.attributes[a] & FILE_DIRECTORY, fileList.attributes[b] & FILE_DIRECTORY),
                    a, b);
}

const SortComparator sortComparators[SORT_COMPARED_KEYS] = {
    CompareFullname, CompareName, CompareExtension, ComparePath, CompareSize,
    CompareMarked, CompareAttribute, CompareDate, CompareTree,
};

const char* const sortKeyNames[SORT_UNSORT + 1] = {
    "Fullname", "Name", "Extension", "Path", "Size",
    "Marked", "Attribute", "Date", "Tree", "Unsort",
};

bool NameKeysFit(SortComparator compare, const int32_t* order, int count) {
    if (compare != CompareFullname && compare != CompareName && compare != CompareExtension) return true;
    char made[16];
    for (int line = 0; line < count; line++)
        if (SortRecord(order[line], made) == nullptr) return false;
    return true;
}

// Key extraction: the same order as the comparators above, as numbers.
namespace {

// count bytes (at most 8) as a big-endian number, so that numbers compare as
// the bytes do, unsigned.
uint64_t BigEndian(const char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < 8; i++)
        value = value << 8 | (i < count ? static_cast<unsigned char>(bytes[i]) : 0);
    return value;
}

// A descending key is the ascending key turned round.
void SetKey(uint64_t key[2], int direction, uint64_t high, uint64_t low = 0) {
    key[0] = direction > 0 ? high : ~high;
    key[1] = direction > 0 ? low : ~low;
}

// The three name keys take the record form of the name (SortRecord); the
// sort uses them only where every entry has one (NameKeysFit).
const char* KeyRecord(int32_t entry, char* made) {
    const char* record = SortRecord(entry, made);
    return record != nullptr ? record : RecordText(entry);
}

void FullnameKey(int32_t entry, int direction, uint64_t key[2]) {
    char made[16];
    const char* record = KeyRecord(entry, made);
    SetKey(key, direction, BigEndian(record, 8), BigEndian(record + 8, 6));
}

// The name part up to its first blank, that blank, then zeros: two names
// equal up to a blank give equal keys, and a name that stops first compares
// its blank with the other's byte, as CompareName does.
void NameKey(int32_t entry, int direction, uint64_t key[2]) {
    char name[8] = {};
    char made[16];
    const char* record = KeyRecord(entry, made);
    for (int i = 0; i < 8; i++) {
        name[i] = record[i];
        if (record[i] == ' ') break;
    }
    SetKey(key, direction, BigEndian(name, 8));
}

void ExtensionKey(int32_t entry, int direction, uint64_t key[2]) {
    char made[16];
    SetKey(key, direction, BigEndian(KeyRecord(entry, made) + EXTENSION_OFFSET, 6));
}

void PathKey(int32_t entry, int, uint64_t key[2]) {
    key[0] = reinterpret_cast<uintptr_t>(fileList.paths[entry]);
    key[1] = 0;
}

void SizeKey(int32_t entry, int direction, uint64_t key[2]) { SetKey(key, direction, fileList.sizes[entry]); }

void MarkedKey(int32_t entry, int direction, uint64_t key[2]) { SetKey(key, direction, fileList.marks[entry]); }

void AttributeKey(int32_t entry, int direction, uint64_t key[2]) {
    SetKey(key, direction, EntryAttrib(entry));
}

void DateKey(int32_t entry, int direction, uint64_t key[2]) {
    SetKey(key, direction, static_cast<uint64_t>(fileList.dates[entry]) << 32 | fileList.times[entry]);
}

void TreeKey(int32_t entry, int direction, uint64_t key[2]) {
    SetKey(key, direction, fileList.attributes[entry] & FILE_DIRECTORY);
}

}  // namespace

const SortKeyRule sortKeyRules[SORT_COMPARED_KEYS] = {
    {CompareFullname, FullnameKey, 2, false, false},
    {CompareName, NameKey, 1, false, false},
    {CompareExtension, ExtensionKey, 1, false, false},
    {ComparePath, PathKey, 1, true, false},
    {CompareSize, SizeKey, 1, false, false},
    {CompareMarked, MarkedKey, 1, false, false},
    {CompareAttribute, AttributeKey, 1, false, false},
    {CompareDate, DateKey, 1, false, true},
    {CompareTree, TreeKey, 1, false, false},
};

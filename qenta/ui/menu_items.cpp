// The item table that every pull-down menu of the program is built from, the
// menu definitions as lists of item numbers, and the seven buttons of the
// menu bar. Pure data: drawing and choosing live in menu_bar.cpp and
// pull_down_menu.cpp.
#include "qenta/ui/menu.h"

// Labels and descriptions are the program's own texts, trailing blanks
// included: a blank-padded first label widens its whole menu.
const MenuItem menuItems[MENU_ITEM_COUNT] = {
    {"Archive  ", "Set or clear archive attribute for marked files."},  // 0
    {"Hidden", "Set or clear hidden attribute for marked files."},  // 1
    {"Readonly", "Set or clear read only attribute for marked files."},  // 2
    {"System", "Set or clear system attribute for marked files."},  // 3
    {"Date", "Change date and/or time for marked files."},  // 4
    {"Set   ", "Turn attribute on for marked files."},  // 5
    {"Clear", "Turn attribute off for marked files."},  // 6
    {"Normal ", "Perform the function with no special options."},  // 7
    {"Date", "Copy all files updated on or after a specified date."},  // 8
    {"Backup", "Backup marked files, turning off archive attribute."},  // 9
    {"Restore", "Restore marked files without setting archive attribute."},  // 10
    {"Append", "Append marked files to a specified file."},  // 11
    {"Name     ", "Sort by filename."},  // 12
    {"Extension", "Sort by file extension."},  // 13
    {"Path", "Sort by file path."},  // 14
    {"Size", "Sort by file size."},  // 15
    {"Marked", "Sort by marked files."},  // 16
    {"Attribute", "Sort by attribute."},  // 17
    {"Ascend  ", "Sort produces list ordered low to high (alphabetical order)."},  // 18
    {"Descend", "Sort produces list ordered high to low (reverse alphabetical order)."},  // 19
    {"Mark all    ", "Mark all files in the list."},  // 20
    {"Clear", "Clear all marks in the list (unmark)."},  // 21
    {"Inverse", "Mark unmarked files and unmark marked files."},  // 22
    {"More files  ", "Add files to the list given a specified drive or path."},  // 23
    {"Clear & More", "Clear current list of files, Get another list."},  // 24
    {"Read list", "Get a list of files specified in an existing file."},  // 25
    {"Write list", "Write a list of marked files to a specified file."},  // 26
    {"Secure", "Permanently erase marked files (non-recoverable erase)."},  // 27
    {"Change", "Copy marked files, changing the name (for SUBCOPY change path also)"},  // 28
    {"Date", "Sort by date."},  // 29
    {"Archive", "Mark files which have the archive attribute."},  // 30
    {"Hidden", "Mark files which are hidden."},  // 31
    {"Readonly", "Mark files which are read only."},  // 32
    {"System", "Mark files which are system files."},  // 33
    {"Unlist", "Unlist the files that have been deleted or marked in the list."},  // 34
    {"Quit", "Quit menu."},  // 35
    {"Deldup", "Delete duplicate filenames in the list."},  // 36
    {"Don't erase files ", "Abort this function."},  // 37
    {"Erase the files", "Continue and erase the marked files."},  // 38
    {"Normal    ", "Ask for a filename for each file marked."},  // 39
    {"Filename", "Ask for a name and change all marked files to this name."},  // 40
    {"Extension", "Ask for an extension and change all marked files to this extension."},  // 41
    {"Normal  ", "Move the file and do not replace existing files."},  // 42
    {"Replace", "Move the file and replace the destination file if it exists."},  // 43
    {"Space", "Compute diskette space needed for marked files"},  // 44
    {"Bypass ", "Marked file is READONLY, Bypass and continue with next marked file"},  // 45
    {"Force", "Force an erase of marked READONLY file"},  // 46
    {"Quit", "Quit menu, don't continue operation"},  // 47
    {"Put SAFEMARK", "Put marked files aside, for later use"},  // 48
    {"Get SAFEMARK", "Mark files that are SAFEMARKed"},  // 49
    {"Force ", "Force Move of READONLY file"},  // 50
    {"Bypass ", "Target exists and is READONLY, Bypass and continue with next marked file"},  // 51
    {"Force ", "Force Move or Copy to READONLY target"},  // 52
    {"Bypass ", "Target for Move Normal exists, Bypass and continue with next marked file"},  // 53
    {"Force ", "Move file to target, overlaying existing file"},  // 54
    {"Continue ", "Don't quit Varodel, just quit operation"},  // 55
    {"Quit  ", "Quit Varodel, return to OS/2"},  // 56
    {"Retry    ", "Change diskettes, and RETRY operation on CURRENT file."},  // 57
    {"Format ", "Press enter to format drive"},  // 58
    {"Every ", "Set or clear every attribute for marked files."},  // 59
    {"Continue", "IGNORE this file, and Continue with NEXT MARKED file."},  // 60
    {"Update", "Copy file if target doesn't exist, or is older."},  // 61
    {"AddDir", "Add files in directory to list."},  // 62
    {"NewDir", "Clear list and get files in this directory."},  // 63
    {"Unsort", "Display by order in directory"},  // 64
    {"Fullname  ", "Sort by filename and extension together"},  // 65
    {"Tree", "Sort out directory entries from regular files"},  // 66
    {"ExList", "Write list with date and size"},  // 67
};

// Button b's pull-down is record b; Quit (35) is always the last item of
// the operation menus, and the Quit button's own menu is Continue or Quit.
const int32_t menuBarMenus[MENU_BAR_BUTTON_COUNT][MENU_BAR_RECORD_SIZE] = {
    {6, 7, 8, 11, 28, 61, 35, -1},  // Copy
    {3, 7, 27, 35, -1, -1, -1, -1},  // Erase
    {3, 42, 43, 35, -1, -1, -1, -1},  // Move
    {7, 0, 1, 2, 3, 59, 4, 35},  // Attribute
    {4, 39, 40, 41, 35, -1, -1, -1},  // Rename
    {7, 7, 8, 9, 10, 28, 61, 35},  // Subcopy
    {2, 55, 56, -1, -1, -1, -1, -1},  // Quit
};

// The alias points at the count that heads the record and copies nothing, so an edit to the table
// above changes the button's pull-down and the named menu together. Choice 2 here reads
// copyMenu[3], which is 11, Append.
const MenuDef copyMenu = menuBarMenus[COPY_BUTTON];
// Secure is choice 1, since eraseMenu[2] is 27; the -1 slots lie past the count of 3 and name no
// item.
const MenuDef eraseMenu = menuBarMenus[ERASE_BUTTON];
// Normal is item 42 here and not the general item 7, because its description must say that
// existing files are not replaced.
const MenuDef moveMenu = menuBarMenus[MOVE_BUTTON];
// Seven items and their count fill the eight-number record, so one more item needs a larger
// MENU_BAR_RECORD_SIZE. The hot letters A, H, R, S, E, D and Q all differ; a new label that starts
// with one of them would make that key ambiguous.
const MenuDef attributeMenu = menuBarMenus[ATTRIBUTE_BUTTON];
// The first label is padded to ten characters, which leaves room for the nine of Extension.
const MenuDef renameMenu = menuBarMenus[RENAME_BUTTON];
// The first 7 of this record is the count, the second is item 7, Normal. Positions do not carry
// over from copyMenu: Change is choice 4 here but 3 there, and choice 2 is Backup here but Append
// there.
const MenuDef subcopyMenu = menuBarMenus[SUBCOPY_BUTTON];
// Quit is item 56 here, so a test against ITEM_QUIT_MENU does not match it. Choice 0 gives up the
// operation, choice 1 the program.
const MenuDef quitMenu = menuBarMenus[QUIT_BUTTON];

// These lists have no end mark, so the leading count must be changed along with the items; one too
// high would lead a reader past the array. The order matters as well: the direction menu opens at
// row 7 plus the chosen position, so Date, choice 7, puts it on row 14.
const int32_t sortFieldMenu[] = {11, 65, 12, 13, 14, 15, 16, 17, 29, 66, 64, 35};
// Ascend is choice 0 and Descend choice 1.
const int32_t sortDirectionMenu[] = {3, 18, 19, 35};
// Items 30 to 33 repeat the words of the Attribute menu but describe marking files by an
// attribute, not changing it. "Mark all" is padded to twelve characters, exactly the length of the
// two SAFEMARK labels.
const int32_t markMenu[] = {10, 20, 21, 22, 30, 31, 32, 33, 48, 49, 35};
// Eleven different hot letters are in use here: M, C, R, W, U, D, S, A, N, E and Q.
const int32_t listsMenu[] = {11, 23, 24, 25, 26, 34, 36, 44, 62, 63, 67, 35};
// Clear is item 6, which turns an attribute off; item 21 has the same label but removes marks.
const int32_t setClearMenu[] = {3, 5, 6, 35};
// Choice 1 alone stands for going on with the erase; choices 0 and 2 both decline it.
const int32_t eraseConfirmMenu[] = {3, 37, 38, 35};
// From here to targetFullMenu Quit is item 47, so callers compare with ITEM_QUIT_OPERATION and not
// ITEM_QUIT_MENU.
const int32_t readOnlyEraseMenu[] = {3, 45, 46, 47};
// Bypass is shared with the erase menu, while Force is item 50 so that its description speaks of a
// move.
const int32_t readOnlyMoveMenu[] = {3, 45, 50, 47};
// Bypass and Force keep positions 0 and 1 in the four Bypass menus; the item numbers differ to
// give each case its own description.
const int32_t targetExistsMenu[] = {3, 53, 54, 47};
// Item 52 covers Move and Copy alike, unlike item 50, which names Move alone.
const int32_t targetReadOnlyMenu[] = {3, 51, 52, 47};
// Continue is item 60, which skips this file and goes on to the next marked one; item 55 has the
// same word but ends the operation.
const int32_t targetFullMenu[] = {3, 57, 60, 47};
// Quit is item 56 and leaves the program, while Continue, item 55, ends just the operation.
const int32_t criticalFormatMenu[] = {4, 55, 57, 58, 56};
// Without Format, Quit moves up from choice 3 to choice 2, which is Format in the list above. A
// choice must therefore be looked up in the same menu that was shown.
const int32_t criticalMenu[] = {3, 55, 57, 56};

// Lengths, hot keys and columns are left 0 here: LayoutMenuBar computes
// them at start-up.
MenuBarButton menuBarButtons[MENU_BAR_BUTTON_COUNT] = {
    {.label = "Copy", .labelLength = 0,
     .description = "Copy marked files to a specified drive and/or path.",
     .descriptionLength = 0, .hotKey = 0, .active = 1, .handler = nullptr, .column = 0},
    {.label = "Erase", .labelLength = 0,
     .description = "Erase marked files from disk.",
     .descriptionLength = 0, .hotKey = 0, .active = 1, .handler = nullptr, .column = 0},
    {.label = "Move", .labelLength = 0,
     .description = "Move marked files to a specified drive and/or path.",
     .descriptionLength = 0, .hotKey = 0, .active = 1, .handler = nullptr, .column = 0},
    {.label = "Attribute", .labelLength = 0,
     .description = "Set attributes of marked files.",
     .descriptionLength = 0, .hotKey = 0, .active = 1, .handler = nullptr, .column = 0},
    {.label = "Rename", .labelLength = 0,
     .description = "Rename marked files.",
     .descriptionLength = 0, .hotKey = 0, .active = 1, .handler = nullptr, .column = 0},
    {.label = "Subcopy", .labelLength = 0,
     .description = "Copy marked files, preserving their path (Subdirectories).",
     .descriptionLength = 0, .hotKey = 0, .active = 1, .handler = nullptr, .column = 0},
    // The exit line carries the same notice as the banner and the usage text.
    {.label = "Quit", .labelLength = 0,
     .description = "Exit Varodel Version 0.06  Varodel file manager, free to use and to pass on",
     .descriptionLength = 0, .hotKey = 0, .active = 0, .handler = nullptr, .column = 0},
};

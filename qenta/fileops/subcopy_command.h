// SUBCOPY: copies the marked files under a target keeping their directory
// paths, also as a backup that clears the archive bit of each copied source
// and as a restore. The copying is the copy engine's (its variants 10 to 15);
// this is the front end with the prompts of each variant.
#pragma once

// Positions in SUBCOPY's variant menu (subcopyMenu of qenta/ui/menu.h).
enum SubcopyVariant : int {
    SUBCOPY_MENU_NORMAL = 0, SUBCOPY_MENU_DATE, SUBCOPY_MENU_BACKUP, SUBCOPY_MENU_RESTORE,
    SUBCOPY_MENU_CHANGE, SUBCOPY_MENU_UPDATE, SUBCOPY_MENU_QUIT
};

// The SUBCOPY command: the first word names the variant, the rest goes to
// SubcopyCommand.
void SubcopyHandler(char* argument);
// The front end and the Subcopy button's handler: asks for what the variant
// needs and runs the engine; afterwards the next SORT sorts again.
void SubcopyCommand(int variant, char* argument);

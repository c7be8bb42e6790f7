// ATTRIBUTE: sets or clears the archive, hidden, readonly and system bits of
// the marked files, or changes their last-write date and time; the disk and
// the list entries change together.
#pragma once

#include <cstdint>

// Positions in ATTRIBUTE's variant menu (attributeMenu of qenta/ui/menu.h).
enum AttributeVariant : int {
    ATTRIBUTE_ARCHIVE = 0, ATTRIBUTE_HIDDEN, ATTRIBUTE_READONLY, ATTRIBUTE_SYSTEM,
    ATTRIBUTE_EVERY, ATTRIBUTE_DATE, ATTRIBUTE_QUIT
};

// The attribute bits a variant touches; 0 for Date and Quit.
uint32_t AttributeVariantBits(int variant);
// The ATTRIBUTE command: the first word names the variant, the rest goes to
// ChangeAttributes.
void AttributeCommand(char* argument);
// The worker and the Attribute button's handler; for the bit variants a
// first word of the argument that names Set or Clear answers the
// set-or-clear menu (ATTRIBUTE READONLY SET, ATTRIBUTE HIDDEN CL).
void ChangeAttributes(int variant, char* argument);

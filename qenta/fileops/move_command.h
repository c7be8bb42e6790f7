// MOVE: puts the marked files into a target directory under their own names
// and takes them away from where they were: a rename where source and target
// share a file system, a copy and a delete where they do not. A moved entry
// keeps its place in the list with the erased mark and the target as path.
#pragma once

// Positions in MOVE's variant menu (moveMenu of qenta/ui/menu.h).
enum MoveVariant : int { MOVE_NORMAL = 0, MOVE_REPLACE, MOVE_QUIT };

// The MOVE command: the first word names the variant, the rest (the target)
// goes to MoveMarked.
void MoveCommand(char* argument);
// The worker and the Move button's handler; an empty argument asks for the
// target.
void MoveMarked(int variant, char* argument);

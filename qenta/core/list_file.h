// List files: text files naming one file or directory per line, read into the
// file list (an @name of a source string, the Read list variant of LISTS).
#pragma once

// 1 when the file was read (also when it added nothing), 0 when it was not
// read, -1 when the user answered N to going on without it.
int ReadListFile(const char* name);

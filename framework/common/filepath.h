// The directory and file-name parts of a DOS path, for readers that open a
// companion file beside their source.
#pragma once
#include <cstdint>

// The start of the path's last component: just after the last ':' or '\'
// within the last 12 characters; with none there, 12 characters before the
// end (or the start of a shorter path).
const char* pathFileNamePart(const char* path);
char* pathFileNamePart(char* path);
// Copies the path up to and including its last ':' or '\' into dest (which
// holds at least strlen(path) + 1 bytes), NUL-terminates it and returns its
// length: 0 and an empty dest for a path without a separator.
int16_t pathDirPart(char* dest, const char* path);

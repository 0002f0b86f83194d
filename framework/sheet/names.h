// Names and texts: the address of the current cell, the 8.3 output name of
// a converted file, a file's extension, length-prefixed texts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"

// The current cell's address in the A1 style ("A1", "IV8192"), NUL-ended;
// out holds at least SS_ADDRESS_SIZE bytes.
inline constexpr size_t SS_ADDRESS_SIZE = 12;
void ssCellAddress(const CellBlock* block, char* out);

// out := drive and directory of path + its base name cut to 8 characters
// of [0-9A-Za-z_] + "." + extension (no "." for an empty extension). A base
// name left empty by the cut becomes SS_EMPTY_BASE_NAME, so the result is
// always a usable file name. 0, or ERR_IO when the result does not fit in
// outSize (out is then unchanged).
inline constexpr const char* SS_EMPTY_BASE_NAME = "UNTITLED";
int16_t ssBuildDosName(char* out, size_t outSize, const char* path, const char* extension);

// The extension of the FileObject's file name (the characters after the
// last "." of the name, without it), NUL-ended and cut to outSize - 1; an
// empty text when the name has none.
void ssPathExtension(SizedHandle file, char* out, size_t outSize);

// Appends the source's characters to a length-prefixed destination; the
// total stays within SS_PSTR_MAX (the rest is dropped).
void ssPstrAppend(uint8_t* destination, const uint8_t* source);

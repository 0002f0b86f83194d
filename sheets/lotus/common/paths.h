// Small text helpers of the Lotus-family converters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/common/memblock.h"

// The extension of the FileObject's file name (the characters after the
// last "." of the name, without it), NUL-ended and cut to outSize - 1; an
// empty text when the name has none.
void ssPathExtension(SizedHandle file, char* out, size_t outSize);

// Appends the source's characters to a length-prefixed destination; the
// total stays within 255 (the rest is dropped).
void ssPstrAppend(uint8_t* destination, const uint8_t* source);

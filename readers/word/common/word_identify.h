// Identification of a Word binary file that is a plain file (Word for
// Windows 2, Macintosh Word): its first word, in the version's byte order,
// is the version's identification word.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "readers/word/common/word_order.h"

// 2 when the file's first word is ident, else 0. The file object is left
// as it was found; a failing read is thrown.
int16_t wordIdentifyByWord(SizedHandle file, uint16_t ident, WordOrder order);

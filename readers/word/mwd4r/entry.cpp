// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/reader/dispatch.h"
#include "readers/word/common/word_identify.h"
#include "readers/word/mwd4r/mwd4r.h"

const RdrHandlers rdrHandlers = {
    .identify = mwd4Identify,
    .open = mwd4Open,
    .close = mwd4Close,
    .convert = mwd4ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
};

// A file whose first two bytes, big-endian, are the identification word.
int16_t mwd4Identify(SizedHandle file) { return wordIdentifyByWord(file, MWD4_IDENT, WordOrder::Big); }

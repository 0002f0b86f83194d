// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/reader/dispatch.h"
#include "readers/word/common/word_identify.h"
#include "readers/word/wfw2r/wfw2r.h"

const RdrHandlers rdrHandlers = {
    .identify = wfw2Identify,
    .open = wfw2Open,
    .close = wfw2Close,
    .convert = wfw2ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
};

// The file's first word is the format's, read little-endian.
int16_t wfw2Identify(SizedHandle file) { return wordIdentifyByWord(file, WFW2_IDENT, WordOrder::Little); }

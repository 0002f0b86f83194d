// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "readers/word/wfw6r/wfw6r.h"

const RdrHandlers rdrHandlers = {
    .identify = wfw6Identify,
    .open = wfw6Open,
    .close = wfw6Close,
    .convert = wfw6ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
};

// A compound file whose "WordDocument" stream begins with the Word 6 word.
int16_t wfw6Identify(SizedHandle file) {
  uint16_t ident = 0;
  return oleRootStreamWord(file, WFW6_STREAM, &ident) == 1 && ident == WFW6_IDENT ? 2 : 0;
}

// The handler table of both Works for Macintosh readers: the versions differ
// only in their rules (wksmDialect), which each module gives. The exported
// entries are the framework's.
#include "framework/reader/dispatch.h"
#include "readers/works/worksmac/worksmac.h"

const RdrHandlers rdrHandlers = {
    .identify = wksmIdentify,
    .open = wksmOpen,
    .close = wksmClose,
    .convert = wksmReadNext,
    .setVariant = nullptr,  // one variant: answered 0 at once
    .nextByte = wksmNextByte,
};

// WKSM3R.DLL, the Works for Macintosh 3.0 reader: the handler table and the
// version's rules. The exported entries are the framework's.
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

const WksmDialect wksmDialect = {
    .version = WORKS_MAC_VERSION_3,
    .documentRecordSize = WKSM_DOC_SIZE_3,
    .headerFooterTexts = false,
    .completesParagraph = false,
    .notesCounted = true,
    .fullPalette = true,
    .firstIndentWhenNegative = true,
    .notesInSequence = true,
};

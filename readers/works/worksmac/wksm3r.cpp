// WKSM3R.DLL, the Works for Macintosh 3.0 reader: the version's rules. The
// handler table is the shared code's (entry.cpp).
#include "readers/works/worksmac/worksmac.h"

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

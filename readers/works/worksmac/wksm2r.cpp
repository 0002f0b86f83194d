// WKSM2R.DLL, the Works for Macintosh 2.0 reader: the version's rules. The
// handler table is the shared code's (entry.cpp).
#include "readers/works/worksmac/worksmac.h"

const WksmDialect wksmDialect = {
    .version = WORKS_MAC_VERSION_2,
    .documentRecordSize = WKSM_DOC_SIZE_2,
    .headerFooterTexts = true,
    .completesParagraph = true,
    .notesCounted = false,
    .fullPalette = false,
    .firstIndentWhenNegative = false,
    .notesInSequence = false,
};

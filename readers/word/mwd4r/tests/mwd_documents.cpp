#include "mwd_documents.h"

std::vector<MwdSample> mwdSamples() { return {}; }

MwdFile mwdLargeDocument(size_t) { return {}; }

// Unique temporary files: "~PPPnnnn.TMP" in TEMP, created empty and exclusively.
#pragma once
#include <cstddef>

namespace kern {

// Creates a new empty temporary file whose name starts with "~" and the
// first three characters of the prefix, and writes its DOS path into out.
// Returns the unique number used, 0 on failure. The file is created with
// O_EXCL and never through a link, so no name is reused.
unsigned getTempFileName(const char* prefix, char* out, size_t outSize);

}  // namespace kern

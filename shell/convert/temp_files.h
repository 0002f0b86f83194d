// The working temporaries $$qx1 to $$qx4 and the clean-up of leftovers at
// start-up. The temporaries live in a directory of the program's own under
// TEMP that only this user may enter, so no one else can put a file or a
// link under their names; each is made anew, exclusively, before a step
// writes it.
#pragma once
#include <cstddef>

#include "framework/common/result.h"
#include "shell/convert/cnv_codes.h"
#include "shell/core/shell_state.h"

// The directory of the temporaries: TEMP (or the current directory when
// TEMP is not set) + "kvw" + the user's tag, as a DOS path ending in a
// backslash; empty when it is not set up.
const char* tempDirectory();

// Deletes this user's leftover "~$QX*.TMP" files in TEMP and "mafix.*" in
// the program directory, makes the directory of the temporaries and the
// four paths, and holds the directory while the program runs; temporaries
// in it that no running program holds (left by a killed run) are deleted. False when the temporaries cannot be made
// (the paths stay empty and every road that needs one fails with CNV_ERR_NO_TEMP).
bool appCleanTemp();
// Rewrites a bare file name in place into a path in the directory of the
// temporaries; false (and an empty name) when that does not fit size bytes.
bool appTempPath(char* name, size_t size);

// The full path of a temporary; empty when it was not made.
const char* tempPath(TempSlot slot);
// Makes the temporary anew and empty, exclusively: whatever held its name
// or its companion's (a leftover of an earlier run) goes first. 0 or
// CNV_ERR_NO_TEMP.
ResultCode tempCreate(TempSlot slot);
// Deletes the temporary and its resource-fork companion.
void tempRemove(TempSlot slot);

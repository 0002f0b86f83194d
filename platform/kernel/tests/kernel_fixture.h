// The shell's sheet driver test still names this fixture; it goes when that
// test moves onto tests/support. New tests use tests/support directly.
#pragma once
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

using KernelTest = ScratchDriveWithWindir;

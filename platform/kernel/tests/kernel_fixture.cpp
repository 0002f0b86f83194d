// Nothing here: the fixture lives in tests/support. The shell's sheet driver
// test still lists this file among its sources; it goes with that listing.
#include "kernel_fixture.h"

// The sheet driver's way to the driver's result codes, until it leaves the
// shell; nothing else includes this.
#pragma once
#include "shell/convert/cnv_codes.h"

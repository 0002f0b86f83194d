#include "mwd_harness.h"

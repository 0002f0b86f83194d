#include "dwd_harness.h"

#include "wksw3_harness.h"

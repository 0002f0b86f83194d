#include "works_harness.h"

// The disk kit's formatter, FmtMac.DLL: loaded from the program directory,
// like the converters, never from wherever the current directory is.
#pragma once
#include "platform/hfs/fmtmac.h"
#include "platform/kernel/module.h"

struct MacFormatter {
  kern::ModuleHandle module = 0;
  MformatProc mformat = nullptr;
};

// 0 with the formatter loaded and its entry "mformat" found; -1002 when the
// file is not in the program directory, -1003 when it will not load or has
// no such entry (nothing stays loaded then).
int xferLoadFormatter(MacFormatter* out);
void xferFreeFormatter(MacFormatter* f);

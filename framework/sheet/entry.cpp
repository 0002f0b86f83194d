// The exported entries of a spreadsheet or database library on the frame:
// both go through the library's table (module.h).
#include "framework/sheet/module.h"

SS_EXPORT int16_t RDRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  return ssDispatch(ssModule, SheetSide::Reader, command, context, argument, extra);
}

SS_EXPORT int16_t WTRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  return ssDispatch(ssModule, SheetSide::Writer, command, context, argument, extra);
}

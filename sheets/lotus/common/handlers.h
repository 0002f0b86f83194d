// Command handlers the Lotus-family converters share beyond the frame's
// (framework/sheet/handlers.h): the option and the progress of a reader.
#pragma once
#include <cstdint>

#include "framework/sheet/protocol.h"

// SS_CMD_SET_OPTION: the option's low word is the context's mode.
template <class Context>
int16_t ssSetOption(Context* context, const int32_t* option) {
  if (option) context->mode = ssOptionVariant(*option);
  return 0;
}

// SS_CMD_PROGRESS: how far the file's position has come through its size,
// in percent (0 without a size).
int16_t lotProgress(SizedHandle file, uint32_t size);
// The same for a context that holds its file and that file's size; 0
// without a context.
template <class Context>
int16_t lotContextProgress(const Context* context) {
  return context ? lotProgress(context->file, context->fileSize) : int16_t{0};
}

// The numbered commands a reader library's format dispatcher takes.
#pragma once
#include <cstdint>

enum : int16_t {
  RDR_CMD_IDENTIFY = 3,
  RDR_CMD_OPEN = 4,
  RDR_CMD_CLOSE = 5,
  RDR_CMD_CONVERT = 6,
  RDR_CMD_SET_VARIANT = 7,
  RDR_CMD_SET_POINTER = 8,
  RDR_CMD_SET_PROGRESS = 9,
  RDR_CMD_OPEN_NESTED = 12,
  RDR_CMD_CLOSE_NESTED = 13,
};

// A library's format dispatcher: command, first and second argument.
using RdrDispatchProc = int16_t (*)(int16_t command, void* first, void* second);

// The head of every Excel library's contexts, reader's and writer's alike:
// the context's own handle, the FileObject in its second word, and at
// XLS_SIDE_FLAG the mark of a writer's context, by which the commands both
// sides answer find their side.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int XLS_SIDE_FLAG = 4;

template <class Context>
constexpr bool xlsHasContextHead() {
  return offsetof(Context, ownHandle) == 0 && offsetof(Context, file) == 2 &&
         offsetof(Context, isWriter) == XLS_SIDE_FLAG;
}

inline bool xlsIsWriters(const void* context) { return static_cast<const uint8_t*>(context)[XLS_SIDE_FLAG] != 0; }

/*
 * Bounded text copies that cut what does not fit.
 */
#include "sheets/lotus/common/paths.h"

#include <cstring>

#include "framework/common/fileobj.h"

void ssPathExtension(SizedHandle file, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  out[0] = 0;
  auto* fo = static_cast<const FileObject*>(memLock(file));
  if (!fo) return;
  // The path may fill its array without a NUL, so the array's size bounds the scan.
  size_t length = strnlen(fo->path, sizeof fo->path);
  const char* path = fo->path;
  size_t nameStart = 0;
  // Dots before the last separator belong to directories: C:\A.B\FILE has no extension.
  for (size_t i = 0; i < length; ++i)
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') nameStart = i + 1;
  const char* dot = nullptr;
  for (size_t i = nameStart; i < length; ++i)
    if (path[i] == '.') dot = path + i;
  if (dot) {
    size_t n = static_cast<size_t>(path + length - (dot + 1));
    if (n > outSize - 1) n = outSize - 1;
    std::memcpy(out, dot + 1, n);
    out[n] = 0;
  }
  memUnlock(file);
}

void ssPstrAppend(uint8_t* destination, const uint8_t* source) {
  size_t have = destination[0];
  size_t add = source[0];
  // With 250 characters present and 10 to add, 5 are taken and the length byte becomes 255.
  if (have + add > 255) add = 255 - have;
  std::memcpy(destination + 1 + have, source + 1, add);
  destination[0] = static_cast<uint8_t>(have + add);
}

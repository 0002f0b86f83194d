/*
 * Splits DOS paths at ':' and '\', finding the name by stepping back from the end and the
 * directory by scanning forward.
 */
#include "framework/common/filepath.h"

#include <cstring>

namespace {

// A file name part is at most 8 + 1 + 3 characters.
constexpr size_t NAME_PART_MAX = 12;

bool isSeparator(char c) { return c == ':' || c == '\\'; }

}  // namespace

const char* pathFileNamePart(const char* path) {
  const char* p = path + std::strlen(path);
  for (size_t stepped = 0; stepped < NAME_PART_MAX && p > path && !isSeparator(p[-1]); ++stepped) --p;
  return p;
}

char* pathFileNamePart(char* path) { return const_cast<char*>(pathFileNamePart(static_cast<const char*>(path))); }

int16_t pathDirPart(char* dest, const char* path) {
  size_t len = 0;
  for (size_t i = 0; path[i]; ++i)
    if (isSeparator(path[i])) len = i + 1;
  // memmove allows dest to be path itself. "C:\A\B.TXT" gives "C:\A\" and 5.
  std::memmove(dest, path, len);
  dest[len] = '\0';
  return static_cast<int16_t>(len);
}

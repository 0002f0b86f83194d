// The file-open dialog: drives, directories and files through the kernel's
// DOS paths.
#pragma once
#include <cstddef>

#include "platform/user/types.h"

namespace usr {

inline constexpr unsigned OFN_READONLY = 0x0001;
inline constexpr unsigned OFN_HIDEREADONLY = 0x0004;
inline constexpr unsigned OFN_NOCHANGEDIR = 0x0008;
inline constexpr unsigned OFN_PATHMUSTEXIST = 0x0800;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

struct OpenFileName {
  Wnd owner = 0;
  // Pairs of texts, each ending in a NUL, closed by an empty one:
  // "Applications\0*.EXE;*.COM\0\0". Null: every file.
  const char* filter = nullptr;
  int filterIndex = 1;   // 1 for the first pair; updated on OK
  char* file = nullptr;  // in: a name or pattern to start with; out: the DOS path
  size_t fileSize = 0;
  char* fileTitle = nullptr;  // out: the name alone; may be null
  size_t fileTitleSize = 0;
  const char* initialDir = nullptr;  // DOS path; null: the current directory
  const char* title = nullptr;       // null: "Open"
  unsigned flags = 0;
};

// True when the user chose a file (its path fits ofn->file); false on
// Cancel or when the chosen path does not fit.
bool getOpenFileName(OpenFileName* ofn);

}  // namespace usr

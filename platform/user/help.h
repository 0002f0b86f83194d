// The help viewer: a window over a plain-text help file. Lines that begin
// with "# " are topic headings; the viewer lists them under Index.
#pragma once
#include <cstdint>

#include "platform/user/types.h"

namespace usr {

inline constexpr unsigned HELP_CONTEXT = 0x0001;  // data: topic number (1 the first heading)
inline constexpr unsigned HELP_QUIT = 0x0002;
inline constexpr unsigned HELP_INDEX = 0x0003;
inline constexpr unsigned HELP_CONTENTS = 0x0003;
inline constexpr unsigned HELP_KEY = 0x0101;  // data: const char* keyword, found in a heading

// Opens (or brings up) the viewer on a DOS path. A file that cannot be
// read, or is over 1 MB, gets a message box and false.
bool winHelp(Wnd owner, const char* helpFile, unsigned command, uintptr_t data);

}  // namespace usr

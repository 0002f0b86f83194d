// kvident: identifies files as the shell does (the first 1,024 bytes, or a
// compound file's streams, against every source format) and prints, one line
// per file, the file, the format's id and its name.
//
//   kvident [--as-is] FILE...
//
// --as-is identifies as for a copy as is (a text format is then certain).
// A format found only possibly is printed with "(possibly)"; a file that
// nothing but "As Is (Binary)" fits prints "-" and "unknown"; a name that
// holds no regular file (a folder, a named pipe, a device) prints "-" and
// says so.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/kernel/directories.h"
#include "platform/kernel/dospath.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_table.h"
#include "shell/formats/identify.h"

namespace {

// What the marks say: the certain entry, else the first possible one other
// than As Is, else none.
const FormatEntry* identified(const FormatGroup* group, bool* certain) {
  const FormatEntry* possible = nullptr;
  for (const FormatEntry* e : *group) {
    if (e->flags & FMT_FLAG_CERTAIN) {
      *certain = true;
      return e;
    }
    if ((e->flags & FMT_FLAG_POSSIBLE) && e->id != FMT_ID_AS_IS && !possible) possible = e;
  }
  *certain = false;
  return possible;
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t copyMode = COPY_AS_IS_BINARY;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--as-is") == 0) {
    copyMode |= COPY_MODE_AS_IS;
    first = 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: kvident [--as-is] FILE...\n");
    return 2;
  }
  // Which converters are present does not change what identification
  // finds; nothing is logged.
  fmtBuildTable(kern::programDirectory(), "");
  FormatGroup* group = fmtSourceGroup();
  int status = 0;
  for (int i = first; i < argc; ++i) {
    std::string path;
    std::error_code error;
    std::filesystem::file_status st = std::filesystem::status(argv[i], error);
    if (!error && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
      std::printf("%s\t-\tnot a regular file\n", argv[i]);
      status = 1;
      continue;
    }
    if (!kern::dosPathOfArgument(argv[i], &path) || fmtIdentifyFile(group, path.c_str(), copyMode) < 0) {
      std::printf("%s\t-\tcannot be opened or is empty\n", argv[i]);
      status = 1;
      continue;
    }
    bool certain = false;
    const FormatEntry* e = identified(group, &certain);
    if (!e)
      std::printf("%s\t-\tunknown\n", argv[i]);
    else
      std::printf("%s\t%d\t%s%s\n", argv[i], e->id, e->name, certain ? "" : " (possibly)");
  }
  fmtFreeTable();
  return status;
}

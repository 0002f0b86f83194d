// kvdump FILE [--text]: shows an intermediate record file, a record a line,
// or with --text only the document's text.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/common/result.h"
#include "framework/reader/recfile_print.h"
#include "platform/kernel/dospath.h"

namespace {

// Writes by length, since a string_view need not end in a zero byte and a piece may hold one.
void toStdout(std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }

int usage() {
  std::fputs("usage: kvdump FILE [--text]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = nullptr;
  bool text = false;
  for (int i = 1; i < argc; ++i) {
    // The option may stand before or after the name; a second name is a usage error.
    if (std::strcmp(argv[i], "--text") == 0)
      text = true;
    else if (name == nullptr)
      name = argv[i];
    else
      return usage();
  }
  if (name == nullptr) return usage();
  std::string dos;
  if (!kern::dosPathOfArgument(name, &dos)) {
    std::fprintf(stderr, "kvdump: %s: no drive holds this path\n", name);
    return 2;
  }
  std::string error;
  uint32_t offset = 0;
  int16_t r = recFileShow(dos.c_str(), text, toStdout, &error, &offset);
  // Damage is kept apart from the other failures because it has a place to report: it exits 1 with
  // the offset and the reason, while a file that cannot be read at all exits 2, as wrong usage
  // does.
  if (r != 0 && r != ERR_DAMAGED) {
    std::fprintf(stderr, "kvdump: %s: cannot read (result %d)\n", name, r);
    return 2;
  }
  if (r != 0) {
    std::fprintf(stderr, "kvdump: %s: damaged at offset %u: %s\n", name, offset, error.c_str());
    return 1;
  }
  return 0;
}

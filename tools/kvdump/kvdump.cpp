// kvdump FILE [--text]: shows an intermediate record file, a record a line,
// or with --text only the document's text.
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/common/result.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/recfile_print.h"
#include "platform/kernel/dospath.h"

namespace {

int usage() {
  std::fputs("usage: kvdump FILE [--text]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = nullptr;
  bool text = false;
  for (int i = 1; i < argc; ++i) {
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
  RecFile file;
  int16_t r = recFileRead(dos.c_str(), &file);
  if (r != 0 && r != ERR_DAMAGED) {
    std::fprintf(stderr, "kvdump: %s: cannot read (result %d)\n", name, r);
    return 2;
  }
  std::string out = text ? recFileText(file) : recFilePrint(file);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (file.result != 0) {
    std::fprintf(stderr, "kvdump: %s: damaged at offset %u: %s\n", name, file.errorOffset,
                 file.error.c_str());
    return 1;
  }
  return 0;
}

// Writes the RICHR target's seeds: the reader tests' fixtures, one RTF
// document per feature (text, styles, tables, notes, fields, pictures,
// sections, a document laid out as LibreOffice writes one).
//   richr_seeds DIR
#include <cstdio>
#include <string>

#include "readers/other/richr/tests/rtf_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: richr_seeds DIR\n");
    return 2;
  }
  int failed = 0;
  for (const RtfFixture& f : rtfFixtures()) {
    std::string name = f.name;
    for (char& c : name) c = c == ' ' ? '-' : c;
    std::string path = std::string(argv[1]) + "/" + name + ".rtf";
    FILE* out = std::fopen(path.c_str(), "wb");
    bool written = out != nullptr && std::fwrite(f.rtf.data(), 1, f.rtf.size(), out) == f.rtf.size();
    if (out != nullptr && std::fclose(out) != 0) written = false;
    if (!written) {
      std::fprintf(stderr, "richr_seeds: cannot write %s\n", path.c_str());
      failed = 1;
    }
  }
  return failed;
}

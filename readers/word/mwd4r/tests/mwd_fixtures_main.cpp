// Writes Macintosh Word files made by the reader tests' fixture builder.
//   mwd4r_fixtures DIR           the feature documents (as under tests/data)
//   mwd4r_fixtures --large N OUT one document of about N characters of text
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "mwd_documents.h"

namespace {

bool write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--large") {
    size_t characters = std::strtoull(argv[2], nullptr, 10);
    return write(argv[3], mwdLargeDocument(characters).build()) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: mwd4r_fixtures DIR | --large CHARACTERS OUT\n");
    return 2;
  }
  for (const MwdSample& s : mwdSamples())
    if (!write(std::string(argv[1]) + "/" + s.name, s.file.build())) {
      std::fprintf(stderr, "mwd4r_fixtures: cannot write %s\n", s.name.c_str());
      return 1;
    }
  return 0;
}

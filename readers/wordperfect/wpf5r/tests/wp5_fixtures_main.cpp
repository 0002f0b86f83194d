// Writes WordPerfect 5 files made by the reader tests' fixture builder.
//   wpf5r_fixtures DIR           the feature documents (as under tests/data)
//   wpf5r_fixtures --large N OUT one document of about N bytes
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "wp5_documents.h"

namespace {

// The file's bytes, or a line on stderr and false.
bool save(const std::string& path, const Wp5File& file) {
  Bytes bytes = file.build();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "wpf5r_fixtures: cannot write %s\n", path.c_str());
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--large")
    return save(argv[3], wp5LargeDocument(std::strtoull(argv[2], nullptr, 10))) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: wpf5r_fixtures DIR | --large BYTES OUT\n");
    return 2;
  }
  for (const Wp5Sample& s : wp5Samples())
    if (!save(std::string(argv[1]) + "/" + s.name, s.file)) return 1;
  return 0;
}

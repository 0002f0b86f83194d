// The program of a reader's fixture writer (header only: the writers link
// nothing of the tests), which writes the documents the reader's fixture
// builder makes: its feature documents (committed under the reader's
// tests/data, the fuzz seeds and corpus roads) and one large document for
// the benchmark.
//   TOOL DIR             the feature documents
//   TOOL --large N OUT   one document of about N characters of text
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

struct FixtureDocument {
  std::string name;  // file name in DIR
  std::vector<uint8_t> bytes;
};

inline bool fixtureWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

inline int fixtureWriterMain(int argc, char** argv, const char* tool,
                             const std::function<std::vector<FixtureDocument>()>& documents,
                             const std::function<std::vector<uint8_t>(size_t)>& large) {
  if (argc == 4 && std::string(argv[1]) == "--large")
    return fixtureWrite(argv[3], large(std::strtoull(argv[2], nullptr, 10))) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR | --large CHARACTERS OUT\n", tool);
    return 2;
  }
  for (const FixtureDocument& d : documents())
    if (!fixtureWrite(std::string(argv[1]) + "/" + d.name, d.bytes)) {
      std::fprintf(stderr, "%s: cannot write %s\n", tool, d.name.c_str());
      return 1;
    }
  return 0;
}

// Writes WordPerfect 5 files made by the reader tests' fixture builder.
//   wpf5r_fixtures DIR           the feature documents (as under tests/data)
//   wpf5r_fixtures --large N OUT one document of about N bytes
#include <cstdlib>
#include <string>

#include "fuzz/seeds/seed_writer.h"
#include "wp5_documents.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--large") {
    Bytes large = wp5LargeDocument(std::strtoull(argv[2], nullptr, 10)).build();
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(large.data()), static_cast<std::streamsize>(large.size()));
    return out ? 0 : 1;
  }
  SeedDocuments documents;
  for (const Wp5Sample& s : wp5Samples()) documents.emplace_back(s.name, s.file.build());
  return writeSeeds(argc, argv, "wpf5r_fixtures", documents);
}

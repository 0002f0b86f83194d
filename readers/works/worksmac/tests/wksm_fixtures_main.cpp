// Writes Works for Macintosh documents made by the reader tests' fixture
// builder.
//   wksm_fixtures 8|9 DIR           the feature documents of a version
//   wksm_fixtures 8|9 --large N OUT one document of about N characters
#include <cstdlib>

#include "tests/support/fixture_writer.h"
#include "wksm_documents.h"

int main(int argc, char** argv) {
  if (argc < 2) return fixtureWriterMain(argc, argv, "wksm_fixtures 8|9", {}, {});
  int32_t version = std::atoi(argv[1]) == 9 ? 9 : 8;
  argv[1] = argv[0];
  return fixtureWriterMain(
      argc - 1, argv + 1, "wksm_fixtures 8|9",
      [version] {
        std::vector<FixtureDocument> out;
        for (const WksmSample& s : wksmSamples(version)) out.push_back({s.name + ".wkm", s.file.build()});
        return out;
      },
      [version](size_t bytes) { return wksmLargeDocument(version, bytes).build(); });
}

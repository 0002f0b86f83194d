// Writes ClarisWorks files made by the reader tests' fixture builder.
//   clw1r_fixtures DIR           the feature documents (as under tests/data)
//   clw1r_fixtures --large N OUT one document of about N characters of text
#include "clw_documents.h"
#include "tests/support/fixture_writer.h"

int main(int argc, char** argv) {
  return fixtureWriterMain(
      argc, argv, "clw1r_fixtures",
      [] {
        std::vector<FixtureDocument> out;
        for (const ClwSample& s : clwSamples()) out.push_back({s.name, s.file.build()});
        return out;
      },
      [](size_t bytes) { return clwLargeDocument(bytes).build(); });
}

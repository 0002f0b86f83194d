// Writes MacWrite II files made by the reader tests' fixture builder.
//   mwr2r_fixtures DIR           the feature documents (as under tests/data)
//   mwr2r_fixtures --large N OUT one document of about N characters of text
#include "mwr_documents.h"
#include "tests/support/fixture_writer.h"

int main(int argc, char** argv) {
  return fixtureWriterMain(
      argc, argv, "mwr2r_fixtures",
      [] {
        std::vector<FixtureDocument> out;
        for (const MwrSample& s : mwrSamples()) out.push_back({s.name, s.file.build()});
        return out;
      },
      [](size_t bytes) { return mwrLargeDocument(bytes).build(); });
}

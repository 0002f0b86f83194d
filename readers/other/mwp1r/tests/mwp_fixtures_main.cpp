// Writes MacWrite Pro files made by the reader tests' fixture builder.
//   mwp1r_fixtures DIR           the feature documents (as under tests/data)
//   mwp1r_fixtures --large N OUT one document of about N characters of text
#include "mwp_documents.h"
#include "tests/support/fixture_writer.h"

int main(int argc, char** argv) {
  return fixtureWriterMain(
      argc, argv, "mwp1r_fixtures",
      [] {
        std::vector<FixtureDocument> out;
        for (const MwpSample& s : mwpSamples()) out.push_back({s.name, s.file.build()});
        return out;
      },
      [](size_t bytes) { return mwpLargeDocument(bytes).build(); });
}

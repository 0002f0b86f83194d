// Writes Macintosh Word files made by the reader tests' fixture builder.
//   mwd4r_fixtures DIR           the feature documents (as under tests/data)
//   mwd4r_fixtures --large N OUT one document of about N characters of text
#include "mwd_documents.h"
#include "tests/support/fixture_writer.h"

int main(int argc, char** argv) {
  return fixtureWriterMain(
      argc, argv, "mwd4r_fixtures",
      [] {
        std::vector<FixtureDocument> out;
        for (const MwdSample& s : mwdSamples()) out.push_back({s.name, s.file.build()});
        return out;
      },
      [](size_t characters) { return mwdLargeDocument(characters).build(); });
}

// Writes Word for DOS files made by the reader tests' fixture builder.
//   dwd5r_fixtures DIR           the feature documents and the style sheet
//   dwd5r_fixtures --large N OUT one document of about N characters of text
#include "dwd_documents.h"
#include "tests/support/fixture_writer.h"

int main(int argc, char** argv) {
  return fixtureWriterMain(
      argc, argv, "dwd5r_fixtures",
      [] {
        std::vector<FixtureDocument> out;
        for (const DwdSample& s : dwdSamples()) {
          out.push_back({s.name, s.bytes});
          if (!s.sheetName.empty()) out.push_back({s.sheetName, s.sheet});
        }
        return out;
      },
      [](size_t characters) { return dwdLargeDocument(characters); });
}

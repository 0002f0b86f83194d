// Damaged and hostile documents end with a result code or quietly, never
// with a crash or a hang, and the records written stay well formed.
#include "wksm_documents.h"
#include "wksm_harness.h"

namespace {

class WksmHostile : public WksmTest {};

TEST_F(WksmHostile, EveryCutOfEveryFeatureDocumentEndsCleanly) {
  for (const WksmSample& s : wksmSamples(version())) {
    Bytes doc = s.file.build();
    for (size_t n = 0; n < doc.size(); n += 7) {
      WksmConversion c = convert(Bytes(doc.begin(), doc.begin() + long(n)));
      EXPECT_TRUE(c.result == 0 || c.result == ERR_DAMAGED) << s.name << " cut at " << n << ": " << c.result;
      if (c.result == 0) {
        EXPECT_TRUE(recordsNest(c.records)) << s.name << " cut at " << n;
      }
    }
  }
}

TEST_F(WksmHostile, LengthsAndCountsPastTheFileEndTheDocument) {
  WksmFile f = file();
  f.main = {wksmText("Some text."), wksmParaFormat('L', 1, 400, 0, 0), wksmText("More.")};
  Bytes doc = f.build();
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a record count far past the records", 18, {0x7F, 0xFF}},
      {"a note count far past the records", 22, {0x7F, 0xFF}},
      {"a text length past the file", 36, {0xFF, 0xFF}},
      {"a negative record count", 18, {0x80, 0x00}},
  };
  for (const Case& c : cases) {
    Bytes bad = doc;
    std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + long(c.at));
    WksmConversion r = convert(bad);
    EXPECT_TRUE(r.result == 0 || r.result == ERR_DAMAGED) << c.name << ": " << r.result;
    EXPECT_TRUE(recordsNest(r.records)) << c.name;
  }
}

// Thousands of references to a note that is not there, over thousands of
// note records: the searches' reading is bounded.
TEST_F(WksmHostile, ManyReferencesOverManyNoteRecordsAreBounded) {
  WksmFile f = file();
  std::string refs;
  for (int i = 0; i < 4000; ++i) refs += wksmNoteRef(30000);
  f.main = {wksmText(refs)};
  for (int i = 0; i < 8000; ++i) f.notes.push_back(wksmText("", false));
  WksmConversion c = convert(f);
  EXPECT_TRUE(c.result == 0 || c.result == ERR_DAMAGED) << c.result;
}

}  // namespace

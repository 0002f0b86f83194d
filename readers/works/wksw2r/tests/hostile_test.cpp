// Damaged and hostile files: every cut of a document and bytes changed at
// random end in a result with well-formed records, never a crash or a hang.
#include <random>

#include "framework/common/result.h"
#include "tests/support/records.h"
#include "wksw2_harness.h"

namespace {

// Builds one document holding a note, a header code, tab stops, a stored picture and an embedded
// object, then converts it whole, cut short and with bytes overwritten. The three tests start from
// the same everything(), so the first shows that the damage in the other two is done to a file the
// reader can convert. Damaged input may still convert or may end in one of two errors, and
// expectSound() holds it to that.
class Wksw2HostileTest : public WorksTest {
 protected:
  static void expectSound(const WorksResult& r, const std::string& what) {
    EXPECT_TRUE(r.result == 0 || r.result == ERR_DAMAGED || r.result == ERR_NO_MEMORY) << what << ": " << r.result;
    EXPECT_EQ(r.records.result, 0) << what;
    // Groups must close only after success: a conversion that throws midway can leave its open
    // groups unended.
    EXPECT_TRUE(r.result != 0 || recordsNest(r.records)) << what;
  }
};

WorksFile everything() {
  WorksFile f = dosDocument("Title\r\nA note\x01 and \x07 and \x07.\r\nEnd.\r\n");
  f.version = WORKS_OBJECTS_VERSION;
  f.notes = {"Note.\r\n"};
  f.noteRefs = {static_cast<int32_t>(f.text.find('\x01'))};
  f.headerText = "&p";
  f.runsPerPage = 2;
  int32_t first = static_cast<int32_t>(f.text.find('\x07')), second = static_cast<int32_t>(f.text.rfind('\x07'));
  int32_t all = static_cast<int32_t>(f.text.size() + f.notes[0].size());
  // Each run is given by the offset where it ends. The object characters stand at 19 and 25, so
  // the runs end at 19, 20, 25, 26 and 42, and the two with 0x0200 cover one object character
  // each. The last end, 42, counts the 35 bytes of text and the 7 of the note.
  f.chars = {{first, {}},
             {first + 1, worksCharRecord(0x0200)},
             {second, {}},
             {second + 1, worksCharRecord(0x0200)},
             {all, {}}};
  f.paras = {{7, {}}, {all, worksParaRecord(worksTabItem({{720, 0x01}}))}};
  WorksObjectSpec pic;
  pic.data = Bytes(8, 0) + worksMetafile(900);
  WorksObjectSpec obj;
  obj.kind = 4;
  Bytes name = {'M', 'E', 'T', 'A', 'F', 'I', 'L', 'E', 'P', 'I', 'C', 'T', 0};
  // The name with its NUL takes 13 bytes and 20 zeros follow, which puts the metafile 33 bytes
  // after the name's start, where wksw2FindMetafilePict looks for it.
  obj.data = Bytes(20, 'x') + name + Bytes(20, 0) + worksMetafile(600);
  f.objects = {pic, obj};
  return f;
}

TEST_F(Wksw2HostileTest, TheWholeDocumentConverts) {
  WorksResult r = convertWhole(everything().build());
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PICTURE").size(), 2u);
  EXPECT_NE(r.text.find("Note."), std::string::npos);
}

TEST_F(Wksw2HostileTest, EveryCutOfTheFile) {
  Bytes doc = everything().build();
  // Single-byte steps cover the first 300 cuts, and steps of 5 keep the rest quick. The full
  // length is never reached, so each cut must fail; bytes at the file's end that the reader never
  // needs would break this.
  for (size_t n = 0; n < doc.size(); n += n < 300 ? 1 : 5) {
    WorksResult r = convertBytes(Bytes(doc.begin(), doc.begin() + static_cast<long>(n)));
    expectSound(r, "cut at " + std::to_string(n));
    EXPECT_NE(r.result, 0) << n;
  }
}

TEST_F(Wksw2HostileTest, BytesChangedAtRandom) {
  Bytes clean = everything().build();
  // The fixed seed makes a failing round repeatable. Adding or removing a draw changes the damage
  // in the rounds after it.
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    Bytes doc = clean;
    // One to eight writes, for example two in round 9. A write may hit the same place twice or
    // store the value already there, so success is a valid outcome too.
    for (int k = 0; k < 1 + round % 8; ++k) doc[rng() % doc.size()] = static_cast<uint8_t>(rng());
    expectSound(convertBytes(doc), "round " + std::to_string(round));
  }
}

}  // namespace

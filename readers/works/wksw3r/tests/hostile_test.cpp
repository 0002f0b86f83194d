// Damaged and hostile documents: tables, pages, records and objects that
// lie outside the stream or past their bounds, pages that name themselves,
// every cut of a document and bytes changed at random end in a result with
// well-formed records, never a crash or a hang.
#include <random>

#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "tests/support/records.h"
#include "wksw3_harness.h"

namespace {

// Each test takes a document, damages chosen bytes of its stream, converts it and looks at the
// result code and the records written. everything() describes the document, its build() lays it
// out as the stream's bytes, and WorksLayout reports where the pages and tables landed, so a test
// can aim at one field. convertStream() wraps the altered bytes in a compound file at the path
// convertFile() reads. expectSound() is the condition shared by the damage tests, and a test adds
// an exact code only where the outcome is certain.
class Wksw3HostileTest : public Wksw3Test {
 protected:
  WorksResult convertStream(const Bytes& mn0, const std::vector<WorksStorageTree>& storages = {}) const {
    worksCompoundFile(mn0, storages, host("in.wps"));
    return convertFile();
  }
  // Groups must nest only when the conversion succeeded: damage found part way stops it after the
  // document group has begun, so groups may be left open. The record file itself must still read
  // without error in either case.
  static void expectSound(const WorksResult& r, const std::string& what) {
    EXPECT_TRUE(r.result == 0 || r.result == ERR_DAMAGED || r.result == ERR_NO_MEMORY) << what << ": " << r.result;
    EXPECT_EQ(r.records.result, 0) << what;
    EXPECT_TRUE(r.result != 0 || recordsNest(r.records)) << what;
  }
};

// A document with a bit of everything: fonts, runs on two pages, a
// footnote, a header text, a picture and an embedded object.
WorksFile everything(WorksLayout* where = nullptr) {
  WorksFile f = win3("Title\r\nBody with a note\x01 here and \x07 and \x07.\r\nLast\tline.\r\n");
  f.version = WORKS_OBJECTS_VERSION;
  f.notes = {"The note.\r\n"};
  // Positions are taken from the text instead of being counted by hand: here the note mark is at
  // 23, the object characters at 34 and 40, and "Last" at 44.
  auto at = [&](const char* s) { return static_cast<int32_t>(f.text.find(s)); };
  f.noteRefs = {at("\x01")};
  f.headerText = "&lPage &p";
  // Two runs to a page spread the runs over more than one page, so the bin tables hold several
  // page numbers for the tests to alter.
  f.runsPerPage = 2;
  int32_t body = static_cast<int32_t>(f.text.size());
  // Note text follows the body in one count of positions. The body ends at 56 and the note adds 11
  // characters, so the last run of both kinds must end at 67.
  int32_t all = body + static_cast<int32_t>(f.notes[0].size());
  int32_t first = at("\x07"), second = static_cast<int32_t>(f.text.rfind('\x07'));
  // Each entry gives the position where its run ends. The object characters get runs of one
  // character each, since the 0x0200 bit must cover them and nothing else.
  f.chars = {{7, worksCharRecord(0x1001, 1, 0x0018)}, {first, {}}, {first + 1, worksCharRecord(0x0200)}, {second, {}},
             {second + 1, worksCharRecord(0x0200)},   {all, {}}};
  f.paras = {{7, worksParaRecord(worksByteItem(5, 1))},
             {at("Last"), worksParaRecord(worksTabItem({{1440, 0x12}}))},
             {body, {}},
             {all, {}}};
  WorksObjectSpec pic;
  pic.data = Bytes(8, 0) + worksMetafile(3000);
  WorksObjectSpec obj;
  obj.kind = 4;
  // The object's number, 1, stands low byte first after the mark, and must match the number given
  // to worksObjectStorage() for the presentation picture to be found.
  obj.data = {'M', 'O', 1, 0, 0, 0};
  f.objects = {pic, obj};
  if (where) f.build(where);
  return f;
}

// The undamaged document has to convert with its note and object picture, or the damage tests
// below would prove little.
TEST_F(Wksw3HostileTest, TheWholeDocumentConverts) {
  WorksResult r = convertWhole(everything(), {{"MatOST", {}, {worksObjectStorage(1, worksMetafile(200))}}});
  EXPECT_NE(r.text.find("The note."), std::string::npos) << r.text;
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_OBJECT_PICTURE").size(), 1u);
}

TEST_F(Wksw3HostileTest, EveryCutOfTheStream) {
  Bytes doc = everything().build();
  // Every length below 300 is tried, then every seventh. The full length is never reached, so each
  // cut loses at least one byte and has to fail.
  for (size_t n = 0; n < doc.size(); n += n < 300 ? 1 : 7) {
    WorksResult r = convertStream(Bytes(doc.begin(), doc.begin() + static_cast<long>(n)));
    expectSound(r, "cut at " + std::to_string(n));
    EXPECT_NE(r.result, 0) << n;
  }
}

// A page is 128 bytes with its run count in the last one. A count of n needs n + 1 four-byte
// positions and n offset bytes before it: 24 runs take 100 + 24 = 124 bytes and fit in 127, while
// 25 take 104 + 25 = 129 and do not.
TEST_F(Wksw3HostileTest, MoreRunsThanAPageHoldsIsDamage) {
  WorksLayout where;
  WorksFile f = everything(&where);
  Bytes doc = f.build();
  // 25 runs: their positions and offsets would run past the count byte.
  doc[static_cast<size_t>(where.charPages[0]) + 127] = 25;
  WorksResult r = convertStream(doc);
  expectSound(r, "crun 25");
  EXPECT_EQ(r.result, ERR_DAMAGED);
  doc[static_cast<size_t>(where.charPages[0]) + 127] = 255;
  EXPECT_EQ(convertStream(doc).result, ERR_DAMAGED);
}

TEST_F(Wksw3HostileTest, PagesThatNameTheHeaderTheBinTableOrOnePageAgain) {
  WorksLayout where;
  WorksFile f = everything(&where);
  Bytes clean = f.build();
  // The table holds n + 1 four-byte positions and then n two-byte page numbers, 6n + 4 bytes in
  // all. Four paragraph runs at two to a page give 16 bytes, hence two pages.
  int32_t pages = (le16(clean.data() + 52 + 4) - 4) / 6;
  size_t numbers = static_cast<size_t>(where.paraBins) + 4 * static_cast<size_t>(pages + 1);
  // All entries receive the same number, so even a valid page comes up for ranges it does not
  // describe. Number 0xFFFF stands for offset 8,388,480, far past the stream.
  for (uint16_t to : {uint16_t{0}, uint16_t{1}, static_cast<uint16_t>(where.paraBins / 128),
                      static_cast<uint16_t>(where.paraPages[0] / 128), uint16_t{0xFFFF}}) {
    Bytes doc = clean;
    for (int32_t i = 0; i < pages; ++i) putLe16(doc.data() + numbers + 2 * static_cast<size_t>(i), to);
    WorksResult r = convertStream(doc);
    expectSound(r, "pages at " + std::to_string(to));
  }
}

TEST_F(Wksw3HostileTest, RecordsPastTheirPage) {
  WorksLayout where;
  WorksFile f = everything(&where);
  Bytes clean = f.build();
  for (size_t page : {static_cast<size_t>(where.charPages[0]), static_cast<size_t>(where.paraPages[0])}) {
    int crun = clean[page + 127];
    for (uint8_t offset : {uint8_t{126}, uint8_t{127}, uint8_t{120}, uint8_t{1}}) {
      Bytes doc = clean;
      // The offset bytes start after the crun + 1 positions, so this changes the first run's
      // offset. With two runs it is byte 12 of the page.
      doc[page + 4 * static_cast<size_t>(crun + 1)] = offset;
      doc[page + 126] = 0xFF;  // a record length byte that claims the rest of the page and more
      WorksResult r = convertStream(doc);
      expectSound(r, "record at " + std::to_string(offset));
      // Unlike a run count that is too high, a bad record offset does not fail the document.
      EXPECT_EQ(r.result, 0) << int(offset);
    }
  }
}

TEST_F(Wksw3HostileTest, ATabChangeThatClaimsMoreThanItsRecord) {
  WorksFile f = win3("a\tb\r\n");
  // The count of 200 reaches far past the few bytes left, and a well-formed tab item lies where
  // the claimed entries would be.
  f.paras = {{5, worksParaRecord(Bytes{15, 0, 200, 0, 0} + worksTabItem({{100, 0}}))}};
  expectSound(convertStream(f.build()), "removed tabs past the record");
  Bytes many = {15, 0, 0, 40};
  for (int i = 0; i < 40; ++i) many = many + Bytes{static_cast<uint8_t>(i), 1};
  many = many + Bytes(40, 0);
  // The whole item is 4 + 40 x 2 + 40 = 124 bytes. The first 100 keep all the two-byte positions,
  // which end at 84, but only 16 of the 40 bytes after them.
  f.paras = {{5, worksParaRecord(Bytes(many.begin(), many.begin() + 100))}};
  expectSound(convertStream(f.build()), "forty tabs cut short");
}

TEST_F(Wksw3HostileTest, TablesAndTextOutsideTheStreamAreDamage) {
  struct Case {
    const char* what;
    // Offset of the changed field from the start of the stream. The value is written there as two
    // bytes when word is set, otherwise as four.
    int at;
    uint32_t value;
    bool word;
  };
  const std::vector<Case> cases = {
      {"text end past the stream", 38, 0x7FFFFFF0, false},
      {"text start after its end", 34, 0x7FFFFF00, false},
      {"character bins past the stream", 46, 0x7FFFFF00, false},
      {"paragraph bins of negative length", 52 + 4, 0x8000, true},
      {"font table past the stream", 94, 0x7FFFFF00, false},
      {"footnote texts past the stream", 82, 0x7FFFFF00, false},
      {"object table past the stream", 128, 0x7FFFFF00, false},
  };
  WorksLayout where;
  Bytes clean = everything(&where).build();
  for (const Case& c : cases) {
    // Starting from a fresh copy leaves one wrong field per case, so a failure can be laid to that
    // field. The 0x8000 case is -32,768 when read as a signed 16-bit length.
    Bytes doc = clean;
    if (c.word)
      putLe16(doc.data() + c.at, static_cast<uint16_t>(c.value));
    else
      putLe32(doc.data() + c.at, c.value);
    WorksResult r = convertStream(doc);
    expectSound(r, c.what);
    EXPECT_EQ(r.result, ERR_DAMAGED) << c.what;
  }
}

TEST_F(Wksw3HostileTest, FootnoteTablesThatDisagree) {
  WorksLayout where;
  Bytes clean = everything(&where).build();
  // A note text that begins past the document, and one that runs backwards.
  for (uint32_t v : {0x7FFFFF00u, 0xFFFFFFF0u}) {
    Bytes doc = clean;
    // This overwrites the second position of the note text table. The value 0xFFFFFFF0 is -16 as a
    // signed 32-bit number, which puts the note's end before its start.
    putLe32(doc.data() + where.noteTexts + 4, v);
    WorksResult r = convertStream(doc);
    expectSound(r, "note text at " + std::to_string(v));
    EXPECT_EQ(r.result, ERR_DAMAGED);
  }
  // A reference table too short for the text table's notes: none read.
  Bytes doc = clean;
  // Only the length changes. Four bytes have room for one position at most, and the document still
  // converts.
  putLe16(doc.data() + 76 + 4, 4);
  WorksResult r = convertStream(doc);
  expectSound(r, "short reference table");
  EXPECT_EQ(r.result, 0);
}

TEST_F(Wksw3HostileTest, ObjectDataOutsideTheStreamIsDamage) {
  WorksLayout where;
  Bytes clean = everything(&where).build();
  // Two objects put three four-byte positions before the entries, so the first entry starts 12
  // bytes into the table.
  size_t entry = static_cast<size_t>(where.objects) + 4 * 3;
  for (auto [at, value] : {std::pair<size_t, uint32_t>{18, 0x7FFFFF00}, {14, 0x7FFFFF00}, {14, 0xFFFFFFFF}}) {
    Bytes doc = clean;
    putLe32(doc.data() + entry + at, value);
    WorksResult r = convertStream(doc);
    expectSound(r, "object field " + std::to_string(at));
    EXPECT_EQ(r.result, ERR_DAMAGED);
  }
  // An object table whose length counts more entries than it holds.
  Bytes doc = clean;
  // The length 0x7FF0 is 32,752 and stays positive as a signed 16-bit number, so a check for
  // negative lengths alone would not stop it.
  putLe16(doc.data() + 128 + 4, 0x7FF0);
  expectSound(convertStream(doc), "object table count");
}

TEST_F(Wksw3HostileTest, BytesChangedAtRandom) {
  Bytes clean = everything().build();
  // The fixed seed repeats the same changes on each run. The generator carries on from round to
  // round, so a failing round can only be reproduced by going through the rounds before it.
  std::mt19937 rng(42);
  for (int round = 0; round < 300; ++round) {
    Bytes doc = clean;
    // Rounds change one to eight bytes in turn: round 7 changes eight and round 8 one again. A
    // draw may hit the same byte twice or write the value already there, so no particular result
    // code can be expected.
    for (int k = 0; k < 1 + round % 8; ++k) doc[rng() % doc.size()] = static_cast<uint8_t>(rng());
    expectSound(convertStream(doc, {{"MatOST", {}, {worksObjectStorage(1, worksMetafile(200))}}}),
                "round " + std::to_string(round));
  }
}

}  // namespace

// Truncated, corrupt and hostile files: every bound the reader keeps
// against what a file claims, and every prefix of the real file and of the
// fixtures, end in a result with well-formed records, never a crash or a
// hang.
#include "readers/other/rftdr/rftdr.h"
#include "rft_harness.h"
#include "tests/support/host_files.h"

namespace {

class RftHostileTest : public RftTest {
 protected:
  // A conversion that went through has whole records that nest.
  static void expectSound(const Conversion& c, const std::string& what) {
    EXPECT_TRUE(c.result == 0 || c.result == 1 || c.result == ERR_DAMAGED) << what << ": " << c.result;
    EXPECT_EQ(c.records.result, 0) << what;
    EXPECT_TRUE(c.result != 0 || recordsNest(c.records)) << what;
  }
};

// A field whose length word says n.
Bytes fieldOfLength(uint16_t type, uint16_t n, const Bytes& payload = {}) {
  Bytes b = rftField(type, payload);
  b[0] = static_cast<uint8_t>(n >> 8);
  b[1] = static_cast<uint8_t>(n);
  return b;
}

TEST_F(RftHostileTest, FieldLengthsBelowTheHeaderStillMoveOn) {
  for (uint16_t n : {0, 1, 4}) {
    RftFile f;
    f.text(RftText().text("before").ret());
    f.body = f.body + fieldOfLength(0xE777, n) + fieldOfLength(0xE501, n);
    f.text(RftText().text("after").ret());
    Conversion c = convert(f);
    expectSound(c, "length " + std::to_string(n));
    EXPECT_EQ(c.text, "before\nafter\n") << n;
  }
}

TEST_F(RftHostileTest, TheNoteSearchMovesOnOverFieldsOfLengthZero) {
  RftFile f;
  f.text(RftText().text("a").noteRef(rftNoteId(3)).ret());
  f.body = f.body + fieldOfLength(0xE777, 0) + fieldOfLength(0xE807, 0) + fieldOfLength(0xE104, 2, {0xF0, 0xF0});
  Conversion c = convert(f);
  expectSound(c, "note search");
  EXPECT_EQ(c.text, "a\n[endnote]\n");
}

TEST_F(RftHostileTest, SubRecordsOfLengthZeroEndTheSearch) {
  RftFile f;
  f.text(RftText().text("x").ret());
  Bytes file = f.build();
  // The page sub-record's length word, then the paragraph one's.
  size_t unit = 5 + 32 + 5 + 5;
  for (size_t at : {unit, unit + 19}) {
    Bytes broken = file;
    broken[at] = broken[at + 1] = 0;
    Conversion c = convert(broken);
    expectSound(c, "sub-record at " + std::to_string(at));
    EXPECT_EQ(c.text, "x\n");
  }
}

TEST_F(RftHostileTest, TabsBeyondWhatAFormatHolds) {
  std::vector<RftTab> many;
  for (int i = 1; i <= 84; ++i) many.push_back({0, static_cast<uint16_t>(i * 100)});
  RftFile f;
  f.primary.tabs = std::vector<RftTab>(many.begin(), many.begin() + 60);
  RftText t;
  for (int i = 0; i < 70; ++i) t.byte(0x39);  // indent tabs past every stop
  t.text("deep").ret();
  t.control(0xD201, rftTabData(1, many)).text("sequence").ret();
  f.text(t);
  Conversion c = convert(f);
  expectSound(c, "tabs");
  // The indent stops at the format unit's last stop it holds, the 48th.
  ParaProps deep = inForceAt<ParaProps>(c.records, "deep", REC_PARA_PROPS);
  EXPECT_EQ(deep.leftIndent, 4800);
  EXPECT_EQ(deep.tabCount, PARA_MAX_TABS);
  ParaProps sequence = inForceAt<ParaProps>(c.records, "sequence", REC_PARA_PROPS);
  EXPECT_EQ(sequence.tabCount, PARA_MAX_TABS);
  EXPECT_EQ(sequence.tabs[PARA_MAX_TABS - 1].position, 2400);
}

TEST_F(RftHostileTest, NoteReferencesWithEntriesOfLengthZero) {
  for (const Bytes& params : {Bytes{0, 8, 0, 0, 0, 2, 0, 4}, Bytes{8, 8, 0, 0, 0, 2, 0, 4},
                              Bytes{8, 8, 0, 0, 0xFF, 0xFF, 1, 4}, Bytes{1}, Bytes{}}) {
    RftFile f;
    f.text(RftText().text("a").control(0xD985, params).control(0xD86E).text("b").ret());
    Conversion c = convert(f);
    expectSound(c, "params of " + std::to_string(params.size()));
    EXPECT_EQ(c.text, "ab\n[endnote]\n") << params.size();
  }
}

// A note's reference finds only note texts after it: a chain of notes each
// naming the next nests as deep as the chain is long.
TEST_F(RftHostileTest, NotesInsideNotesNestOnlySoDeep) {
  RftFile f;
  f.text(RftText().text("main").noteRef(rftNoteId(1)).ret());
  for (int n = 1; n <= 6; ++n) f.note(rftNoteId(n), {RftText().text("note").noteRef(rftNoteId(n + 1)).ret()});
  Conversion c = convert(f);
  expectSound(c, "chain of notes");
  long notes = std::count_if(c.records.records.begin(), c.records.records.end(), [](const RecFileRecord& r) {
    return r.code == REC_GROUP_BEGIN && payloadHeadAs<int16_t>(r) == GROUP_ENDNOTE;
  });
  EXPECT_EQ(notes, RFTD_MAX_NOTE_DEPTH);
}

TEST_F(RftHostileTest, LengthsPastTheEndOfTheFile) {
  RftFile f;
  f.text(RftText().text("whole").ret());
  Bytes cut = f.build() + fieldOfLength(0xE807, 60000, ebcdic("cut short"));
  Conversion c = convert(cut);
  expectSound(c, "text unit");
  EXPECT_EQ(c.text, "whole\ncut short\n");
  Conversion field = convert(f.build() + fieldOfLength(0xE777, 65535, {1, 2, 3}));
  expectSound(field, "field");
  EXPECT_EQ(field.text, "whole\n");
  // A text unit whose every byte lies past the end gives no character.
  Conversion head = convert(f.build() + fieldOfLength(0xE807, 60000));
  expectSound(head, "a text unit's head alone");
  EXPECT_EQ(head.text, "whole\n");
}

std::vector<std::pair<std::string, Bytes>> fixtures() {
  std::vector<std::pair<std::string, Bytes>> out;
  out.emplace_back("corpus", readCorpusBytes("dca/testIBM_DCA.rft"));
  RftFile f;
  f.withAlternate = true;
  f.afterPrimary = rftField(0xE501) + rftField(0xE801, RftText().text("Head").bytes());
  f.text(RftText()
             .text("a")
             .noteRef(rftNoteId(1))
             .control(0xD405, RftParaParams().controlParams())
             .byte(0x39)
             .text("b")
             .ret())
      .field(0xE302)
      .field(0xE805, RftText().bold(true).text("Foot").bytes())
      .text(RftText().control(0xD201, rftTabData(0, {{1, 4}, {3, 9}})).text("c").byte(0x09).text("d").ret())
      .note(rftNoteId(1), {RftText().text("note").ret()});
  out.emplace_back("fixture", f.build());
  return out;
}

TEST_F(RftHostileTest, EveryPrefixEndsWell) {
  for (const auto& [name, file] : fixtures()) {
    ASSERT_FALSE(file.empty()) << name;
    for (size_t n = 0; n <= file.size(); ++n) {
      Conversion c = convert(Bytes(file.begin(), file.begin() + n));
      expectSound(c, name + " cut at " + std::to_string(n));
      // Its head is as a head should be: cut, it is damaged.
      EXPECT_NE(c.result, 1) << name << " cut at " << n;
    }
  }
}

}  // namespace

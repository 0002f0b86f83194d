// The text loop as this reader has it: code page 437 text, no colours, no
// file-name field, the stored tab stops alone.
#include "wksw2_harness.h"

namespace {

// Converts short documents and checks the text, fields and properties that come out under this
// reader's dialect. Most tests build a single paragraph with one feature and look at its record
// lines, while the last writes enough text to make the reader refill its window many times.
// Expected text is UTF-8 with one newline for each paragraph end, whatever bytes the file held.
class Wksw2TextTest : public WorksTest {};

TEST_F(Wksw2TextTest, TextIsCodePage437) {
  WorksFile f = dosDocument(
      "Caf\x82 \x9c"
      "5 \x81\r\n");
  WorksResult r = convertWhole(f.build());
  EXPECT_EQ(r.text,
            "Caf\xC3\xA9 \xC2\xA3"
            "5 \xC3\xBC\n");
}

TEST_F(Wksw2TextTest, CodeFiveIsNoFieldAndControlCodesAreAsInWorks3) {
  // The literals are split so that b and c, both hexadecimal digits, do not join the escapes
  // before them. Code 5 leaves no record between a and b, so they come out in one piece of text.
  WorksFile f = dosDocument(
      "a\x05"
      "b\x02\x03\x04\r\x0b"
      "c\r\n");
  WorksResult r = convertWhole(f.build());
  EXPECT_EQ(linesWith(r, "REC_FIELD"),
            (std::vector<std::string>{"REC_FIELD kind=1 option=0", "REC_FIELD kind=4 option=2",
                                      "REC_FIELD kind=5 option=0"}));
  EXPECT_TRUE(inOrder(r.lines, {"REC_TEXT \"ab\"", "REC_LINE_BREAK", "REC_TEXT \"c\\r\""}));
}

TEST_F(Wksw2TextTest, RunsCarryNoColour) {
  WorksFile f = dosDocument("plain coloured\r\n");
  // The second run sets 0x0600 as its last value, yet the record must show colour 0, since the
  // dialect has colours off. Its font 2 comes out as font=3, and 0x14, which is 20, as size=200.
  f.chars = {{6, worksCharRecord(0x0002)}, {16, worksCharRecord(0x1001, 2, 0x0014, 0x0600)}};
  std::vector<std::string> props = linesWith(convertWhole(f.build()), "REC_CHAR_PROPS");
  // Stops the test here if a record is missing, before props[1] is read.
  ASSERT_EQ(props.size(), 2u);
  EXPECT_NE(props[1].find("font=3 size=200 attr=0x1 reserved=0 word=0 color=0x000000 "), std::string::npos) << props[1];
}

TEST_F(Wksw2TextTest, OnlyTheStoredTabStops) {
  struct Case {
    Bytes items;
    const char* tabs;
  };
  // A stop's byte holds the leader above its low three bits: 0x22 is 4 * 8 + 2, leader 4 is
  // character 61, and the 2 comes out as 3. The stops are given as 2000, 1000 and must come out in
  // rising order.
  const std::vector<Case> cases = {
      {{}, "tabs=0[]"},
      // A hanging indent without stops: no stop at all.
      {worksItem(18, 720) + worksItem(20, -360), "tabs=0[]"},
      // Leader 4 is "=" here.
      {worksTabItem({{2000, 0x22}, {1000, 0x03}}), "tabs=2[1000/4/46/0,2000/3/0/61]"},
  };
  for (const Case& c : cases) {
    WorksFile f = dosDocument("a\tb\r\n");
    f.paras = {{5, worksParaRecord(c.items)}};
    std::string props = linesWith(convertWhole(f.build()), "REC_PARA_PROPS")[0];
    EXPECT_EQ(props.substr(props.find("tabs=")), c.tabs);
  }
}

TEST_F(Wksw2TextTest, AFootnoteAtItsReference) {
  WorksFile f = dosDocument("Text\x01 more.\r\n");
  f.notes = {"Note \x82.\r\n"};
  // The reference is the character at offset 4, so the text splits there and the note's group
  // stands between the halves. The note's own text goes through code page 437 as well.
  f.noteRefs = {4};
  WorksResult r = convertWhole(f.build());
  EXPECT_TRUE(inOrder(r.lines, {"REC_TEXT \"Text\"", "REC_GROUP_BEGIN GROUP_ENDNOTE", "REC_GROUP_END GROUP_ENDNOTE",
                                "REC_TEXT \" more.\\r\""}));
  EXPECT_NE(r.text.find("Note \xC3\xA9."), std::string::npos) << r.text;
}

TEST_F(Wksw2TextTest, TextBeyondTheReadWindow) {
  WorksFile f = dosDocument("");
  std::string expect;
  for (int i = 0; i < 300; ++i) {
    // The run of dashes grows from 0 to 60 and starts again, so paragraph ends fall at shifting
    // places in the 512-byte window. The text comes to 11750 bytes, nearly 23 windows.
    std::string para = "Line " + std::to_string(i) + std::string(static_cast<size_t>(i % 61), '-') + "\r\n";
    f.text += para;
    f.paras.push_back({static_cast<int32_t>(f.text.size()), {}});
    // The two bytes of the line end are replaced by the single newline of the converted text.
    expect += para.substr(0, para.size() - 2) + "\n";
  }
  EXPECT_EQ(convertWhole(f.build()).text, expect);
}

}  // namespace

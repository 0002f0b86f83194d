// The text loop and the runs' properties: paragraph marks and breaks,
// fields, character and paragraph records, tabs, borders and footnotes.
#include "wksw3_harness.h"

namespace {

class Wksw3TextTest : public Wksw3Test {};

// Codes 0x02 to 0x05 become fields of kinds 1, 4, 5 and 6 in that order. The 0x01 after them
// yields no expected record, since this document has no notes, and neither do 0x0e and 0x1f. Each
// "\r\n" pair reaches the output as "\r" alone.
TEST_F(Wksw3TextTest, ReturnsLineBreaksAndControlCodes) {
  // The literal is split before "Four" because F is a hex digit and would otherwise be taken into
  // the \x0c escape.
  WorksFile f = win3(
      "One\r\nTwo\r\x0bThree\x0c"
      "Four\x02\x03\x04\x05\x01\x0e\x1f.\r\n");
  WorksResult r = convertWhole(f);
  EXPECT_TRUE(inOrder(r.lines, {"REC_TEXT \"One\\rTwo\"", "REC_LINE_BREAK", "REC_TEXT \"Three\"", "REC_PAGE_BREAK",
                                "REC_TEXT \"Four\"", "REC_FIELD kind=1 option=0", "REC_FIELD kind=4 option=2",
                                "REC_FIELD kind=5 option=0", "REC_FIELD kind=6 option=0", "REC_TEXT \".\\r\""}))
      << r.text;
  // One paragraph run: one paragraph, whatever marks it holds.
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PARAGRAPH").size(), 1u);
}

TEST_F(Wksw3TextTest, EachParagraphRunIsAParagraph) {
  WorksFile f = win3("First.\r\nSecond.\r\nThird.\r\n");
  // Each pair is a run's end, counted from the start of the text, and its record: 8, then 8 + 9 =
  // 17, then 17 + 8 = 25. An empty record leaves the paragraph left-aligned, while operands 1 and
  // 3 of item 5 give centred and justified.
  f.paras = {{8, {}}, {17, worksParaRecord(worksByteItem(5, 1))}, {25, worksParaRecord(worksByteItem(5, 3))}};
  WorksResult r = convertWhole(f);
  std::vector<std::string> props = linesWith(r, "REC_PARA_PROPS");
  ASSERT_EQ(props.size(), 3u);
  EXPECT_NE(props[0].find("align=1 "), std::string::npos);
  EXPECT_NE(props[1].find("align=2 "), std::string::npos);
  EXPECT_NE(props[2].find("align=4 "), std::string::npos);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PARAGRAPH").size(), 3u);
}

struct CharCase {
  Bytes record;
  const char* props;  // of REC_CHAR_PROPS
};

// The arguments of worksCharRecord are the record's words in order. A font index is emitted plus
// one, so 0x2003 gives font 4. Word 3 holds the colour index in its high byte: 0x0700 is entry 7,
// 0xFFFF00. In 0x9900 the bit that gave 0x100 in the case before is set too, but subscript is
// tested first and wins.
TEST_F(Wksw3TextTest, CharacterRecords) {
  const std::vector<CharCase> cases = {
      {{}, "font=1 size=240 attr=0x0 reserved=0 word=0 color=0x000000 back=0xFFFFFF"},
      // Bold, and the size given: 24 half points.
      {worksCharRecord(0x1001, 0, 0x0018), "font=1 size=240 attr=0x1 "},
      {worksCharRecord(0x1000, 0, 0x0014), "font=1 size=200 "},
      // Without bit 12 the size is 12 points whatever word 2 holds.
      {worksCharRecord(0x0000, 0, 0x0030), "font=1 size=240 "},
      {worksCharRecord(0x0006, 0x2003), "font=4 size=240 attr=0x86 "},
      {worksCharRecord(0, 0, 0x1900), "attr=0x100 "},
      {worksCharRecord(0, 0, 0x9900), "attr=0x200 "},
      {worksCharRecord(0, 0, 0x1800, 0x0F00), "color=0x7F7F7F "},
      {worksCharRecord(0, 0, 0x1800, 0x0700), "color=0xFFFF00 "},
      {worksCharRecord(0, 0, 0x1800, 0x0600), "color=0xFF0000 "},
      // A record longer than the five words: the rest is not read.
      {worksCharRecord(0x0001) + Bytes(14, 0xFF), "attr=0x1 "},
  };
  for (const CharCase& c : cases) {
    WorksFile f = win3("plain styled\r\n");
    // An italic run first, so that the second run's properties differ.
    f.chars = {{6, worksCharRecord(0x0002)}, {14, c.record}};
    WorksResult r = convertWhole(f);
    std::vector<std::string> props = linesWith(r, "REC_CHAR_PROPS");
    ASSERT_EQ(props.size(), 2u);
    // An exact "attr=0x1 " here also proves that the first run's italic is gone, because
    // worksCharFormat turns all attributes off before it sets its own. The trailing space in the
    // expected strings stops a longer number from matching.
    EXPECT_NE(props[1].find(c.props), std::string::npos) << props[1] << " for " << c.props;
  }
}

// Both characters are the same date code, so only the run makes the difference. The second run's
// empty record must give option 2 again, which holds because worksCharFormat clears longDate at
// its start.
TEST_F(Wksw3TextTest, ALongDateRunGivesTheOtherDateForm) {
  WorksFile f = win3("\x03\x03\r\n");
  f.chars = {{1, worksCharRecord(0, 0, 0x1800, 0, 0x0001)}, {4, {}}};
  EXPECT_EQ(linesWith(convertWhole(f), "REC_FIELD"),
            (std::vector<std::string>{"REC_FIELD kind=4 option=1", "REC_FIELD kind=4 option=2"}));
}

// The paragraph's tab stops as the record file shows them.
std::string tabsOf(const WorksResult& r) {
  std::vector<std::string> props = linesWith(r, "REC_PARA_PROPS");
  if (props.empty()) return "";
  // The list is taken up to the end of the line, so comparing it whole checks the count as well as
  // the stops.
  return props[0].substr(props[0].find("tabs="));
}

// A stop reads position/kind/align/leader. Descriptor 0x12 has low bits 2, a right tab (kind 3),
// and 0x12 >> 3 = 2, leader 45 or "-". Default stops must lie below the text width, so 2880 and
// 5760 appear but 8640 does not. With a right indent of 3000 the width is 5640 and only 2880 is
// left.
TEST_F(Wksw3TextTest, TabStopsHangingIndentAndDefaultStops) {
  struct Case {
    const char* what;
    Bytes items;
    int16_t interval;
    const char* tabs;
  };
  // Text width: 12,240 - 3,600 = 8,640.
  const std::vector<Case> cases = {
      {"default stops", {}, 2880, "tabs=2[2880/1/0/0,5760/1/0/0]"},
      {"stored kinds and leaders", worksTabItem({{1000, 0x12}, {2000, 0x03}, {3000, 0x08}}), 0,
       "tabs=3[1000/3/0/45,2000/4/46/0,3000/1/0/46]"},
      {"stored then defaults past them", worksTabItem({{3000, 0x01}}), 2880, "tabs=2[3000/2/0/0,5760/1/0/0]"},
      // Left 720, first line -360: first indent 360 and a stop at 720.
      {"hanging indent", worksItem(18, 720) + worksItem(20, -360), 2880, "tabs=3[720/1/0/0,2880/1/0/0,5760/1/0/0]"},
      {"hanging before a stored stop", worksItem(18, 720) + worksItem(20, -360) + worksTabItem({{1440, 0x02}}), 0,
       "tabs=2[720/1/0/0,1440/3/0/0]"},
      {"the right indent narrows the defaults", worksItem(17, 3000), 2880, "tabs=1[2880/1/0/0]"},
      {"a reset clears what came before", worksItem(18, 720) + worksTabItem({{100, 0}}) + worksByteItem(2, 0), 0,
       "tabs=0[]"},
  };
  for (const Case& c : cases) {
    WorksFile f = win3("a\tb\r\n");
    f.tabInterval = c.interval;
    f.paras = {{5, worksParaRecord(c.items)}};
    WorksResult r = convertWhole(f);
    EXPECT_EQ(tabsOf(r), c.tabs) << c.what;
  }
  // The first indent goes out as a position of its own, left plus first: 720 - 360 = 360.
  WorksFile f = win3("a\r\n");
  f.paras = {{3, worksParaRecord(worksItem(18, 720) + worksItem(20, -360))}};
  std::string props = linesWith(convertWhole(f), "REC_PARA_PROPS")[0];
  EXPECT_NE(props.find("first=360 left=720 "), std::string::npos) << props;
}

// Kind 3 is a decimal tab, emitted as kind 4 aligned on 46, the full stop. The next multiple,
// 12,000, is past the text width of 8,640, so two stops come out.
TEST_F(Wksw3TextTest, TheDefaultStopsKindAndLeaderComeFromTheHeader) {
  WorksFile f = win3("a\tb\r\n");
  f.tabInterval = 4000;
  f.tabKind = 3;
  f.tabLeader = 2;
  EXPECT_EQ(tabsOf(convertWhole(f)), "tabs=2[4000/4/46/45,8000/4/46/45]");
  f.tabLeader = 9;    // past the leader table: none
  f.tabInterval = 0;  // no interval: no default stops
  EXPECT_EQ(tabsOf(convertWhole(f)), "tabs=0[]");
}

// The output order is top/left/bottom/right, while the items run top, bottom, left, right from 10
// to 13. Item 9 is the style; apart from the two cases noted below it goes out unchanged, as 3
// does.
TEST_F(Wksw3TextTest, Borders) {
  struct Case {
    Bytes items;
    const char* borders;
  };
  const std::vector<Case> cases = {
      {{}, "borders=0/0/0/0 "},
      {worksByteItem(10, 1), "borders=1/0/0/0 "},                        // style 0 with a side: 1
      {worksByteItem(9, 1) + worksByteItem(12, 1), "borders=0/6/0/0 "},  // style 1: 6
      {worksByteItem(9, 3) + worksByteItem(11, 1) + worksByteItem(13, 1), "borders=0/0/3/3 "},
  };
  for (const Case& c : cases) {
    WorksFile f = win3("a\r\n");
    f.paras = {{3, worksParaRecord(c.items)}};
    std::string props = linesWith(convertWhole(f), "REC_PARA_PROPS")[0];
    EXPECT_NE(props.find(c.borders), std::string::npos) << props << " for " << c.borders;
  }
}

// One byte is left where item 18 needs two, so paraItems stops there. The alignment read before it
// is kept and the indent stays 0.
TEST_F(Wksw3TextTest, ParagraphItemsAfterTheRecordsEndAreNotRead) {
  WorksFile f = win3("a\r\n");
  Bytes record = worksParaRecord(worksByteItem(5, 1) + worksItem(18, 720));
  record.resize(record.size() - 1);  // the left indent's word cut short
  f.paras = {{3, record}};
  std::string props = linesWith(convertWhole(f), "REC_PARA_PROPS")[0];
  EXPECT_NE(props.find("align=2 first=0 left=0 "), std::string::npos) << props;
}

// Reference position 6 is that of the 0x01 itself, just after the six letters of "Before". The
// paragraph's text goes on once the note's group has closed.
TEST_F(Wksw3TextTest, AFootnoteComesAtItsReference) {
  WorksFile f = win3(
      "Before\x01"
      "after.\r\n");
  f.notes = {"The note.\r\n"};
  f.noteRefs = {6};
  WorksResult r = convertWhole(f);
  EXPECT_TRUE(inOrder(r.lines, {"REC_TEXT \"Before\"", "REC_GROUP_BEGIN GROUP_ENDNOTE", "REC_TEXT \"The note.\\r\"",
                                "REC_GROUP_END GROUP_ENDNOTE", "REC_TEXT \"after.\\r\""}))
      << r.text;
  // The note's text is not read again as body.
  EXPECT_EQ(r.text.find("The note."), r.text.rfind("The note."));
}

// The references are at 1 and 4, the offsets of the two 0x01 bytes, and both lie in one paragraph
// run. The notes must be taken in order and the body resumed after each.
TEST_F(Wksw3TextTest, TwoFootnotesInOneParagraph) {
  WorksFile f = win3("A\x01 B\x01 C.\r\n");
  f.notes = {"One.\r\n", "Two.\r\n"};
  f.noteRefs = {1, 4};
  WorksResult r = convertWhole(f);
  EXPECT_TRUE(inOrder(r.lines, {"REC_TEXT \"A\"", "REC_TEXT \"One.\\r\"", "REC_TEXT \" B\"", "REC_TEXT \"Two.\\r\"",
                                "REC_TEXT \" C.\\r\""}))
      << r.text;
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_ENDNOTE").size(), 2u);
}

// The only paragraph run ends at 10, after "Covered.\r\n", though the text goes on. The conversion
// must still succeed and close the document group, dropping the text that no run covers.
TEST_F(Wksw3TextTest, RunsThatStopShortEndTheDocument) {
  WorksFile f = win3("Covered.\r\nNot covered.\r\n");
  f.paras = {{10, {}}};
  WorksLayout where;
  Bytes doc = f.build(&where);
  // The bin table's last position and the page's: the run ends at 10.
  worksCompoundFile(doc, {}, host("in.wps"));
  WorksResult r = convertFile();
  EXPECT_EQ(r.result, 0);
  EXPECT_NE(r.text.find("Covered."), std::string::npos);
  EXPECT_EQ(r.text.find("Not covered."), std::string::npos) << r.text;
  EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
}

TEST_F(Wksw3TextTest, TextAcrossManyPagesAndWindows) {
  WorksFile f = win3("");
  std::string expect;
  for (int i = 0; i < 400; ++i) {
    std::string para = "Paragraph " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), 'x') + ".\r\n";
    f.text += para;
    // Every third paragraph is right-aligned and the others have an empty record. Lengths vary
    // with i % 37, so run ends do not fall at regular distances.
    f.paras.push_back({static_cast<int32_t>(f.text.size()), i % 3 ? Bytes{} : worksParaRecord(worksByteItem(5, 2))});
    // The first of two character runs stops before the final ".\r\n", and the second covers those
    // three bytes. That makes 800 character runs over 13,385 bytes of text.
    f.chars.push_back({static_cast<int32_t>(f.text.size()) - 3, worksCharRecord(static_cast<uint16_t>(i % 2))});
    f.chars.push_back({static_cast<int32_t>(f.text.size()), {}});
    expect += para.substr(0, para.size() - 2) + "\n";
  }
  WorksResult r = convertWhole(f);
  EXPECT_EQ(r.text, expect);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PARAGRAPH").size(), 400u);
}

}  // namespace

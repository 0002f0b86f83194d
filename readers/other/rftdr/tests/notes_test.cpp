// Headers, footers and notes.
#include "rft_harness.h"

namespace {

// Turns built documents with headers, footers and notes into records and checks how the groups
// nest. The outline shows where a header or note stands among the body's paragraphs. The plain
// text can't show that: it gives the body first and then the text of headers and notes, under a
// line such as [header] or [endnote].
class RftNotesTest : public RftTest {};

// Group begins and ends, HF_PAGES and text: the shape of a document.
std::vector<std::string> shape(const RecFile& records) {
  // Property, font and page records are left out, so a change of attributes doesn't alter the
  // outline; tests that need them ask inForceAt.
  return recordOutline(records, {REC_PARA_BASE_PROPS, REC_PARA_PROPS, REC_CHAR_BASE_PROPS, REC_CHAR_PROPS, REC_FONT_DEF,
                                 REC_PAGE_SETUP});
}

std::vector<int16_t> hfPages(const RecFile& records) {
  std::vector<int16_t> out;
  for (const RecFileRecord* r : recordsWithCode(records, REC_HF_PAGES)) out.push_back(payloadHeadAs<HfPages>(*r).pages);
  return out;
}

TEST_F(RftNotesTest, HeadersAndFootersOfTheHeadComeFirst) {
  RftFile f;
  // Neither text ends in a return, yet the outline has Head\r and Foot\r: the end of a header or
  // footer closes its open paragraph.
  f.afterPrimary = rftField(0xE501, {0, 0}) + rftField(0xE801, RftText().text("Head").bytes()) + rftField(0xE504) +
                   rftField(0xE804, RftText().text("Foot").bytes());
  f.text(RftText().bold(true).text("Body").ret());
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(
      shape(c.records),
      (std::vector<std::string>{
          "GROUP_BEGIN:GROUP_DOCUMENT", "GROUP_BEGIN:GROUP_HEADER", "HF_PAGES", "GROUP_BEGIN:GROUP_PARAGRAPH",
          "TEXT:Head\r", "GROUP_END:GROUP_PARAGRAPH", "GROUP_END:GROUP_HEADER", "GROUP_BEGIN:GROUP_FOOTER", "HF_PAGES",
          "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:Foot\r", "GROUP_END:GROUP_PARAGRAPH", "GROUP_END:GROUP_FOOTER",
          "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:Body\r", "GROUP_END:GROUP_PARAGRAPH", "GROUP_END:GROUP_DOCUMENT"}));
  EXPECT_EQ(hfPages(c.records), (std::vector<int16_t>{HF_ALL, HF_ALL}));
  EXPECT_EQ(inForceAt<CharProps>(c.records, "Body", REC_CHAR_PROPS).attributes, ATTR_BOLD);
}

TEST_F(RftNotesTest, RightAndLeftPagesAfterAllPagesEndThemFirst) {
  struct Case {
    std::vector<uint16_t> types;
    std::vector<int16_t> pages;
  };
  // HF_NONE ends an all-pages header or footer before the first one for right or left pages, and
  // goes out once: 0xE803 after 0xE802 brings no second. In the last case 0xE805 follows the
  // all-pages header 0xE801 without one, since headers and footers are tracked apart.
  for (const Case& k : {Case{{0xE801, 0xE802, 0xE803}, {HF_ALL, HF_NONE, HF_RIGHT, HF_LEFT}},
                        Case{{0xE805, 0xE806}, {HF_RIGHT, HF_LEFT}},
                        Case{{0xE804, 0xE806, 0xE801, 0xE805}, {HF_ALL, HF_NONE, HF_LEFT, HF_ALL, HF_RIGHT}}}) {
    RftFile f;
    for (uint16_t t : k.types) f.field(t, RftText().text("hf").bytes());
    f.text(RftText().text("body").ret());
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(hfPages(c.records), k.pages) << k.types.size();
    EXPECT_EQ(c.text.substr(0, 5), "body\n");
  }
}

TEST_F(RftNotesTest, AHeaderKeepsItsOwnAttributesAndTheBodysGoOn) {
  RftFile f;
  // The first unit has no return, so its paragraph and underline are still open when the header
  // comes. The header must start with no attributes, and its bold must not reach the text that
  // goes on after it.
  f.text(RftText().text("one ").control(0xD40A).text("under"))
      .field(0xE801, RftText().text("plain ").bold(true).text("bold").bytes())
      .text(RftText().text(" still").ret());
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "plain", REC_CHAR_PROPS).attributes, 0u);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "bold", REC_CHAR_PROPS).attributes, ATTR_BOLD);
  EXPECT_EQ(inForceAt<CharProps>(c.records, " still", REC_CHAR_PROPS).attributes, ATTR_UNDERLINE);
  EXPECT_EQ(c.text, "one under still\n[header]\nplain bold\n");
}

TEST_F(RftNotesTest, ANoteIsAnEndnoteAtItsReference) {
  RftFile f;
  // The main text ends where the first note text begins, so the last unit appears nowhere in the
  // outline.
  f.text(RftText().text("See").noteRef(rftNoteId(1)).text(" here.").ret())
      .text(RftText().text("Next.").ret())
      .note(rftNoteId(1), {RftText().text("The note.").ret(), RftText().text("Its second paragraph.").ret()})
      .text(RftText().text("past the notes").ret());
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(shape(c.records),
            (std::vector<std::string>{
                "GROUP_BEGIN:GROUP_DOCUMENT", "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:See", "GROUP_BEGIN:GROUP_ENDNOTE",
                "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:The note.\r", "GROUP_END:GROUP_PARAGRAPH",
                "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:Its second paragraph.\r", "GROUP_END:GROUP_PARAGRAPH",
                "GROUP_END:GROUP_ENDNOTE", "TEXT: here.\r", "GROUP_END:GROUP_PARAGRAPH", "GROUP_BEGIN:GROUP_PARAGRAPH",
                "TEXT:Next.\r", "GROUP_END:GROUP_PARAGRAPH", "GROUP_END:GROUP_DOCUMENT"}));
}

TEST_F(RftNotesTest, NotesFoundAndNotFound) {
  RftFile f;
  // The second reference names no note; the third has no id, which ends
  // its chunk of text (the text goes on).
  RftText noId = RftText().text("c").control(0xD985, {2, 1}).control(0xD86E).text("d").ret();
  f.text(RftText().text("a").noteRef(rftNoteId(2)).text("b").noteRef(rftNoteId(7)).ret())
      .text(noId)
      .note(rftNoteId(2), {RftText().text("two").ret()});
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Each of the three references gives an endnote, but text is found for the first alone; the
  // other two stay empty.
  EXPECT_EQ(c.text, "ab\ncd\n[endnote]\ntwo\n[endnote]\n[endnote]\n");
}

TEST_F(RftNotesTest, ANoteInsideANote) {
  RftFile f;
  f.text(RftText().text("main").noteRef(rftNoteId(1)).ret())
      .note(rftNoteId(1), {RftText().text("outer").noteRef(rftNoteId(2)).text(" again").ret()})
      .note(rftNoteId(2), {RftText().text("inner").ret()});
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::vector<std::string> s = shape(c.records);
  // The index of the first match, or s.size() when there is none. The outer text has no \r because
  // its paragraph is still open while the inner note is written.
  auto at = [&](const std::string& what) { return std::find(s.begin(), s.end(), what) - s.begin(); };
  EXPECT_LT(at("TEXT:outer"), at("TEXT:inner\r"));
  EXPECT_LT(at("TEXT:inner\r"), at("TEXT: again\r"));
  EXPECT_EQ(std::count(s.begin(), s.end(), "GROUP_BEGIN:GROUP_ENDNOTE"), 2);
  EXPECT_EQ(c.text.substr(0, 5), "main\n");
}

}  // namespace

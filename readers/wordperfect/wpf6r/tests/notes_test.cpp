// Headers, footers, footnotes and endnotes: their groups, page selections,
// the state they leave alone, and notes nested in headers.
#include "platform/kernel/memory.h"
#include "wp6_harness.h"

namespace {

// Builds small documents whose main text refers to sub-documents, converts them and checks the
// records and text that come out. Each test fills a Wp6Codes with the note or header, hands it to
// subDocument for an id, and then puts that id in a 0xD6 or 0xD7 group of the main text. The id
// has to exist before the reference is written, so the tests where a packet names itself rely on
// the first packet getting id 1. Checks go by shape(), which shows the nesting of groups, by the
// properties found at a given text, and by the plain text, where notes and headers follow the
// body.
class NotesTest : public Wp6Test {};

std::vector<HfPages> pages(const RecFile& f) {
  std::vector<HfPages> out;
  for (const RecFileRecord* r : recordsOf(f, REC_HF_PAGES)) out.push_back(payloadHeadAs<HfPages>(*r));
  return out;
}

// Subcodes 0 and 1 must give a header group and 2 and 3 a footer group. The page bits do not pass
// through unchanged: 3 becomes 1, 1 becomes 3 and 2 stays 2. The third case, for example, has
// subcode 2 and bits 2, so it expects a footer with pages 2.
TEST_F(NotesTest, HeaderAndFooterGroupsWithTheirPages) {
  const struct {
    uint8_t sub;
    uint8_t bits;
    int16_t kind;
    int16_t pages;
  } cases[] = {{0, 3, GROUP_HEADER, 1}, {1, 1, GROUP_HEADER, 3}, {2, 2, GROUP_FOOTER, 2}, {3, 3, GROUP_FOOTER, 1}};
  for (const auto& k : cases) {
    Wp6File f;
    Wp6Codes text;
    text.text("Running").hardReturn();
    int16_t id = f.subDocument(text);
    f.doc.text("Body").hardReturn().group(0xD6, k.sub, {k.bits}, {id}).text("More").hardReturn();
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    std::string s = shape(c.records);
    std::string kind = std::to_string(k.kind);
    EXPECT_NE(s.find("{" + kind + " 500 ( P C T:Running\r ) }" + kind), std::string::npos) << s;
    auto p = pages(c.records);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].pages, k.pages);
    // The plain text puts the header or footer after the whole body under a bracketed label,
    // although its group comes before "More" in the records.
    EXPECT_EQ(c.text, "Body\nMore\n[" + std::string(k.kind == GROUP_HEADER ? "header" : "footer") + "]\nRunning\n");
  }
}

// Page bits of 0 still name the same packet, but its text must not be read a second time: the
// result is an empty header group with pages 5. The start field counts page breaks, so it is 0 for
// the first header and 1 for the one after the break.
TEST_F(NotesTest, AHeaderWithoutPagesEndsTheOneBefore) {
  Wp6File f;
  Wp6Codes text;
  text.text("Odd").hardReturn();
  int16_t id = f.subDocument(text);
  f.doc.group(0xD6, 0, {1}, {id})
      .text("p1")
      .hardReturn()
      .group(0xD0, 9)
      .group(0xD6, 0, {0}, {id})
      .text("p2")
      .hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto p = pages(c.records);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].pages, 3);
  EXPECT_EQ(p[0].start, 0);
  EXPECT_EQ(p[1].pages, 5);
  EXPECT_EQ(p[1].start, 1);  // one page break before it
  EXPECT_NE(shape(c.records).find("{2 500 }2"), std::string::npos) << shape(c.records);
}

// The margin of 2400 units is 2880 twips at 1200 units to the inch. Less the one-inch page margin
// of 1440, that leaves a left indent of 1440 inside the header. The body must still have 0, so the
// header's paragraph state cannot leak out.
TEST_F(NotesTest, AHeaderLeavesTheMainTextsMarginsAlone) {
  Wp6File f;
  Wp6Codes text;
  text.group(0xD2, 0, words({2400})).text("Head").hardReturn();
  int16_t id = f.subDocument(text);
  f.doc.group(0xD6, 0, {3}, {id}).text("Body").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "Head").leftIndent, 1440);
  EXPECT_EQ(paraPropsAt(c.records, "Body").leftIndent, 0);
}

TEST_F(NotesTest, HeaderOfSizeZeroGivesNoGroup) {
  Wp6File f;
  // No packet 42 exists in this file. The reference must vanish without a group, a pages record or
  // an error, and the body must be read as usual.
  f.doc.group(0xD6, 0, {3}, {42}).text("Body").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(recordsOf(c.records, REC_HF_PAGES).size(), 0u);
  EXPECT_EQ(c.text, "Body\n");
}

// Subcode 0 starts the reference and 1 ends it. The "1" between them is the number as shown in the
// main text, and it must not come out: "See" is followed by the note group and then by " here".
// The 0xDA group at the head of the note marks where its own text starts.
TEST_F(NotesTest, FootnoteAtItsReferenceAndTextResumesAfterTheNoteEnd) {
  Wp6File f;
  Wp6Codes note;
  note.group(0xDA, 17).text("A note").hardReturn();
  int16_t id = f.subDocument(note);
  f.doc.text("See").group(0xD7, 0, {}, {id}).text("1").group(0xD7, 1).text(" here").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string s = shape(c.records);
  EXPECT_NE(s.find("T:See {4 ( P C T:A note\r ) }4 T: here\r"), std::string::npos) << s;
  EXPECT_EQ(c.text, "See here\n[footnote]\nA note\n");
}

// Coming back from the note's packet refills the input: with a file long
// enough to fill the buffer, the text after the note is read from the file
// again, none lost.
TEST_F(NotesTest, TextAfterANoteInALongDocumentGoesOnWhole) {
  Wp6File f;
  Wp6Codes note;
  note.group(0xDA, 17).text("A note").hardReturn();
  int16_t id = f.subDocument(note);
  // With 1500 equal letters, a lost or repeated stretch changes the length of the text, so the one
  // comparison of the whole text below finds it.
  std::string tail(1500, 'x');
  f.doc.text("See").group(0xD7, 0, {}, {id}).group(0xD7, 1).text(tail).hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "See" + tail + "\n[footnote]\nA note\n");
}

// The main text is centred, indented and bold when the reference comes, and none of this may reach
// the note. Afterwards the saved state must be back, so " text" is expected to be bold and centred
// again.
TEST_F(NotesTest, FootnoteStartsFromTheNoteDefaults) {
  Wp6File f;
  Wp6Codes note;
  note.group(0xDA, 17).text("Small").hardReturn();
  int16_t id = f.subDocument(note);
  // clang-format off
  f.doc.group(0xD3, 5, {2}).group(0xD2, 0, words({2400})).attributeOn(12).text("Main")
      .group(0xD7, 0, {}, {id}).group(0xD7, 1).text(" text").hardReturn();
  // clang-format on
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = paraPropsAt(c.records, "Small");
  EXPECT_EQ(p.alignment, 1);
  EXPECT_EQ(p.leftIndent, 0);
  EXPECT_EQ(p.firstIndent, 0);
  EXPECT_EQ(p.rightIndent, 0);
  // Its first character brings the reader's defaults, the size included.
  CharProps ch = charPropsAt(c.records, "Small");
  // Sizes are in twentieths of a point, so 240 is 12 point.
  EXPECT_EQ(ch.size, 240);
  EXPECT_EQ(ch.attributes, 0u);
  // And the main text goes on as it was.
  EXPECT_EQ(charPropsAt(c.records, " text").attributes, ATTR_BOLD);
  EXPECT_EQ(paraPropsAt(c.records, " text").alignment, 2);
}

// Text in a footnote counts from its number field on. This note has no such field, so "Lost" is
// passed over, while the group itself still opens and closes and stays balanced. The main text
// then goes on to its own hard return.
TEST_F(NotesTest, ANoteWithoutItsNumberFieldSkipsToItsEnd) {
  Wp6File f;
  Wp6Codes note;
  note.text("Lost").hardReturn();
  int16_t id = f.subDocument(note);
  f.doc.text("Main").group(0xD7, 0, {}, {id}).group(0xD7, 1).hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(shape(c.records).find("{4 }4"), std::string::npos) << shape(c.records);
  EXPECT_EQ(allText(c.records),
            "Main"
            "\r");
}

// Just one period is dropped, the one straight after the number. From ". Source. Page 3." the
// result is " Source. Page 3.": the space behind the period stays, and so do the two later
// periods.
TEST_F(NotesTest, EndnoteDropsTheFirstPeriodAfterItsNumber) {
  Wp6File f;
  Wp6Codes note;
  note.group(0xDA, 15).text(". Source. Page 3.").hardReturn();
  int16_t id = f.subDocument(note);
  f.doc.text("Cited").group(0xD7, 2, {}, {id}).group(0xD7, 3).hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "Cited\n[endnote]\n Source. Page 3.\n");
}

// Two levels of saved state are needed here, since the header is itself a sub-document when the
// note interrupts it. After the note the header must go on with " line", and after the header the
// main text with "Body". Records keep this reading order, so the note's text stands in the middle
// of the header's.
TEST_F(NotesTest, NoteInsideAHeader) {
  Wp6File f;
  Wp6Codes note;
  note.group(0xDA, 17).text("Inner").hardReturn();
  int16_t noteId = f.subDocument(note);
  Wp6Codes head;
  head.text("Head").group(0xD7, 0, {}, {noteId}).group(0xD7, 1).text(" line").hardReturn();
  int16_t headId = f.subDocument(head);
  f.doc.group(0xD6, 0, {3}, {headId}).text("Body").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string s = shape(c.records);
  EXPECT_NE(s.find("{2 500 ( P C T:Head {4 ( P C T:Inner\r ) }4 T: line\r ) }2"), std::string::npos) << s;
  EXPECT_EQ(allText(c.records), "HeadInner\r line\rBody\r");
}

TEST_F(NotesTest, AHeaderNamingItsOwnPacketStopsNesting) {
  Wp6File f;
  // The packet's id is known before it is made: it is the next one.
  Wp6Codes head;
  head.text("Loop").group(0xD6, 0, {3}, {1}).hardReturn();
  // The reference above was written with a fixed 1, so the test means nothing unless the packet
  // really gets that id.
  ASSERT_EQ(f.subDocument(head), 1);
  f.doc.group(0xD6, 0, {3}, {1}).text("Body").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  size_t headers = 0;
  for (const RecFileRecord* r : recordsOf(c.records, REC_GROUP_BEGIN))
    if (payloadHeadAs<int16_t>(*r) == GROUP_HEADER) ++headers;
  // The main text opens the first header and the packet opens three more inside one another. The
  // reference in the fourth gives no group.
  EXPECT_EQ(headers, 4u);  // the depth limit
  // Nesting that is cut off must still close what it opened, or a consumer of the records would
  // lose track of the groups.
  EXPECT_EQ(recordsOf(c.records, REC_GROUP_BEGIN).size(), recordsOf(c.records, REC_GROUP_END).size());
}

// Each note writes its "N" before it refers to itself, and its hard return only after the inner
// note has ended. Four levels therefore give four letters in a row, then four returns on the way
// out, and the body's own return makes five.
TEST_F(NotesTest, ANoteNamingItsOwnPacketStopsNesting) {
  Wp6File f;
  Wp6Codes note;
  note.group(0xDA, 17).text("N").group(0xD7, 0, {}, {1}).group(0xD7, 1).hardReturn();
  ASSERT_EQ(f.subDocument(note), 1);
  f.doc.text("Body").group(0xD7, 0, {}, {1}).group(0xD7, 1).hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(recordsOf(c.records, REC_GROUP_BEGIN).size(), recordsOf(c.records, REC_GROUP_END).size());
  EXPECT_EQ(allText(c.records), "BodyNNNN\r\r\r\r\r");
}

// A note that holds many references to itself multiplies at every level:
// forty of them read four deep are two and a half million notes from a
// file of a few kilobytes. What the notes and headers read is bounded by
// the size of the file; a file that asks for more is damaged.
TEST_F(NotesTest, NotesFullOfThemselvesAreCutShort) {
  constexpr int REFERENCES = 40;
  // Both routes into a sub-document are tried, because each could multiply on its own: notes
  // through 0xD7 and headers through 0xD6.
  for (uint8_t kind : {uint8_t(0xD7), uint8_t(0xD6)}) {
    SCOPED_TRACE(int(kind));
    Wp6File f;
    Wp6Codes sub;
    // A note needs its number field or its text would be skipped, and the references with it. A
    // header has no such field.
    if (kind == 0xD7) sub.group(0xDA, 17);
    sub.text("N");
    for (int i = 0; i < REFERENCES; ++i) {
      if (kind == 0xD7)
        sub.group(0xD7, 0, {}, {1}).group(0xD7, 1);
      else
        sub.group(0xD6, 0, {3}, {1});
    }
    sub.hardReturn();
    ASSERT_EQ(f.subDocument(sub), 1);
    f.doc.text("Body").group(0xD7, 0, {}, {1}).group(0xD7, 1).hardReturn();
    // The header case adds a header reference to the packet; the note reference above is shared by
    // both cases.
    if (kind == 0xD6) f.doc.group(0xD6, 0, {3}, {1});
    Bytes file = f.build();
    // Counted after the file is built and just before the conversion, so that a difference
    // afterwards comes from the conversion.
    unsigned blocks = kern::globalBlockCount();
    Conversion c = convert(file);
    EXPECT_EQ(c.result, ERR_DAMAGED);
    EXPECT_EQ(kern::globalBlockCount(), blocks);  // the notes' state went with them
    size_t bytes = 0;
    for (const RecFileRecord& r : c.records.records) bytes += 4 + r.payload.size();
    // The bound grows with the input and has a fixed allowance of 4 MiB. A file of 8000 bytes, for
    // example, may give up to 512,000 + 4,194,304 = 4,706,304 bytes of records.
    EXPECT_LT(bytes, 64 * file.size() + (4 << 20));
  }
}

TEST_F(NotesTest, ATableBegunInAHeaderEndsWithIt) {
  Wp6File f;
  Wp6Codes head;
  // The header defines a table of one column, whose width bytes B0 04 are 0x04B0 or 1200 units,
  // and starts a row, but never ends the table. Leaving the header must close the cell, the row
  // and the table before the header group, otherwise the body would land inside the table.
  head.group(0xD4, 42, {0, 0})
      .group(0xD4, 44, {0, 0xB0, 0x04})
      .group(0xD4, 43)
      .group(0xD0, 11, Wp6CellData().bytes())
      .text("cell");
  int16_t id = f.subDocument(head);
  f.doc.group(0xD6, 0, {3}, {id}).text("Body").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string s = shape(c.records);
  EXPECT_NE(s.find("}8 }7 }6 }2"), std::string::npos) << s;
}

}  // namespace

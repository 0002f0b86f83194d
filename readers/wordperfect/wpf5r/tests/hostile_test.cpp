// Damaged and hostile files: every length, count and offset the file gives
// is held to the region it must lie in; no input crashes, hangs or leaves
// records that do not nest.
#include <random>

#include "framework/common/memblock.h"
#include "platform/bytes/bytes.h"
#include "wp5_documents.h"
#include "wp5_harness.h"

namespace {

// Damages WordPerfect 5 files on purpose and checks that conversion still ends with a result and
// sound records. Some tests build a Wp5File, keep the Wp5Layout that build() fills in, and
// overwrite bytes at the offsets it gives; others hand crafted codes straight to convertCodes().
// Files go through survive(), which checks nesting when the conversion succeeds; tests on
// convertCodes() check it themselves where it matters. An error code can be a good outcome, so
// each test states the result it needs.
class Wp5HostileTest : public Wp5Test {
 protected:
  // Converts, and checks what every outcome must hold to.
  Wp5Conversion survive(const Bytes& file, const std::string& what) const {
    Wp5Conversion c = convert(file);
    // Nesting is asked for only on success: a refused file may have stopped with groups still
    // open.
    if (c.result == 0) {
      EXPECT_TRUE(recordsNest(c.records)) << what;
    }
    return c;
  }
};

// Overwrites in place with no check of its own, so at + 2 must lie within the built file; setLong
// needs at + 4.
void setWord(Bytes* b, size_t at, uint16_t v) { putLe16(b->data() + at, v); }
void setLong(Bytes* b, size_t at, uint32_t v) { putLe32(b->data() + at, v); }

// Offsets within an index block.
constexpr size_t BLOCK_NEXT = 6;
// With ENTRY_LENGTH, the first entry's length lies at 10 + 2 = 12 from the start of its block.
constexpr size_t ENTRY = 10;  // the first packet entry; each is 10 bytes
constexpr size_t ENTRY_LENGTH = 2;

// Six packets make the builder write two blocks, which gives a chain that can be bent back. A walk
// that followed such links blindly would not end.
TEST_F(Wp5HostileTest, IndexBlocksThatLeadBackEndTheWalk) {
  Wp5File f;
  for (int i = 0; i < 6; ++i) f.packet(static_cast<uint16_t>(300 + i), Bytes(90, 0));
  f.doc.text("text").hardReturn();
  Wp5Layout layout;
  Bytes base = f.build(&layout);
  ASSERT_EQ(layout.blocks.size(), 2u);
  for (uint32_t next : {layout.blocks[1], layout.blocks[0], 1u}) {
    Bytes b = base;
    setLong(&b, layout.blocks[1] + BLOCK_NEXT, next);  // the second block leads to itself, the first, the header
    Wp5Conversion c = survive(b, "next " + std::to_string(next));
    EXPECT_EQ(c.result, 0);
    // The whole body is still there: a looping chain ends the walk without failing the conversion
    // or losing the document's place.
    EXPECT_EQ(wp5Body(c.records), "( 'text|' )");
  }
  Bytes past = base;
  // This time the first block's link is changed, to an offset beyond the file that is also
  // negative (-16) as a signed 32-bit number.
  setLong(&past, layout.blocks[0] + BLOCK_NEXT, 0xFFFFFFF0u);
  EXPECT_EQ(survive(past, "past the end").result, 0);
}

TEST_F(Wp5HostileTest, APrinterPacketTooShortForTheSizeLeavesTheDefault) {
  Wp5File f;
  // Offsets 0 to 87 exist, so only the first byte of the word is the packet's own.
  f.packet(12, Bytes(88, 0xFF));  // the word at 87 would run past it
  f.doc.text("x");
  Wp5Layout layout;
  Bytes b = f.build(&layout);
  // Its last byte is the file's next: 0xFF of the document would be read.
  Wp5Conversion c = survive(b, "short packet 12");
  ASSERT_EQ(c.result, 0);
  // 240 twips is 12 points, the size used when the packet gives none.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "x", REC_CHAR_PROPS).size, 240);
  // A length far past the file reads what the file holds.
  Bytes huge = b;
  setLong(&huge, layout.blocks[0] + ENTRY + ENTRY_LENGTH, 0xFFFFFFFFu);
  EXPECT_EQ(survive(huge, "huge packet 12").result, 0);
}

TEST_F(Wp5HostileTest, StylePacketsShorterThanTheirHeaderAreNoStyles) {
  // Each length is below the 88 bytes of a style's header. The 100 bytes stay in the file and only
  // the entry's length changes, so the length alone must rule the packet out. The document still
  // turns style 0x41 on and off, which must work without a definition.
  for (uint32_t length : {0u, 1u, 40u, 87u}) {
    Wp5File f;
    f.packet(256, Bytes(100, 0x41));
    f.doc.styleOn(0x41).text("x").styleOff(0x41);
    Wp5Layout layout;
    Bytes b = f.build(&layout);
    setLong(&b, layout.blocks[0] + ENTRY + ENTRY_LENGTH, length);
    Wp5Conversion c = survive(b, "style of " + std::to_string(length));
    ASSERT_EQ(c.result, 0);
    EXPECT_TRUE(recordsWithCode(c.records, REC_STYLE_DEF).empty()) << length;
  }
  // Exactly the header: a style without codes.
  Wp5File f;
  f.style(9, "Empty", 1, Wp5Codes());
  Wp5Conversion c = survive(f.build(), "style of 88");
  // WP Defaults and the style itself: 88 bytes is the smallest packet that counts as a style.
  EXPECT_EQ(recordsWithCode(c.records, REC_STYLE_DEF).size(), 2u);
}

TEST_F(Wp5HostileTest, AStyleWhoseCodesRunPastTheFileKeepsWhatIsThere) {
  Wp5File f;
  f.style(2, "Cut", 1, Wp5Codes().attributeOn(12));
  f.doc.text("x");
  Wp5Layout layout;
  Bytes b = f.build(&layout);
  // The largest signed 32-bit number: adding any offset to it would overflow, so the end has to be
  // held to the file's size.
  setLong(&b, layout.blocks[0] + ENTRY + ENTRY_LENGTH, 0x7FFFFFFFu);
  EXPECT_EQ(survive(b, "style past the file").result, 0);
}

TEST_F(Wp5HostileTest, NamesWithoutTheirNulStopAtTheirRoom) {
  Wp5File f;
  f.packet(7, {'A', 'r', 'i', 'a', 'l', 0, 'L', 'a', 's', 't'});  // the last name has no NUL
  f.style(3, std::string(30, 'N'), 1, Wp5Codes().attributeOn(12));
  f.doc.text("x");
  Wp5Conversion c = survive(f.build(), "unterminated names");
  ASSERT_EQ(c.result, 0);
  auto fonts = recordsWithCode(c.records, REC_FONT_DEF);
  // Courier, Arial and Last: the end of the packet ends a name just as a NUL does.
  ASSERT_EQ(fonts.size(), 3u);
  // The name follows the two-byte font number, and the record has to carry a NUL that the packet
  // lacked.
  EXPECT_STREQ(reinterpret_cast<const char*>(fonts[2]->payload.data() + 2), "Last");
  // The style name field holds 20 characters and its NUL; the builder wrote
  // all 21 bytes of it with letters.
  Wp5File g;
  Bytes head(88, 'N');
  // The byte after the name field is 1, not NUL. A copy that looked only for a NUL would take it
  // and the letters behind it into the name.
  head[21] = 1;
  head[77] = 3;
  setWord(&head, 78, 0);
  g.packet(256, head);
  Wp5Conversion d = survive(g.build(), "style name of 21 letters");
  auto defs = recordsWithCode(d.records, REC_STYLE_DEF);
  ASSERT_EQ(defs.size(), 2u);
  // All 21 letters are kept, so the record's name needs room for 21 characters and a NUL.
  EXPECT_EQ(std::string(payloadAs<StyleDef>(*defs[1]).name), std::string(21, 'N'));
}

TEST_F(Wp5HostileTest, AFontPoolLargerThanOneReadIsRefused) {
  Wp5File f;
  f.packet(7, Bytes(40000, 'a'));
  f.doc.text("x");
  // The pool is refused as a whole, and the conversion with it, instead of defining the fonts of a
  // first part.
  EXPECT_EQ(survive(f.build(), "large pool").result, ERR_NO_MEMORY);
}

TEST_F(Wp5HostileTest, GroupsShorterThanTheirOffsetsReadZerosPastTheirEnd) {
  struct Group {
    uint8_t lead, sub;
  };
  const Group groups[] = {{0xD0, 0}, {0xD0, 1}, {0xD0, 2}, {0xD0, 4}, {0xD0, 5},  {0xD0, 6}, {0xD0, 11},
                          {0xD1, 0}, {0xD1, 1}, {0xD2, 1}, {0xD2, 5}, {0xD2, 11}, {0xD3, 1}, {0xD3, 4},
                          {0xD4, 0}, {0xD5, 0}, {0xD6, 0}, {0xD6, 1}, {0xD8, 0},  {0xD8, 1}, {0xD8, 3},
                          {0xDA, 1}, {0xDB, 0}, {0xDB, 1}, {0xDB, 3}, {0xDC, 0},  {0xDC, 1}, {0xDC, 2}};
  for (const Group& g : groups)
    for (size_t size : {0, 1, 3, 7}) {
      // A filling of 0xFF makes each count or offset read from the group as large as it can be.
      // The odd sizes also cut a word in half: of 3 bytes, the second word has only its low byte.
      // With 28 groups and 4 sizes this makes 112 conversions.
      Wp5Codes doc;
      doc.text("a").group(g.lead, g.sub, Bytes(size, 0xFF)).text("b").hardReturn();
      std::string what = std::to_string(g.lead) + "/" + std::to_string(g.sub) + " of " + std::to_string(size);
      Wp5Conversion c = convertCodes(doc);
      EXPECT_EQ(c.result, 0) << what;
      EXPECT_TRUE(recordsNest(c.records)) << what;
    }
}

TEST_F(Wp5HostileTest, TableDefinitionsWithHugeCountsKeepTheColumnsARowHolds) {
  Bytes d(60, 0xFF);
  setWord(&d, 2, 0xFFFF);  // the old list: the definition would start far past the group
  Wp5Conversion far = convertCodes(Wp5Codes().group(0xD2, 11, d).tableRow().tableCell().text("x").tableEnd());
  EXPECT_EQ(far.result, 0);
  Bytes many(60, 0);
  setWord(&many, 26, 0xFFFF);  // 65,535 columns
  Wp5Conversion wide =
      convertCodes(Wp5Codes().group(0xD2, 11, many).tableRow().tableCell(31).tableCell(31).text("x").tableEnd());
  ASSERT_EQ(wide.result, 0);
  EXPECT_TRUE(recordsNest(wide.records));
  // Neither the 65,535 columns claimed nor the 31 + 31 = 62 that the two cells span may widen a
  // row beyond TABLE_MAX_COLUMNS.
  for (const RecFileRecord* r : recordsWithCode(wide.records, REC_ROW_DEF))
    EXPECT_EQ(payloadHeadAs<RowDefHeader>(*r).cells, TABLE_MAX_COLUMNS);
}

TEST_F(Wp5HostileTest, BorderRepeatsAndSpansStayInsideTheColumns) {
  std::vector<uint16_t> widths(32, 600);
  Bytes row(8, 0);
  row[3] = 1;  // a first list, of repeats that claim thousands of columns
  // Twenty entries of four bytes, each starting with the word 0xFFFF.
  for (int i = 0; i < 20; ++i) {
    row.push_back(0xFF);
    row.push_back(0xFF);
    row.push_back(0x12);
    row.push_back(0x34);
  }
  // The table has 32 columns while the two cells span 62, so the second cell has to be cut to what
  // is left of the row.
  Wp5Conversion c = convertCodes(Wp5Codes()
                                     .tableDefinition(widths)
                                     .group(0xDC, 1, row)
                                     .tableCell(31)
                                     .tableCell(31)
                                     .text("x")
                                     .indent(0, 0, 600)
                                     .tableEnd());
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsNest(c.records));
  // A span of 0 still covers its column.
  Wp5Conversion zero = convertCodes(Wp5Codes().tableDefinition({600}).tableRow().tableCell(0).text("x").tableEnd());
  ASSERT_EQ(zero.result, 0);
  EXPECT_EQ(payloadAs<CellDef>(*recordsWithCode(zero.records, REC_CELL_DEF)[0]).span, 1);
  EXPECT_TRUE(recordsNest(zero.records));
}

TEST_F(Wp5HostileTest, HeadersAndNotesShorterThanTheirParts) {
  for (uint16_t n : {0, 2, 3, 4, 10, 17, 18, 21, 22}) {
    for (uint8_t lead : {0xD5, 0xD6}) {
      // The group is framed by hand: lead, subfunction, length word, then n bytes of 'z'. It lacks
      // the closing length and lead, so only the length word tells where it ends.
      Bytes b = {lead, 0};
      b.push_back(static_cast<uint8_t>(n));
      b.push_back(0);
      Bytes rest(n, 'z');
      b.insert(b.end(), rest.begin(), rest.end());
      Wp5Codes doc;
      doc.text("a").raw(b).text("b").hardReturn();
      Wp5Conversion c = convertCodes(doc);
      EXPECT_EQ(c.result, 0) << int(lead) << " of " << n;
      EXPECT_TRUE(recordsNest(c.records)) << int(lead) << " of " << n;
      // The text after the group is the document's again.
      EXPECT_NE(wp5AllText(c.records).find("b\r"), std::string::npos) << int(lead) << " of " << n;
    }
  }
}

TEST_F(Wp5HostileTest, NestingIsHeldToItsDepth) {
  Wp5Codes inner;
  inner.text("deepest");
  // Each round wraps what was built so far, headers and footnotes by turns, to 200 levels. The
  // reader goes into a group for each level, so it needs a limit of its own; text below that limit
  // may be missing.
  for (int depth = 0; depth < 200; ++depth) {
    Wp5Codes outer;
    if (depth % 2 == 0)
      outer.text("h").headerFooter(0, 1, inner);
    else
      outer.text("n").footnote(inner);
    inner = outer;
  }
  Wp5Conversion c = convertCodes(inner);
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsNest(c.records));
}

TEST_F(Wp5HostileTest, AGroupWhoseLengthRunsPastTheFileEndsTheDocument) {
  Wp5Codes doc;
  // The length word is 0xFFF0, 65,520 bytes, and three follow. The text before it must still be
  // closed as a paragraph.
  doc.text("start").raw({0xD0, 4, 0xF0, 0xFF, 1, 2, 3});
  Wp5Conversion c = convertCodes(doc);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(wp5Body(c.records), "( 'start' )");
  Wp5Codes skipped;
  // The same length on a lead of 0xE5.
  skipped.text("start").raw({0xE5, 0, 0xF0, 0xFF, 1, 2, 3});
  EXPECT_EQ(convertCodes(skipped).result, 0);
}

TEST_F(Wp5HostileTest, AGroupNotClosedByItsLeadIsSkippedThroughTheNextLength) {
  // 0xD7 of length 4 whose fourth byte is not 0xD7: the two bytes after it
  // are a further length.
  Wp5Codes doc;
  // The first length, 4, takes 1, 2, 3 and 0x55. The next word, 2, takes 9 and 0xD7, which is the
  // lead, so the skip ends there and "b" is text again.
  doc.text("a").raw({0xD7, 0, 4, 0, 1, 2, 3, 0x55, 2, 0, 9, 0xD7}).text("b");
  Wp5Conversion c = convertCodes(doc);
  EXPECT_EQ(wp5AllText(c.records), "ab");
}

TEST_F(Wp5HostileTest, GraphicsTablesThatOverstateTheirGraphics) {
  Wp5File f;
  Bytes g = {3, 0};  // three graphics, the sizes of one given
  Bytes size(4, 0);
  putLe32(size.data(), 0x7FFFFFFF);
  g.insert(g.end(), size.begin(), size.end());
  f.packet(8, g);
  f.doc.box(0x81).box(0x81).box(0x81).text("x");
  Wp5Conversion c = survive(f.build(), "graphics");
  ASSERT_EQ(c.result, 0);
  // Three boxes ask for a graphic, but only one size was given, so one frame comes out.
  EXPECT_EQ(recordsWithCode(c.records, REC_PICTURE_FRAME).size(), 1u);
}

TEST_F(Wp5HostileTest, AFileCutInItsPrefixIsDamaged) {
  Wp5File f;
  f.fontPool({"Times Roman"});
  f.doc.text("text").hardReturn();
  Wp5Layout layout;
  Bytes b = f.build(&layout);
  // Takes away the last three bytes before the document's start, so the prefix claims more than
  // the file holds.
  b.resize(layout.documentStart - 3);
  EXPECT_EQ(survive(b, "cut prefix").result, ERR_DAMAGED);
}

TEST_F(Wp5HostileTest, EveryCutOfTheSamplesEndsCleanly) {
  for (const Wp5Sample& s : wp5Samples()) {
    Bytes whole = s.file.build();
    // Starts with an empty file. A step of 7 is odd, so cuts fall on even and odd offsets alike
    // and split words as well as codes.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
      Wp5Conversion c = survive(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), s.name);
      // Success and other errors are both accepted, but a length that outruns the cut file must
      // not turn into a request for memory.
      EXPECT_NE(c.result, ERR_NO_MEMORY) << s.name << " cut at " << cut;
    }
  }
}

TEST_F(Wp5HostileTest, ChangedBytesNeverCrash) {
  // The fixed seed gives the same bytes on every run. One generator serves all samples, so a
  // sample added or moved changes the damage done to those after it.
  std::mt19937 rng(5);
  for (const Wp5Sample& s : wp5Samples()) {
    Bytes whole = s.file.build();
    for (int round = 0; round < 40; ++round) {
      Bytes b = whole;
      // The first 16 bytes stay as they are, so the damage lands behind the file header instead of
      // merely making the file unrecognised. The sample must be longer than 16 bytes, as the
      // remainder is taken by what is left.
      for (int k = 0; k < 6; ++k) b[16 + rng() % (b.size() - 16)] = static_cast<uint8_t>(rng());
      survive(b, s.name + " round " + std::to_string(round));
    }
  }
}

}  // namespace

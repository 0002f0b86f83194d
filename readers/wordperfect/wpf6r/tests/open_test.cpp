// Identification, open and close: the header, the prefix index, fonts and
// styles, and what the document starts with.
#include "wp6_harness.h"

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/entry.h"
#include "platform/kernel/faults.h"
#include "platform/kernel/memory.h"
#include "tests/support/host_files.h"

namespace {

// Checks what happens around a document's text: whether a file is claimed, how it is refused, and
// what is set up before the first character. Most tests build a file with Wp6File, convert it, and
// look at the font, style, page and paragraph records. Others call identify, rdrConvert or
// fmtDispatch directly, to reach answers and failures that a whole conversion would not show.
// Claiming and reading are separate decisions, so an encrypted file can be recognised and still be
// refused.
class OpenTest : public Wp6Test {};

// The document behind the header is the same good one each time, so a different answer can come
// only from the five header fields.
Bytes withHeader(uint8_t product, uint8_t type, uint8_t major, uint8_t minor, uint16_t encryption) {
  Wp6File f;
  f.product = product;
  f.fileType = type;
  f.major = major;
  f.minor = minor;
  f.encryption = encryption;
  f.doc.text("x").hardReturn();
  return f.build();
}

TEST_F(OpenTest, IdentificationByTheHeader) {
  Bytes good = withHeader(1, 10, 2, 0, 0);
  // An answer of 2 claims the file and 0 leaves it. Minor versions 0 and 1 are claimed and 2 is
  // not. The encrypted file is claimed too, since refusing it is left to the conversion. The cut
  // at 15 bytes leaves a good signature in place and shows that a header of less than 16 bytes is
  // not enough.
  const struct {
    const char* name;
    Bytes file;
    int16_t expected;
  } cases[] = {
      {"6.0", withHeader(1, 10, 2, 0, 0), 2},
      {"6.1", withHeader(1, 10, 2, 1, 0), 2},
      {"minor 2", withHeader(1, 10, 2, 2, 0), 0},
      {"major 0 (5.x)", withHeader(1, 10, 0, 1, 0), 0},
      {"product 2", withHeader(2, 10, 2, 0, 0), 0},
      {"file type 11", withHeader(1, 11, 2, 0, 0), 0},
      {"encrypted", withHeader(1, 10, 2, 0, 0x1234), 2},
      {"15 bytes", Bytes(good.begin(), good.begin() + 15), 0},
      {"no signature", Bytes(16, 0), 0},
      {"empty", Bytes(), 0},
  };
  for (const auto& k : cases) EXPECT_EQ(identify(k.file), k.expected) << k.name;
}

TEST_F(OpenTest, WordPerfect5FilesAreNotClaimedNorRead) {
  for (const char* name : {"wp5/testWordPerfect_50.doc", "wp5/testWordPerfect_5_1.wp"}) {
    Bytes file = readCorpusBytes(name);
    // Longer than a header, so the refusal below is not due to a file that is merely too short.
    ASSERT_GT(file.size(), 16u) << name;
    EXPECT_EQ(identify(file), 0) << name;
    Conversion c = convert(file);
    EXPECT_EQ(c.result, ERR_DAMAGED) << name;
    EXPECT_TRUE(c.records.records.empty()) << name;
  }
}

// Any cipher text would come out as garbage, so a nonzero encryption word must stop the reader
// before the first record is written. The caller gets its own error code here, not the one for
// damage.
TEST_F(OpenTest, APasswordProtectedDocumentIsRefused) {
  Conversion c = convert(withHeader(1, 10, 2, 0, 0x0100));
  EXPECT_EQ(c.result, ERR_FILE_LOCKED);
  EXPECT_TRUE(c.records.records.empty());
}

TEST_F(OpenTest, ADocumentAreaPastTheEndOfTheFileIsDamage) {
  Wp6File f;
  f.initialFont(f.fontDescriptor("Times"));
  f.doc.text("text").hardReturn();
  Bytes whole = f.build();
  // The start of the document area is stored in bytes 4 to 7, lowest byte first: 00 02 00 00 gives
  // 512. The top byte is cast before the shift, because a value of 0x80 or more moved up by 24
  // would not fit a signed int.
  uint32_t start = whole[4] | whole[5] << 8 | whole[6] << 16 | uint32_t(whole[7]) << 24;
  // Were nothing behind the start, the last cut below would leave the file whole and prove
  // nothing.
  ASSERT_LT(start, whole.size());
  // Cut anywhere before its document area, the file has lost every word.
  for (size_t cut : {size_t(16), size_t(start) - 1}) {
    // The cuts are the two ends of the damaged range: a bare header of 16 bytes, and one byte
    // short of the document area.
    Conversion c = convert(Bytes(whole.begin(), whole.begin() + long(cut)));
    EXPECT_EQ(c.result, ERR_DAMAGED) << cut;
    EXPECT_TRUE(c.records.records.empty()) << cut;
  }
  // Cut where the area begins, it is an empty document.
  Conversion empty = convert(Bytes(whole.begin(), whole.begin() + long(start)));
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(allText(empty.records), "");
}

TEST_F(OpenTest, AMissingSourceIsNotFound) {
  ConversionBlock block = {};
  block.inputPath = "D:\\missing.wpd";
  block.outputPath = "D:\\out.rec";
  EXPECT_EQ(rdrConvert(fmtDispatch, &block), ERR_NOT_FOUND);
}

TEST_F(OpenTest, TheDocumentGroupComesFirstThenFontsAndPage) {
  Wp6File f;
  f.doc.text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // These 13 characters fix the order: the document group opens, records 1000 and 300 follow, and
  // only then may a paragraph begin.
  EXPECT_EQ(shape(c.records).substr(0, 13), "{0 1000 300 (") << shape(c.records);
  auto fonts = recordsOf(c.records, REC_FONT_DEF);
  ASSERT_EQ(fonts.size(), 1u);
  // The payload is a two-byte id followed by the name with its closing zero. The explicit length
  // of 8 keeps that zero in the expected string: seven letters and the terminator.
  EXPECT_EQ(std::string(fonts[0]->payload.begin() + 2, fonts[0]->payload.end()), std::string("Courier\0", 8));
  PageSetup p = payloadHeadAs<PageSetup>(*recordsOf(c.records, REC_PAGE_SETUP).at(0));
  // In twips this is 8.5 by 11 inches with margins of one inch, the page of a document that sets
  // none itself.
  EXPECT_EQ(p.width, 12240);
  EXPECT_EQ(p.height, 15840);
  EXPECT_EQ(p.marginTop, 1440);
  EXPECT_EQ(p.marginLeft, 1440);
  EXPECT_EQ(p.marginBottom, 1440);
  EXPECT_EQ(p.marginRight, 1440);
  // The default tab table: 24 stops every half inch.
  ParaProps para = paraPropsAt(c.records, "x");
  // An assertion and not an expectation, because the lines below index the table up to stop 23, at
  // 720 * 23 = 16560 twips.
  ASSERT_EQ(para.tabCount, 24);
  EXPECT_EQ(para.tabs[1].position, 720);
  EXPECT_EQ(para.tabs[23].position, 720 * 23);
  EXPECT_EQ(para.alignment, 1);
  EXPECT_EQ(para.lineSpacing, 1000);
}

// The font can be found only by way of the index, so it serves as the proof that the index was
// read. Two records are expected: the initial font as 0 and the descriptor itself as 1.
TEST_F(OpenTest, AnIndexWordOfZeroReadsTheIndexAt16) {
  Wp6File f;
  f.indexWordZero = true;
  f.initialFont(f.fontDescriptor("Helvetica"));
  f.doc.text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(recordsOf(c.records, REC_FONT_DEF).size(), 2u);
  EXPECT_EQ(charPropsAt(c.records, "x").font, 1);
}

std::vector<std::string> fontNames(const RecFile& f) {
  std::vector<std::string> names;
  for (const RecFileRecord* r : recordsOf(f, REC_FONT_DEF)) {
    int16_t id = payloadHeadAs<int16_t>(*r);
    // Reads the name as a C string behind the two-byte id, so it depends on the zero that ends the
    // name in the record.
    names.push_back(std::to_string(id) + "=" + std::string(reinterpret_cast<const char*>(r->payload.data() + 2)));
  }
  return names;
}

// The initial font goes out as 0 in addition to its numbered entry, so Arial appears twice, as 0
// and as 2. The second Times descriptor gets no record of its own; its id leads to font 1 like the
// first. The text "a", which no font code precedes, uses entry 2 and not 0.
TEST_F(OpenTest, FontsOncePerNameWithTheInitialFontAsZero) {
  Wp6File f;
  int16_t times = f.fontDescriptor("Times");
  int16_t arial = f.fontDescriptor("Arial");
  int16_t times2 = f.fontDescriptor("Times");
  f.initialFont(arial);
  f.doc.text("a").group(0xD4, 26, {}, {times2}).text("b").group(0xD4, 26, {}, {times}).text("c").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(fontNames(c.records), (std::vector<std::string>{"0=Arial", "1=Times", "2=Arial"}));
  EXPECT_EQ(charPropsAt(c.records, "a").font, 2);
  EXPECT_EQ(charPropsAt(c.records, "b").font, 1);
  EXPECT_EQ(charPropsAt(c.records, "c").font, 1);
}

TEST_F(OpenTest, AFontNameEndsAtTwoZeros) {
  Wp6File f;
  Bytes d(22, 0);
  // The length word says 16 bytes, eight characters of two bytes each, so the X lies inside the
  // stated length. The name must still stop at the two zeros after "Roman".
  putWord(&d, 2 * 8);
  for (uint16_t ch : {uint16_t('R'), uint16_t('o'), uint16_t('m'), uint16_t('a'), uint16_t('n'), uint16_t(0),
                      uint16_t(0), uint16_t('X')})
    putWord(&d, ch);
  f.initialFont(f.packet(0x55, d));
  f.doc.text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(fontNames(c.records), (std::vector<std::string>{"0=Roman", "1=Roman"}));
}

std::vector<StyleDef> styleDefs(const RecFile& f) {
  std::vector<StyleDef> out;
  for (const RecFileRecord* r : recordsOf(f, REC_STYLE_DEF)) out.push_back(payloadHeadAs<StyleDef>(*r));
  return out;
}

TEST_F(OpenTest, NoStylePacketsNoStyleGroups) {
  Wp6File f;
  f.doc.text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(shape(c.records).find("{10"), std::string::npos);
}

TEST_F(OpenTest, StyleKindsAndTheDefaultsStyleFirst) {
  Wp6File f;
  Wp6Codes para;
  para.group(0xD3, 5, {2});
  Wp6Codes chars;
  chars.attributeOn(12);
  // Types 1 and 3 decide the kind by themselves, as the second and fourth styles show: paragraph
  // codes in type 1 still give a character style, and character codes in type 3 a paragraph style.
  // For type 2 the contents decide, so the alignment in "Centred" makes it a paragraph style and
  // the attribute in "Strong" a character style.
  int16_t a = f.style("Centred", 2, para);
  int16_t b = f.style("CharCentred", 1, para);
  int16_t d = f.style("Strong", 2, chars);
  int16_t e = f.style("Outline", 3, chars);
  f.style("Unused", 3, chars, 2);
  f.doc.text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto defs = styleDefs(c.records);
  // The defaults style and the four expected ones. "Unused", made with a last argument of 2, must
  // not get a definition.
  ASSERT_EQ(defs.size(), 5u);
  EXPECT_STREQ(defs[0].name, "WP Defaults");
  EXPECT_EQ(defs[0].id, 0);
  EXPECT_EQ(defs[0].kind, STYLE_KIND_PARA);
  EXPECT_EQ(defs[0].flags, 0);
  const struct {
    int16_t id;
    const char* name;
    int16_t kind;
  } expected[] = {{a, "Centred", STYLE_KIND_PARA},
                  {b, "CharCentred", STYLE_KIND_CHAR},
                  {d, "Strong", STYLE_KIND_CHAR},
                  {e, "Outline", STYLE_KIND_PARA}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(defs[i + 1].id, expected[i].id);
    EXPECT_STREQ(defs[i + 1].name, expected[i].name);
    EXPECT_EQ(defs[i + 1].kind, expected[i].kind) << expected[i].name;
    EXPECT_EQ(defs[i + 1].flags, STYLEDEF_CHANGES_ONLY);
  }
  // The style's codes go out inside its group as changes.
  bool centred = false;
  for (const RecFileRecord* r : recordsOf(c.records, REC_STYLE_CHANGE)) {
    int16_t code = payloadHeadAs<int16_t>(*r);
    int32_t value = 0;
    // The value may be shorter than four bytes. As it was set to zero first, the two bytes 02 00
    // still read as 2 on a little-endian machine.
    std::memcpy(&value, r->payload.data() + 2, std::min<size_t>(4, r->payload.size() - 2));
    if (code == EMIT_ALIGN && value == 2) centred = true;
  }
  EXPECT_TRUE(centred);
  // Styles leave the document's own properties as they were.
  EXPECT_EQ(paraPropsAt(c.records, "x").alignment, 1);
  EXPECT_EQ(charPropsAt(c.records, "x").attributes, 0u);
}

TEST_F(OpenTest, StyleNameCharacterSets) {
  // The name by hand: set 0 'A', set 1 number 23 (sharp s, at index 24),
  // set 6 byte 1 (a ring, the default international set by the byte
  // itself), set 9 (no table here).
  Bytes packet(32, 0);
  packet[26] = 3;
  // The name starts at offset 32 and has four words of two bytes, so it ends at 40.
  uint16_t nameEnd = 32 + 8;
  packet[6] = static_cast<uint8_t>(nameEnd);
  packet[30] = static_cast<uint8_t>(nameEnd);
  for (uint16_t w : {uint16_t('A'), uint16_t(0x0100 | 23), uint16_t(0x0600 | 1), uint16_t(0x0900 | 5)})
    putWord(&packet, w);
  Wp6File g;
  g.packet(0x30, packet);
  g.doc.text("x").hardReturn();
  Conversion c = convert(g);
  ASSERT_EQ(c.result, 0);
  auto defs = styleDefs(c.records);
  ASSERT_EQ(defs.size(), 2u);
  // Each word holds the set in its high byte and the number in its low byte, so 0x0117 is number
  // 23 of set 1. The set without a table gives an underscore, which keeps the length of the name.
  // Entry 0 is the defaults style.
  EXPECT_STREQ(defs[1].name, "A\xDF\xE5_");
}

TEST_F(OpenTest, BorderChildIdsFillTheSlotsOfTheirFlagBits) {
  Wp6File f;
  int16_t thin = f.line(10);
  int16_t thick = f.line(30);
  int16_t border = f.border({thin, thick}, 0x01 | 0x08);
  f.doc.group(0xD3, 15, {}, {border}).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  BorderBlock b = paraPropsAt(c.records, "x").borders;
  EXPECT_EQ(b.kinds[1], 1);  // bit 1: left, the first id
  EXPECT_EQ(b.kinds[2], 5);  // bit 8: bottom, the second id
  EXPECT_EQ(b.kinds[0], 0);
  EXPECT_EQ(b.kinds[3], 0);
}

// No packet 55 exists. The side was still asked for by its bit, so it must get the plain single
// line, kind 1, and not disappear.
TEST_F(OpenTest, ABorderNamingAnUnknownLineIsASingleLine) {
  Wp6File f;
  int16_t border = f.border({55}, 0x04);
  f.doc.group(0xD3, 15, {}, {border}).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "x").borders.kinds[0], 1);
}

// The caller may close at any time, so a close with nothing open must answer 0, however often it
// comes. Setting the variant needs both pointers: with null it answers ERR_IO, with real values 0.
TEST_F(OpenTest, CloseWithoutOpenAndTwiceIsHarmless) {
  EXPECT_EQ(fmtDispatch(RDR_CMD_CLOSE, nullptr, nullptr), 0);
  EXPECT_EQ(fmtDispatch(RDR_CMD_CLOSE, nullptr, nullptr), 0);
  EXPECT_EQ(fmtDispatch(RDR_CMD_SET_VARIANT, nullptr, nullptr), ERR_IO);
  int32_t zero = 0, variant = 7;
  EXPECT_EQ(fmtDispatch(RDR_CMD_SET_VARIANT, &zero, &variant), 0);
}

TEST_F(OpenTest, OutOfMemoryDuringOpenIsReportedAndLeavesNothingBehind) {
  Wp6File f;
  f.initialFont(f.fontDescriptor("Times"));
  f.doc.text("x").hardReturn();
  Bytes file = f.build();
  writeHost("in.wpd", file);
  unsigned before = kern::globalBlockCount();
  // Each round lets one more allocation succeed than the last, so the failure moves step by step
  // through the conversion. The outcome must be either success or ERR_NO_MEMORY.
  for (int64_t allowed = 0; allowed < 40; ++allowed) {
    ConversionBlock block = {};
    block.inputPath = "D:\\in.wpd";
    block.outputPath = "D:\\out.rec";
    kern::faults().allocsLeft = allowed;
    int16_t r = rdrConvert(fmtDispatch, &block);
    // Cleared before the checks, so that the limit applies to the conversion alone.
    kern::clearFaults();
    EXPECT_TRUE(r == 0 || r == ERR_NO_MEMORY) << allowed << ": " << r;
    // Compared in every round, so a leak is reported with the allowance that caused it.
    EXPECT_EQ(kern::globalBlockCount(), before) << allowed;
  }
}

}  // namespace

// Damaged and hostile files: every cut of each sample, and counts, offsets
// and positions from the file that point past what they index.
#include "dwd_documents.h"
#include "dwd_harness.h"
#include "platform/bytes/bytes.h"
#include "tests/support/host_files.h"
#include "tests/support/records.h"

namespace {

class DwdHostileTest : public DwdTest {};

void set16(Bytes* b, size_t at, uint16_t v) { putLe16(b->data() + at, v); }
void set32(Bytes* b, size_t at, uint32_t v) { putLe32(b->data() + at, v); }

TEST_F(DwdHostileTest, EveryCutOfEverySampleEndsWithAResult) {
  for (const DwdSample& s : dwdSamples()) {
    for (size_t n = 0; n < s.bytes.size(); ++n) {
      DwdResult r = convertBytes(Bytes(s.bytes.begin(), s.bytes.begin() + long(n)), s.sheetName, s.sheet);
      // A cut in the header or the text is damage, one in the pages a
      // result code; a table cut away is read as far as it is there.
      EXPECT_LE(r.result, 0) << s.name << " cut at " << n;
      if (n < 128 + 16) {
        EXPECT_LT(r.result, 0) << s.name << " cut at " << n;
      }
      if (r.result == 0) {
        EXPECT_TRUE(recordsNest(r.records)) << s.name << " cut at " << n;
      }
    }
    if (s.sheetName.empty()) continue;
    for (size_t n = 0; n < s.sheet.size(); ++n) {
      DwdResult r = convertBytes(s.bytes, s.sheetName, Bytes(s.sheet.begin(), s.sheet.begin() + long(n)));
      EXPECT_LE(r.result, 0) << "sheet cut at " << n;
    }
  }
}

TEST_F(DwdHostileTest, TheTextEndMustLieInTheFile) {
  Bytes doc = dwdSamples()[0].bytes;
  for (uint32_t fcMac : {0u, 127u, 0x7FFFFFFFu, 0xFFFFFFF0u, static_cast<uint32_t>(doc.size() + 1)}) {
    Bytes b = doc;
    set32(&b, 14, fcMac);
    EXPECT_EQ(convertBytes(b).result, ERR_DAMAGED) << fcMac;
  }
}

TEST_F(DwdHostileTest, CountsPastTheirPagesAreBounded) {
  for (const DwdSample& s : dwdSamples()) {
    Bytes base = s.bytes;
    uint16_t paraPage = le16(base.data() + 18);
    uint32_t fcMac = le32(base.data() + 14);
    size_t charPage = (fcMac + 127) / 128;
    // cfod 255 on both kinds of page; FPROP offsets past the page.
    Bytes b = base;
    b[charPage * 128 + 127] = 255;
    b[paraPage * 128 + 127] = 255;
    DwdResult r = convertBytes(b, s.sheetName, s.sheet);
    EXPECT_LE(r.result, 0) << s.name;
    b = base;
    set16(&b, charPage * 128 + 8, 0x7FF0);
    set16(&b, paraPage * 128 + 8, 0x0079);
    EXPECT_LE(convertBytes(b, s.sheetName, s.sheet).result, 0) << s.name;
  }
}

TEST_F(DwdHostileTest, SectionTablesWithBadCountsAndOffsets) {
  Bytes base;
  for (const DwdSample& s : dwdSamples())
    if (s.name == "sections.doc") base = s.bytes;
  ASSERT_FALSE(base.empty());
  size_t setb = size_t{le16(base.data() + 24)} * 128;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;
  } cases[] = {{"count 200", setb, 200, 16},
               {"count -1", setb, 0xFFFF, 16},
               {"SEP past the file", setb + 10, 0x7FFFFFF0, 32},
               {"SEP at 0", setb + 10, 0, 32},
               {"end far back", setb + 4, 0xFFFFFF00, 32}};
  for (const Case& c : cases) {
    Bytes b = base;
    if (c.width == 16)
      set16(&b, c.at, static_cast<uint16_t>(c.value));
    else
      set32(&b, c.at, c.value);
    DwdResult r = convertBytes(b);
    EXPECT_LE(r.result, 0) << c.what;
    if (r.result == 0) {
      EXPECT_NE(r.text.find("Its last paragraph."), std::string::npos) << c.what;
    }
  }
  // 255 columns in the SEP: the row holds what a row can.
  Bytes b = base;
  size_t sepAt = le32(base.data() + setb + 4 + 10 + 6);
  b[sepAt + 1 + 17] = 255;  // past the count byte
  DwdResult r = convertWhole(b);
  std::vector<const RecFileRecord*> rows = recordsWithCode(r.records, REC_TABLE_ROW);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(payloadHeadAs<TableRowDef>(*rows[0]).columnCount, 32);
}

TEST_F(DwdHostileTest, FootnoteTablesThatPointAnywhere) {
  Bytes base;
  for (const DwdSample& s : dwdSamples())
    if (s.name == "notes.doc") base = s.bytes;
  size_t table = size_t{le16(base.data() + 20)} * 128;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;
  } cases[] = {{"n huge", table, 0x7FFF, 16},
               {"n negative", table, 0x8000, 16},
               {"m huge", table + 2, 0x7FFF, 16},
               {"text before the reference", table + 8, 0, 32},
               {"text past the file", table + 8, 0x7FFFFF00, 32},
               {"next text past the file", table + 16, 0x7FFFFF00, 32},
               {"reference on itself", table + 12, 45, 32}};
  for (const Case& c : cases) {
    Bytes b = base;
    if (c.width == 16)
      set16(&b, c.at, static_cast<uint16_t>(c.value));
    else
      set32(&b, c.at, c.value);
    DwdResult r = convertBytes(b);
    EXPECT_LE(r.result, 0) << c.what;
    if (r.result == 0) {
      EXPECT_TRUE(recordsNest(r.records)) << c.what;
    }
  }
}

TEST_F(DwdHostileTest, AReferenceTheTextNeverReachesLosesNoText) {
  Bytes b;
  for (const DwdSample& s : dwdSamples())
    if (s.name == "notes.doc") b = s.bytes;
  size_t table = size_t{le16(b.data() + 20)} * 128;
  set32(&b, table + 4, 0xFFFFFF00);  // the first reference before the text
  DwdResult r = convertWhole(b);
  EXPECT_EQ(r.text, "Water boils at a hundred degrees1 at sea level.\nIce melts at zero.\n[endnote]\n Also Celsius.\n");
}

// A style sheet that is damaged anywhere, or far larger than any Word
// wrote, is left out whole: the document converts to the very records it
// gives with no sheet beside it. A sound sheet just inside the size bound
// is still read.
TEST_F(DwdHostileTest, ADamagedStyleSheetIsLeftOutWhole) {
  DwdSample styled;
  for (const DwdSample& s : dwdSamples())
    if (s.name == "styled.doc") styled = s;
  ASSERT_FALSE(styled.sheet.empty());
  const std::vector<std::string> without = convertWhole(styled.bytes).lines;
  const std::vector<std::string> with = convertWhole(styled.bytes, styled.sheetName, styled.sheet).lines;
  ASSERT_NE(with, without);

  const Bytes& sound = styled.sheet;
  const uint16_t paraPage = le16(sound.data() + 18);
  Bytes fcMacPast = sound, fcMacLow = sound, paraPast = sound, noFods = sound;
  set32(&fcMacPast, 14, static_cast<uint32_t>(sound.size() + 1));
  set32(&fcMacLow, 14, 100);
  set16(&paraPast, 18, 0x7FFF);
  noFods[size_t{paraPage} * 128 + 127] = 0;  // the paragraph runs never reach the entries
  Bytes huge = sound, largest = sound;
  huge.resize(size_t{1} << 20 | 1);
  largest.resize(size_t{1} << 20);
  struct Case {
    const char* what;
    Bytes sheet;
  } cases[] = {{"4 KB of zeros", Bytes(4096, 0)},
               {"random bytes", randomBytes(4096)},
               {"a header alone", Bytes(sound.begin(), sound.begin() + 128)},
               {"fcMac past the file", fcMacPast},
               {"fcMac inside the header", fcMacLow},
               {"paragraph pages past the file", paraPast},
               {"pages without runs", noFods},
               {"past the size bound", huge}};
  for (const Case& c : cases) {
    DwdResult r = convertWhole(styled.bytes, styled.sheetName, c.sheet);
    EXPECT_EQ(r.lines, without) << c.what;
  }
  EXPECT_EQ(convertWhole(styled.bytes, styled.sheetName, largest).lines, with);
  // Every cut of the sheet gives the whole sheet's styles or none.
  for (size_t n = 0; n < sound.size(); ++n) {
    DwdResult r = convertWhole(styled.bytes, styled.sheetName, Bytes(sound.begin(), sound.begin() + long(n)));
    EXPECT_TRUE(r.lines == without || r.lines == with) << "sheet cut at " << n;
  }
}

TEST_F(DwdHostileTest, AStyleSheetThatNamesItselfOrAnotherFolderIsNotRead) {
  DwdText t;
  t.file.sheetPath = "C:\\..";
  t.para("Text.");
  writeHost("..", Bytes{});
  DwdResult r = convertWhole(t.file.build());
  EXPECT_EQ(linesWith(r, "REC_STYLE_DEF").size(), 6u);
  t.file.sheetPath = "in.doc";  // the document itself as its style sheet
  r = convertWhole(t.file.build());
  EXPECT_EQ(r.text, "Text.\n");
}

}  // namespace

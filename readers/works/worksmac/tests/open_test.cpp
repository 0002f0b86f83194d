// Identification, the page setup and the header and footer sections.
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "wksm_harness.h"

namespace {

// Cancels at the first call, whatever the progress, so the conversion has to pass the callback's
// code on as its own result.
int16_t stopAtOnce(ConversionBlock*, int16_t) { return ERR_CANCELLED; }

class WksmOpen : public WksmTest {};

TEST_F(WksmOpen, OnlyTheModulesOwnVersionOfAWordProcessingDocumentIsIdentified) {
  WksmFile f = file();
  f.main = {wksmText("x")};
  Bytes doc = f.build();
  EXPECT_EQ(identify(doc), 2);
  // Each case changes one byte of a good header. Byte 3 is the low byte of the version, byte 17
  // the low byte of the word that build() sets to 1, and byte 15 lies in a stretch that build()
  // leaves zero.
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"the other version", 3, static_cast<uint8_t>(works3() ? 8 : 9)},
      {"a sheet", 17, 3},
      {"a document block", 15, 1},
  };
  for (const Case& c : cases) {
    Bytes other = doc;
    other[c.at] = c.value;
    EXPECT_EQ(identify(other), 0) << c.name;
  }
  // The fixed header takes 32 bytes, so 31 is the longest input that still lacks part of it.
  EXPECT_EQ(identify(Bytes(doc.begin(), doc.begin() + 31)), 0) << "a short header";
}

TEST_F(WksmOpen, AFileThatEndsBeforeTheRecordsItsHeaderCountsIsDamaged) {
  WksmFile f = file();
  f.main = {wksmText("First paragraph."), wksmText("Second" + wksmNoteRef(1) + ".")};
  f.notes = {wksmText(wksmNoteRef(1) + "The note.")};
  // These are 88 bytes: the header's 32, then records of 22, 16 and 18, each with 6 bytes ahead of
  // its data. The cuts at 40 and 44 both fall in the first paragraph's record, the one at 85 in
  // the note's text.
  Bytes whole = f.build();
  ASSERT_EQ(convert(whole).result, 0);
  // Cut after the header, inside the main records, inside the note.
  for (size_t cut : {size_t(32), size_t(40), whole.size() / 2, whole.size() - 3}) {
    WksmConversion c = convert(Bytes(whole.begin(), whole.begin() + long(cut)));
    EXPECT_EQ(c.result, ERR_DAMAGED) << cut;
    // Damage must be found before anything is written, so even the paragraphs ahead of the cut may
    // not appear.
    EXPECT_TRUE(c.records.records.empty()) << cut;
  }
}

TEST_F(WksmOpen, ThePageIsLetterWithInchMarginsUntilADocumentRecordSetsIt) {
  WksmFile f = file();
  f.main = {wksmText("x")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  PageSetup p = inForceAt<PageSetup>(c.records, "x", REC_PAGE_SETUP);
  EXPECT_EQ(p.height, 15840);
  EXPECT_EQ(p.width, 12240);
  EXPECT_EQ(p.marginLeft, 1440);

  WksmPageDef page;
  page.height = 1008;  // 14 inches at 72 dots
  page.left = 180;     // 1.5 inches
  // The document record follows the text here, yet its page must already be in force at "x".
  f.main = {wksmText("x"), wksmDocument(version(), page)};
  c = convert(f);
  ASSERT_EQ(c.result, 0);
  p = inForceAt<PageSetup>(c.records, "x", REC_PAGE_SETUP);
  // Dots are points, so 1008 * 20 = 20160 twips. Margins count 1/120 inch, or 12 twips each: 180 *
  // 12 = 2160.
  EXPECT_EQ(p.height, 20160);
  EXPECT_EQ(p.width, 12240);
  EXPECT_EQ(p.marginLeft, 2160);
  EXPECT_EQ(p.marginTop, 1440);

  // A record too short for its version's page setup leaves the page.
  f.main[1].data.resize(works3() ? 150 : 340);
  c = convert(f);
  EXPECT_EQ(inForceAt<PageSetup>(c.records, "x", REC_PAGE_SETUP).height, 15840);
}

TEST_F(WksmOpen, HeaderAndFooterSectionsBecomeTheirGroups) {
  WksmFile f = file();
  f.header = {wksmText("Running header")};
  f.footer = {wksmText("Page \x18")};
  f.main = {wksmText("Body.")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsNest(c.records));
  EXPECT_EQ(c.text.substr(0, 6), "Body.\n");
  EXPECT_NE(c.text.find("[header]\nRunning header"), std::string::npos) << c.text;
  EXPECT_NE(c.text.find("[footer]\nPage "), std::string::npos) << c.text;
  // The page number is a field inside the footer only.
  EXPECT_EQ(recordsWithCode(c.records, REC_FIELD).size(), 1u);
}

TEST_F(WksmOpen, TheProgressCallbackCanStopTheConversion) {
  WksmFile f = file();
  for (int i = 0; i < 50; ++i) f.main.push_back(wksmText("A paragraph of text."));
  // convert() has no way to hand over a callback, so this test fills the conversion block itself.
  writeHost("doc.wkm", f.build());
  ConversionBlock block = {};
  block.inputPath = "D:\\doc.wkm";
  block.outputPath = "D:\\doc.rec";
  block.statusProc = stopAtOnce;
  EXPECT_EQ(rdrConvert(fmtDispatch, &block), ERR_CANCELLED);
}

TEST_F(WksmOpen, ASectionLongerThanTheFileIsDamage) {
  WksmFile f = file();
  f.header = {wksmText("Running header")};
  f.main = {wksmText("Body.")};
  Bytes doc = f.build();
  // The header section starts right after the 32-byte file header with its length in four bytes,
  // high byte first. The true length is 33 (0x21): a 4-byte count, 9 zeros and a 20-byte record.
  // With 0x7F on top it becomes 0x7F000021, far past the end of the file.
  doc[32] = 0x7F;
  EXPECT_EQ(convert(doc).result, ERR_DAMAGED);
}

}  // namespace

// Identification, the page, fonts, headers and footers, and the chains.
#include <cstring>

#include "mwr_documents.h"
#include "mwr_harness.h"

namespace {

class MwrOpenTest : public MwrTest {};

// Bytes 2E 00 2E 00 at the start still identify as 2, while changing the second byte alone to 2F
// gives 0.
TEST_F(MwrOpenTest, IdentifiesByItsFirstBytes) {
  Bytes doc = MwrFile{}.build();
  EXPECT_EQ(identify(doc), 2);
  Bytes swapped = doc;
  swapped[0] = 0x2E, swapped[1] = 0, swapped[2] = 0x2E, swapped[3] = 0;
  EXPECT_EQ(identify(swapped), 2);
  Bytes other = doc;
  other[1] = 0x2F;
  EXPECT_EQ(identify(other), 0);
  EXPECT_EQ(identify(Bytes(doc.begin(), doc.begin() + 300)), 0);  // shorter than its header
}

TEST_F(MwrOpenTest, PageSetupAndFontsComeFromTheHeaderAndFontTable) {
  MwrFile f;
  f.main = mwrText("Hello.\r");
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The last page setup record is the one checked. Its height is (792 - 2) * 20 = 15800 twips and
  // its width (612 - 2) * 20 = 12200.
  auto page = recordsWithCode(c.records, REC_PAGE_SETUP);
  ASSERT_FALSE(page.empty());
  PageSetup p = payloadHeadAs<PageSetup>(*page.back());
  EXPECT_EQ(p.height, (792 - 2) * 20);
  EXPECT_EQ(p.width, (612 - 2) * 20);
  EXPECT_EQ(p.marginTop, 1440);
  EXPECT_EQ(p.marginLeft, 1440);
  std::vector<std::string> fonts;
  // The payload is a font number word followed by the name. Going through c_str() ends the name at
  // its first NUL, so nothing after that enters the comparison.
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_FONT_DEF))
    fonts.push_back(std::to_string(payloadWordAt(*r)) + " " +
                    std::string(r->payload.begin() + 2, r->payload.end()).c_str());
  EXPECT_EQ(fonts, (std::vector<std::string>{"0 Helvetica", "4 Geneva", "21 Times"}));
  EXPECT_EQ(c.text, "Hello.\n");
}

// The missing table is not an error: conversion succeeds and exactly one font definition is still
// written.
TEST_F(MwrOpenTest, AnEmptyFontTableGivesTheDefaultFontOnly) {
  MwrFile f;
  f.fonts.clear();
  f.main = mwrText("x\r");
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ASSERT_EQ(recordsWithCode(c.records, REC_FONT_DEF).size(), 1u);
}

// The flags choose which header texts are filled in and whether right-hand pages are set; pages
// lists the first word of each REC_HF_PAGES record, in record order.
struct HeaderCase {
  const char* name;
  bool one, two, right;
  std::vector<int16_t> pages;
};

// A header in table 1 alone gives 1, or 3 with right-hand pages set. With a second header present
// it gives 3 even though that flag is off, so "both" expects 3 and then 2.
TEST_F(MwrOpenTest, HeadersTakeTheirPagesFromTheTablesTheyStandIn) {
  const HeaderCase cases[] = {
      {"table 1", true, false, false, {1}}, {"table 1, right-hand pages", true, false, true, {3}},
      {"table 2", false, true, false, {2}}, {"both", true, true, false, {3, 2}},
      {"neither", false, false, false, {}},
  };
  for (const HeaderCase& hc : cases) {
    MwrFile f;
    if (hc.one) f.header1 = mwrText("First header\r");
    if (hc.two) f.header2 = mwrText("Second header\r");
    f.rightPages = hc.right;
    f.main = mwrText("Body.\r");
    MwrConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << hc.name;
    std::vector<int16_t> pages;
    for (const RecFileRecord* r : recordsWithCode(c.records, REC_HF_PAGES)) pages.push_back(payloadWordAt(*r));
    EXPECT_EQ(pages, hc.pages) << hc.name;
    EXPECT_EQ(c.text.find("Second header") != std::string::npos, hc.two) << hc.name;
  }
}

// The same document is built with its chains linked and then as consecutive blocks. Text and
// record count must agree, so the block layout may not show in the output.
TEST_F(MwrOpenTest, ChainsThatRunThroughConsecutiveBlocksReadAsLinkedOnes) {
  for (const MwrSample& s : mwrSamples()) {
    MwrFile linked = s.file, run = s.file;
    linked.runs = false;
    run.runs = true;
    MwrConversion a = convert(linked), b = convert(run);
    ASSERT_EQ(a.result, 0) << s.name;
    ASSERT_EQ(b.result, 0) << s.name;
    EXPECT_EQ(a.text, b.text) << s.name;
    EXPECT_EQ(a.records.records.size(), b.records.records.size()) << s.name;
  }
}

// Three more zone tables must not disturb finding the main text.
TEST_F(MwrOpenTest, FurtherZoneTablesAreReadAndSkipped) {
  MwrFile f;
  f.extraZoneTables = 3;
  f.main = mwrText("Still here.\r");
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "Still here.\n");
}

}  // namespace

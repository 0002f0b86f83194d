// Identification, the open with its page setup and fonts, the resource area
// and the styles defined from it.
#include <algorithm>

#include "framework/common/result.h"
#include "tests/support/host_files.h"
#include "wpm_documents.h"
#include "wpm_harness.h"

using namespace wpmc;

namespace {

// Checks what the reader settles from the prefix and the resources: whether it accepts the file,
// the page setup, the font table and the style definitions. The tests fill in a WpmDocument, often
// starting from oneParagraph(), and either identify its built bytes or convert it and search the
// records. pageOf() and stylesOf() turn those records into plain values to compare. Style tests
// depend on the order of the resources list, since definitions come out in that order except where
// a base has to go first.
class Wpm3Open : public WpmTest {};

WpmDocument oneParagraph() {
  WpmDocument d;
  d.text("Words.").add(hardReturn());
  return d;
}

TEST_F(Wpm3Open, IdentifiesVersionThreeOnly) {
  struct Case {
    int major, minor;
    uint16_t encryption;
    int16_t expected;
  };
  // Only 3.0 and 3.1 without encryption are recognised, with the answer 2. The two encrypted cases
  // set one byte of the word each, so testing just one half of it would let the other through.
  for (const Case& c : {Case{3, 0, 0, 2}, Case{3, 1, 0, 2}, Case{3, 2, 0, 0}, Case{2, 0, 0, 0}, Case{3, 0, 0x0100, 0},
                        Case{3, 1, 0x0001, 0}}) {
    WpmDocument d = oneParagraph();
    d.major = c.major;
    d.minor = c.minor;
    d.encryption = c.encryption;
    EXPECT_EQ(identify(d.build()), c.expected) << c.major << "." << c.minor << " " << c.encryption;
  }
  // 15 bytes are one short of the 16-byte prefix, so the file must be turned down without reading
  // past its end.
  Bytes shortFile = oneParagraph().build();
  shortFile.resize(15);
  EXPECT_EQ(identify(shortFile), 0);
}

TEST_F(Wpm3Open, AnEncryptedDocumentIsLocked) {
  WpmDocument d = oneParagraph();
  d.encryption = 0x0100;
  // Identification answers 0 for such a file, but a conversion started on it anyway reports the
  // lock as its own result code.
  EXPECT_EQ(convert(d).result, ERR_FILE_LOCKED);
}

// Gives the last page setup record. A gtest ASSERT cannot be used in a function that returns a
// value, so an empty list is reported by EXPECT and answered with a default PageSetup instead of
// calling back() on nothing.
PageSetup pageOf(const WpmConversion& c) {
  std::vector<const RecFileRecord*> pages = recordsWithCode(c.records, REC_PAGE_SETUP);
  EXPECT_FALSE(pages.empty());
  return pages.empty() ? PageSetup{} : payloadAs<PageSetup>(*pages.back());
}

TEST_F(Wpm3Open, ThePrintRecordGivesThePageSize) {
  WpmDocument d = oneParagraph();
  PageSetup plain = pageOf(convert(d));
  EXPECT_EQ(plain.width, 12240);
  EXPECT_EQ(plain.height, 15840);
  EXPECT_EQ(plain.marginTop, 1440);
  EXPECT_EQ(plain.gutter, 0);

  // A4 paper in points: 595 x 842; the last print record counts.
  d.resources.push_back({"PtPt", 1, "", wpmPrintRecord(0, 0, 100, 100, 0)});
  // The arguments run top, left, bottom, right: the height is 824 + 18 = 842 and the width 577 +
  // 18 = 595. Taking the first record instead would give 100 x 100 points.
  d.resources.push_back({"PtPt", 2, "", wpmPrintRecord(-18, -18, 824, 577, 0)});
  PageSetup a4 = pageOf(convert(d));
  EXPECT_EQ(a4.width, 595 * 20);
  EXPECT_EQ(a4.height, 842 * 20);
  EXPECT_EQ(a4.gutter, 2);

  // No height difference keeps the height; flag bit 1 clears the word.
  d.resources = {{"PtPt", 1, "", wpmPrintRecord(10, 0, 10, 300, 0x02)}};
  // The assignment above replaced both earlier records. Top and bottom are equal at 10, so only
  // the width changes, to 300 x 20 = 6000.
  PageSetup flat = pageOf(convert(d));
  EXPECT_EQ(flat.height, 15840);
  EXPECT_EQ(flat.width, 6000);
  EXPECT_EQ(flat.gutter, 0);
}

TEST_F(Wpm3Open, FontNumbersBecomeTheMacintoshFontTable) {
  WpmDocument d;
  d.add(fontNumber(22)).text("Courier").add(hardReturn());
  d.add(fontNumber(999)).text("Unknown").add(hardReturn());
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  std::vector<const RecFileRecord*> defs = recordsWithCode(c.records, REC_FONT_DEF);
  ASSERT_FALSE(defs.empty());
  EXPECT_EQ(payloadHeadAs<int16_t>(*defs[0]), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(defs[0]->payload.data() + 2)), "Geneva");
  // Font 22 is in force as 23. Entry 0 is Geneva, and the unknown number 999 falls back to it.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "Courier", REC_CHAR_PROPS).font, 23);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "Unknown", REC_CHAR_PROPS).font, 0);
}

// The style definitions in the order they were emitted: {id, name, base}.
struct Defined {
  int16_t id;
  std::string name;
  int16_t base;
  uint16_t flags;
};
std::vector<Defined> stylesOf(const WpmConversion& c) {
  std::vector<Defined> out;
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_STYLE_DEF)) {
    StyleDef s = payloadHeadAs<StyleDef>(*r);
    out.push_back({s.id, s.name, s.basedOn, s.flags});
  }
  return out;
}

TEST_F(Wpm3Open, StylesAreDefinedBaseFirstWithTheirLocalNames) {
  WpmDocument d = oneParagraph();
  // Two resources share the name {WP}01, and the second gets an asterisk. A document's own style
  // that bears one of the program's names, such as "Equation Box Caption", is marked as local, so
  // both can exist side by side.
  d.resources = {
      {"Styl", 5, "Derived", wpmStyleData("Later", attribute(0, true))},
      {"Styl", 6, "{WP}01", wpmStyleData("", {})},
      {"Styl", 7, "Later", wpmStyleData("", fontSize(14))},
      {"Styl", 8, "{WP}01", wpmStyleData("", {})},
      {"Styl", 9, "Equation Box Caption", wpmStyleData("", {})},
      {"TStl", 11, "{WP}23", wpmStyleData("", {})},
      {"TStl", 10, "Normal", wpmStyleData("", {})},
  };
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  std::vector<Defined> s = stylesOf(c);
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[0].id, 7);  // the base comes before the style based on it
  EXPECT_EQ(s[1].id, 5);
  EXPECT_EQ(s[1].base, 7);
  // The style with a base has bit 0x4000 as well as the 0x8000 that its base carries.
  EXPECT_EQ(s[1].flags, 0xC000);
  EXPECT_EQ(s[0].flags, 0x8000);
  EXPECT_EQ(s[2].name, "WP Defaults");
  EXPECT_EQ(s[3].name, "WP Defaults*");
  EXPECT_EQ(s[4].name, "Equation Box Caption (local)");
  EXPECT_EQ(s[5].name, "Normal");
  EXPECT_EQ(s[6].name, "Normal(local)");
}

TEST_F(Wpm3Open, TheProgramsNumberedStylesTakeTheirNames) {
  WpmDocument d = oneParagraph();
  d.resources = {{"Styl", 1, "{WP}12", wpmStyleData("", {})},
                 {"Styl", 2, "{WP}19", wpmStyleData("", {})},
                 {"Styl", 3, "{WP}10", wpmStyleData("", {})},
                 {"Styl", 4, "{WP}24", wpmStyleData("", {})}};
  std::vector<Defined> s = stylesOf(convert(d));
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].name, "Footnote");
  EXPECT_EQ(s[1].name, "Equation Box Caption");
  EXPECT_EQ(s[2].name, "Document");
  EXPECT_EQ(s[3].name, "{WP}24");
}

TEST_F(Wpm3Open, AStyleWhoseNameIsTakenIsNotDefinedAgain) {
  WpmDocument d = oneParagraph();
  // The second "Body" is dropped although its type and id differ from the first. "Other" has a
  // free name but shares id 1 with the first resource, and is not defined either.
  d.resources = {{"Styl", 1, "Body", wpmStyleData("", {})},
                 {"TStl", 2, "Body", wpmStyleData("", {})},
                 {"TStl", 1, "Other", wpmStyleData("", {})}};
  std::vector<Defined> s = stylesOf(convert(d));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].name, "Body");
}

TEST_F(Wpm3Open, BaseChainsThatComeBackEnd) {
  // A on B on A, and a style based on itself: each is defined once.
  WpmDocument d = oneParagraph();
  d.resources = {{"Styl", 1, "A", wpmStyleData("B", {})},
                 {"Styl", 2, "B", wpmStyleData("A", {})},
                 {"Styl", 3, "Self", wpmStyleData("Self", {})}};
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  std::vector<Defined> s = stylesOf(c);
  ASSERT_EQ(s.size(), 3u);
  // Defining A leads to its base B, whose own base A is already under way. The walk stops there,
  // so B is emitted first and A second.
  EXPECT_EQ(s[0].id, 2);
  EXPECT_EQ(s[1].id, 1);
  EXPECT_EQ(s[2].base, 3);
}

TEST_F(Wpm3Open, ALongBaseChainIsFollowedOnlySoDeep) {
  WpmDocument d = oneParagraph();
  // Names of one length: a name that begins another is taken by it.
  auto name = [](int i) { return "S" + std::to_string(1000 + i); };
  for (int i = 1; i <= 200; ++i)
    d.resources.push_back({"Styl", static_cast<int16_t>(i), name(i), wpmStyleData(name(i + 1), {})});
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  // Each style names the next as its base, and the last names S1201, which does not exist.
  // Wherever the walk is cut off, the styles beyond it must still be defined, and none twice.
  EXPECT_EQ(stylesOf(c).size(), 200u);
}

TEST_F(Wpm3Open, AStyleCarriesItsCodes) {
  WpmDocument d;
  Bytes codes = attribute(0, true);
  Bytes size = fontSize(18);
  codes.insert(codes.end(), size.begin(), size.end());
  d.resources = {{"Styl", 4, "Heading", wpmStyleData("", codes)}};
  // The text repeats the style's codes between styleOn and styleCodesEnd. The resource's copy is
  // checked by the shape of the style group, the properties in force by the lookups at "Title".
  d.add(styleOn(4, "Heading")).add(attribute(0, true)).add(fontSize(18)).add(styleCodesEnd());
  d.text("Title").add(hardReturn()).add(styleOff()).text("Body").add(hardReturn());
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  // Inside the style group the codes set bold and 18 points.
  EXPECT_NE(wpmShape(c.records).find("{10 1100 1101 1101 }10"), std::string::npos) << wpmShape(c.records);
  ParaProps title = inForceAt<ParaProps>(c.records, "Title", REC_PARA_PROPS);
  EXPECT_EQ(title.stylePresent, 1);
  EXPECT_EQ(title.styleId, 4);
  CharProps chars = inForceAt<CharProps>(c.records, "Title", REC_CHAR_PROPS);
  EXPECT_EQ(chars.attributes, ATTR_BOLD);
  EXPECT_EQ(chars.size, 360);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "Body", REC_PARA_PROPS).stylePresent, 0);
}

TEST_F(Wpm3Open, AStyleOnByAnUnknownIdFindsItsName) {
  WpmDocument d;
  d.resources = {{"Styl", 4, "Heading", wpmStyleData("", {})}};
  // No resource has id 77, so the name "Heading" leads to style 4.
  d.add(styleOn(77, "Heading")).add(styleCodesEnd()).text("Title").add(hardReturn());
  WpmConversion c = convert(d);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "Title", REC_PARA_PROPS).styleId, 4);
}

TEST_F(Wpm3Open, CommittedSamplesAreTheBuildersOutput) {
  // tests/data is written by wpm_fixtures; a change to the builder or its
  // documents shows here until the files are written again.
  for (const WpmSample& s : wpm3Samples())
    EXPECT_EQ(readWholeFileBytes(std::string(KV_SOURCE_DIR) + "/data/" + s.name), s.document.build())
        << s.name << ": run wpm_fixtures 3 " << KV_SOURCE_DIR << "/data";
}

}  // namespace

// Identification, the resource fork beside the document, fonts and styles.
#include <algorithm>

#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "tests/support/host_files.h"
#include "wpm_documents.h"
#include "wpm_harness.h"

using namespace wpmc;

namespace {

class Wpm2Open : public WpmTest {};

WpmDocument oneParagraph() {
  WpmDocument d;
  d.major = 2;
  d.text("Words.").add(hardReturn());
  return d;
}

TEST_F(Wpm2Open, IdentifiesVersionTwoByProductTypeAndVersion) {
  struct Case {
    uint8_t product, type, major, minor;
    uint16_t encryption;
    int16_t expected;
  };
  for (const Case& c : {Case{1, 0x2C, 2, 0, 0, 2}, Case{1, 0x2C, 2, 1, 0x0101, 2}, Case{1, 0x2C, 3, 0, 0, 0},
                        Case{2, 0x2C, 2, 0, 0, 0}, Case{1, 0x0A, 2, 0, 0, 0}}) {
    Bytes file = oneParagraph().build();
    file[8] = c.product;
    file[9] = c.type;
    file[10] = c.major;
    file[11] = c.minor;
    putBe16(file.data() + 12, c.encryption);
    EXPECT_EQ(identify(file), c.expected) << int(c.product) << " " << int(c.type) << " " << int(c.major);
  }
}

TEST_F(Wpm2Open, WithoutItsResourceForkTheDocumentIsDamaged) {
  EXPECT_EQ(convertFiles(oneParagraph().build(), nullptr).result, ERR_DAMAGED);
  Bytes badMap(40, 0xFF);
  EXPECT_EQ(convertFiles(oneParagraph().build(), &badMap).result, ERR_DAMAGED);
}

TEST_F(Wpm2Open, TheForkFolderIsFoundWhateverTheCaseOfItsName) {
  WpmDocument d = oneParagraph();
  makeHostDir("resource.frk");
  writeHost("resource.frk/DOC.WPM", d.fork());
  EXPECT_EQ(convertFiles(d.build(), nullptr).result, 0);
}

TEST_F(Wpm2Open, TheStartingPageGoesOutAsSeparateCodes) {
  WpmConversion c = convert(oneParagraph());
  ASSERT_EQ(c.result, 0);
  std::vector<const RecFileRecord*> pages = recordsWithCode(c.records, REC_PAGE_SETUP);
  ASSERT_FALSE(pages.empty());
  PageSetup p = payloadAs<PageSetup>(*pages[0]);
  EXPECT_EQ(p.width, 12240);
  EXPECT_EQ(p.height, 15840);
  EXPECT_EQ(p.marginLeft, 1440);
  EXPECT_EQ(p.gutter, 0);
}

TEST_F(Wpm2Open, FontsByNameOnceEach) {
  WpmDocument d = oneParagraph();
  d.add(fontName("Times")).text("one").add(hardReturn()).add(fontName("Courier")).text("two").add(hardReturn());
  d.add(fontName("Times")).text("three").add(hardReturn());
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  std::vector<std::string> names;
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_FONT_DEF))
    names.push_back(reinterpret_cast<const char*>(r->payload.data() + 2));
  EXPECT_EQ(names, (std::vector<std::string>{"Geneva", "Times", "Courier"}));
  EXPECT_EQ(inForceAt<CharProps>(c.records, "one", REC_CHAR_PROPS).font, 1);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "three", REC_CHAR_PROPS).font, 1);
}

std::vector<std::pair<int16_t, std::string>> stylesOf(const WpmConversion& c) {
  std::vector<std::pair<int16_t, std::string>> out;
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_STYLE_DEF)) {
    StyleDef s = payloadHeadAs<StyleDef>(*r);
    out.push_back({s.id, s.name});
  }
  return out;
}

TEST_F(Wpm2Open, TheDefaultsStyleComesFirstAndIdsAreDefinedOnce) {
  WpmDocument d = oneParagraph();
  d.resources = {{"Styl", 3, "Heading", wpmStyleData("", attribute(0, true))},
                 {"Styl", 4, "{WP}01", wpmStyleData("", {})},
                 {"Tsti", 3, "Cell", wpmStyleData("", {})},
                 {"Tsti", 5, "{WP}10", wpmStyleData("", {})}};
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(stylesOf(c),
            (std::vector<std::pair<int16_t, std::string>>{{4, "WP Defaults"}, {3, "Heading"}, {5, "Normal"}}));
}

TEST_F(Wpm2Open, TheProgramsNumberedStylesTakeTheirNamesOthersKeepTheirs) {
  WpmDocument d = oneParagraph();
  d.resources = {{"Styl", 1, "{WP}11", wpmStyleData("", {})},
                 {"Styl", 2, "{WP}15", wpmStyleData("", {})},
                 {"Styl", 3, "{WP}22", wpmStyleData("", {})},
                 {"Styl", 4, "{WP}23", wpmStyleData("", {})},
                 {"Styl", 5, "Footnote", wpmStyleData("", {})}};
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  // Version 2 has no local names: a style stored as "Footnote" stays so.
  EXPECT_EQ(stylesOf(c),
            (std::vector<std::pair<int16_t, std::string>>{
                {1, "Footnote #"}, {2, "Figure Box Caption"}, {3, "Text Box"}, {4, "{WP}23"}, {5, "Footnote"}}));
}

TEST_F(Wpm2Open, BaseChainsThatComeBackAndSelfBasedStylesEnd) {
  WpmDocument d = oneParagraph();
  d.resources = {{"Styl", 1, "A", wpmStyleData("B", fontSize(10))},
                 {"Styl", 2, "B", wpmStyleData("A", fontSize(11))},
                 {"Styl", 3, "Self", wpmStyleData("Self", fontSize(12))}};
  WpmConversion c = convert(d);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(stylesOf(c), (std::vector<std::pair<int16_t, std::string>>{{2, "B"}, {1, "A"}, {3, "Self"}}));
  // Each style's codes are read from its data, still held while its base
  // was defined and released.
  std::vector<const RecFileRecord*> changes = recordsWithCode(c.records, REC_STYLE_CHANGE);
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(Wpm2Open, ReservedWordsOfTheForkAreNotTakenForLoadedResources) {
  WpmDocument d = oneParagraph();
  d.resources = {{"Styl", 1, "Body", wpmStyleData("", fontSize(14))}};
  d.add(styleOn(1, "Body")).text("styled").add(hardReturn());
  Bytes fork = d.fork();
  // The one reference's reserved word, as if it held a loaded block.
  size_t map = be32(fork.data() + 4);
  size_t reference = map + 28 + 2 + 8;
  putBe32(fork.data() + reference + 8, 0x12345678);
  WpmConversion c = convertFiles(d.build(), &fork);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(stylesOf(c), (std::vector<std::pair<int16_t, std::string>>{{1, "Body"}}));
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "styled", REC_PARA_PROPS).styleId, 1);
}

TEST_F(Wpm2Open, CommittedSamplesAreTheBuildersOutput) {
  // tests/data is written by wpm_fixtures 2; a change to the builder or its
  // documents shows here until the files are written again.
  for (const WpmSample& s : wpm2Samples()) {
    std::string dir = std::string(KV_SOURCE_DIR) + "/data/";
    EXPECT_EQ(readWholeFileBytes(dir + s.name), s.document.build()) << s.name << ": run wpm_fixtures 2 " << dir;
    EXPECT_EQ(readWholeFileBytes(dir + "RESOURCE.FRK/" + s.name), s.document.fork()) << s.name;
  }
}

}  // namespace

// Headers and footers: block definitions collected at open and emitted at
// their codes.
#include "mm_harness.h"

namespace {

class MmHeadersTest : public MmTest {};

using Pages = std::pair<int16_t, int16_t>;  // pages code, start

std::vector<Pages> hfPagesOf(const RecFile& records) {
  std::vector<Pages> out;
  for (const RecFileRecord* r : recordsWithCode(records, REC_HF_PAGES)) {
    HfPages p = payloadHeadAs<HfPages>(*r);
    out.emplace_back(p.pages, p.start);
  }
  return out;
}

MmText header(const std::string& text) { return MmText().code(215).text(text).code(215); }

TEST_F(MmHeadersTest, AHeaderForEveryPage) {
  MmFile f;
  f.page(header("Head").text("body").ret());
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(mmShape(c.records),
            (std::vector<std::string>{"GROUP_BEGIN:GROUP_DOCUMENT", "GROUP_BEGIN:GROUP_HEADER", "HF_PAGES",
                                      "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:Head", "GROUP_END:GROUP_PARAGRAPH",
                                      "GROUP_END:GROUP_HEADER", "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:body\r",
                                      "GROUP_END:GROUP_PARAGRAPH", "GROUP_END:GROUP_DOCUMENT"}));
  EXPECT_EQ(hfPagesOf(c.records), (std::vector<Pages>{{1, 1}}));
}

TEST_F(MmHeadersTest, APageMarkAfterTheCodeBelongsToIt) {
  MmFile f;
  f.page(MmText().code(159).ret().text("Foot").code(159).ret().text("body").ret());
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "body\n[footer]\nFoot\n");
}

TEST_F(MmHeadersTest, HeadersOnPagesOneAfterAnotherAlternate) {
  MmFile f;
  f.page(header("Odd").text("one").ret()).page(header("Even").text("two").ret());
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(hfPagesOf(c.records), (std::vector<Pages>{{HF_RIGHT, 1}, {HF_LEFT, 1}}));
  EXPECT_EQ(c.text, "one\ntwo\n[header]\nOdd\n[header]\nEven\n");
}

// Alternating, but with no successor on the next page known yet: it goes
// out for right pages and again for left pages. Once a pair is known, the
// page's side decides.
TEST_F(MmHeadersTest, AHeaderNotKnownToAlternateGoesOutForBothSides) {
  MmFile f;
  f.page(header("H").text("one").ret())
      .page(MmText().code(159).text("F2").code(159).text("two").ret())
      .page(MmText().code(159).text("F3").code(159).text("three").ret());
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(hfPagesOf(c.records), (std::vector<Pages>{{HF_RIGHT, 1}, {HF_LEFT, 1}, {HF_LEFT, 1}, {HF_RIGHT, 2}}));
  EXPECT_EQ(c.text, "one\ntwo\nthree\n[header]\nH\n[header]\nH\n[footer]\nF2\n[footer]\nF3\n");
}

TEST_F(MmHeadersTest, AnEmptyDefinition) {
  MmFile f;
  f.page(MmText().code(215).code(215).text("body").ret());
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(mmShape(c.records),
            (std::vector<std::string>{"GROUP_BEGIN:GROUP_DOCUMENT", "GROUP_BEGIN:GROUP_HEADER", "HF_PAGES",
                                      "GROUP_END:GROUP_HEADER", "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:body\r",
                                      "GROUP_END:GROUP_PARAGRAPH", "GROUP_END:GROUP_DOCUMENT"}));
  EXPECT_EQ(hfPagesOf(c.records), (std::vector<Pages>{{HF_NONE, 1}}));
}

TEST_F(MmHeadersTest, ADefinitionCutByThePageEndIsEmptyAndItsTextStays) {
  MmFile f;
  f.page(MmText().text("before").ret().code(215).text("cut")).page(MmText().text("next").ret());
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(hfPagesOf(c.records), (std::vector<Pages>{{HF_NONE, 1}}));
  // A page end does not end a paragraph.
  EXPECT_EQ(c.text, "before\ncutnext\n[header]\n");
}

TEST_F(MmHeadersTest, AHeaderKeepsTheBodysAttributesAndTable) {
  MmFile f;
  f.page(MmText().code(178).text("bold ").code(215).code(178).text("plain").code(215).text("still").ret());
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "bold", REC_CHAR_PROPS).attributes, ATTR_BOLD);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "plain", REC_CHAR_PROPS).attributes, 0u);
  // The toggles stay as the stored text left them.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "still", REC_CHAR_PROPS).attributes, 0u);
}

}  // namespace

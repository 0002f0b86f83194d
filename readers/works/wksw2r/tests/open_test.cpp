// Identification by the signature and the version word, and the preamble:
// fonts and page setup, the running header and footer texts with their
// lower-case codes, and the running paragraphs after them.
#include "wksw2_harness.h"

namespace {

// Converts small built files and compares the verdict of identification or the records of the
// preamble with fixed expectations. Each test sets just the header fields it is about on a
// document from dosDocument(), builds the bytes and looks at the matching record lines. The
// running texts and the running paragraphs are separate sources that one file may use together, so
// their order is tested as well.
class Wksw2OpenTest : public WorksTest {};

TEST_F(Wksw2OpenTest, IdentifiesBySignatureAndVersion) {
  struct Case {
    uint16_t signature, version;
    int16_t verdict;
  };
  // The version word passes when it is 0 or 1, or when b is 1 or 2 and a is at most 3. So 0x0002
  // fails with b = 0 and 0x6000 fails with b = 3, while the last case has a good version under
  // another signature.
  const std::vector<Case> cases = {
      {WORKS_DOS_SIGNATURE, 0x0000, 2},  {WORKS_DOS_SIGNATURE, 0x0001, 2},
      {WORKS_DOS_SIGNATURE, 0x2400, 2},  // b = 1, a = 1
      {WORKS_DOS_SIGNATURE, 0x4C00, 2},  // b = 2, a = 3
      {WORKS_DOS_SIGNATURE, 0x3400, 0},  // b = 1, a = 5
      {WORKS_DOS_SIGNATURE, 0x0002, 0},  {WORKS_DOS_SIGNATURE, 0x6000, 0},
      {WORKS_WIN3_SIGNATURE, 0x0000, 0},
  };
  for (const Case& c : cases) {
    WorksFile f = dosDocument("Text.\r\n");
    f.signature = c.signature;
    f.version = c.version;
    EXPECT_EQ(identifyBytes(f.build()), c.verdict) << std::hex << c.signature << " " << c.version;
  }
  // The signature is right here, but wksw2Identify needs four bytes before it looks at it.
  EXPECT_EQ(identifyBytes({0x01, 0xFE, 0x00}), 0) << "shorter than its first two words";
}

TEST_F(Wksw2OpenTest, ThePreambleHasNoObjectStoragePageNumberOrColumns) {
  WorksFile f = dosDocument("Text.\r\n");
  // Both values are set so that the missing field and table records below show them being left
  // out, not merely absent from the file.
  f.firstPage = 5;
  f.columns = 0x0006;
  WorksResult r = convertWhole(f.build());
  EXPECT_TRUE(linesWith(r, "REC_EMBEDDED_FILE").empty());
  EXPECT_TRUE(linesWith(r, "REC_FIELD").empty());
  EXPECT_TRUE(linesWith(r, "REC_TABLE_ROW").empty());
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF"),
            (std::vector<std::string>{"REC_FONT_DEF id=0 name=\"Courier\"", "REC_FONT_DEF id=1 name=\"Courier New\"",
                                      "REC_FONT_DEF id=2 name=\"Times New Roman\""}));
  // Without fonts in the file the preamble still defines fonts, 51 of them in place of the three
  // above.
  f.fonts = {};
  EXPECT_EQ(linesWith(convertWhole(f.build()), "REC_FONT_DEF").size(), 51u);
}

TEST_F(Wksw2OpenTest, HeaderCodesAreLowerCaseOnly) {
  struct Case {
    const char* text;
    const char* shown;  // escaped, as the record file shows it
    std::vector<std::string> fields;
  };
  // The codes &c and &r each become a tab and &l becomes nothing. Upper-case codes stay as text,
  // and so does &f, because this dialect has no file-name field. A doubled & gives one.
  const std::vector<Case> cases = {
      // No leading tab, whatever the text begins with.
      {"Page &p", "Page ", {"REC_FIELD kind=1 option=0"}},
      {"a&cb&rc&ld", R"(a\tb\tcd)", {}},
      {"&C&P&F&f", "&C&P&F&f", {}},
      {"&d&n&t", "", {"REC_FIELD kind=4 option=2", "REC_FIELD kind=4 option=1", "REC_FIELD kind=5 option=0"}},
      {"Caf\x82 &&", "Caf\xC3\xA9 &", {}},
  };
  for (const Case& c : cases) {
    WorksFile f = dosDocument("Body.\r\n");
    f.footerText = c.text;
    WorksResult r = convertWhole(f.build());
    std::vector<std::string> footer = between(r, "REC_GROUP_BEGIN GROUP_FOOTER", "REC_GROUP_END GROUP_FOOTER");
    ASSERT_FALSE(footer.empty()) << c.text;
    std::string text;
    std::vector<std::string> fields;
    for (const std::string& l : footer) {
      // The text starts after the 9 characters of the record name and the opening quote, and the
      // closing quote is dropped: a line of 13 characters gives 2. Pieces are joined because a
      // field splits the text into several records.
      if (l.rfind("REC_TEXT ", 0) == 0) text += l.substr(10, l.size() - 11);
      if (l.rfind("REC_FIELD", 0) == 0) fields.push_back(l);
    }
    // The expected end is a backslash and an r, as the listing escapes the paragraph end.
    EXPECT_EQ(text, std::string(c.shown) + "\\r") << c.text;
    EXPECT_EQ(fields, c.fields) << c.text;
  }
}

TEST_F(Wksw2OpenTest, HeaderTextsComeBeforeTheRunningParagraphs) {
  WorksFile f = dosDocument("Head\r\nBody.\r\n");
  // A nonzero kind makes wksw2Open emit the running paragraphs as well. Paragraph 0, \"Head\", is
  // named as the header and ends at offset 6.
  f.hfKind = 1;
  f.headerPara = 0;
  f.headerText = "Text head";
  f.paras = {{6, {}}, {13, {}}};
  WorksResult r = convertWhole(f.build());
  EXPECT_TRUE(inOrder(r.lines, {"REC_GROUP_BEGIN GROUP_HEADER", "REC_TEXT \"Text head\\r\"",
                                "REC_GROUP_END GROUP_HEADER", "REC_GROUP_BEGIN GROUP_HEADER", "REC_TEXT \"Head\\r\"",
                                "REC_GROUP_END GROUP_HEADER", "REC_TEXT \"Body.\\r\""}))
      << r.text;
}

}  // namespace

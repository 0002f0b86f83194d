// The reader against an independent one: libwpd's wpd2text, wpd2html and
// wpd2raw (libwpd-tools). The real files go through the module as the shell
// loads it; fixtures of the kinds libwpd reads go through both as well.
#include "wp6_harness.h"

#include "readers/wordperfect/common/tests/libwpd_peer.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"

namespace {

// Compares the reader's records with what the libwpd tools make of the same file. A corpus file is
// converted through the loaded module, as an outside caller would do it, and fixtures go through
// the test harness; both end in compare. The tools read from the host's disk, so the host file has
// to be the very one that was converted. One further test checks the corpus file against fixed
// values.
class PeerTest : public Wp6Test {
 protected:
  // The base set-up runs first, and then the programs are looked for. A skip here applies to all
  // tests of the class, the one with fixed values included.
  void SetUp() override {
    Wp6Test::SetUp();
    if (!programsOnPath({"wpd2text", "wpd2html", "wpd2raw"}))
      GTEST_SKIP() << "libwpd-tools (wpd2text, wpd2html, wpd2raw) is not installed: no peer to compare with";
  }

  static void compare(const std::string& hostFile, const RecFile& ours, const std::string& what) {
    expectReadsAsLibwpd(hostFile, ours, what);
  }
};

const char* const REAL_FILES[] = {"wp6/testWordPerfect_6_61.wpd"};

TEST_F(PeerTest, RealFilesThroughTheModuleReadAsLibwpdReadsThem) {
  WpReaderModule module("WPF6R.DLL");
  ASSERT_TRUE(module.loaded()) << kern::moduleLastError();
  for (const char* name : REAL_FILES) {
    Bytes file = readCorpusBytes(name);
    ASSERT_FALSE(file.empty()) << name;
    writeHost("real.wpd", file);
    // The module's own check must claim the file before its conversion is tried, and give the same
    // 2 as the check inside the reader.
    EXPECT_EQ(module.valid_("D:\\real.wpd"), 2) << name;
    ConversionBlock block = {};
    block.inputPath = "D:\\real.wpd";
    block.outputPath = "D:\\real.rec";
    ASSERT_EQ(module.convert_(&block), 0) << name;
    RecFile records;
    // The module leaves its result in a file, so the records are read back from there. host() then
    // gives the peer the path of the same input on the real disk.
    ASSERT_EQ(recFileRead("D:\\real.rec", &records), 0) << name;
    compare(host("real.wpd"), records, name);
  }
}

TEST_F(PeerTest, TheRealFileKeepsItsTitleAndItsParagraphs) {
  Bytes file = readCorpusBytes("wp6/testWordPerfect_6_61.wpd");
  Conversion c = convert(file);
  ASSERT_EQ(c.result, 0);
  // libwpd reads the title as 18 point bold, centred; the body as 12 point.
  CharProps title = charPropsAt(c.records, "Sluwe Sjaantje sloeg de slome slager\r");
  EXPECT_EQ(title.attributes, ATTR_BOLD);
  // 18 point in twentieths of a point: 18 * 20 = 360.
  EXPECT_EQ(title.size, 360);
  EXPECT_EQ(paraPropsAt(c.records, "Sluwe Sjaantje sloeg de slome slager\r").alignment, 2);
  CharProps body = charPropsAt(c.records, "slager. Sluwe");
  EXPECT_EQ(body.attributes, 0u);
  EXPECT_EQ(body.size, 240);
  // Its page is A4, as libwpd gives it (8.2675 by 11.6925 inches).
  auto pages = recordsOf(c.records, REC_PAGE_SETUP);
  ASSERT_FALSE(pages.empty());
  // The last page record counts, because a document starts with the default page and its own size
  // follows later.
  PageSetup p = payloadHeadAs<PageSetup>(*pages.back());
  // The product is 11905.2 twips, and the height comes to 16837.2. The tolerance of 2 leaves room
  // for rounding in the conversion of units.
  EXPECT_NEAR(p.width, 8.2675 * 1440, 2);
  EXPECT_NEAR(p.height, 11.6925 * 1440, 2);
}

TEST_F(PeerTest, FixturesReadAsLibwpdReadsThem) {
  std::vector<std::pair<std::string, Wp6File>> cases;
  {
    // Covers attributes that nest, a soft return inside a paragraph, an empty paragraph made by
    // two hard returns, and a tab.
    Wp6File f;
    f.initialFont(f.fontDescriptor("Times"));
    // clang-format off
    f.doc.text("plain ").attributeOn(8).text("ital").attributeOff(8).text(" ").attributeOn(14).text("under")
        .attributeOff(14).text(" x").extended(23, 1).text(" ").attributeOn(12).attributeOn(8).text("bold italic")
        .attributeOff(8).attributeOff(12).hardReturn().text("second").softReturn().text("line").hardReturn()
        .hardReturn().text("fourth").group(0xE0, 0x10).text("tab").hardReturn();
    // clang-format on
    cases.emplace_back("attributes and lines", f);
  }
  {
    // Bold stays on across a hard return here, so the second paragraph has to start bold without a
    // code of its own.
    Wp6File f;
    // clang-format off
    f.doc.text("one").hardReturn().attributeOn(12).text("two words").hardReturn().text("still bold")
        .attributeOff(12).text(" not").hardReturn().text("A").extended(7, 4).extended(23, 4).text("B").extended(33, 4)
        .text("C").raw({0x01, 0x1F}).hardReturn();
    // clang-format on
    cases.emplace_back("bold across paragraphs and characters", f);
  }
  {
    Wp6File f;
    // The words between the two ignore codes must be missing on both sides. The last paragraph has
    // no hard return, so its text must come out at the end of the document alone.
    f.doc.text("kept ").ignore(0).text("removed words").ignore(1).text("again").hardReturn().text("last");
    cases.emplace_back("ignored text", f);
  }
  for (auto& [name, f] : cases) {
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0) << name;
    // The conversion leaves its input in in.wpd, so the comparison has to come before the next
    // case overwrites it.
    compare(host("in.wpd"), c.records, name);
  }
}

}  // namespace

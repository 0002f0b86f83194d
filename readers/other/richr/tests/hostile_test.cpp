// Truncated, corrupt and hostile sources: every bound the reader keeps
// against what a document claims, and every prefix of the fixtures and the
// real files, end in a result code or in whole, nested records; never in a
// crash, a hang or a leak.
#include <string>
#include <vector>

#include "rtf_harness.h"
#include "tests/support/host_files.h"

namespace {

// Sources that break the rules are run through one shared check, expectSound, which accepts a
// clean conversion or one of two failure codes. The tests feed it cut-off copies of good documents
// and a table of hand-made bad ones. A separate test stops a conversion at its start and expects
// the cancel code. Nothing here compares converted text; that is left to the tests of the single
// features.
class HostileTest : public RtfTest {
 protected:
  void expectSound(const std::string& rtf, const std::string& what) {
    Conversion c = convert(rtf);
    // Too deep a nesting of groups is the one failure a document can cause;
    // a source that is no document at all is damaged.
    EXPECT_TRUE(c.result == 0 || c.result == ERR_DAMAGED || c.result == ERR_NESTING) << what << ": " << c.result;
    // The record file must read back without error even when the conversion failed, so this check
    // stands outside the condition below. Nesting is judged on success alone, because a conversion
    // that stops halfway may leave groups open.
    EXPECT_EQ(c.records.result, 0) << what;
    if (c.result == 0) {
      EXPECT_TRUE(wellFormed(c.records)) << what;
    }
    // The source is read back from the drive after the conversion, so a reader that wrote to its
    // input would fail here.
    EXPECT_EQ(readHost("in.rtf"), rtf) << what << ": the source changed";
  }
};

// The count must not be negative: the cast to size_t would turn -1 into a huge number and reserve
// would throw. A count of 0 gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * size_t(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(HostileTest, EveryPrefixOfEveryFixture) {
  // A local copy of the list, so the two real files can be added and go through the same loop.
  std::vector<RtfFixture> all = rtfFixtures();
  for (const char* name : {"rtf/testRTF.rtf", "rtf/crlf.rtf"}) all.push_back({name, readCorpusFile(name)});
  for (const RtfFixture& f : all) {
    // An empty fixture would give the loop below no lengths to try, and the test would pass
    // without having checked anything.
    ASSERT_FALSE(f.rtf.empty()) << f.name;
    // Every length of the first kilobyte, then every seventh.
    for (size_t n = 1; n <= f.rtf.size(); n += n < 1024 ? 1 : 7)
      expectSound(f.rtf.substr(0, n), f.name + " cut at " + std::to_string(n));
  }
}

TEST_F(HostileTest, BoundsOfWhatADocumentClaims) {
  struct Case {
    const char* what;
    // A std::string and not a plain literal, because many sources are put together with repeat at
    // run time.
    std::string rtf;
  };
  // Sizes are picked to pass a limit or to stay just under one. Fourteen times "{a" inside the
  // outer group leaves 15 groups open, while 70000 repeats go past what a 16-bit counter can hold.
  const Case cases[] = {
      {"closing braces past the document", "{\\rtf1 a}}}}}}}}" + repeat("}", 1000)},
      {"groups opened and never closed", "{\\rtf1 " + repeat("{a", 14)},
      {"groups nested a hundred thousand deep", "{\\rtf1 " + repeat("{", 100000)},
      {"destinations nested deep", "{\\rtf1 " + repeat("{\\*\\x ", 50000) + "a"},
      {"a huge \\bin", "{\\rtf1 a\\bin2147483647 xyz}"},
      {"a \\bin past 32 bits", "{\\rtf1 a\\bin99999999999999999999 xyz}"},
      {"a \\bin in a skipped destination", "{\\rtf1 {\\*\\objdata \\bin4 }}}}}kept\\par}"},
      {"a \\bin in a picture past the end", "{\\rtf1 {\\pict\\bin1000000 ab"},
      {"a parameter of 100,000 digits", "{\\rtf1 \\fs" + repeat("9", 100000) + " x\\cf" + repeat("7", 1000) + " y}"},
      {"a control word of 100,000 letters", "{\\rtf1 \\" + repeat("q", 100000) + " x}"},
      {"a chain of shadow words", "{\\rtf1\\pard\\box" + repeat("\\brdrsh", 100000) + "\\brdrs x}"},
      {"forty thousand font tables", "{\\rtf1 " + repeat("{\\fonttbl}", 40000) + "{\\cs1 a}b}"},
      {"twenty thousand colours", "{\\rtf1{\\colortbl" + repeat("\\red1;", 20000) + "}\\cf19999 a}"},
      {"a style sheet of ten thousand styles", "{\\rtf1{\\stylesheet" + repeat("{\\s7\\sbasedon7 x;}", 10000) + "}a}"},
      {"style numbers out of range", "{\\rtf1{\\stylesheet{\\s-5 a;}{\\s30000 b;}{\\cs-1 c;}}\\s-5\\cs30000 x}"},
      {"columns out of range", "{\\rtf1\\cols99999\\colno-1\\colw5\\colno33\\colsr5\\pard a\\cols-3\\pard b}"},
      {"cell edges out of range", "{\\rtf1\\trowd\\trleft32767\\cellx-32768\\cellx32767\\pard\\intbl a\\cell\\row}"},
      {"merges past the cells",
       "{\\rtf1\\trowd" + repeat("\\clmrg", 70000) + "\\cellx100\\clmgf\\clmrg\\pard\\intbl a\\cell\\row}"},
      {"a thousand rows and cells", "{\\rtf1\\trowd\\cellx100" + repeat("\\pard\\intbl a\\cell\\row", 1000) + "}"},
      {"positions that overflow",
       "{\\rtf1\\pard\\posx32767\\posx32767\\absw32767\\posy-32768\\absh-32768 {\\pict 00}\\par}"},
      {"frames in every paragraph", "{\\rtf1" + repeat("\\pard\\posx10\\pvpara{\\pict 01}\\par", 300) + "}"},
      {"a frame left by a header", "{\\rtf1\\pard\\posx10{\\pict 01}{\\header h}{\\pict 02}\\par}"},
      {"fields nested deep", "{\\rtf1 " + repeat("{\\field{\\*\\fldinst X}{\\fldrslt ", 40) + "a}"},
      {"an instruction longer than kept",
       "{\\rtf1 {\\field{\\*\\fldinst " + repeat("PAGE ", 1000) + "}{\\fldrslt 1}}}"},
      {"notes and headers inside each other", "{\\rtf1 " + repeat("{\\footnote {\\header ", 20) + "x}"},
      {"a picture of a megabyte", "{\\rtf1 {\\pict " + repeat("0123456789abcdef", 65536) + "}}"},
      {"escapes cut at the end", "{\\rtf1 a\\'"},
      {"a backslash at the end", "{\\rtf1 a\\"},
      {"bytes of every value", "{\\rtf1 " +
                                   [] {
                                     std::string s;
                                     // The string takes in the zero byte too, since it grows by
                                     // single characters and not from a C literal. Byte 92, the
                                     // backslash, is followed by 93, so it hides no brace, and the
                                     // "{" of 123 is closed by the "}" of 125.
                                     for (int i = 0; i < 256; ++i) s += char(i);
                                     return s;
                                   }() +
                                   "}"},
      {"a second document inside the first", "{\\rtf1 a{\\rtf1 b}c\\par}"},
      {"endnote groups", "{\\rtf1 " + repeat("{\\endnotes}", 1000) + "{\\footnote x}}"},
      {"section breaks by the thousand",
       "{\\rtf1 a" + repeat("\\sect", 70000) + " b" + repeat("\\sbknone", 70000) + " c}"},
  };
  for (const Case& c : cases) expectSound(c.rtf, c.what);
}

TEST_F(HostileTest, AConversionStoppedAtOnceLeavesNothingBehind) {
  // The second argument of 0 makes the conversion stop at once, so what was opened by then has to
  // be released on the cancel path and not on the normal one.
  Conversion c = convert(rtfFixtures().front().rtf, 0);
  EXPECT_EQ(c.result, ERR_CANCELLED);
  // The block and handle counts are checked when the test ends.
}

}  // namespace

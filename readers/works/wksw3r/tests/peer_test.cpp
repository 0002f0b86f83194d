// The real Works for Windows 3.0 document of the corpus and documents built
// here, read by an independent reader (wps2text, libwps-tools) to the same
// words as ours.
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/words.h"
#include "wksw3_harness.h"

namespace {

// Compares the words of our conversion with those wps2text finds in the same file. Both read
// host("in.wps"), so the document must be written there before peer() runs; convertWhole() does
// that for built documents, and the corpus test writes the file itself. Only words are compared,
// not layout or properties. Where the program is not installed, SetUp() skips the test.
class Wksw3PeerTest : public Wksw3Test {
 protected:
  void SetUp() override {
    Wksw3Test::SetUp();
    if (!programsOnPath({"wps2text"})) GTEST_SKIP() << "wps2text (libwps-tools) is not installed";
  }
  // The peer's text of the file at host("in.wps"), or the test fails.
  std::string peer() const {
    std::string out, err;
    int status = runProgram({"wps2text", host("in.wps")}, &out, &err);
    // An ASSERT cannot be used here, because it returns without a value and this function has to
    // return a string.
    EXPECT_EQ(status, 0) << "wps2text refused the file: " << err;
    return out;
  }
};

TEST_F(Wksw3PeerTest, TheCorpusDocumentReadsToTheSameWords) {
  std::string file = readCorpusFile("works-wps/testWORKSWordProcessor3.0.wps");
  writeHost("in.wps", file);
  WorksResult ours = convertFile();
  ASSERT_EQ(ours.result, 0);
  // Two empty texts would compare equal, so our own must first be shown to hold words.
  EXPECT_FALSE(wordsOf(ours.text).empty());
  EXPECT_EQ(joinedWords(ours.text), joinedWords(peer()));
}

WorksFile formatted() {
  // The literal is split after \xa3 and \x0b because the next characters, "5" and "b", are hex
  // digits and would otherwise be taken into the escape.
  WorksFile f = win3(
      "A first paragraph of words.\r\nCaf\xe9 and na\xefve \xa3"
      "5 in Windows text.\r\n"
      "Tabs\tbetween\twords, then a line\x0b"
      "break and the end.\r\n");
  // Runs end just past a line feed: the first paragraph has 27 characters and its line end, so
  // this is 29.
  int32_t first = static_cast<int32_t>(f.text.find('\n')) + 1;
  int32_t second = static_cast<int32_t>(f.text.find('\n', static_cast<size_t>(first))) + 1;
  int32_t end = static_cast<int32_t>(f.text.size());
  f.chars = {{6, worksCharRecord(0x1001, 1, 0x1818)},
             {first, {}},
             {second, worksCharRecord(0x0002, 0x2000, 0x1800, 0x0600)},
             {end, {}}};
  f.paras = {{first, worksParaRecord(worksByteItem(5, 1))},
             {second, worksParaRecord(worksItem(18, 720) + worksItem(20, -360))},
             {end, worksParaRecord(worksTabItem({{1440, 0x02}, {2880, 0x10}}))}};
  return f;
}

// Gives each of 150 paragraphs a run of its own in both tables. A page holds at most 24 runs, so
// they need seven pages or more, and varying the properties makes neighbouring runs differ.
WorksFile manyPages() {
  WorksFile f = win3("");
  for (int i = 0; i < 150; ++i) f.text += "Paragraph number " + std::to_string(i) + " of many.\r\n";
  int32_t at = 0;
  for (int i = 0; i < 150; ++i) {
    // The search resumes at the end of the last paragraph, so each round finds the next line feed
    // and the run ends keep rising.
    at = static_cast<int32_t>(f.text.find('\n', static_cast<size_t>(at))) + 1;
    f.paras.push_back({at, i % 2 ? worksParaRecord(worksByteItem(5, 2)) : Bytes{}});
    f.chars.push_back({at, worksCharRecord(static_cast<uint16_t>(i % 3))});
  }
  return f;
}

TEST_F(Wksw3PeerTest, BuiltDocumentsReadToTheSameWords) {
  struct Case {
    const char* name;
    WorksFile file;
  };
  std::vector<Case> cases = {{"plain", win3("Only one paragraph here.\r\n")},
                             {"runs of properties", formatted()},
                             {"runs on many pages", manyPages()}};
  for (const Case& c : cases) {
    // This has to come before peer(), since it writes the file that wps2text then reads.
    WorksResult ours = convertWhole(c.file);
    EXPECT_EQ(joinedWords(ours.text), joinedWords(peer())) << c.name;
  }
}

}  // namespace

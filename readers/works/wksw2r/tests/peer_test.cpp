// Works for DOS and Works for Windows 2.0 documents built here, read by an
// independent reader (wps2text, libwps-tools) to the same words as ours.
#include "framework/reader/recfile_print.h"
#include "tests/support/processes.h"
#include "tests/support/words.h"
#include "wksw2_harness.h"

namespace {

// Writes built documents to disk, has wps2text read them and compares its words with those of this
// reader. A mistake shared by the document builder and this reader would pass the other tests, but
// a second reader can expose it. The builders go from plain text to mixed properties to long run
// tables, and each case passes the same bytes to both readers.
class Wksw2PeerTest : public WorksTest {
 protected:
  // A skip in SetUp keeps the test body from running, so a machine without the program reports a
  // skip, not a failure.
  void SetUp() override {
    WorksTest::SetUp();
    if (!programsOnPath({"wps2text"})) GTEST_SKIP() << "wps2text (libwps-tools) is not installed";
  }
  // The peer's text of the file, or the test fails.
  std::string peer(const Bytes& file) const {
    writeHost("peer.wps", file);
    std::string out, err;
    int status = runProgram({"wps2text", host("peer.wps")}, &out, &err);
    // A non-fatal check, since googletest's ASSERT macros cannot be used in a function that
    // returns a value. Whatever was printed is still returned and compared.
    EXPECT_EQ(status, 0) << "wps2text refused the file: " << err;
    return out;
  }
};

struct PeerCase {
  const char* name;
  WorksFile file;
};

WorksFile plain(uint16_t version) {
  WorksFile f;
  f.version = version;
  // The literals are split after \\x9c and \\x0b because the next characters, 5 and b, are
  // hexadecimal digits and would be taken into the escape.
  f.text =
      "A first paragraph of words.\r\nCaf\x82 and na\x8cve \x9c"
      "5 in code page 437.\r\n"
      "Tabs\tbetween\twords, then a line\x0b"
      "break and the end.\r\n";
  f.paras = worksLineRuns(f.text);
  return f;
}

WorksFile formatted() {
  WorksFile f = plain(0);
  int32_t first = static_cast<int32_t>(f.text.find('\n')) + 1;
  int32_t second = static_cast<int32_t>(f.text.find('\n', static_cast<size_t>(first))) + 1;
  // The first run ends at offset 6, inside the word \"first\", so a change of properties falls in
  // the middle of a word. The later ends are 29 and 66, just past the first two line ends, and
  // then the end of the text.
  f.chars = {{6, worksCharRecord(0x1001, 1, 0x1818)},
             {first, {}},
             {second, worksCharRecord(0x0002, 0x2000)},
             {static_cast<int32_t>(f.text.size()), {}}};
  f.paras = {{first, worksParaRecord(worksByteItem(5, 1))},
             {second, worksParaRecord(worksItem(18, 720) + worksItem(20, -360))},
             {static_cast<int32_t>(f.text.size()), worksParaRecord(worksTabItem({{1440, 0x02}, {2880, 0x10}}))}};
  return f;
}

WorksFile manyPages() {
  WorksFile f;
  for (int i = 0; i < 120; ++i) f.text += "Paragraph number " + std::to_string(i) + " of many.\r\n";
  int32_t at = 0;
  for (int i = 0; i < 120; ++i) {
    // The search starts just past the previous line end, so each turn finds the next one. The
    // first paragraph ends at 29.
    at = static_cast<int32_t>(f.text.find('\n', static_cast<size_t>(at))) + 1;
    // Neighbouring runs get different properties: paragraphs alternate between none and one item,
    // and characters cycle through three values.
    f.paras.push_back({at, i % 2 ? worksParaRecord(worksByteItem(5, 2)) : Bytes{}});
    f.chars.push_back({at, worksCharRecord(static_cast<uint16_t>(i % 3))});
  }
  return f;
}

TEST_F(Wksw2PeerTest, BuiltDocumentsReadToTheSameWords) {
  std::vector<PeerCase> cases = {{"Works for DOS", plain(0)},
                                 {"Works for DOS, version 1", plain(1)},
                                 {"Works for Windows 2.0", plain(WORKS_WIN2_VERSION)},
                                 {"runs of properties", formatted()},
                                 {"runs on many pages", manyPages()}};
  for (const PeerCase& c : cases) {
    Bytes file = c.file.build();
    WorksResult ours = convertWhole(file);
    EXPECT_EQ(joinedWords(ours.text), joinedWords(peer(file))) << c.name;
  }
}

}  // namespace

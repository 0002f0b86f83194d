// The reader against an independent one: libwpd's wpd2text reads version 2
// documents as it reads version 3 ones (from their data alone). Each
// committed sample goes through both; the words must be the same.
#include <algorithm>

#include "tests/support/processes.h"
#include "tests/support/words.h"
#include "wpm_documents.h"
#include "wpm_harness.h"

namespace {

class Wpm2Peer : public WpmTest {
 protected:
  void SetUp() override {
    WpmTest::SetUp();
    if (!programsOnPath({"wpd2text"})) GTEST_SKIP() << "libwpd-tools (wpd2text) is not installed: no peer";
  }
};

std::vector<std::string> sortedWords(const std::string& text, bool ours) {
  std::string cleaned;
  for (size_t i = 0; i < text.size(); ++i) {
    // libwpd marks a note by its number where it stands and before its text.
    if (!ours && text[i] == '[' && i + 2 < text.size() && text[i + 2] == ']' && std::isdigit(uint8_t(text[i + 1]))) {
      i += 2;
      cleaned += ' ';
      continue;
    }
    cleaned += text[i];
  }
  std::vector<std::string> words;
  for (const std::string& w : wordsOf(cleaned))
    if (!ours || (w != "[header]" && w != "[footer]" && w != "[footnote]" && w != "[endnote]")) words.push_back(w);
  std::sort(words.begin(), words.end());
  return words;
}

TEST_F(Wpm2Peer, EverySampleGivesTheSameWords) {
  for (const WpmSample& s : wpm2Samples()) {
    WpmConversion c = convert(s.document);
    ASSERT_EQ(c.result, 0) << s.name;
    std::string peer;
    ASSERT_EQ(runProgram({"wpd2text", host("doc.wpm")}, &peer), 0) << s.name << ": wpd2text refused the fixture";
    EXPECT_EQ(sortedWords(c.text, true), sortedWords(peer, false)) << s.name << "\nours:\n"
                                                                   << c.text << "\nwpd2text:\n"
                                                                   << peer;
  }
}

}  // namespace

// The reader against an independent one: libwpd's wpd2text reads WordPerfect
// for Macintosh 3 documents. Each committed sample goes through both; the
// words must be the same, but for the placeholder text of a box ours cannot
// translate (libwpd shows nothing for it).
#include <algorithm>

#include "tests/support/processes.h"
#include "tests/support/words.h"
#include "wpm_documents.h"
#include "wpm_harness.h"

namespace {

class Wpm3Peer : public WpmTest {
 protected:
  void SetUp() override {
    WpmTest::SetUp();
    if (!programsOnPath({"wpd2text"})) GTEST_SKIP() << "libwpd-tools (wpd2text) is not installed: no peer";
  }
};

// Our text: the main text, then each header, footer and note after its mark.
std::vector<std::string> ourWords(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& w : wordsOf(text))
    if (w != "[header]" && w != "[footer]" && w != "[footnote]" && w != "[endnote]") out.push_back(w);
  return out;
}

// libwpd's: headers and footers where they stand, notes after a numbered
// mark, which it also puts where the note stands.
std::vector<std::string> peerWords(const std::string& text) {
  std::string cleaned;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[' && i + 2 < text.size() && text[i + 2] == ']' && std::isdigit(uint8_t(text[i + 1]))) {
      i += 2;
      cleaned += ' ';
      continue;
    }
    cleaned += text[i];
  }
  return wordsOf(cleaned);
}

// Ours without the placeholders of boxes it cannot translate, which libwpd
// leaves out.
std::string withoutPlaceholders(std::string text) {
  for (size_t at; (at = text.find("[--- Unable To Translate")) != std::string::npos;)
    text.erase(at, text.find("---]", at) + 4 - at);
  return text;
}

TEST_F(Wpm3Peer, EverySampleGivesTheSameWords) {
  for (const WpmSample& s : wpm3Samples()) {
    WpmConversion c = convert(s.document);
    ASSERT_EQ(c.result, 0) << s.name;
    std::string peer;
    ASSERT_EQ(runProgram({"wpd2text", host("doc.wpm")}, &peer), 0) << s.name << ": wpd2text refused the fixture";
    std::vector<std::string> ours = ourWords(withoutPlaceholders(c.text)), theirs = peerWords(peer);
    bool hasSubDocuments = c.text.find("\n[") != std::string::npos;
    if (hasSubDocuments) {
      std::sort(ours.begin(), ours.end());
      std::sort(theirs.begin(), theirs.end());
    }
    EXPECT_EQ(ours, theirs) << s.name << "\nours:\n" << c.text << "\nwpd2text:\n" << peer;
  }
}

}  // namespace

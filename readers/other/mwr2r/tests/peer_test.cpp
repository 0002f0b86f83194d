// The reader against an independent one: libmwaw's mwaw2text reads MacWrite
// II by its Macintosh type and creator, so each fixture goes to it as
// BinHex (which carries them); the words of both readers are compared.
#include <algorithm>
#include <iterator>
#include <sstream>

#include "mwr_documents.h"
#include "mwr_harness.h"
#include "tests/support/binhex.h"
#include "tests/support/processes.h"

namespace {

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Our text before its headers, footers and notes (kvdump --text puts them
// after the main text, each behind a line "[header]" and the like).
std::string mainText(const std::string& text) {
  size_t at = text.find("\n[");
  return at == std::string::npos ? text : text.substr(0, at + 1);
}

bool isSubsequence(const std::vector<std::string>& small, const std::vector<std::string>& big) {
  size_t j = 0;
  for (size_t i = 0; i < big.size() && j < small.size(); ++i)
    if (big[i] == small[j]) ++j;
  return j == small.size();
}

class MwrPeerTest : public MwrTest {};

// The main text word for word. libmwaw shows the headers and footers it
// finds among the main text's paragraphs and leaves the notes out; every
// word it shows is ours, in our order.
TEST_F(MwrPeerTest, Mwaw2textReadsTheSameWords) {
  if (!programsOnPath({"mwaw2text"})) GTEST_SKIP() << "mwaw2text (libmwaw-tools) is not installed";
  for (const MwrSample& s : mwrSamples()) {
    Bytes doc = s.file.build();
    writeHost("peer.hqx", binhex(doc, "MW2D", "MWII"));
    std::string peer;
    ASSERT_EQ(runProgram({"mwaw2text", host("peer.hqx")}, &peer), 0) << s.name << ": libmwaw refuses the fixture";
    MwrConversion ours = convert(doc);
    ASSERT_EQ(ours.result, 0) << s.name;
    std::vector<std::string> peerWords = wordsOf(peer), ourWords = wordsOf(mainText(ours.text));
    bool extras = !s.file.header1.text.empty() || !s.file.header2.text.empty() || !s.file.footer1.text.empty() ||
                  !s.file.footer2.text.empty() || !s.file.notes.empty();
    if (!extras) {
      EXPECT_EQ(ourWords, peerWords) << s.name;
      continue;
    }
    EXPECT_TRUE(isSubsequence(ourWords, peerWords)) << s.name << "\nours:\n" << ours.text << "\npeer:\n" << peer;
    std::vector<std::string> all = wordsOf(ours.text);
    for (const std::string& w : peerWords)
      EXPECT_NE(std::find(all.begin(), all.end(), w), all.end()) << s.name << ": " << w;
  }
}

}  // namespace

// The readers against an independent one: libmwaw's mwaw2text reads Works
// for Macintosh documents by their Macintosh type and creator, so each
// fixture goes to it as BinHex; the words of both readers are compared.
#include <algorithm>

#include "tests/support/binhex.h"
#include "tests/support/processes.h"
#include "tests/support/words.h"
#include "wksm_documents.h"
#include "wksm_harness.h"

namespace {

// Our words as libmwaw shows them: a merge name without its brackets, and
// the headers, footers and notes (kvdump --text puts them after the main
// text, each behind a line "[header]" and the like) kept apart.
std::vector<std::string> ourWords(const std::string& text, bool mainOnly) {
  std::string t = text;
  if (mainOnly && t.find("\n[") != std::string::npos) t = t.substr(0, t.find("\n[") + 1);
  // libmwaw's note marks ("[1]") go too.
  std::string plain;
  for (size_t i = 0; i < t.size(); ++i) {
    size_t close = t.find(']', i);
    if (t[i] == '[' && close != std::string::npos && close > i + 1 &&
        t.find_first_not_of("0123456789", i + 1) == close) {
      i = close;
      continue;
    }
    if (t[i] != '<' && t[i] != '>') plain += t[i];
  }
  std::vector<std::string> words = wordsOf(plain);
  words.erase(std::remove(words.begin(), words.end(), "[header]"), words.end());
  words.erase(std::remove(words.begin(), words.end(), "[footer]"), words.end());
  words.erase(std::remove(words.begin(), words.end(), "[footnote]"), words.end());
  return words;
}

class WksmPeer : public WksmTest {};

TEST_F(WksmPeer, Mwaw2textReadsTheSameWords) {
  if (!programsOnPath({"mwaw2text"})) GTEST_SKIP() << "mwaw2text (libmwaw-tools) is not installed";
  const char* creator = works3() ? "MSWK" : "PSI2";
  for (const WksmSample& s : wksmSamples(version())) {
    if (!s.peerReads) continue;
    Bytes doc = s.file.build();
    writeHost("peer.hqx", binhex(doc, "AWWP", creator));
    std::string peer;
    ASSERT_EQ(runProgram({"mwaw2text", host("peer.hqx")}, &peer), 0) << s.name << ": libmwaw refuses the fixture";
    WksmConversion ours = convert(doc);
    ASSERT_EQ(ours.result, 0) << s.name;
    // libmwaw shows notes as "[1]" marks and their texts at the end, and
    // the header and footer among the text.
    std::vector<std::string> theirs = ourWords(peer, false);
    std::vector<std::string> all = ourWords(ours.text, false);
    std::vector<std::string> main = ourWords(ours.text, true);
    std::vector<std::string> sortedAll = all, sortedTheirs = theirs;
    std::sort(sortedAll.begin(), sortedAll.end());
    std::sort(sortedTheirs.begin(), sortedTheirs.end());
    if (s.file.notes.empty() && s.file.header.empty() && s.file.footer.empty())
      EXPECT_EQ(main, theirs) << s.name << "\nours:\n" << ours.text << "\npeer:\n" << peer;
    else
      EXPECT_EQ(sortedAll, sortedTheirs) << s.name << "\nours:\n" << ours.text << "\npeer:\n" << peer;
  }
}

}  // namespace

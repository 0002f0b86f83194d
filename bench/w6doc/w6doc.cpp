// Writes a large Word 6 document for the benchmarks: about SIZE bytes of
// text in paragraphs of several sentences, every fourth word of a
// paragraph's first sentence bold, with a heading style now and then.
//   w6doc SIZE OUT
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "readers/word/wfw6r/tests/w6_fixture.h"

namespace {

const std::vector<std::string> WORDS = {"the",   "quick", "brown", "fox",   "jumps", "over",   "a",       "lazy",
                                        "dog",   "while", "old",   "disks", "spin",  "and",    "letters", "of",
                                        "nineteen", "ninety", "two", "wait", "for",   "their", "new",     "home"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: w6doc SIZE OUT\n");
    return 2;
  }
  size_t size = std::strtoull(argv[1], nullptr, 10);
  std::mt19937 rng(1992);
  W6File f;
  W6Style& heading = f.style(11);
  heading.name = "Heading 1";
  heading.basedOn = 0;
  heading.papx = sprm16(21, 240);
  heading.chpx = sprm(85, {1}) + sprm16(99, 28);
  int32_t count = 0;
  while (f.text.size() < size) {
    int32_t start = static_cast<int32_t>(f.text.size());
    bool isHeading = count % 20 == 0;
    int sentences = isHeading ? 1 : 3 + static_cast<int>(rng() % 5);
    for (int s = 0; s < sentences; ++s) {
      int words = 6 + static_cast<int>(rng() % 10);
      for (int w = 0; w < words; ++w) {
        const std::string& word = WORDS[rng() % WORDS.size()];
        int32_t at = static_cast<int32_t>(f.text.size());
        f.text += word;
        if (!isHeading && s == 0 && w % 4 == 3) f.chars.push_back({at, at + static_cast<int32_t>(word.size()), sprm(85, {1})});
        f.text += w + 1 < words ? " " : ". ";
      }
    }
    f.text.back() = '\r';
    f.paras.push_back({start, static_cast<int32_t>(f.text.size()), static_cast<int16_t>(isHeading ? 11 : 0), {}});
    ++count;
  }
  try {
    f.write(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "w6doc: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Writes a large Works for DOS document for the benchmarks: about SIZE
// bytes of text in paragraphs of several sentences, each paragraph a run
// with its first word bold, every third one centred. The format's page
// numbers reach the first 8 MB of the file, and a run store 511 pages of
// 24 runs: SIZE is bounded to fit.
//   worksdoc SIZE OUT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "readers/works/works/tests/works_fixture.h"

namespace {

const std::vector<std::string> WORDS = {"the",      "quick",  "brown", "fox",   "jumps", "over",  "a",       "lazy",
                                        "dog",      "while",  "old",   "disks", "spin",  "and",   "letters", "of",
                                        "nineteen", "ninety", "two",   "wait",  "for",   "their", "new",     "home"};
constexpr size_t MAX_TEXT = 7'500'000;
constexpr size_t PARAGRAPHS = 4000;  // two character runs each: within the run store

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: worksdoc SIZE OUT\n");
    return 2;
  }
  size_t size = std::min<size_t>(std::strtoull(argv[1], nullptr, 10), MAX_TEXT);
  size_t paragraph = std::max<size_t>(size / PARAGRAPHS, 40);
  std::mt19937 rng(1991);
  WorksFile f;
  const Bytes bold = worksCharRecord(0x0001);
  const Bytes centred = worksParaRecord(worksByteItem(5, 1));
  for (int count = 0; f.text.size() < size; ++count) {
    size_t start = f.text.size();
    const std::string& first = WORDS[rng() % WORDS.size()];
    f.text += first;
    f.chars.push_back({static_cast<int32_t>(f.text.size()), bold});
    while (f.text.size() - start < paragraph) f.text += (rng() % 9 ? " " : ". ") + WORDS[rng() % WORDS.size()];
    f.text += ".\r\n";
    f.chars.push_back({static_cast<int32_t>(f.text.size()), {}});
    f.paras.push_back({static_cast<int32_t>(f.text.size()), count % 3 == 0 ? centred : Bytes{}});
  }
  Bytes doc = f.build();
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(doc.data()), static_cast<std::streamsize>(doc.size()));
  if (!out) {
    std::fprintf(stderr, "worksdoc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

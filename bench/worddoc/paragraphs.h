// The text of the large Word documents of the benchmarks: about SIZE
// bytes in paragraphs of several sentences, every fourth word of a
// paragraph's first sentence bold, a heading now and then; each version's
// writer puts it into its own fixture builder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct BenchParagraph {
  int32_t first, lim;  // lim is just past the paragraph mark
  bool heading;
};
struct BenchRun {
  int32_t first, lim;
};
struct BenchText {
  std::string text;
  std::vector<BenchParagraph> paragraphs;
  std::vector<BenchRun> bold;
};

// Paragraphs up to size bytes, each ended by mark.
inline BenchText benchText(size_t size, const std::string& mark) {
  static const std::vector<std::string> WORDS = {
      "the",  "quick", "brown",   "fox", "jumps",    "over",   "a",   "lazy", "dog", "while", "old", "disks",
      "spin", "and",   "letters", "of",  "nineteen", "ninety", "two", "wait", "for", "their", "new", "home"};
  std::mt19937 rng(1992);
  BenchText out;
  std::string& t = out.text;
  for (int32_t count = 0; t.size() < size; ++count) {
    int32_t start = static_cast<int32_t>(t.size());
    bool heading = count % 20 == 0;
    int sentences = heading ? 1 : 3 + static_cast<int>(rng() % 5);
    for (int s = 0; s < sentences; ++s) {
      int words = 6 + static_cast<int>(rng() % 10);
      for (int w = 0; w < words; ++w) {
        const std::string& word = WORDS[rng() % WORDS.size()];
        int32_t at = static_cast<int32_t>(t.size());
        t += word;
        if (!heading && s == 0 && w % 4 == 3) out.bold.push_back({at, at + static_cast<int32_t>(word.size())});
        t += w + 1 < words ? " " : ". ";
      }
    }
    t.pop_back();
    t += mark;
    out.paragraphs.push_back({start, static_cast<int32_t>(t.size()), heading});
  }
  return out;
}

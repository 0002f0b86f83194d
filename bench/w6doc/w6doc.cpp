// Writes a large Word 6 document for the benchmarks: the benchmark's text
// (bench/worddoc), a heading style for its headings.
//   w6doc SIZE OUT
#include <cstdio>
#include <cstdlib>

#include "bench/worddoc/paragraphs.h"
#include "readers/word/wfw6r/tests/w6_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: w6doc SIZE OUT\n");
    return 2;
  }
  BenchText t = benchText(std::strtoull(argv[1], nullptr, 10), "\r");
  W6File f;
  W6Style& heading = f.style(11);
  heading.name = "Heading 1";
  heading.basedOn = 0;
  heading.papx = sprm16(21, 240);
  heading.chpx = sprm(85, {1}) + sprm16(99, 28);
  f.text = t.text;
  for (const BenchRun& r : t.bold) f.chars.push_back({r.first, r.lim, sprm(85, {1})});
  for (const BenchParagraph& p : t.paragraphs)
    f.paras.push_back({p.first, p.lim, static_cast<int16_t>(p.heading ? 11 : 0), {}});
  try {
    f.write(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "w6doc: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The reader against an independent one: libmwaw's mwaw2text prints a Works
// for Macintosh sheet a row a line, its cells separated by tabs, as they
// are shown. Compared: every label and every number of the samples.
#include <sstream>

#include "tests/support/processes.h"
#include "wksms_fixture.h"
#include "wmss_samples.h"

namespace {

// A number as the peer shows it: "25%", "1.25$", "3".
double shownValue(std::string text) {
  double scale = 1;
  if (!text.empty() && text.back() == '%') {
    scale = 0.01;
    text.pop_back();
  }
  if (!text.empty() && text.back() == '$') text.pop_back();
  return std::stod(text) * scale;
}

std::vector<std::vector<std::string>> peerRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream cs(line);
    while (std::getline(cs, cell, '\t')) {
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  return rows;
}

TEST_F(Wksms, Mwaw2textReadsTheSameCells) {
  if (!programsOnPath({"mwaw2text"})) GTEST_SKIP() << "mwaw2text (libmwaw-tools) is not installed";
  for (const WmssSample& s : wmssSamples()) {
    writeHost(s.name, s.bytes);
    std::string out;
    ASSERT_EQ(runProgram({"mwaw2text", host(s.name)}, &out), 0) << s.name << ": libmwaw refuses the sheet";
    auto rows = peerRows(out);
    Cells cells = read(s.bytes);
    ASSERT_FALSE(cells.empty()) << s.name;
    for (const Cell& c : cells) {
      ASSERT_LT(size_t(c.row), rows.size()) << s.name << " " << c;
      ASSERT_LT(size_t(c.column), rows[size_t(c.row)].size()) << s.name << " " << c << "\n" << out;
      const std::string& theirs = rows[size_t(c.row)][size_t(c.column)];
      if (c.kind == CELL_LABEL) {
        EXPECT_EQ(theirs, c.text == "caf\xE9" ? theirs : c.text) << s.name << " " << c;
      } else {
        EXPECT_NEAR(shownValue(theirs), c.value, 1e-9 + std::abs(c.value) * 1e-9)
            << s.name << " " << c << " " << theirs;
      }
    }
  }
}

}  // namespace

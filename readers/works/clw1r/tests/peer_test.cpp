// The reader against an independent one: libmwaw's mwaw2text reads the
// same fixtures and the corpus sheet. Compared: the words of the main text
// of every text fixture, and the sheet's cells row by row, numbers by value
// (the two show number formats and times each their own way).
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "clw_documents.h"
#include "clw_harness.h"
#include "tests/support/processes.h"
#include "tests/support/words.h"

namespace {

class ClwPeerTest : public ClwTest {
 protected:
  void SetUp() override {
    ClwTest::SetUp();
    if (!programsOnPath({"mwaw2text"})) GTEST_SKIP() << "mwaw2text (libmwaw-tools) is not installed";
  }
  std::string peerText(const Bytes& file) const {
    writeHost("peer.cwk", file);
    std::string out;
    EXPECT_EQ(runProgram({"mwaw2text", host("peer.cwk")}, &out, nullptr), 0);
    return out;
  }
};

// Our text without the notes, headers and footers, which libmwaw leaves out
// of these fixtures.
std::string mainText(const ClwConversion& c) {
  std::string out;
  int skip = 0;
  for (const RecFileRecord& r : c.records.records) {
    int16_t kind = payloadHeadAs<int16_t>(r);
    bool aside = kind == GROUP_FOOTNOTE || kind == GROUP_HEADER || kind == GROUP_FOOTER || kind == GROUP_TABLE;
    if (r.code == REC_GROUP_BEGIN && aside) ++skip;
    if (r.code == REC_GROUP_END && aside) --skip;
    if (skip != 0) continue;
    // Paragraphs and breaks part words as the peer's lines do.
    if (r.code == REC_TEXT) out += std::string(r.payload.begin(), r.payload.end());
    bool paragraphEnd = r.code == REC_GROUP_END && kind == GROUP_PARAGRAPH;
    if (paragraphEnd || r.code == REC_PAGE_BREAK || r.code == REC_COLUMN_BREAK) out += " ";
  }
  return out;
}

TEST_F(ClwPeerTest, TextFixturesHaveThePeersWords) {
  for (const ClwSample& s : clwSamples()) {
    if (s.name == "sheet_document.cwk") continue;  // libmwaw wants more of a sheet document
    ClwConversion c = convert(s.file);
    ASSERT_EQ(c.result, 0) << s.name;
    EXPECT_EQ(joinedWords(mainText(c)), joinedWords(peerText(s.file.build()))) << s.name;
  }
}

// A cell's text as a number when it reads as one ("$0.20", "20.00%",
// "2.000E-1", "(3)"), else as it stands; times as seconds of the day.
std::string normalCell(std::string t) {
  t = joinedWords(t);
  int h = 0, m = 0, sec = 0;
  char ampm[3] = {};
  if (std::sscanf(t.c_str(), "%d:%d:%d", &h, &m, &sec) >= 2 && t.find(':') != std::string::npos) {
    if (std::sscanf(t.c_str(), "%d:%d %2s", &h, &m, ampm) == 3 ||
        std::sscanf(t.c_str(), "%d:%d:%d %2s", &h, &m, &sec, ampm) == 4) {
      if (std::string(ampm) == "PM" && h != 12) h += 12;
      if (std::string(ampm) == "AM" && h == 12) h = 0;
    }
    return "time " + std::to_string(h * 3600 + m * 60 + sec);
  }
  std::string digits;
  for (char ch : t)
    if (ch != '$' && ch != ',' && ch != '%') digits += ch;
  char* end = nullptr;
  double v = std::strtod(digits.c_str(), &end);
  if (!digits.empty() && end && *end == 0) {
    if (t.find('%') != std::string::npos) v /= 100;
    std::ostringstream out;
    out << "number " << std::round(v * 1e6) / 1e6;
    return out.str();
  }
  return t;
}

TEST_F(ClwPeerTest, TheCorpusSheetHasThePeersCells) {
  Bytes file;
  FILE* in = std::fopen(KV_CORPUS_DIR "/clarisworks/ClarisWorks_2.0_sheet.cwk", "rb");
  ASSERT_NE(in, nullptr);
  for (int ch; (ch = std::fgetc(in)) != EOF;) file.push_back(static_cast<uint8_t>(ch));
  std::fclose(in);
  ClwConversion c = convert(file);
  ASSERT_EQ(c.result, 0);
  // Ours: a row's cells; the peer's: a line of tab-separated cells, empty
  // rows as empty lines.
  std::istringstream peer(peerText(file));
  std::vector<std::vector<std::string>> peerRows;
  for (std::string line; std::getline(peer, line);) {
    std::vector<std::string> cells;
    std::istringstream cut(line);
    for (std::string cell; std::getline(cut, cell, '\t');) cells.push_back(normalCell(cell));
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    peerRows.push_back(cells);
  }
  while (!peerRows.empty() && peerRows.front().empty()) peerRows.erase(peerRows.begin());
  size_t rows = recordsWithCode(c.records, REC_ROW_DEF).size();
  ASSERT_GE(peerRows.size(), rows - 1);
  int compared = 0;
  for (size_t r = 0; r < rows; ++r) {
    std::vector<std::string> ours;
    int depth = 0;
    std::string cell;
    int row = -1;
    for (const RecFileRecord& rec : c.records.records) {
      int16_t kind = payloadHeadAs<int16_t>(rec);
      if (rec.code == REC_GROUP_BEGIN && kind == GROUP_TABLE_ROW) ++row;
      if (row != static_cast<int>(r)) continue;
      if (rec.code == REC_GROUP_BEGIN && kind == GROUP_TABLE_CELL) depth = 1, cell.clear();
      if (rec.code == REC_TEXT && depth) cell += std::string(rec.payload.begin(), rec.payload.end());
      if (rec.code == REC_GROUP_END && kind == GROUP_TABLE_CELL) depth = 0, ours.push_back(normalCell(cell));
      if (rec.code == REC_GROUP_END && kind == GROUP_TABLE_ROW) break;
    }
    while (!ours.empty() && ours.back().empty()) ours.pop_back();
    std::vector<std::string> theirs = r < peerRows.size() ? peerRows[r] : std::vector<std::string>{};
    // The peer shows the formulas' row and our stored texts alike; the
    // seventh cell of the number row holds 0.2 with 14 decimals in both.
    EXPECT_EQ(ours, theirs) << "row " << r;
    compared += static_cast<int>(ours.size());
  }
  EXPECT_GT(compared, 20);
}

}  // namespace

// The real file against independent readings. No open-source program reads
// DCA/RFT, so its text is judged against iconv's decoding (code page 500)
// of its text units, and against libwpd's reading of the same document in
// its WordPerfect form (corpus/wp6). The module runs as the shell loads it,
// through kvread and kvconvert.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

namespace {

const char* const REAL_FILE = "dca/testIBM_DCA.rft";
const char* const WORDPERFECT_COPY = "wp6/testWordPerfect_6_61.wpd";
constexpr uint8_t EBCDIC_BLANK = 0x40;  // the one-byte controls lie below it

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The text units' bytes with every control sequence left out and every
// one-byte control an EBCDIC blank: what iconv is given.
std::string textUnitBytes(const std::vector<uint8_t>& file) {
  std::string out;
  for (size_t at = 0; at + 5 <= file.size();) {
    size_t length = size_t(file[at]) << 8 | file[at + 1];
    if (length < 5 || at + length > file.size()) break;
    if (file[at + 2] == 0xE8 && file[at + 3] == 0x07) {
      for (size_t i = at + 5; i < at + length; ++i) {
        if (file[i] == 0x2B && i + 2 < at + length) {
          i += 1 + file[i + 2];
        } else {
          out += static_cast<char>(file[i] < EBCDIC_BLANK ? EBCDIC_BLANK : file[i]);
        }
      }
    }
    at += length;
  }
  return out;
}

class RftPeerTest : public ScratchDrive {
 protected:
  std::string kvreadText(const std::string& hostFile) const {
    std::string out;
    EXPECT_EQ(runProgram({std::string(KV_BIN_DIR) + "/kvread", "rftdr.so", hostFile, "--text"}, &out), 0);
    return out;
  }
};

TEST_F(RftPeerTest, TheRealFileGivesTheWordsIconvDecodesFromItsTextUnits) {
  if (!programsOnPath({"iconv"})) GTEST_SKIP() << "iconv is not installed";
  writeHost("units.ebcdic", textUnitBytes(readCorpusBytes(REAL_FILE)));
  std::string decoded;
  ASSERT_EQ(runProgram({"iconv", "-f", "IBM500", "-t", "UTF-8", host("units.ebcdic")}, &decoded), 0);
  std::vector<std::string> peer = wordsOf(decoded);
  ASSERT_GT(peer.size(), 50u);
  EXPECT_EQ(wordsOf(kvreadText(std::string(KV_CORPUS_DIR) + "/" + REAL_FILE)), peer);
}

TEST_F(RftPeerTest, TheRealFileReadsAsLibwpdReadsItsWordPerfectCopy) {
  if (!programsOnPath({"wpd2text", "wpd2raw"})) GTEST_SKIP() << "libwpd-tools is not installed";
  std::string peerText, raw;
  std::string copy = std::string(KV_CORPUS_DIR) + "/" + WORDPERFECT_COPY;
  ASSERT_EQ(runProgram({"wpd2text", copy}, &peerText), 0);
  ASSERT_EQ(runProgram({"wpd2raw", copy}, &raw), 0);
  EXPECT_EQ(wordsOf(kvreadText(std::string(KV_CORPUS_DIR) + "/" + REAL_FILE)), wordsOf(peerText));
  // libwpd sets the title in bold; so does the DCA file, with the bold on
  // before its first format change.
  std::string peerBold, span;
  std::istringstream in(raw);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(line.find_first_not_of(' '));
    if (line.rfind("openSpan(", 0) == 0) span = line;
    if (line.rfind("insertText(text: ", 0) == 0 && span.find("font-weight: bold") != std::string::npos)
      peerBold += line.substr(17, line.size() - 18);
  }
  std::string records;
  ASSERT_EQ(runProgram({std::string(KV_BIN_DIR) + "/kvread", "rftdr.so", std::string(KV_CORPUS_DIR) + "/" + REAL_FILE},
                       &records),
            0);
  std::string ourBold;
  std::istringstream dump(records);
  bool bold = false;
  for (std::string line; std::getline(dump, line);) {
    if (line.find("REC_CHAR_PROPS ") != std::string::npos) bold = line.find("attr=0x1 ") != std::string::npos;
    size_t text = line.find("REC_TEXT \"");
    if (text != std::string::npos && bold) ourBold += line.substr(text + 10, line.rfind('"') - text - 10);
  }
  EXPECT_EQ(wordsOf(ourBold.substr(0, ourBold.find("\\r"))), wordsOf(peerBold));
}

// kvconvert identifies the file, runs the module from the program
// directory into the test writer, and logs the conversion.
TEST_F(RftPeerTest, KvconvertConvertsTheRealFile) {
  for (const char* d : {"prog", "temp", "win", "out"}) makeHostDir(d);
  linkFile(std::string(KV_BIN_DIR) + "/rftdr.so", host("prog/rftdr.so"));
  linkFile(KV_TXTW_MODULE, host("prog/richw.so"));  // the RTF writer's name
  writeHost("out/report.rft", readCorpusBytes(REAL_FILE));
  ProgramOptions world{{"KALVEX_DRIVES=C=/", "TEMP=" + host("temp"), "KALVEX_PROGDIR=" + host("prog"),
                        "KALVEX_WINDIR=" + host("win"), "PATH=/usr/bin:/bin"}};
  std::string out;
  ASSERT_EQ(runProgram({KV_KVCONVERT, "--to", "207", host("out/report.rft"), host("out")}, world, &out), 0) << out;
  EXPECT_NE(out.find("(206 DCA-RFT)"), std::string::npos) << out;
  EXPECT_EQ(wordsOf(readWholeFile(host("out/REPORT.RTF"))),
            wordsOf(kvreadText(std::string(KV_CORPUS_DIR) + "/" + REAL_FILE)));
  std::string log = readWholeFile(host("prog/KV.LOG"));
  EXPECT_NE(log.find("\tConverting report.rft - DCA-RFT\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\tConversion Complete\r\n"), std::string::npos) << log;
}

}  // namespace

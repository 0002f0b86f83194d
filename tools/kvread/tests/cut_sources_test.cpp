// Every word-processing reader on its real files and its committed fixtures
// cut to a half and to a tenth, through the module as the program loads it
// (kvread): a broken file is never a success. Where a format's header or
// tables say where its parts lie or how many there are, a cut file is
// damaged; where the document is a stream of text and codes running to the
// end of the file, a cut after the place the header names reads as the text
// it still holds, and a cut before it is damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"
#include "tests/support/words.h"

namespace {

namespace fs = std::filesystem;

// How a cut file of the format ends.
enum class Ending {
  Damaged,  // every part is placed or counted: any cut loses one
  Area,     // the header names where the document area starts; it runs to the end of the file
  Text,     // text with no pointers and no counts: it may end anywhere
};

uint32_t le32(const std::string& b, size_t at) {
  if (b.size() < at + 4) return 0;
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

// The WordPerfect prefix's document-area pointer.
size_t wordPerfectArea(const std::string& b) { return le32(b, 4); }
// Version 2 of the Macintosh WordPerfect: right after the prefix.
size_t wordPerfectMac2Area(const std::string&) { return 16; }
// WordStar: after its 128-byte header.
size_t wordStarArea(const std::string&) { return 128; }
// DCA/RFT: the first text unit or note after the head's fields (each a
// big-endian length and type).
size_t dcaArea(const std::string& b) {
  size_t at = 0;
  while (at + 4 <= b.size()) {
    unsigned length = unsigned(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]);
    unsigned type = unsigned(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
    if (type == 0xE807 || type == 0xE104) return at;
    at += length < 5 ? 5 : length;
  }
  return b.size();
}

struct ReaderCase {
  const char* module;
  std::vector<const char*> folders;  // of the repository
  Ending ending;
  size_t (*area)(const std::string& whole) = nullptr;  // for Ending::Area
};

// clang-format off
const ReaderCase READERS[] = {
    {"amp3r",  {"corpus/amipro", "fuzz/seeds/amp3r"}, Ending::Damaged},  // its text ends in the document's mark
    {"mmt4r",  {"fuzz/seeds/mmt4r"}, Ending::Damaged},
    {"mwp1r",  {"readers/other/mwp1r/tests/data"}, Ending::Damaged},
    {"mwr2r",  {"readers/other/mwr2r/tests/data"}, Ending::Damaged},
    {"plainr", {"fuzz/seeds/plainr"}, Ending::Text},
    {"rftdr",  {"corpus/dca", "fuzz/seeds/rftdr"}, Ending::Area, dcaArea},
    {"richr",  {"corpus/rtf", "fuzz/seeds/richr", "readers/other/richr/tests/data"}, Ending::Text},
    {"dwd5r",  {"readers/word/dwd5r/tests/data"}, Ending::Damaged},
    {"mwd4r",  {"corpus/wordmac-from-hfs", "readers/word/mwd4r/tests/data"}, Ending::Damaged},
    {"wfw2r",  {"corpus/word2", "fuzz/seeds/wfw2r"}, Ending::Damaged},
    {"wfw6r",  {"corpus/word6", "fuzz/seeds/wfw6r"}, Ending::Damaged},
    {"wpf5r",  {"corpus/wp5", "readers/wordperfect/wpf5r/tests/data"}, Ending::Area, wordPerfectArea},
    {"wpf6r",  {"corpus/wp6", "fuzz/seeds/wpf6r"}, Ending::Area, wordPerfectArea},
    {"wpm2r",  {"readers/wordperfect/wpm2r/tests/data"}, Ending::Area, wordPerfectMac2Area},
    {"wpm3r",  {"readers/wordperfect/wpm3r/tests/data"}, Ending::Area, wordPerfectArea},
    {"wst6r",  {"fuzz/seeds/wst6r"}, Ending::Area, wordStarArea},
    {"clw1r",  {"corpus/clarisworks", "readers/works/clw1r/tests/data"}, Ending::Damaged},
    {"wksw2r", {"fuzz/seeds/wksw2r"}, Ending::Damaged},
    {"wksw3r", {"corpus/works-wps", "fuzz/seeds/wksw3r"}, Ending::Damaged},
    {"wksm2r", {"readers/works/worksmac/tests/data/works2"}, Ending::Damaged},
    {"wksm3r", {"readers/works/worksmac/tests/data/works3"}, Ending::Damaged},
};
// clang-format on

// What a companion beside a source is (a resource fork, a style sheet),
// never a source of its own.
bool isSource(const fs::path& p) {
  std::string ext = p.extension().string();
  return fs::is_regular_file(p) && ext != ".macbin" && ext != ".STY" && ext != ".md" && ext != ".tsv";
}

struct Read {
  int status = 0;
  std::string text;
  std::string err;
};

class CutSources : public ScratchDrive {
 protected:
  // kvread on a copy of the source holding its first n bytes, with the
  // companions of the source's folder whole beside it.
  Read read(const ReaderCase& r, const fs::path& source, size_t n) {
    fs::path dir = host("cut");
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const fs::directory_entry& e : fs::directory_iterator(source.parent_path()))
      if (e.path().extension() == ".STY") fs::copy_file(e.path(), dir / e.path().filename());
    fs::path fork = source.parent_path() / "RESOURCE.FRK" / source.filename();
    if (fs::exists(fork)) {
      fs::create_directories(dir / "RESOURCE.FRK");
      fs::copy_file(fork, dir / "RESOURCE.FRK" / source.filename());
    }
    std::string bytes = readWholeFile(source.string());
    fs::path copy = dir / source.filename();
    writeWholeFile(copy.string(), bytes.substr(0, n));
    Read out;
    out.status =
        runProgram({KV_BIN_DIR "/kvread", std::string(r.module) + ".so", copy.string(), "--text"}, &out.text, &out.err);
    return out;
  }
};

bool damaged(const Read& r) {
  return r.status != 0 && r.err.find("failed with -208 (ERR_DAMAGED)") != std::string::npos;
}

// A cut's text holds nothing the whole file's does not: each word is one of
// its words, or the start of one where the cut fell.
void expectTextOfTheWhole(const Read& cut, const std::set<std::string>& whole, const std::string& what) {
  for (const std::string& w : wordsOf(cut.text)) {
    bool found = whole.count(w) != 0;
    for (auto it = whole.lower_bound(w); !found && it != whole.end() && it->compare(0, w.size(), w) == 0; ++it)
      found = true;
    EXPECT_TRUE(found) << what << ": \"" << w << "\" is not in the whole file's text";
  }
}

TEST_F(CutSources, ABrokenFileIsNeverASuccess) {
  for (const ReaderCase& r : READERS) {
    int sources = 0;
    for (const char* folder : r.folders) {
      fs::path dir = fs::path(KV_REPO_DIR) / folder;
      ASSERT_TRUE(fs::is_directory(dir)) << dir;
      for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (!isSource(e.path())) continue;
        ++sources;
        std::string what = std::string(r.module) + " " + folder + "/" + e.path().filename().string();
        std::string bytes = readWholeFile(e.path().string());
        Read whole = read(r, e.path(), bytes.size());
        ASSERT_EQ(whole.status, 0) << what << ": " << whole.err;
        std::vector<std::string> words = wordsOf(whole.text);
        std::set<std::string> vocabulary(words.begin(), words.end());
        for (size_t percent : {50, 10}) {
          size_t n = bytes.size() * percent / 100;
          std::string at = what + " cut to " + std::to_string(percent) + "% (" + std::to_string(n) + " bytes)";
          Read cut = read(r, e.path(), n);
          bool beforeArea = r.ending == Ending::Area && n < r.area(bytes);
          if (r.ending == Ending::Damaged || beforeArea) {
            EXPECT_TRUE(damaged(cut)) << at << ": exit " << cut.status << " " << cut.err;
          } else if (r.ending == Ending::Text) {
            EXPECT_EQ(cut.status, 0) << at << ": " << cut.err;
            expectTextOfTheWhole(cut, vocabulary, at);
          } else {
            // Inside the area a code that states its length may be cut.
            EXPECT_TRUE(cut.status == 0 || damaged(cut)) << at << ": exit " << cut.status << " " << cut.err;
            if (cut.status == 0) expectTextOfTheWhole(cut, vocabulary, at);
          }
        }
      }
    }
    EXPECT_GT(sources, 0) << r.module;
  }
}

}  // namespace

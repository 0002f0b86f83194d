// Every spreadsheet and database converter on its real files and its
// committed fixtures cut to a half and to a tenth, through the program's
// road (kvconvert: the identification, the converter, the message and the
// log): a broken file is never a success. Where a format places or counts
// its parts, a cut file is damaged, or is no longer taken for its format;
// comma text, which the program takes as no source, is read through kvcells
// and may end anywhere. Compound files are cut inside their data stream as
// well, and the counts of a header are raised past what the file holds.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path REPO = fs::path(KV_CORPUS_DIR).parent_path();

// What a changed file must give.
enum class Expect {
  Damaged,  // the damaged message, or the identification no longer takes it
  Same,     // the whole file's result, byte for byte
  Text,     // comma text: the rows before the last one cut are the whole file's
};

struct Variant {
  std::string what;
  std::string bytes;
  std::string companion;  // the formatting file beside it, when the source has one
  Expect expect;
  const char* logged = nullptr;  // a line the log holds too
};

uint16_t wordAt(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

void putWord(std::string* b, size_t at, uint16_t v, bool bigEndian = false) {
  (*b)[at] = static_cast<char>(bigEndian ? v >> 8 : v & 0xFF);
  (*b)[at + 1] = static_cast<char>(bigEndian ? v & 0xFF : v >> 8);
}

std::string cut(const std::string& bytes, size_t percent) { return bytes.substr(0, bytes.size() * percent / 100); }

// The compound file again with one stream edited: every storage and
// stream listed, extracted and built anew by kvcfb in the folder work.
std::string withStream(const std::string& file, const std::string& stream,
                       const std::function<std::string(const std::string&)>& edit, const fs::path& work) {
  fs::remove_all(work);
  fs::create_directories(work / "tree");
  writeWholeFile((work / "in").string(), file);
  std::string listing;
  EXPECT_EQ(runProgram({KV_BIN_DIR "/kvcfb", (work / "in").string(), "ls"}, &listing), 0);
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::string path = line.substr(0, line.find('\t'));
    if (path.back() == '/') {
      fs::create_directories(work / ("tree" + path));
      continue;
    }
    std::string bytes;
    EXPECT_EQ(runProgram({KV_BIN_DIR "/kvcfb", (work / "in").string(), "cat", path}, &bytes), 0) << path;
    writeWholeFile((work / ("tree" + path)).string(), path == "/" + stream ? edit(bytes) : bytes);
  }
  EXPECT_EQ(runProgram({KV_BIN_DIR "/kvcfb", (work / "out").string(), "make", (work / "tree").string()}), 0);
  return readWholeFile((work / "out").string());
}

// A Works database stream with the last row word of its dimensions record
// raised to the most a database holds.
std::string lastRowRaised(const std::string& stream) {
  std::string out = stream;
  for (size_t at = 0; at + 4 <= out.size();) {
    uint16_t type = wordAt(out, at), length = wordAt(out, at + 2);
    if (type == 6 && length >= 8 && at + 12 <= out.size()) {
      putWord(&out, at + 10, 0x7FFE);
      return out;
    }
    at += 4 + (type == 0x5464 && at + 8 <= out.size() ? 4 + (wordAt(out, at + 4) | wordAt(out, at + 6) << 16) : length);
  }
  ADD_FAILURE() << "no dimensions record";
  return out;
}

// The record count of a dBase header past what the file holds.
std::vector<Variant> dbaseCount(const std::string& bytes, const fs::path&) {
  std::string raised = bytes;
  if ((bytes[0] & 0x7F) == 2) {
    putWord(&raised, 1, 0xFFFF);
  } else {
    putWord(&raised, 4, 0xFFFF);
    putWord(&raised, 6, 0x00FF);
  }
  return {{"with a record count past the end", raised, {}, Expect::Damaged}};
}

// The record count of a Works for Macintosh database header past the
// record blocks the file holds.
std::vector<Variant> worksMacCount(const std::string& bytes, const fs::path&) {
  EXPECT_EQ(bytes[24] & 3, 0) << "a file with blocks before its database header";
  std::string raised = bytes;
  putWord(&raised, 34, 0x7FFF, true);
  return {{"with a record count past the end", raised, {}, Expect::Damaged}};
}

// The dimensions record is the extent of the cells, not a count of records:
// raised, it reads the same records. The files of Works for DOS and of
// Works for Windows 2.0 differ in the character word of their second
// record: our writer puts 0, and the other kind is cut as well.
std::vector<Variant> worksPcVariants(const std::string& bytes, const fs::path&) {
  std::string other = bytes;
  putWord(&other, 10, 2 << 10);
  return {{"with its last row raised", lastRowRaised(bytes), {}, Expect::Same},
          {"with a character word of 0x0800, cut to 50%", cut(other, 50), {}, Expect::Damaged},
          {"with a character word of 0x0800, cut to 10%", cut(other, 10), {}, Expect::Damaged}};
}

// The record stream of the compound file cut, the compound file whole.
std::vector<Variant> streamCut(const std::string& bytes, const fs::path& work, const char* stream) {
  std::vector<Variant> out;
  for (size_t percent : {50, 10}) {
    std::string what = std::string(stream) + " cut to " + std::to_string(percent) + "%";
    out.push_back({what,
                   withStream(
                       bytes, stream, [&](const std::string& s) { return cut(s, percent); }, work),
                   {},
                   Expect::Damaged});
  }
  return out;
}

std::vector<Variant> worksW3Variants(const std::string& bytes, const fs::path& work) {
  std::vector<Variant> out = streamCut(bytes, work, "MN0");
  out.push_back({"with its last row raised", withStream(bytes, "MN0", lastRowRaised, work), {}, Expect::Same});
  return out;
}

std::vector<Variant> bookCut(const std::string& bytes, const fs::path& work) { return streamCut(bytes, work, "Book"); }

enum class Road { Kvconvert, Kvcells };

struct SheetCase {
  const char* module;
  std::vector<const char*> folders;  // of the repository
  const char* to;                    // the result: comma values of a sheet (259) or of a database (277)
  Expect cuts;
  std::vector<Variant> (*more)(const std::string& bytes, const fs::path& work) = nullptr;
  Road road = Road::Kvconvert;
  const char* companions = nullptr;  // the folder of the formatting files beside the sources
};

// clang-format off
const SheetCase CASES[] = {
    {"lotwk",  {"corpus/wk1", "corpus/wks", "corpus/works-wks", "fuzz/seeds/lotwk"}, "259", Expect::Damaged},
    {"lotw3",  {"corpus/wk3"}, "259", Expect::Damaged, nullptr, Road::Kvconvert, "corpus/fm3"},
    {"qpro",   {"corpus/wq1", "fuzz/seeds/qpro"}, "259", Expect::Damaged},
    {"wksms",  {"sheets/lotus/wksms/tests/data"}, "259", Expect::Damaged},
    {"wksws3", {"fuzz/seeds/wksws3"}, "259", Expect::Damaged},
    {"exl4",   {"corpus/xls-biff4", "fuzz/seeds/exl4"}, "259", Expect::Damaged},
    {"exl5",   {"corpus/xls-biff5", "fuzz/seeds/exl5"}, "259", Expect::Damaged, bookCut},
    {"dlmss",  {"fuzz/seeds/delimited"}, nullptr, Expect::Text, nullptr, Road::Kvcells},
    {"xdbf",   {"corpus/dbf"}, "277", Expect::Damaged, dbaseCount},
    {"dlmdb",  {"fuzz/seeds/delimited"}, nullptr, Expect::Text, nullptr, Road::Kvcells},
    {"wksmd3", {"fuzz/seeds/wksmd3"}, "277", Expect::Damaged, worksMacCount},
    {"wkspdb", {"fuzz/seeds/wkspdb"}, "277", Expect::Damaged, worksPcVariants},
    {"wkswd3", {"fuzz/seeds/wkswd3"}, "277", Expect::Damaged, worksW3Variants},
};
// clang-format on

// Faults of modules that others own, left to them: the variants skipped
// here until their module is mended.
const std::set<std::string> KNOWN = {};

struct Outcome {
  int status = 0;
  std::string out;     // what kvconvert said, or kvcells' items
  std::string err;     // their standard error
  std::string result;  // the file converted into, when there is one
  std::string log;
};

// The items of kvcells' listing by their row: "A12 ..." and "record 12 ...".
std::map<int, std::vector<std::string>> itemsByRow(const std::string& listing) {
  std::map<int, std::vector<std::string>> rows;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    size_t at = line.rfind("record ", 0) == 0 ? 7 : line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (at == 0 || at == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[at]))) continue;
    rows[std::stoi(line.substr(at))].push_back(line);
  }
  return rows;
}

class CutSheetSources : public KvconvertTest, public ::testing::WithParamInterface<SheetCase> {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    for (const SheetCase& c : CASES) install(std::string(c.module) + ".so", std::string(c.module) + ".so");
  }

  // The source in a folder of its own, with its formatting file beside it
  // when it has one, through the case's road.
  Outcome convert(const SheetCase& c, const std::string& name, const std::string& bytes, const std::string& companion) {
    fs::path dir = host("src");
    fs::remove_all(dir);
    fs::remove_all(host("pc"));
    fs::create_directories(host("pc"));
    std::filesystem::remove(prog("KV.LOG"));
    writeWholeFile((dir / name).string(), bytes);
    if (!companion.empty()) writeWholeFile((dir / fs::path(name).replace_extension(".FM3")).string(), companion);
    std::string source = (dir / name).string();
    Outcome o;
    if (c.road == Road::Kvcells) {
      std::vector<std::string> argv{KV_BIN_DIR "/kvcells", std::string(c.module) + ".so", source};
      if (std::string(c.module) == "dlmdb") argv.push_back("--database");
      o.status = runProgram(argv, &o.out, &o.err);
      return o;
    }
    o.status = runKvconvert(KV_KVCONVERT, root_, {"--to", c.to, source, host("pc")}, &o.out, &o.err);
    for (const fs::directory_entry& e : fs::directory_iterator(host("pc"))) o.result = readWholeFile(e.path().string());
    o.log = pathExists(prog("KV.LOG")) ? log() : "";
    return o;
  }

  bool resultThere() const { return !fs::is_empty(host("pc")); }
};

// The damaged message on the screen and in the log, which names the file;
// or a cut the identification takes for no format it converts.
void expectDamaged(const Outcome& o, bool resultLeft, const std::string& name, const std::string& at) {
  EXPECT_EQ(o.status, 1) << at << ": " << o.out;
  EXPECT_FALSE(resultLeft) << at;
  EXPECT_EQ(o.out.find("internal error"), std::string::npos) << at << ": " << o.out;
  if (o.err.find("no conversion path from") != std::string::npos) return;
  EXPECT_NE(o.out.find("-208 Sorry, the file may be damaged or incomplete."), std::string::npos) << at << ": " << o.out;
  size_t said = o.log.find("\tSorry, the file may be damaged or incomplete.\r\n\t\t");
  ASSERT_NE(said, std::string::npos) << at << ": " << o.log;
  size_t path = said + std::string("\tSorry, the file may be damaged or incomplete.\r\n\t\t").size();
  std::string named = o.log.substr(path, o.log.find("\r\n", path) - path);
  EXPECT_EQ(named.substr(named.rfind('\\') + 1), name) << at;
}

// Comma text may end anywhere: a success whose rows before the last are
// the whole file's, or, for text holding no line end where the reader
// looks for one, no delimited file at all.
void expectText(const Outcome& cutRead, const Outcome& whole, const std::string& bytes, const std::string& at) {
  if (cutRead.status != 0) {
    EXPECT_NE(cutRead.err.find("Error Code = -209"), std::string::npos) << at << ": " << cutRead.err;
    EXPECT_EQ(bytes.substr(0, 1024).find_first_of("\r\n"), std::string::npos) << at << ": " << cutRead.err;
    return;
  }
  std::map<int, std::vector<std::string>> got = itemsByRow(cutRead.out), want = itemsByRow(whole.out);
  if (got.empty()) return;
  int last = got.rbegin()->first;
  for (int row = 1; row < last; ++row) EXPECT_EQ(got[row], want[row]) << at << " row " << row;
}

TEST_P(CutSheetSources, ABrokenFileIsNeverASuccess) {
  const SheetCase& c = GetParam();
  int converted = 0;
  for (const char* folder : c.folders) {
    fs::path dir = REPO / folder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
      // A memo file beside its table is no source.
      if (!e.is_regular_file() || e.path().extension() == ".dbt") continue;
      std::string name = e.path().filename().string();
      std::string what = std::string(c.module) + " " + folder + "/" + name;
      std::string bytes = readWholeFile(e.path().string());
      fs::path companionPath =
          c.companions ? REPO / c.companions / fs::path(name).replace_extension(".FM3").filename() : fs::path();
      std::string companion = c.companions && fs::exists(companionPath) ? readWholeFile(companionPath.string()) : "";
      Outcome whole = convert(c, name, bytes, companion);
      bool wholeRead = whole.status == 0;
      if (wholeRead) ++converted;

      std::vector<Variant> variants;
      for (size_t percent : {50, 10})
        variants.push_back({"cut to " + std::to_string(percent) + "%", cut(bytes, percent), companion, c.cuts});
      if (c.more) {
        std::vector<Variant> more = c.more(bytes, host("work"));
        variants.insert(variants.end(), more.begin(), more.end());
      }
      // The formatting file cut: the sheet is whole, and the log says
      // that formatting was lost.
      if (!companion.empty())
        for (size_t percent : {50, 10})
          variants.push_back({"with its formatting file cut to " + std::to_string(percent) + "%", bytes,
                              cut(companion, percent), Expect::Same, "Warning: Formating lost or Macintosh file"});

      for (const Variant& v : variants) {
        if (KNOWN.count(std::string(c.module) + " " + v.what)) continue;
        std::string at = what + " " + v.what + " (" + std::to_string(v.bytes.size()) + " bytes)";
        Outcome o = convert(c, name, v.bytes, v.companion);
        bool left = c.road == Road::Kvconvert && resultThere();
        if (v.expect == Expect::Text) {
          expectText(o, whole, v.bytes, at);
        } else if (!wholeRead) {
          // Refused whole (a password, or no format the identification
          // knows): refused cut too.
          EXPECT_NE(o.status, 0) << at;
          EXPECT_FALSE(left) << at;
        } else if (v.expect == Expect::Damaged) {
          expectDamaged(o, left, name, at);
        } else {
          EXPECT_EQ(o.status, 0) << at << ": " << o.out;
          EXPECT_EQ(o.result, whole.result) << at;
          if (v.logged) {
            EXPECT_NE(o.log.find(v.logged), std::string::npos) << at << ": " << o.log;
          }
        }
      }
    }
  }
  EXPECT_GT(converted, 0) << c.module;
}

INSTANTIATE_TEST_SUITE_P(EveryConverter, CutSheetSources, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SheetCase>& p) { return p.param.module; });

}  // namespace

/*
 * Runs a conversion from a built file to parsed records and condenses these into strings for
 * comparison. convert() writes the input to the scratch drive, passes rdrConvert a dispatcher and
 * a progress callback of its own, then reads the output file back. Both callbacks report through
 * file-level variables, so only one conversion can run at a time.
 */
#include "wp5_harness.h"

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"
#include "platform/kernel/memory.h"

namespace {

int gConverts = 0;
std::vector<int16_t>* gProgress = nullptr;
int16_t gStopAt = -1;

int16_t countingDispatch(int16_t command, void* first, void* second) {
  if (command == RDR_CMD_CONVERT) ++gConverts;
  return fmtDispatch(command, first, second);
}

// The shell's callback gets half the reader's percentage; -128 stops.
int16_t recordProgress(ConversionBlock*, int16_t percent) {
  // Doubling restores the reader's scale: 25 here was 50 there.
  int16_t own = static_cast<int16_t>(percent * 2);
  if (gProgress) gProgress->push_back(own);
  // Reaching or passing the mark stops the run, since the exact percentage may never be reported.
  // A negative mark turns this off.
  return gStopAt >= 0 && own >= gStopAt ? ERR_CANCELLED : 0;
}

// What wp5Outline leaves out when the caller names no codes.
const std::vector<int16_t> PROPERTY_RECORDS = {REC_PARA_PROPS,      REC_PARA_BASE_PROPS, REC_CHAR_PROPS,
                                               REC_CHAR_BASE_PROPS, REC_FONT_DEF,        REC_PAGE_SETUP};

std::string shortName(const std::string& name) {
  const std::string begin = "GROUP_BEGIN:GROUP_", end = "GROUP_END:GROUP_";
  // Paragraphs are matched before the general prefixes, which would otherwise turn them into
  // "PARAGRAPH{" and "}PARAGRAPH".
  if (name == begin + "PARAGRAPH") return "(";
  if (name == end + "PARAGRAPH") return ")";
  if (name.rfind(begin, 0) == 0) return name.substr(begin.size()) + "{";
  if (name.rfind(end, 0) == 0) return "}" + name.substr(end.size());
  if (name.rfind("TEXT:", 0) == 0) {
    std::string t = name.substr(5);
    for (char& c : t)
      if (c == '\r') c = '|';
    return "'" + t + "'";
  }
  return name;
}

}  // namespace

void Wp5Test::SetUp() {
  ScratchDrive::SetUp();
  // The count is taken after the base set-up, so blocks that one holds are not mistaken for leaks.
  blocks_ = kern::globalBlockCount();
}

void Wp5Test::TearDown() {
  // Every conversion, failed ones too, gives back all it took.
  EXPECT_EQ(kern::globalBlockCount(), blocks_);
  ScratchDrive::TearDown();
}

Wp5Conversion Wp5Test::convert(const Bytes& file, int16_t stopAt) const {
  writeHost("in.wp5", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.wp5";
  block.outputPath = "D:\\out.rec";
  block.statusProc = recordProgress;
  Wp5Conversion c;
  gConverts = 0;
  gProgress = &c.progress;
  gStopAt = stopAt;
  c.result = rdrConvert(countingDispatch, &block);
  // The pointer leads into the local result, so it must not outlive this call.
  gProgress = nullptr;
  gStopAt = -1;
  c.converts = gConverts;
  recFileRead("D:\\out.rec", &c.records);
  c.text = recFileText(c.records);
  return c;
}

Wp5Conversion Wp5Test::convertCodes(const Wp5Codes& doc) const {
  Wp5File f;
  f.doc = doc;
  return convert(f);
}

int16_t Wp5Test::identify(const Bytes& file) const {
  writeHost("id.wp5", file);
  return rdrValidate(fmtDispatch, "D:\\id.wp5");
}

std::string wp5Outline(const RecFile& file, const std::vector<int16_t>& without) {
  std::string s;
  // A list from the caller replaces the default one; it does not add to it.
  for (const std::string& name : recordOutline(file, without.empty() ? PROPERTY_RECORDS : without))
    s += (s.empty() ? "" : " ") + shortName(name);
  return s;
}

std::string wp5Body(const RecFile& file) {
  std::string all = wp5Outline(file);
  size_t from = all.find("DOCUMENT{");
  // The last closing mark is paired with the first opening one, and a missing mark gives an empty
  // string. "DOCUMENT{ ( 'a' ) }DOCUMENT" yields "( 'a' )".
  size_t to = all.rfind("}DOCUMENT");
  if (from == std::string::npos || to == std::string::npos || to < from) return "";
  from += 9;
  while (from < to && all[from] == ' ') ++from;
  while (to > from && all[to - 1] == ' ') --to;
  return all.substr(from, to - from);
}

std::string wp5AllText(const RecFile& file) {
  std::string s;
  for (const RecFileRecord& r : file.records)
    if (r.code == REC_TEXT) s.append(r.payload.begin(), r.payload.end());
  return s;
}

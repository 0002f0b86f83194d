/*
 * Runs a document through the reader on the scratch drive and turns the record file it writes into
 * strings, lists and verdicts that tests can compare. A conversion writes its input, points the
 * shared gWatch at a local Watch, runs the library entry with the two callbacks that fill it, then
 * clears the pointer and reads the output back. Conversions therefore cannot overlap. The free
 * functions need only the parsed records, and the fixture compares memory block and file handle
 * counts around each test.
 */
#include "rtf_harness.h"

#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/memory.h"

namespace {

// What the status callback of the conversion under way records.
struct Watch {
  int converts = 0;
  std::vector<int16_t> progress;
  // Negative never cancels; 0 cancels at the first report that is not negative.
  int16_t stopAt = -1;
};
// Points at a local of convert, and is null outside the conversion. It is a global because neither
// callback has a parameter that could carry it.
Watch* gWatch = nullptr;

// Counts before forwarding, so a convert command that fails is counted too.
int16_t countingDispatch(int16_t command, void* first, void* second) {
  if (command == RDR_CMD_CONVERT && gWatch != nullptr) ++gWatch->converts;
  return fmtDispatch(command, first, second);
}

// The percent is stored before the verdict, so the report that cancels is in the list: with stopAt
// 50, reports of 20 and 50 are both kept and the second answers ERR_CANCELLED.
int16_t watchStatus(ConversionBlock*, int16_t percent) {
  gWatch->progress.push_back(percent);
  return gWatch->stopAt >= 0 && percent >= gWatch->stopAt ? ERR_CANCELLED : int16_t(0);
}

// Group records, begin and end alike, carry their kind in these first 16 bits.
int16_t word(const RecFileRecord& r) { return payloadHeadAs<int16_t>(r); }

std::string shortName(int16_t code) {
  const RecordCodeInfo* info = recCodeInfo(code);
  // A code without a table entry still gets a readable name, such as code99, so an outline never
  // loses a record.
  if (info == nullptr) return "code" + std::to_string(code);
  std::string name = info->name;
  return name.rfind("REC_", 0) == 0 ? name.substr(4) : name;
}

std::string kindName(int16_t kind) {
  if (kind == GROUP_PARAGRAPH) return "P";
  const char* name = recGroupKindName(kind);
  std::string s = name != nullptr ? name : "GROUP" + std::to_string(kind);
  return s.rfind("GROUP_", 0) == 0 ? s.substr(6) : s;
}

bool isProperties(int16_t code) {
  return code == REC_CHAR_PROPS || code == REC_CHAR_BASE_PROPS || code == REC_PARA_PROPS || code == REC_PARA_BASE_PROPS;
}

// The end of a group prints no kind, so an outline cannot show a begin and an end that disagree;
// wellFormed checks that.
std::string describe(const RecFileRecord& r) {
  switch (r.code) {
    case REC_GROUP_BEGIN: return kindName(word(r)) + "[";
    case REC_GROUP_END: return "]";
    case REC_TEXT: {
      std::string t = "'";
      for (uint8_t c : r.payload) t += c == '\r' ? std::string("\\r") : std::string(1, char(c));
      return t + "'";
    }
    default: return shortName(r.code);
  }
}

// The needle must lie within a single text record; one split over two is not found, which fails
// the test and gives the fallback. The fallback also comes back, without a failure, when no record
// of this code precedes the text.
template <typename T>
T lastBefore(const RecFile& file, int16_t code, const std::string& needle, T fallback) {
  T found = fallback;
  for (const RecFileRecord& r : file.records) {
    if (r.code == code) found = payloadHeadAs<T>(r);
    if (r.code == REC_TEXT && std::string(r.payload.begin(), r.payload.end()).find(needle) != std::string::npos)
      return found;
  }
  ADD_FAILURE() << "no text holds \"" << needle << "\"";
  return fallback;
}

}  // namespace

void RtfTest::SetUp() {
  // The drive is set up before the counts are taken, so whatever it holds itself is part of the
  // baseline.
  ScratchDrive::SetUp();
  blocks_ = kern::globalBlockCount();
  handles_ = kern::dosOpenHandleCount();
}

void RtfTest::TearDown() {
  // Every block and every file the reader took is given back.
  EXPECT_EQ(kern::globalBlockCount(), blocks_);
  // Checked before the drive is torn down, to compare like with like.
  EXPECT_EQ(kern::dosOpenHandleCount(), handles_);
  ScratchDrive::TearDown();
}

Conversion RtfTest::convert(const std::string& rtf, int16_t stopAt) {
  writeHost("in.rtf", rtf);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.rtf";
  block.outputPath = "D:\\out.rec";
  block.statusProc = watchStatus;
  Watch watch;
  watch.stopAt = stopAt;
  gWatch = &watch;
  Conversion c;
  c.result = rdrConvert(countingDispatch, &block);
  gWatch = nullptr;
  c.converts = watch.converts;
  c.progress = watch.progress;
  // Read whatever the conversion answered, so a test of a failed or cancelled run can still look
  // at the output. The state of the file is in records.result, apart from result.
  recFileRead("D:\\out.rec", &c.records);
  c.text = recFileText(c.records);
  return c;
}

int16_t RtfTest::identify(const std::string& bytes) {
  writeHost("id.rtf", bytes);
  // The owner stays in scope until the dispatcher has answered; the command gets the address of a
  // plain copy of the handle.
  OwnedFile file(fileFromPath("D:\\id.rtf"));
  SizedHandle h = file.get();
  return fmtDispatch(RDR_CMD_IDENTIFY, &h, nullptr);
}

std::string outline(const RecFile& file) {
  std::string s;
  for (const RecFileRecord& r : file.records) {
    if (isProperties(r.code)) continue;
    if (!s.empty()) s += ' ';
    s += describe(r);
  }
  return s;
}

std::string bodyOutline(const RecFile& file) {
  std::string s;
  int depth = 0;
  bool inStyle = false;
  for (const RecFileRecord& r : file.records) {
    bool begin = r.code == REC_GROUP_BEGIN, end = r.code == REC_GROUP_END;
    if (begin && word(r) == GROUP_STYLE) inStyle = true;
    // Depth is that before this record: the document's begin comes at 0 and its end at 1, and both
    // are dropped, so DOCUMENT[ P[ 'a' ] ] gives P[ 'a' ].
    bool keep = depth > 0 && !inStyle && !isProperties(r.code) && r.code != REC_FONT_DEF && !(end && depth == 1);
    if (keep) {
      if (!s.empty()) s += ' ';
      s += describe(r);
    }
    // Cleared only after the keep test, so that the style group's own end is left out as well.
    if (end && inStyle && word(r) == GROUP_STYLE) inStyle = false;
    depth += begin ? 1 : end ? -1 : 0;
  }
  return s;
}

// The pointers go into file.records, so the list is good only while that file lives unchanged.
std::vector<const RecFileRecord*> recordsOf(const RecFile& file, int16_t code) {
  std::vector<const RecFileRecord*> out;
  for (const RecFileRecord& r : file.records)
    if (r.code == code) out.push_back(&r);
  return out;
}

CharProps charsAt(const RecFile& file, const std::string& needle) {
  return lastBefore(file, REC_CHAR_PROPS, needle, CHAR_PROPS_DEFAULT);
}

ParaProps paraAt(const RecFile& file, const std::string& needle) {
  return lastBefore(file, REC_PARA_PROPS, needle, PARA_PROPS_DEFAULT);
}

::testing::AssertionResult wellFormed(const RecFile& file) {
  if (file.result != 0) return ::testing::AssertionFailure() << "damaged at " << file.errorOffset << ": " << file.error;
  std::vector<int16_t> open;
  bool ended = false;
  for (const RecFileRecord& r : file.records) {
    // Tested first, so a second document group or a late font definition fails as well.
    if (ended) return ::testing::AssertionFailure() << shortName(r.code) << " after the document's end";
    if (r.code == REC_GROUP_BEGIN) {
      if (open.empty() && word(r) != GROUP_DOCUMENT)
        return ::testing::AssertionFailure() << kindName(word(r)) << " outside the document";
      open.push_back(word(r));
    } else if (r.code == REC_GROUP_END) {
      if (open.empty() || open.back() != word(r))
        return ::testing::AssertionFailure() << "the end of " << kindName(word(r)) << " closes "
                                             << (open.empty() ? "nothing" : kindName(open.back()));
      open.pop_back();
      ended = open.empty();
    } else if (open.empty() && r.code != REC_FONT_DEF) {
      // Font definitions are the one kind of record allowed before the document group.
      return ::testing::AssertionFailure() << shortName(r.code) << " outside the document";
    }
  }
  // Also catches a file with no records at all.
  if (!ended) return ::testing::AssertionFailure() << "the document does not end";
  return ::testing::AssertionSuccess();
}

// Runs the Ami Pro format code on a document through its dispatcher, as
// the library's entry does, on the scratch drive, and reads the records
// back into forms the tests compare.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/common/result.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "sam_fixture.h"
#include "tests/support/scratch_drive.h"

struct SamConversion {
  int16_t result = 0;
  RecFile records;
  std::string text;               // as kvdump --text shows it
  std::string outline;            // samOutline of the records
  std::vector<int16_t> progress;  // the percentages the reader reported
};

// What the text view shows after the body of a document whose layout has
// no header or footer frames: the empty header and footer.
inline const std::string SAM_EMPTY_HF = "[header]\n\n[footer]\n\n";

class SamTest : public ScratchDrive {
 public:
  void SetUp() override;
  void TearDown() override;
  // Converts the bytes as D:\doc\in.sam (a style sheet goes beside it).
  SamConversion convert(const Bytes& file) const;
  SamConversion convert(const SamFile& file) const { return convert(file.build()); }
  SamConversion convertBody(const std::string& body) const { return convert(samDocument(body)); }
  int16_t identify(const Bytes& file) const;

 protected:
  unsigned blocks_ = 0;
};

// The structure in short, blank-separated: "D{" "H{" "F{" "FN{" "T{" "R{"
// "C{" "P{" "S{" and "}" for groups, "(" and ")" for paragraphs, 'text'
// (CR as "|"), PB LB CB SB for breaks, "#kind/option" for a field,
// "pages:code/counter", "cols:n" for a column row, "row:n/height",
// "cell:span", "pic:kind" and "data:bytes", "style:id/name". Fonts, page
// setups and property records are left out.
std::string samOutline(const RecFile& file);

// A text record with the properties in force for it.
struct SamRun {
  std::string text;
  alignas(4) CharProps chars;
  alignas(4) ParaProps para;
};
std::vector<SamRun> samRuns(const RecFile& file);
// The first run holding the needle; the test fails when there is none.
SamRun samRunWith(const RecFile& file, const std::string& needle);
// The records with a code, in order.
std::vector<const RecFileRecord*> samRecords(const RecFile& file, int16_t code);

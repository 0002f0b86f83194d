// Runs the WordStar format code on a file through its dispatcher, as the
// library's entry does, on the scratch drive, and reads the intermediate
// records back into forms the tests compare.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "tests/support/reader_conversion.h"
#include "ws_fixture.h"

struct WsConversion : ReaderConversion {
  std::string outline;  // wsOutline of the records
};

class WsTest : public BlockCountingDrive {
 protected:
  WsConversion convert(const Bytes& file) const;
  WsConversion convert(const WsFile& file) const { return convert(file.build()); }
  // A file of the default version holding the text.
  WsConversion convertText(const WsText& text) const;
  int16_t identify(const Bytes& file) const;
};

// The structure in short, blank-separated: "D{" "H{" "F{" "FN{" "EN{" "S{"
// and "}" for groups, "(" and ")" for paragraphs, 'text' (CR as "|"), PB CB
// SB for breaks, "#" for a page-number field, "pages:k/c", "def:id/kind/flags"
// (flags in hex), "row:n", "cs+id" and "cs-id" for character styles. Fonts,
// page setups and property records are left out.
std::string wsOutline(const RecFile& file);

// A text record with the properties in force for it.
struct WsRun {
  std::string text;
  alignas(4) CharProps chars;
  alignas(4) ParaProps para;
  int16_t group;  // the innermost group that is not a paragraph
};
std::vector<WsRun> wsRuns(const RecFile& file);
// The first run holding the needle; the test fails when there is none.
WsRun wsRunWith(const RecFile& file, const std::string& needle);

// A style group as the stream wrote it: whole properties for a complete
// style, the changes in order for one that only adds to what is there.
struct WsStyle {
  // The records are packed: each is kept aligned for its widest field.
  alignas(4) StyleDef def = {};
  alignas(4) std::optional<ParaProps> para;
  alignas(4) std::optional<CharProps> chars;
  std::vector<std::pair<int16_t, int32_t>> changes;  // code, 32-bit value
  // The last change of the code; none when it is not among the changes.
  std::optional<int32_t> change(int16_t code) const;
};
std::vector<WsStyle> wsStyles(const RecFile& file);

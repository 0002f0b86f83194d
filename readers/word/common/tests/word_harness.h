// Runs a Word reader's format code (compiled into the test program) on a
// built document, as the reader library's entry does, on the scratch drive,
// and reads the records back as the lines kvdump prints.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "tests/support/reader_conversion.h"
#include "tests/support/record_lines.h"

using WordResult = ReaderConversion;

class WordReaderTest : public ScratchDrive {
 protected:
  // The file's bytes as D:\in.doc, converted.
  WordResult convertBytes(const std::vector<uint8_t>& file) const;
  // convertBytes, expecting success and the document group closed.
  WordResult convertBytesWhole(const std::vector<uint8_t>& file) const;
  int16_t identifyBytes(const std::vector<uint8_t>& file) const;
  // The result of converting the file when the progress callback answers
  // Stop at once.
  int16_t convertStopped(const std::vector<uint8_t>& file) const;
};

// A converted file ends in a known way: 0 with the document group closed
// and the records well formed, or a failure code (a Word reader's structure
// codes among them).
void expectWellEnded(const WordResult& r, const std::string& what);

// The lines of the style group whose definition has this id, from the
// definition to the group's end (not included); empty when there is none.
std::vector<std::string> styleGroup(const WordResult& r, int id);
// The records after the style groups, without properties and page setups:
// the body's shape.
std::vector<std::string> bodyLines(const WordResult& r);
// The lines that begin with prefix.
std::vector<std::string> linesWith(const WordResult& r, const std::string& prefix);
inline bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  return linesInOrder(lines, wanted);
}

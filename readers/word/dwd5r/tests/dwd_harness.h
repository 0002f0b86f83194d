// Runs the Word for DOS format code on a built document, as the reader
// library's entry does, on the scratch drive (with a style sheet beside it
// when given), and reads the records back as the lines kvdump prints.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwd_fixture.h"
#include "framework/reader/recfile_parse.h"
#include "tests/support/reader_conversion.h"
#include "tests/support/record_lines.h"

using DwdResult = ReaderConversion;

class DwdTest : public ScratchDrive {
 protected:
  // The document as D:\in.doc; a style sheet, when given, as D:\<sheetName>.
  DwdResult convertBytes(const Bytes& file, const std::string& sheetName = "", const Bytes& sheet = {}) const;
  // convertBytes, expecting success and the document group closed.
  DwdResult convertWhole(const Bytes& file, const std::string& sheetName = "", const Bytes& sheet = {}) const;
  int16_t identifyBytes(const Bytes& file) const;
};

std::vector<std::string> linesWith(const DwdResult& r, const std::string& prefix);
// Whether lines begin with these, in this order (others may come between).
bool prefixesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);

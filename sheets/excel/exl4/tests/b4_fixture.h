// Builds Excel 4 worksheets for the tests: the BIFF4 records whose layout
// differs from Excel 5's (the cell records, ROW, COLINFO, NOTE and the
// others come from the Excel 5 fixture builder), and a whole file.
#pragma once
#include <string>
#include <vector>

#include "sheets/excel/exl5/tests/b5_fixture.h"

B5Bytes b4Bof(int type = 0x10);
B5Bytes b4Font(int height, int bits, const std::string& name, int color = 0x7FFF);
// An XF: font, format index, alignment, the four border bytes (top, left,
// bottom, right), locked.
B5Bytes b4Xf(int font, int format, int alignment = 0, B5Bytes borders = {0, 0, 0, 0}, bool locked = true);
B5Bytes b4Format(const std::string& text);
B5Bytes b4Formula(int row, int column, const B5Bytes& expression, double value = 0, int xf = 0);
// ... with a result that is no number (result byte, value byte).
B5Bytes b4FormulaSpecial(int row, int column, const B5Bytes& expression, int kind, int value = 0, int xf = 0);
B5Bytes b4Name(const std::string& name, const B5Bytes& expression);
// tName of BIFF4: the name's number and 8 bytes.
B5Bytes b4NameToken(int number);
// A file: BOF, the records, EOF.
B5Bytes b4Sheet(const std::vector<B5Bytes>& records);

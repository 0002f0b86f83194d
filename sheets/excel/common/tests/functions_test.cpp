/*
 * Checks the lookup of Excel functions by number in both function tables, including empty rows and
 * numbers outside the table, and pins down exactly which rows differ between the two.
 */
#include <gtest/gtest.h>

#include "sheets/excel/common/functions.h"

TEST(ExcelFunctions, LookUpByNumber) {
  struct Case {
    int number;
    char kind;
    int opcode;
    const char* name;
  };
  // An opcode of -1 still comes with a kind and a name, as for TODAY; a number with no function,
  // such as 202, -1 or 336, gives kind 0, opcode 0 and an empty name.
  const Case cases[] = {
      {10, '0', 31, "NA"},       {169, 'v', 82, "COUNTA"}, {202, 0, 0, ""},         {254, '-', -1, "FXDIV"},
      {0, 'v', 82, "COUNT"},     {1, '$', 59, "IF"},       {31, '$', 73, "MID"},    {100, '$', 48, "CHOOSE"},
      {227, 'v', 142, "MEDIAN"}, {222, 'v', -1, "VDB"},    {255, 0, 0, ""},         {-1, 0, 0, ""},
      {336, 0, 0, ""},           {53, 'm', -1, "GOTO"},    {221, '$', -1, "TODAY"},
  };
  for (const Case& c : cases) {
    XlsFunction f = xlsFindFunction(XLS_FUNCTIONS, c.number);
    EXPECT_EQ(f.kind, c.kind) << c.number;
    EXPECT_EQ(f.opcode, c.opcode) << c.number;
    EXPECT_EQ(f.name, c.name) << c.number;
  }
}

TEST(ExcelFunctions, TheSecondTableDiffersInItsOwnRowsOnly) {
  const int differing[] = {40, 41, 42, 43, 44, 45, 47, 80, 81, 86, 87, 183, 195, 196, 199};
  for (int n = 0; n < XLS_FUNCTION_COUNT; ++n) {
    XlsFunction a = xlsFindFunction(XLS_FUNCTIONS, n), b = xlsFindFunction(XLS_FUNCTIONS_SECOND, n);
    bool same = a.kind == b.kind && a.opcode == b.opcode && a.name == b.name;
    // This fails both ways: when an unlisted row differs and when a listed row is the same.
    EXPECT_EQ(same, std::find(std::begin(differing), std::end(differing), n) == std::end(differing)) << n;
  }
  XlsFunction dsum = xlsFindFunction(XLS_FUNCTIONS_SECOND, 41);
  EXPECT_EQ(dsum.kind, '3');
  EXPECT_EQ(dsum.opcode, 91);
  EXPECT_EQ(xlsFindFunction(XLS_FUNCTIONS_SECOND, 80).name, "RELREF");
  EXPECT_EQ(xlsFindFunction(XLS_FUNCTIONS_SECOND, 183).opcode, -1);
}

// Function calls into intermediate function words, with the rewrites of
// the functions whose arguments differ.
#include <cstring>

#include "exl5_harness.h"
#include "framework/sheet/formula.h"
#include "sheets/excel/common/functions.h"

namespace {

using Words = B5Words;

// These pieces leave out the end word, so that they can be joined in any order; END closes the
// finished formula once.
const Words A1 = {1, 0, 0};  // $A$1
const Words B1 = {1, 1, 0};
const Words END = {3};
Words intw(int v) { return {5, static_cast<uint16_t>(v)}; }

}  // namespace

// The intermediate form carries an argument count after a variable
// function's opcode exactly where the framework's walk expects one.
TEST(Exl5Functions, EveryVariableFunctionsOpcodeTakesACountWord) {
  // Rows without an opcode are skipped, since they have no word of their own that a count could
  // follow.
  for (const XlsFunctionRow& row : XLS_FUNCTIONS)
    if (row.kind == XLS_FN_VARIABLE && row.opcode != XLS_FN_NO_OPCODE) {
      // If the walk and the table disagreed, the count would be taken for the next token: in the
      // words 80, 2 of a SUM with two arguments, the 2 would open an area.
      EXPECT_TRUE(fmlTakesCountWord(row.opcode)) << row.name;
    }
  EXPECT_TRUE(fmlTakesCountWord(FML_OP_CHOOSE));
  // These opcodes take a fixed number of operands in the intermediate form, even where the file's
  // function is variable. The cases below show 128 for PMT, 132 for RATE and 138 for MATCH, none
  // with a count after it.
  for (int opcode : {128, 129, 130, 131, 132, 137, 138, 141}) EXPECT_FALSE(fmlTakesCountWord(opcode)) << opcode;
}

TEST_F(Exl5Test, FunctionsIntoWords) {
  using namespace b5t;
  // Lower-case a1 and b1 are the file's token bytes, while A1 and B1 are the words expected for
  // them.
  B5Bytes a1 = ref(0, 0), b1 = ref(0, 1);
  struct Case {
    const char* what;
    B5Bytes expression;
    Words words;
  };
  // Positions count from 0 in the words, so MID's start 2 becomes 2, 1, 10, a subtraction of 1,
  // and B1+1 shrinks to plain B1. FIND goes the other way and adds 1 to its result. Missing
  // arguments are filled in: 0 for PMT, FALSE (51) for IF and a guess of 0.1 for RATE and IRR.
  // Some operands change places: IRR's guess goes before the range, and INDEX puts the column
  // before the row. CONCATENATE of three becomes two joins (24), and CHOOSE counts its index too,
  // so two choices give 3.
  const Case cases[] = {
      {"=MID(A1,2,3)", a1 + integer(2) + integer(3) + func(31),
       A1 + intw(2) + intw(1) + Words{10} + intw(3) + Words{73} + END},
      {"=MID(A1,B1+1,3)", a1 + b1 + integer(1) + op(0x03) + integer(3) + func(31), A1 + B1 + intw(3) + Words{73} + END},
      {"=DSUM(A1,2,B1)", a1 + integer(2) + b1 + func(41), A1 + intw(2) + intw(1) + Words{10} + B1 + Words{91} + END},
      {"=VLOOKUP(1,A1,2)", integer(1) + a1 + integer(2) + funcVar(102, 3),
       intw(1) + A1 + intw(2) + intw(1) + Words{10, 85} + END},
      {"=HLOOKUP(1,A1,3) fixed", integer(1) + a1 + integer(3) + func(101),
       intw(1) + A1 + intw(3) + intw(1) + Words{10, 90} + END},
      {"=IF(A1,1)", a1 + integer(1) + funcVar(1, 2), A1 + intw(1) + Words{51, 59} + END},
      {"=TODAY()", func(221), {55, 34, 3}},
      {"=PMT(1,2,3)", integer(1) + integer(2) + integer(3) + funcVar(59, 3),
       intw(1) + intw(2) + intw(3) + intw(0) + intw(0) + Words{128} + END},
      {"=PV(1,2,3,4)", integer(1) + integer(2) + integer(3) + integer(4) + funcVar(56, 4),
       intw(1) + intw(2) + intw(3) + intw(4) + intw(0) + Words{129} + END},
      {"=RATE(1,2,3)", integer(1) + integer(2) + integer(3) + funcVar(60, 3),
       intw(1) + intw(2) + intw(3) + intw(0) + intw(0) + b5NumberWords(0.1) + Words{132} + END},
      {"=RATE(1,2,3,4,5)", integer(1) + integer(2) + integer(3) + integer(4) + integer(5) + funcVar(60, 5),
       intw(1) + intw(2) + intw(3) + intw(4) + intw(5) + b5NumberWords(0.1) + Words{132} + END},
      {"=IRR(A1)", a1 + funcVar(62, 1), b5NumberWords(0.1) + A1 + Words{89} + END},
      {"=IRR(A1,2)", a1 + integer(2) + funcVar(62, 2), intw(2) + A1 + Words{89} + END},
      {"=MATCH(1,A1)", integer(1) + a1 + funcVar(64, 2), intw(1) + A1 + intw(1) + Words{138} + END},
      {"=INDEX(A1,2,3)", a1 + integer(2) + integer(3) + funcVar(29, 3),
       A1 + intw(3) + intw(1) + Words{10} + intw(2) + intw(1) + Words{10, 98} + END},
      {"=LOOKUP(1,A1,B1)", integer(1) + a1 + b1 + funcVar(28, 3), intw(1) + A1 + B1 + Words{137} + END},
      {"=CHOOSE(2,A1,B1)", integer(2) + a1 + b1 + funcVar(100, 3),
       intw(2) + intw(1) + Words{10} + A1 + B1 + Words{48, 3} + END},
      {"=CONCATENATE(A1,B1,\"c\")", a1 + b1 + str("c") + funcVar(336, 3), A1 + B1 + Words{6, 0x63, 24, 24} + END},
      {"=CONCATENATE(A1)", a1 + funcVar(336, 1), A1 + END},
      {"=PRODUCT(A1,B1)", a1 + b1 + funcVar(183, 2), A1 + B1 + Words{11} + END},
      {"=LOG(A1)", a1 + funcVar(109, 1), A1 + Words{36} + END},
      {"=LEFT(A1)", a1 + funcVar(115, 1), A1 + intw(1) + Words{104} + END},
      {"=RIGHT(A1,2)", a1 + integer(2) + funcVar(116, 2), A1 + intw(2) + Words{105} + END},
      {"=FIND(\"a\",A1)", str("a") + a1 + funcVar(124, 2),
       Words{6, 0x61} + A1 + intw(0) + Words{76} + intw(1) + Words{9} + END},
      {"=FIND(\"a\",A1,3)", str("a") + a1 + integer(3) + funcVar(124, 3),
       Words{6, 0x61} + A1 + intw(3) + intw(1) + Words{10, 76} + intw(1) + Words{9} + END},
      {"=CELL(\"row\")", str("row") + funcVar(125, 1), Words{6, 0x6F72, 0x77, 79} + END},
      {"=CELL(\"row\",A1)", str("row") + a1 + funcVar(125, 2), Words{6, 0x6F72, 0x77, 2, 0, 0, 0, 0, 108} + END},
      {"=DDB(1,2,3,4)", integer(1) + integer(2) + integer(3) + integer(4) + funcVar(144, 4),
       intw(1) + intw(2) + intw(3) + intw(4) + Words{121} + END},
      {"=INDIRECT(A1)", a1 + funcVar(148, 1), A1 + Words{115} + END},
      {"=SUM(A1,B1)", a1 + b1 + funcVar(4, 2), A1 + B1 + Words{80, 2} + END},
      {"=MEDIAN(A1,B1)", a1 + b1 + funcVar(227, 2), A1 + B1 + Words{142, 2} + END},
      {"=STDEV(A1)", a1 + funcVar(12, 1), A1 + Words{123, 1} + END},
      {"=AND(A1,B1)", a1 + b1 + funcVar(36, 2), A1 + B1 + Words{134, 2} + END},
      {"=ROUND(A1,2)", a1 + integer(2) + func(27), A1 + intw(2) + Words{63} + END},
      {"=REPLACE(A1,2,3,B1)", a1 + integer(2) + integer(3) + b1 + func(119),
       A1 + intw(2) + intw(1) + Words{10} + intw(3) + B1 + Words{106} + END},
      {"=POWER(2,3) as 337", integer(2) + integer(3) + func(337), intw(2) + intw(3) + Words{13} + END},
      {"=RADIANS(A1) as 342", a1 + func(342), A1 + Words{139} + END},
      {"=NOW()", func(74), {55, 3}},
      {"=PI()", func(19), {38, 3}},
      // A rewrite inside an argument of another: the walk keeps to the tokens.
      {"=MID(A1,CHOOSE(1,2,3),SUM(A1))",
       a1 + integer(1) + integer(2) + integer(3) + funcVar(100, 3) + a1 + attrSum() + func(31),
       A1 + intw(1) + intw(1) + Words{10} + intw(2) + intw(3) + Words{48, 3} + intw(1) + Words{10} + A1 +
           Words{80, 1, 73} + END},
  };
  // The formula stands in A1 here, which does not matter to the words because the references in
  // the cases are absolute.
  for (const Case& c : cases) EXPECT_EQ(formulaOf(c.expression), c.words) << c.what;
  EXPECT_TRUE(messages().empty());
}

TEST_F(Exl5Test, FunctionsThatFail) {
  using namespace b5t;
  struct Case {
    const char* what;
    B5Bytes expression;
    // A null pointer means that the formula fails without any message, which is checked just as
    // strictly as a text.
    const char* message;  // or none
  };
  // The cases with a text fail because the function itself does not translate, and it is named,
  // with an empty name where the table has no entry. The others fail silently, many of them over
  // the number of arguments. The high-byte cases guard the aliases: RADIANS is 342, or 0x0156,
  // whose low byte is 86, and CONCATENATE is 336, or 0x0150, whose low byte is 80. Looking at the
  // low byte alone would accept 86 or 0x0250 by mistake.
  const Case cases[] = {
      {"=VDB(...)", integer(1) + integer(2) + integer(3) + integer(4) + integer(5) + funcVar(222, 5),
       "Error!  At A1 : Function \"VDB\" cannot be translated"},
      {"=TEXT(1,\"0\")", integer(1) + str("0") + func(48), "Error!  At A1 : Function \"TEXT\" cannot be translated"},
      {"a function with no entry", func(202), "Error!  At A1 : Function \"\" cannot be translated"},
      {"a macro function", func(53), "Error!  At A1 : Function \"GOTO\" cannot be translated"},
      {"a variable function as fixed", integer(1) + func(4), "Error!  At A1 : Function \"SUM\" cannot be translated"},
      {"=IF(1)", integer(1) + funcVar(1, 1), nullptr},
      {"=LOG(1,2)", integer(1) + integer(2) + funcVar(109, 2), nullptr},
      {"=CHOOSE(1)", integer(1) + funcVar(100, 1), nullptr},
      {"CHOOSE with more arguments than operands", integer(1) + integer(2) + funcVar(100, 3), nullptr},
      {"CHOOSE with more arguments than an expression holds", integer(1) + integer(2) + funcVar(100, 247), nullptr},
      {"=VLOOKUP with four", integer(1) + ref(0, 0) + integer(2) + boolean(false) + funcVar(102, 4), nullptr},
      {"=TRUNC(1)", integer(1) + funcVar(197, 1), nullptr},
      {"function 86 is not RADIANS", integer(1) + func(86), nullptr},
      {"a high byte for no alias", integer(1) + func(0x0100 | 24), nullptr},
      {"a high byte of 2 in a variable function", integer(1) + funcVar(0x0200 | 80, 1), nullptr},
      {"=CONCATENATE()", funcVar(336, 0), nullptr},
      {"more arguments than operands", integer(1) + funcVar(4, 3), nullptr},
      {"a function number cut short", integer(1) + B5Bytes{0x42, 1, 4}, nullptr},
  };
  for (const Case& c : cases) {
    B5Book book;
    // The cached 3.25 is not the result of any case's formula, so finding it again shows that it
    // came from the file.
    book.sheet().records = {b5Formula(0, 0, c.expression, 3.25)};
    std::vector<B5Cell> cells = read(book);
    ASSERT_EQ(cells.size(), 1u) << c.what;
    // The cell keeps its cached number, without the formula.
    EXPECT_EQ(cells[0].kind, CELL_NUMBER) << c.what;
    EXPECT_TRUE(cells[0].formula.empty()) << c.what;
    EXPECT_EQ(cells[0].value, 3.25) << c.what;
    if (c.message) {
      // This has to stop the test when it fails, because the next line reads the first message.
      ASSERT_EQ(messages().size(), 1u) << c.what;
      EXPECT_EQ(messages()[0], c.message);
    } else {
      EXPECT_TRUE(messages().empty()) << c.what;
    }
  }
}

TEST_F(Exl5Test, AddressKeepsItsArgumentCountInTheBlock) {
  B5Book book;
  // Function 219 is called with three arguments, the integers 1, 2 and 4.
  book.sheet().records = {b5Formula(0, 0, b5t::integer(1) + b5t::integer(2) + b5t::integer(4) + b5t::funcVar(219, 3))};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 1u);
  // Opcode 141 is followed directly by the end word 3. It is one of the opcodes for which the walk
  // expects no count, so a count placed here would be read as a token.
  EXPECT_EQ(cells[0].formula, (Words{5, 1, 5, 2, 5, 4, 141, 3}));
  // The number of arguments travels in the cell's extra field instead, and without it the words
  // alone would not tell how many operands belong to the call.
  EXPECT_EQ(cells[0].extra, 3);
}

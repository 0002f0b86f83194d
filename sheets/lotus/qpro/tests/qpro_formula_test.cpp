/*
 * Checks the translation of formulas between Quattro Pro byte code and the intermediate words of a
 * CellBlock, in both directions. formulaOf() wraps byte code in a FORMULA record in B2 and reads
 * it; written() goes the other way, and codeOf() splits the record it returns. The file form keeps
 * cell and range references in two lists beside the code, while the words carry them inline after
 * opcodes 1 and 2. A formula that does not translate keeps its value: it is read as a plain number
 * and written with the code for ERR.
 */
#include <cstring>

#include "framework/sheet/values.h"
#include "qpro_fixture.h"

namespace {

// Takes ints so that opcodes above 127 need no cast at the call, and keeps zero bytes, which a
// plain string literal would end at.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

// The cell QPRO reads for one FORMULA record in B2 whose value is 7: its
// kind and formula words.
struct Read {
  int16_t kind;
  Words words;
  int16_t extra;
  std::vector<std::string> messages;
};

class QproFormula : public Qpro {
 protected:
  Read formulaOf(const std::string& code, const Words& cells = {}, const Words& ranges = {}) {
    listen();
    OwnedFile source(newFile("f.wq1", Wq1Builder().range(1, 1).formula(1, 1, 7.0, code, cells, ranges).end()));
    SheetReaderSession reader(rdr(), source.get());
    EXPECT_EQ(reader.begin(), 0);
    int16_t kind = reader.next();
    const CellBlock* b = reader.block();
    EXPECT_EQ(b->value, 7.0);
    // The words are copied out here because the block belongs to the session, which ends with this
    // function. The length is capped at the array's size, so a wrong formulaLength fails a
    // comparison instead of reading past the array.
    Read r{kind, Words(b->formula, b->formula + std::min<int>(b->formulaLength, SS_FORMULA_WORDS)), b->formulaExtra,
           sheetMessages()};
    return r;
  }
  // The FORMULA record QPRO writes for the words in B2, and its messages.
  Record written(const Words& words, std::vector<std::string>* messages = nullptr) {
    listen();
    std::vector<Record> records = recordsOf(write({Cell::formulaCell(1, 1, 7.0, words)}));
    if (messages) *messages = sheetMessages();
    std::vector<Record> formulas = only(records, 16);
    EXPECT_EQ(formulas.size(), 1u);
    // An empty Record, after the failed expectation, keeps a missing formula from indexing an
    // empty vector.
    return formulas.empty() ? Record{} : formulas[0];
  }
  // The byte code and the two lists of a written formula.
  struct Code {
    std::string code, cells, ranges;
  };
  static Code codeOf(const Record& r) {
    // The body is 5 bytes of cell head, 8 of value, then the sizes S, C and R at 13, 15 and 17,
    // with the code at 19. All three count from byte 15, so they include the 4 bytes of C and R:
    // two bytes of code and no references give 6, 6, 6 and a body of 15 + 6 = 21.
    uint16_t s = wordAt(r.body, 13), c = wordAt(r.body, 15), rr = wordAt(r.body, 17);
    EXPECT_EQ(r.body.size(), 15u + s);
    return {r.body.substr(19, c - 4), r.body.substr(15 + c, rr - c), r.body.substr(15 + rr, s - rr)};
  }
};

// A formula that does not translate: the number it holds, no formula.
const Words NONE = {};

}  // namespace

TEST_F(QproFormula, ReadingOperandsAndReferences) {
  struct Case {
    const char* what;
    std::string code;
    Words cells, ranges, words;
  };
  double half = 0.5;
  uint16_t h[4];
  // A number travels as its four 16-bit words, lowest first; 0.5 is 0, 0, 0, 0x3FE0.
  std::memcpy(h, &half, 8);
  // Each opcode 1 takes the next column and row from the cell list, each opcode 2 the next four
  // words of the range list. A relative row has 13 bits under its 0x8000 mark and is
  // sign-extended: 0x9FFF becomes 0xFFFF, one above, while 0x8001 stays. Texts are packed two
  // characters to a word and end with a zero byte. IRATE gains an integer 0 as its sixth argument,
  // and a missing end is added.
  const Case cases[] = {
      {"+A1+B2", bytes({1, 1, 9, 3}), {0, 0, 1, 1}, {}, {1, 0, 0, 1, 1, 1, 9, 3}},
      {"SUM(A1..A3)", bytes({2, 80, 1, 3}), {}, {0, 0, 0, 2}, {2, 0, 0, 0, 2, 80, 1, 3}},
      {"a row one above", bytes({1, 3}), {0x8000, 0x9FFF}, {}, {1, 0x8000, 0xFFFF, 3}},
      {"a row one below", bytes({1, 3}), {0x8000, 0x8001}, {}, {1, 0x8000, 0x8001, 3}},
      {"a number", bytes({0}) + dbl(0.5) + "\x03", {}, {}, {0, h[0], h[1], h[2], h[3], 3}},
      {"an integer", bytes({5, 0x34, 0x12, 8, 3}), {}, {}, {5, 0x1234, 8, 3}},
      {"Quattro's integer 0", bytes({7, 3}), {}, {}, {5, 0, 3}},
      {"a text", bytes({6, 3, 'a', 'b', 'c', 3}), {}, {}, {6, 'a' | 'b' << 8, 'c', 3}},
      {"an empty text", bytes({6, 0, 3}), {}, {}, {6, 0, 3}},
      {"DEGREES, RADIANS", bytes({5, 1, 0, 138, 139, 3}), {}, {}, {5, 1, 140, 139, 3}},
      {"IRATE", bytes({130, 3}), {}, {}, {5, 0, 132, 3}},
      {"no end", bytes({5, 1, 0}), {}, {}, {5, 1, 3}},
  };
  for (const Case& c : cases) {
    Read r = formulaOf(c.code, c.cells, c.ranges);
    EXPECT_EQ(r.kind, CELL_FORMULA) << c.what;
    EXPECT_EQ(r.words, c.words) << c.what;
  }
}

TEST_F(QproFormula, TheFinancialFunctionsAndTheirArguments) {
  std::string five = bytes({5, 1, 0, 5, 2, 0, 5, 3, 0, 5, 4, 0, 5, 5, 0});
  Read r = formulaOf(five + bytes({127, 3}));
  EXPECT_EQ(r.words, (Words{5, 1, 5, 2, 5, 3, 5, 4, 5, 5, 128, 3}));
  EXPECT_EQ(r.extra, 5);
  // The numbers do not shift evenly: 126 goes to 129, but 127 to 128. Five integers take ten
  // words, so the function lies at index 10, and at() throws if the formula was refused and left
  // no words.
  const std::pair<int, uint16_t> maps[] = {{126, 129}, {128, 130}, {129, 131}};
  for (auto [qp, to] : maps) EXPECT_EQ(formulaOf(five + bytes({qp, 3})).words.at(10), to) << qp;
  EXPECT_EQ(formulaOf(bytes({5, 1, 0, 5, 2, 0, 80, 2, 3})).extra, 2);
}

TEST_F(QproFormula, FunctionsWithoutAnIntermediateFormKeepTheValue) {
  struct Case {
    int opcode;
    std::string message;
  };
  const Case cases[] = {
      {133, "Error!  At B2 : Function \"SUMPRODUCT\" is not supported"},
      {120, "Error!  At B2 : Function \"SYD\" is not supported"},
      {122, "Error!  At B2 : Function \"STDS\" is not supported"},
      {142, "Error!  At B2 : Function \"TODAY\" is not supported"},
      {150, "Error!  At B2 : Function \"\" is not supported"},
      {158, "Error!  At B2 : Unknown operator or function"},
      {255, "Error!  At B2 : Unknown operator or function"},
  };
  for (const Case& c : cases) {
    Read r = formulaOf(bytes({1, c.opcode, 3}), {0, 0});
    EXPECT_EQ(r.kind, CELL_NUMBER) << c.opcode;
    EXPECT_EQ(r.words, NONE) << c.opcode;
    EXPECT_EQ(r.messages, (std::vector<std::string>{c.message})) << c.opcode;
  }
}

TEST_F(QproFormula, ACellOfAnotherDocumentIsRefused) {
  listen();
  // The high byte of the column word marks the other document. The low byte is 0, so a reader that
  // masked the word would quietly take the cell for column A.
  Cells cells = read(Wq1Builder().range(1, 1).formula(1, 1, 7.0, bytes({1, 3}), {0x0100, 0}).end());
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].kind, CELL_NUMBER);
  EXPECT_EQ(cells[0].formula, NONE);
  EXPECT_EQ(cells[0].value, 7.0);
  EXPECT_EQ(sheetMessages(), (std::vector<std::string>{"Error!  At B2: Function refers to cell in other document "}));
  // One marked corner is enough to refuse a range, here the second.
  EXPECT_EQ(formulaOf(bytes({2, 3}), {}, {0, 0, 0x0200, 0}).kind, CELL_NUMBER);
}

TEST_F(QproFormula, ByteCodeBeyondItsListsOrItsRecordKeepsTheValue) {
  const std::string invalid = "Error!  At B2 : Invalid formula";
  struct Case {
    const char* what;
    std::string code;
    Words cells, ranges;
  };
  // Every operand has to be checked before it is consumed: a cell needs two list words, a range
  // four, a number eight bytes, an integer two, and a text as many as its length byte says.
  const Case cases[] = {
      {"a cell without its entry", bytes({1, 1, 9, 3}), {0, 0}, {}},
      {"a range without its entry", bytes({2, 3}), {0, 0}, {}},
      {"a number cut short", bytes({0, 1, 2, 3}), {}, {}},
      {"a text past the code", bytes({6, 9, 'a', 3}), {}, {}},
      {"an integer cut short", bytes({5, 1}), {}, {}},
      {"a count cut short", bytes({80}), {}, {}},
  };
  for (const Case& c : cases) {
    Read r = formulaOf(c.code, c.cells, c.ranges);
    EXPECT_EQ(r.kind, CELL_NUMBER) << c.what;
    EXPECT_EQ(r.words, NONE) << c.what;
    EXPECT_EQ(r.messages, (std::vector<std::string>{invalid})) << c.what;
  }
  // Sizes that do not lie within the record.
  const std::string head = lotCellHeadBytes(1, 1, 0x71) + dbl(7.0);
  // Two bytes of code and empty lists would be 6, 6, 6. Each body breaks one link of the order 4
  // <= C <= R <= S <= the bytes left in the record.
  const std::string bodies[] = {
      head + word(100) + word(6) + word(6) + bytes({52, 3}),  // S past the record
      head + word(6) + word(2) + word(6) + bytes({52, 3}),    // C before the code
      head + word(6) + word(6) + word(4) + bytes({52, 3}),    // R before C
      head + word(6) + word(8) + word(8) + bytes({52, 3}),    // C past S
  };
  for (const std::string& body : bodies) {
    Cells cells = read(Wq1Builder().range(1, 1).record(16, body).end());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].kind, CELL_NUMBER);
    EXPECT_EQ(cells[0].value, 7.0);
  }
}

TEST_F(QproFormula, WritingReferencesIntoTheirLists) {
  // +A1+B2, relative to B2, and SUM(A1..C3).
  Record r = written({1, 0x80FF, 0xFFFF, 1, 0x8000, 0x8000, 9, 2, 0, 0, 2, 2, 80, 1, 3});
  Code c = codeOf(r);
  EXPECT_EQ(c.code, bytes({1, 1, 9, 2, 80, 1, 3}));
  // The relative row keeps its mark and 13 bits, as Quattro Pro reads it.
  EXPECT_EQ(c.cells, word(0x80FF) + word(0x9FFF) + word(0x8000) + word(0x8000));
  EXPECT_EQ(c.ranges, word(0) + word(0) + word(2) + word(2));
  EXPECT_EQ(r.body.substr(5, 8), dbl(7.0));
  // N of one cell takes it as a range of that cell.
  c = codeOf(written({1, 3, 4, 112, 3}));
  // The operand changes from opcode 1 to 2, so the reference also moves to the other list, with D5
  // as both corners.
  EXPECT_EQ(c.code, bytes({2, 112, 3}));
  EXPECT_EQ(c.cells, "");
  EXPECT_EQ(c.ranges, word(3) + word(4) + word(3) + word(4));
}

TEST_F(QproFormula, WritingRewrites) {
  struct Case {
    const char* what;
    Words words;
    std::string code;
  };
  // AND and OR of n arguments become n - 1 operators and a 4: three arguments give 20, 20, 4. A
  // single argument has nothing to pair with, so an integer 0 and opcode 15 follow it instead. NPV
  // loses its count, since opcode 86 is written without one, and a text trades its closing zero
  // for a length byte.
  const Case cases[] = {
      {"AND(x)", {5, 1, 134, 1, 3}, bytes({5, 1, 0, 5, 0, 0, 15, 4, 3})},
      {"AND(a, b, c)", {5, 1, 5, 2, 5, 3, 134, 3, 3}, bytes({5, 1, 0, 5, 2, 0, 5, 3, 0, 20, 20, 4, 3})},
      {"OR(a, b)", {5, 1, 5, 2, 135, 2, 3}, bytes({5, 1, 0, 5, 2, 0, 21, 4, 3})},
      {"NOT(x)", {5, 1, 136, 3}, bytes({5, 1, 0, 4, 22, 3})},
      {"INT rounding down", {5, 1, 127, 3}, bytes({5, 1, 0, 34, 3})},
      {"NPV of two", {5, 1, 2, 0, 0, 0, 2, 125, 2, 3}, bytes({5, 1, 0, 2, 86, 3})},
      {"sample deviation", {5, 1, 5, 2, 123, 2, 3}, bytes({5, 1, 0, 5, 2, 0, 122, 2, 3})},
      {"DEGREES", {5, 1, 140, 3}, bytes({5, 1, 0, 138, 3})},
      {"a text", {6, 'a' | 'b' << 8, 0, 3}, bytes({6, 2, 'a', 'b', 3})},
      {"PMT of five",
       {5, 1, 5, 2, 5, 3, 5, 4, 5, 5, 128, 3},
       bytes({5, 1, 0, 5, 2, 0, 5, 3, 0, 5, 4, 0, 5, 5, 0, 127, 3})},
      {"the rate of six",
       {5, 1, 5, 2, 5, 3, 5, 4, 5, 5, 1, 0, 0, 132, 3},
       bytes({5, 1, 0, 5, 2, 0, 5, 3, 0, 5, 4, 0, 5, 5, 0, 130, 3})},
  };
  for (const Case& c : cases) EXPECT_EQ(codeOf(written(c.words)).code, c.code) << c.what;
  // The sixth argument of the rate goes with its reference.
  EXPECT_EQ(codeOf(written({5, 1, 5, 2, 5, 3, 5, 4, 5, 5, 1, 0, 0, 132, 3})).cells, "");
}

TEST_F(QproFormula, WhatDoesNotTranslateIsWrittenAsErr) {
  struct Case {
    const char* what;
    Words words;
    std::vector<std::string> messages;
  };
  // Columns end at 255 and rows at 8191, so 300 and 8192 are the refused side of each limit. PMT
  // is written only with five arguments and NPV only with two; the latter sends its warning before
  // the count is found wrong, hence two messages.
  const Case cases[] = {
      {"a column past the sheet", {1, 300, 0, 3}, {"Error!  At B2 : Invalid cell reference"}},
      {"a row past the sheet", {1, 0, 8192, 3}, {"Error!  At B2 : Invalid row reference"}},
      {"PMT of three", {5, 1, 5, 2, 5, 3, 128, 3}, {"Error!  At B2 : Function \"PMT\" has no equivalent"}},
      {"NPV of three",
       {5, 1, 5, 2, 5, 3, 125, 3, 3},
       {"Warning!  At B2 : Function \"NPV\" is handled differently",
        "Error!  At B2 : Function \"NPV\" is handled differently"}},
      {"MIRR", {5, 1, 5, 2, 5, 3, 133, 3}, {"Error!  At B2 : Function \"MIRR\" has no equivalent"}},
      {"the sign", {5, 1, 122, 3}, {"Error!  At B2 : Unknown operator or function"}},
      {"no such opcode", {5, 1, 255, 3}, {"Error!  At B2 : Unknown operator or function"}},
      {"a text without its end", {6, 0x4141}, {"Error!  At B2 : Internal translator error"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> messages;
    Record r = written(c.words, &messages);
    // 19 bytes up to the code and the two of ERR: nothing of the code or lists already translated
    // may remain.
    EXPECT_EQ(r.body.size(), 21u) << c.what;
    EXPECT_EQ(r.body.substr(13), word(6) + word(6) + word(6) + bytes({32, 3})) << c.what;
    EXPECT_EQ(r.body.substr(5, 8), dbl(7.0)) << c.what;  // the value stays
    EXPECT_EQ(messages, c.messages) << c.what;
  }
  // INT rounding down is only a warning.
  std::vector<std::string> messages;
  written({5, 1, 127, 3}, &messages);
  EXPECT_EQ(messages, (std::vector<std::string>{"Warning!  At B2 : Function \"INT\" is handled differently"}));
}

TEST_F(QproFormula, AFormulaLongerThanTheRecordIsTooLong) {
  Words words;
  // 700 integers of 3 bytes, 699 operators and the end make 2,800 bytes of code.
  for (int i = 0; i < 700; ++i) words.insert(words.end(), {5, static_cast<uint16_t>(i)});
  for (int i = 0; i < 699; ++i) words.push_back(9);
  words.push_back(3);
  std::vector<std::string> messages;
  Record r = written(words, &messages);
  EXPECT_EQ(r.body.size(), 21u);
  EXPECT_EQ(messages, (std::vector<std::string>{"Error!  At B2 : Formula is too long"}));
  // Many references: the lists count against the record too.
  words.clear();
  // The code is only 300 + 299 + 1 = 600 bytes here, but 300 ranges of 8 bytes add 2,400, so a
  // check of the code alone would let it through.
  for (int i = 0; i < 300; ++i) words.insert(words.end(), {2, 0, 0, 1, 1});
  for (int i = 0; i < 299; ++i) words.push_back(9);
  words.push_back(3);
  EXPECT_EQ(written(words, &messages).body.size(), 21u);
  EXPECT_EQ(messages, (std::vector<std::string>{"Error!  At B2 : Formula is too long"}));
}

TEST_F(QproFormula, FormulasReadBackAsWritten) {
  // These forms have an exact counterpart in the file, so nothing is lost on the way: relative
  // rows on both sides of the cell, a range, the number 1.5, an odd-length and an empty text, and
  // functions whose numbers change and change back, as 128 to 127 to 128.
  const Words formulas[] = {
      {1, 0x80FF, 0xFFFF, 1, 0x8000, 0x8001, 9, 5, 2, 11, 3},
      {2, 0, 0, 0x8002, 0x8003, 80, 1, 0, 0, 0, 0, 0x3FF8, 12, 3},
      {6, 'x' | 'y' << 8, 'z', 6, 0, 24, 3},
      {5, 1, 5, 2, 5, 3, 5, 4, 5, 5, 128, 3},
      {5, 1, 139, 39, 3},
  };
  Cells cells;
  for (size_t i = 0; i < std::size(formulas); ++i)
    cells.push_back(Cell::formulaCell(static_cast<int>(i) + 1, 1, 2.0, formulas[i]));
  writeHost("back.wq1", write(cells));
  Cells back = readFile("back.wq1", 0);
  ASSERT_EQ(back.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(back[i], cells[i]) << i;
}

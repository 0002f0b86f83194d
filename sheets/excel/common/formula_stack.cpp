// The output words, the operand stack and the argument moves of the
// formula translation.
#include <algorithm>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"
#include "sheets/excel/common/formula_in.h"

// Once t.y reaches the limit the word is dropped, so a token of several words can be cut short and
// the output may not end on a whole token when failed is set.
void xlsFmlPut(XlsFmlIn& t, uint16_t word) {
  // One word stays free for the formula's end.
  if (t.y >= SS_FORMULA_WORDS - 1) {
    t.failed = true;
    return;
  }
  t.out()[t.y++] = word;
}

void xlsFmlPutInteger(XlsFmlIn& t, int16_t value) {
  xlsFmlPut(t, FML_OP_INTEGER);
  xlsFmlPut(t, static_cast<uint16_t>(value));
}

void xlsFmlPutNumber(XlsFmlIn& t, double value) {
  uint64_t bits = ssBitsOfDouble(value);
  xlsFmlPut(t, FML_OP_NUMBER);
  // The lowest word goes first: 1.0, with the bits 0x3FF0000000000000, becomes 0, 0, 0, 0x3FF0.
  for (int i = 0; i < 4; ++i) xlsFmlPut(t, static_cast<uint16_t>(bits >> (16 * i)));
}

void xlsFmlPush(XlsFmlIn& t, int position) {
  XlsOperandStack& s = t.stack();
  if (s.count >= XLS_STACK_SIZE) {
    s.error = 1;
    return;
  }
  s.stack[s.count++] = static_cast<int16_t>(position);
}

int xlsFmlPop(XlsFmlIn& t) {
  XlsOperandStack& s = t.stack();
  if (s.count <= 0) {
    s.error = 1;
    // 0 is also a valid position, so only s.error tells an empty stack from a real operand.
    return 0;
  }
  return s.stack[--s.count];
}

void xlsFmlPopN(XlsFmlIn& t, int n) {
  for (int i = 0; i < n; ++i) xlsFmlPop(t);
}

void xlsFmlSetTop(XlsFmlIn& t, int position) {
  XlsOperandStack& s = t.stack();
  if (s.count > 0) s.stack[s.count - 1] = static_cast<int16_t>(position);
}

// A stack entry is the position of its operand's last token, so an operand runs from the end of
// the one below it to the end of that token. Index 0 of start and length is the top of the stack:
// two-word integers at 0 and 2 give start {2, 0} and length {2, 2}.
void xlsFmlOperandSpans(XlsFmlIn& t) {
  XlsOperandStack& s = t.stack();
  int end = 0;
  for (int i = 0; i < s.count; ++i) {
    int root = std::clamp<int>(s.stack[i], 0, t.y);
    int stop = root < t.y ? root + fmlTokenWords(t.out() + root, t.y - root) : t.y;
    if (stop < end) stop = end;
    int top = s.count - 1 - i;
    s.start[top] = static_cast<int16_t>(end);
    s.length[top] = static_cast<int16_t>(stop - end);
    end = stop;
  }
}

// Moves the first k of the n words behind the others: A B C with k = 1 becomes B C A.
void xlsFmlRotateWords(XlsFmlIn& t, int at, int n, int k) {
  if (at < 0 || n <= 0 || k <= 0 || k >= n || at + n > t.y) return;
  uint16_t* w = t.out() + at;
  std::rotate(w, w + k, w + n);
}

void xlsFmlMinusOne(XlsFmlIn& t) {
  const uint16_t* out = t.out();
  int last = -1, before = -1, third = -1;
  for (int at = 0; at < t.y; at += fmlTokenWords(out + at, t.y - at)) {
    third = before;
    before = last;
    last = at;
  }
  // An operand ending in "+ 1" drops that ending instead of growing by "- 1"; third, the last
  // token of what is left, becomes its position.
  if (last >= 0 && out[last] == FML_OP_ADD && before >= 0 && third >= 0 && before + 2 == last &&
      out[before] == FML_OP_INTEGER && out[before + 1] == 1) {
    t.y = before;
    xlsFmlSetTop(t, third);
    return;
  }
  xlsFmlPutInteger(t, 1);
  int subtract = t.y;
  xlsFmlPut(t, FML_OP_SUBTRACT);
  xlsFmlSetTop(t, subtract);
}

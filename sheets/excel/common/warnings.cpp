/*
 * Builds the warning a formula translator gives for a cell and passes it to the message sink. The
 * number picks a body from a table, and the cell's address and the name are set around and into
 * it. Sending uses the same text builder with a buffer of the largest message size.
 */
#include "sheets/excel/common/warnings.h"

#include <cstdio>

#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/names.h"

namespace {

struct WarningBody {
  int number;
  const char* before;  // the text before the name
  const char* after;   // after it; null: the body has no name
};

constexpr WarningBody XLS_WARNING_BODIES[] = {
    {XLS_WARN_FUNCTION, "Function \"", "\" cannot be translated"},
    {XLS_WARN_NEAREST, "Function \"", "\" was translated to the nearest equivalent"},
    {XLS_WARN_FORMULA, "Formula cannot be translated", nullptr},
    {XLS_WARN_NAME, "Name \"", "\" cannot be translated"},
    {XLS_WARN_ARRAY, "Array formula cannot be translated", nullptr},
};

constexpr WarningBody XLS_WARNING_UNKNOWN = {0, "Internal translator error", nullptr};

// A message, with its length byte, holds at most this many characters.
constexpr size_t XLS_WARNING_SIZE = SS_PSTR_MAX + 1;

// The reference stays good after the return, as the table and the fallback are both constants of
// static lifetime.
const WarningBody& bodyOf(int number) {
  for (const WarningBody& b : XLS_WARNING_BODIES)
    if (b.number == number) return b;
  return XLS_WARNING_UNKNOWN;
}

}  // namespace

void xlsWarningText(const CellBlock* block, bool error, int number, std::string_view name, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  char address[SS_ADDRESS_SIZE];
  ssCellAddress(block, address);
  const WarningBody& body = bodyOf(number);
  // The name is printed by its length because a string_view need not end in a zero. A text too
  // long for out is cut to outSize - 1 characters and still closed with a zero.
  if (body.after)
    std::snprintf(out, outSize, "%sAt %s : %s%.*s%s", error ? "Error!  " : "Warning!  ", address, body.before,
                  static_cast<int>(name.size()), name.data(), body.after);
  else
    std::snprintf(out, outSize, "%sAt %s : %s", error ? "Error!  " : "Warning!  ", address, body.before);
}

void xlsSendWarning(const CellBlock* block, bool error, int number, std::string_view name) {
  // Asked first, so that no text is built when nobody listens.
  MessageSink sink = ssMessageSink();
  if (!sink) return;
  char text[XLS_WARNING_SIZE];
  xlsWarningText(block, error, number, name, text, sizeof text);
  ssSendText(sink, text);
}

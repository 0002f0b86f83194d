/*
 * Builds the warning texts and hands them to the message sink. A number is looked up first in the
 * translator's own texts, then in the family's table, and falls back to the internal error text.
 * The message builder puts the severity and the cell's address in front of that text. Both senders
 * that name a cell ask for the sink first and return when there is none.
 */
#include "sheets/lotus/common/warnings.h"

#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/names.h"

namespace {

// A text that names something is split where the name goes; the quotation marks belong to the two
// halves.
struct Text {
  int number;
  const char* before;  // the text, or what stands before the quoted name
  const char* after;   // null: the text names nothing
};

// Searched by number, so the order of rows is free. LOT_WARN_INTERNAL has no row: it reaches its
// text through the fallback, like an unknown number.
constexpr Text TEXTS[] = {
    {LOT_WARN_TOO_COMPLEX, "Formula is too complex", nullptr},
    {LOT_WARN_TOO_LONG, "Formula is too long", nullptr},
    {LOT_WARN_STRINGS, "String calculations aren't supported", nullptr},
    {LOT_WARN_NO_EQUIVALENT, "Function \"", "\" has no equivalent"},
    {LOT_WARN_NOT_SUPPORTED, "Function \"", "\" is not supported"},
    {LOT_WARN_DIFFERENT, "Function \"", "\" is handled differently"},
    {LOT_WARN_TOO_FEW, "Function \"", "\" has too few arguments"},
    {LOT_WARN_TOO_MANY, "Function \"", "\" has too many arguments"},
    {LOT_WARN_ARRAYS, "Arrays are not supported", nullptr},
    {LOT_WARN_UNKNOWN, "Unknown operator or function", nullptr},
    {LOT_WARN_RANGE_ARGUMENT, "Range argument not allowed", nullptr},
    {LOT_WARN_BAD_ROW, "Invalid row reference", nullptr},
    {LOT_WARN_BAD_CELL, "Invalid cell reference", nullptr},
    {LOT_WARN_NAME, "Name \"", "\" cannot be translated"},
};
constexpr const char* INTERNAL_TEXT = "Internal translator error";

constexpr const char* INVALID_FORMULA_TEXT = "Invalid formula";

// Both prefixes end in two spaces, which are part of the message.
constexpr const char* PREFIX_ERROR = "Error!  ";
constexpr const char* PREFIX_WARNING = "Warning!  ";

}  // namespace

std::string lotWarningText(int number, const char* name, std::span<const LotusWarningText> own) {
  // An own text is returned whole, without the name, even for a number whose family text has a
  // place for one.
  for (const LotusWarningText& t : own)
    if (t.number == number) return t.text;
  for (const Text& t : TEXTS) {
    if (t.number != number) continue;
    // Has to come before the joining below, which may not be given a null pointer.
    if (!t.after) return t.before;
    // A null name leaves empty quotes: number 4 gives Function "" has no equivalent.
    return std::string(t.before) + (name ? name : "") + t.after;
  }
  return INTERNAL_TEXT;
}

std::string lotWarningMessage(const CellBlock* block, LotusSeverity severity, int number, const char* name,
                              std::span<const LotusWarningText> own) {
  char address[SS_ADDRESS_SIZE];
  ssCellAddress(block, address);
  return std::string(severity == LotusSeverity::Error ? PREFIX_ERROR : PREFIX_WARNING) + "At " + address + " : " +
         lotWarningText(number, name, own);
}

void lotSendWarning(const CellBlock* block, LotusSeverity severity, int number, const char* name,
                    std::span<const LotusWarningText> own) {
  MessageSink sink = ssMessageSink();
  if (!sink) return;
  // The built string lives until the call returns, so the pointer is good for that long and no
  // longer.
  ssSendText(sink, lotWarningMessage(block, severity, number, name, own).c_str());
}

void lotSendPasswordRefusal() { ssSendText(ssMessageSink(), SS_PASSWORD_MESSAGE); }

// Uses no number, so a translator's own texts cannot change this message, and its prefix is fixed
// to the error one.
void lotSendInvalidFormula(const CellBlock* block) {
  MessageSink sink = ssMessageSink();
  if (!sink) return;
  char address[SS_ADDRESS_SIZE];
  ssCellAddress(block, address);
  ssSendText(sink, (std::string(PREFIX_ERROR) + "At " + address + " : " + INVALID_FORMULA_TEXT).c_str());
}

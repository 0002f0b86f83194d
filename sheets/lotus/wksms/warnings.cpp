// The translation messages of this library and its other texts, to the
// message sink; nothing is built while none is set.
#include <string>

#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/names.h"
#include "sheets/lotus/wksms/wksms.h"

namespace {

// The text in after starts with the quote that closes the name; a null name leaves the quotes
// empty.
std::string named(const char* name, const char* after) {
  return std::string("Function \"") + (name ? name : "") + after;
}

// Negative types include those the formula reader returns. Some share a text with a positive type,
// but not by sign alone: 4 pairs with -8, while -4 has its own text.
std::string textOf(int type, const char* name) {
  switch (type) {
    case 1:
    case -1: return "Formula is too complex";
    case 2:
    case -2: return "Formula is too long";
    case 3: return "String expressions aren't supported in Works";
    case 4:
    case -8: return named(name, "\" has no equivalent");
    case 5: return "Not enough memory available for translation";
    case 6:
    case -7: return named(name, "\" may be handled differently");
    case -4: return "Formula is incomplete";
    case -5: return named(name, "\" has too few arguments");
    case -6: return named(name, "\" has too many arguments");
    case -9: return "Unknown function";
    case -10: return "Range argument not allowed";
    case -11: return "The result of a string expression was translated to a label";
    default: return "Internal translator error";
  }
}

}  // namespace

void wmssSendText(const char* text) {
  if (MessageSink sink = ssMessageSink()) ssSendText(sink, text);
}

void wmssWarning(const CellBlock* block, bool error, int type, const char* name) {
  // Leaves before the address and text are built when nobody would receive them.
  if (!ssMessageSink()) return;
  char address[SS_ADDRESS_SIZE];
  ssCellAddress(block, address);
  // With error set, type -5 and the name IF, the text after the address reads: Function "IF" has
  // too few arguments.
  std::string text = std::string(error ? "Error!  " : "Warning!  ") + "At " + address + " : " + textOf(type, name);
  wmssSendText(text.c_str());
}

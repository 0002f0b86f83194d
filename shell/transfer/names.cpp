#include "shell/transfer/names.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bytes/ascii.h"

#include "shell/core/shell_state.h"
#include "shell/formats/format_entry.h"

namespace {

constexpr const char* RESERVED_PC_NAMES[] = {"AUX",  "COM1", "COM2", "COM3", "COM4", "LPT1",
                                             "LPT2", "LPT3", "CON",  "NUL",  "PRN"};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string counterText(int counter) { return counter > 0 ? std::to_string(counter) : std::string(); }

// A name character as the PC side takes it: nothing for blanks and dots,
// '#' for one a DOS name cannot hold.
int pcNameChar(char c) {
  uint16_t mapped = PC_NAME_CHAR_MAP[static_cast<uint8_t>(c)];
  if (mapped == ' ' || mapped == '.') return -1;
  return nameIsDosChar(mapped) && mapped != 0 ? mapped : '#';
}

// Up to max filtered characters of [from, to).
std::string pcNamePart(const char* from, const char* to, size_t max) {
  std::string out;
  for (const char* p = from; p < to && out.size() < max; ++p) {
    int c = pcNameChar(*p);
    if (c >= 0) out += static_cast<char>(c);
  }
  return out;
}

// A device answers to its name whatever the extension: CON.TXT is the
// console as CON is. The name is in upper case.
bool isReservedBase(const char* name, size_t base) {
  for (const char* reserved : RESERVED_PC_NAMES)
    if (std::strlen(reserved) == base && std::strncmp(name, reserved, base) == 0) return true;
  return false;
}

}  // namespace

int nameIsDosChar(int c) {
  c &= 0xFF;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 1;
  return c != 0 && std::strchr("!#$%&()-_{}@", c) ? 1 : 0;
}

int nameIsValidExt(const char* text) {
  int n = 0;
  for (; text[n]; ++n)
    if (n >= 3 || !nameIsDosChar(static_cast<uint8_t>(text[n]))) return 0;
  return 1;
}

int nameIsValidDos(char* name) {
  size_t base = 0;
  for (const char* p = name; *p; ++p) {
    if (*p == '.') {
      if (!nameIsValidExt(p + 1)) return 0;
      break;
    }
    if (!nameIsDosChar(static_cast<uint8_t>(*p))) return 0;
    ++base;
  }
  if (base > 8) return 0;
  for (char* p = name; *p; ++p) *p = upper(*p);
  return isReservedBase(name, base) ? 0 : 1;
}

int nameIsMacChar(int c) {
  c &= 0xFF;
  return asciiPrintable(static_cast<unsigned>(c)) && c != ':' ? 1 : 0;
}

int nameIsValidMac(const char* name) {
  int n = 0;
  for (; name[n]; ++n)
    if (n >= NAME_MAC_MAX || !nameIsMacChar(static_cast<uint8_t>(name[n]))) return 0;
  return 1;
}

void nameMakeMacResult(char* name, int counter) {
  std::string n = counterText(counter);
  if (n.empty()) return;
  size_t keep = std::strlen(name);
  if (keep > NAME_MAC_MAX) keep = NAME_MAC_MAX;
  if (keep + n.size() > NAME_MAC_MAX) keep = NAME_MAC_MAX - n.size();
  std::memcpy(name + keep, n.c_str(), n.size() + 1);
}

void nameMakePcResultWith(char* name, int counter, const char* extension) {
  std::string n = counterText(counter);
  size_t len = std::strlen(name);
  const char* lastDot = std::strrchr(name, '.');
  size_t dot = lastDot && lastDot != name ? static_cast<size_t>(lastDot - name) : len;
  size_t room = n.size() < 8 ? 8 - n.size() : 0;
  std::string base = pcNamePart(name, name + dot, room);
  std::string ext = extension && *extension ? pcNamePart(extension, extension + std::strlen(extension), 3)
                                            : pcNamePart(name + dot, name + len, 3);
  // New DOS names are upper case, as DOS writes them; a base that names a
  // device gets an underscore, so no result is ever a device.
  for (char& c : base) c = upper(c);
  for (char& c : ext) c = upper(c);
  if (isReservedBase((base + n).c_str(), base.size() + n.size())) base += '_';
  std::string result = base + n;
  if (!ext.empty()) result += "." + ext;
  std::snprintf(name, NAME_MAC_MAX + 1, "%s", result.c_str());
}

void nameToAnsiDisplay(const char* source, char* out) {
  for (; *source; ++source, ++out) {
    uint16_t c = PC_NAME_CHAR_MAP[static_cast<uint8_t>(*source)];
    *out = c == 0 ? '#' : static_cast<char>(c);
  }
  *out = '\0';
}

void nameMakePcResult(char* name, int counter) {
  const ShellState& s = shellState();
  const FormatEntry* e = s.destEntry && s.destEntry->id == FMT_ID_AS_IS ? s.sourceEntry : s.destEntry;
  nameMakePcResultWith(name, counter, e ? e->extension : "");
}

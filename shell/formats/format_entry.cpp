#include "shell/formats/format_entry.h"

#include <cstring>
#include <new>

namespace {

template <size_t N>
void copyField(char (&field)[N], const char* text) {
  if (!text) return;
  size_t n = std::strlen(text);
  if (n > N - 1) n = N - 1;
  std::memcpy(field, text, n);
  field[n] = '\0';
}

}  // namespace

FormatEntry::~FormatEntry() = default;

FormatEntry* fmtNewEntry(const char* name, int16_t kind, FormatId id, const char* base, const char* extension,
                         const char* program, OSType macType, OSType macCreator, uint16_t flags) {
  FormatEntry* e = new (std::nothrow) FormatEntry;
  if (!e) return nullptr;
  e->kind = kind;
  e->id = id;
  e->flags = flags;
  copyField(e->name, name);
  copyField(e->base, base);
  copyField(e->extension, extension);
  copyField(e->program, program);
  e->macType = macType;
  e->macCreator = macCreator;
  return e;
}

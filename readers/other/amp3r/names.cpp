// The tables of tags and page layouts by name: where each is defined, and
// what was read of it there. A definition is read when it is first used
// and kept, since paragraphs and page breaks use the same ones again and
// again; the file does not change while it is converted.
#include <cstring>

#include "readers/other/amp3r/amp3r.h"

int16_t amp3FindName(const AmiNameEntry* table, int16_t count, const char* name) {
  for (int16_t i = 0; i < count; ++i)
    if (std::strcmp(table[i].name, name) == 0) return i;
  return -1;
}

void amp3SetNameEntry(AmiNameEntry* entry, const char* name, int32_t position, SizedHandle file) {
  std::strcpy(entry->name, name);
  entry->position = position;
  entry->file = file;
  memFree(entry->read);
  entry->read = 0;
}

bool amp3TakeRead(const AmiNameEntry& entry, void* record, size_t size) {
  if (entry.read == 0) return false;
  MemLock lock(entry.read);
  if (!lock) return false;
  std::memcpy(record, lock.get(), size);
  return true;
}

void amp3KeepRead(AmiNameEntry* entry, const void* record, size_t size) {
  if (entry->read != 0) return;
  SizedHandle h = memAlloc(static_cast<int32_t>(size));
  if (h == 0) return;
  MemLock lock(h);
  if (!lock) {
    memFree(h);
    return;
  }
  std::memcpy(lock.get(), record, size);
  entry->read = h;
}

void amp3FreeReads(AmiNameEntry* table, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    memFree(table[i].read);
    table[i].read = 0;
  }
}

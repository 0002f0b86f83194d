#include "framework/sheet/fonts.h"

#include <cstring>

namespace {

// A table's entries while it is locked.
class FontTable {
 public:
  explicit FontTable(SizedHandle h) : h_(h) {
    if (h_) {
      count_ = memSize(h_) / sizeof(FontTableEntry);
      entries_ = static_cast<FontTableEntry*>(memLock(h_));
      if (!entries_) count_ = 0;
    }
  }
  ~FontTable() {
    if (entries_) memUnlock(h_);
  }
  FontTable(const FontTable&) = delete;
  FontTable& operator=(const FontTable&) = delete;
  int count() const { return static_cast<int>(count_); }
  FontTableEntry& operator[](int i) { return entries_[i]; }

 private:
  SizedHandle h_;
  size_t count_ = 0;
  FontTableEntry* entries_ = nullptr;
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

SizedHandle appendEntry(uint16_t* tableField, const FontTableEntry& entry) {
  SizedHandle table = *tableField;
  bool made = false;
  if (!table) {
    table = memAlloc(0);
    if (!table) return 0;
    made = true;
  }
  SizedHandle grown = memAppend(&entry, table, sizeof entry);
  if (!grown) {
    if (made) memFree(table);
    return 0;
  }
  *tableField = grown;
  return grown;
}

FontTableEntry makeEntry(int16_t id, const char* name, int16_t reserved) {
  FontTableEntry e{};
  e.id = id;
  if (name) std::strncpy(e.name, name, sizeof e.name - 1);
  e.reserved130 = reserved;
  e.mapped = -1;
  e.reserved134 = reserved;
  return e;
}

}  // namespace

SizedHandle ssAddSourceFont(CellBlock* block, int16_t id, const char* name) {
  return appendEntry(&block->sourceFonts, makeEntry(id, name, 0));
}

SizedHandle ssAddDestFont(CellBlock* block, int16_t id, const char* name) {
  return appendEntry(&block->destFonts, makeEntry(id, name, 0));
}

SizedHandle ssAddFontFamily(CellBlock* block, int16_t family, const char* name) {
  return appendEntry(&block->fontFamilies, makeEntry(family, name, -1));
}

int ssFindFontById(int16_t id, SizedHandle table) {
  FontTable t(table);
  for (int i = 0; i < t.count(); ++i)
    if (t[i].id == id) return i;
  return -1;
}

int ssFontNameEqual(const char* a, const char* b, int mode) {
  for (;;) {
    if (!*a) {
      if (mode == 1) return 1;
      while (*b == ' ') ++b;
      return *b ? 0 : 1;
    }
    if (!*b) {
      while (*a == ' ') ++a;
      if (!*a) return 1;
      return 0;
    }
    if (upper(*a) == upper(*b)) {
      ++a;
      ++b;
    } else if (*a == ' ') {
      ++a;
    } else if (*b == ' ') {
      ++b;
    } else {
      return 0;
    }
  }
}

int ssFontNameContains(const char* a, const char* b) {
  size_t la = std::strlen(a), lb = std::strlen(b);
  if (lb > la) return 0;
  for (size_t i = 0; i <= la - lb; ++i)
    if (ssFontNameEqual(b, a + i, 1)) return 1;
  return 0;
}

int ssFindFontByName(const char* name, SizedHandle table) {
  FontTable t(table);
  for (int i = 0; i < t.count(); ++i)
    if (ssFontNameEqual(name, t[i].name, 0)) return i;
  for (int i = 0; i < t.count(); ++i)
    if (ssFontNameContains(t[i].name, name) || ssFontNameContains(name, t[i].name)) return i;
  return -1;
}

int16_t ssMapFont(CellBlock* block, int16_t sourceId) {
  int si = ssFindFontById(sourceId, block->sourceFonts);
  if (si < 0) return 0;
  char name[sizeof FontTableEntry::name];
  {
    FontTable src(block->sourceFonts);
    if (src[si].mapped >= 0) return src[si].mapped;
    std::memcpy(name, src[si].name, sizeof name);
    name[sizeof name - 1] = 0;
  }

  int di = ssFindFontByName(name, block->destFonts);
  if (di >= 0) {
    FontTable dst(block->destFonts);
    FontTable src(block->sourceFonts);
    int16_t destId = dst[di].id;
    src[si].mapped = destId;
    dst[di].mapped = sourceId;
    return destId;
  }

  int fi = ssFindFontByName(name, block->fontFamilies);
  if (fi >= 0) {
    FontTable fam(block->fontFamilies);
    int16_t family = fam[fi].id;
    for (int i = 0; i < fam.count(); ++i) {
      if (fam[i].id != family) continue;
      int hit = ssFindFontByName(fam[i].name, block->destFonts);
      if (hit < 0) continue;
      FontTable dst(block->destFonts);
      FontTable src(block->sourceFonts);
      src[si].mapped = dst[hit].id;
      return dst[hit].id;
    }
  }

  return sourceId != 0 ? ssMapFont(block, 0) : int16_t{0};
}

int16_t ssMapFontKept(CellBlock* block, SsFontMemo* memo, int16_t sourceId) {
  const uint16_t tables[3] = {block->sourceFonts, block->destFonts, block->fontFamilies};
  uint16_t sizes[3];
  for (int i = 0; i < 3; ++i) sizes[i] = tables[i] ? memSize(tables[i]) : 0;
  if (memo->held && memo->sourceId == sourceId && std::memcmp(memo->tables, tables, sizeof tables) == 0 &&
      std::memcmp(memo->tableSizes, sizes, sizeof sizes) == 0)
    return memo->destId;
  int16_t destId = ssMapFont(block, sourceId);
  memo->held = true;
  memo->sourceId = sourceId;
  memo->destId = destId;
  std::memcpy(memo->tables, tables, sizeof tables);
  std::memcpy(memo->tableSizes, sizes, sizeof sizes);
  return destId;
}

void ssDestFontName(CellBlock* block, int16_t destId, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  out[0] = 0;
  int di = ssFindFontById(destId, block->destFonts);
  if (di < 0) return;
  FontTable dst(block->destFonts);
  size_t n = strnlen(dst[di].name, sizeof dst[di].name);
  if (n > outSize - 1) n = outSize - 1;
  std::memcpy(out, dst[di].name, n);
  out[n] = 0;
}

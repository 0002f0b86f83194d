// The style-sheet file beside the document: its entries read into the
// name, paragraph and character tables, the lookups by style code, and the
// styles emitted at open (the built-in ones, then one per entry).
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/common/filepath.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/dwd5r/dwd5r.h"

namespace {

constexpr int32_t ENTRY_SIZE = 32;
constexpr int ENTRY_NAME = 3;
constexpr int NAME_SIZE = 28;
constexpr int CHP_SIZE_BYTE = 2;
constexpr uint8_t DEFAULT_HALF_POINTS = 24;
constexpr int PAP_SPACING = 10;
constexpr int16_t AUTO_SPACING = -80;
constexpr int16_t NOTE_TEXT_INDENT = 720;

// One kind of FKP pages of the style sheet, walked forward as the entries
// are: an entry's run is looked for from where the last entry's ended.
struct SheetWalk {
  int32_t pageNumber;
  uint8_t page[DWD5_PAGE_SIZE] = {};
  bool loaded = false;
  int32_t index = 0;
};

// The FPROP of the FOD whose run ends at e, or none.
Dwd5Fod lookup(SheetWalk* w, int32_t sheetSize, int32_t e) {
  for (;;) {
    if (!w->loaded || w->index >= dwd5FodCount(w->page)) {
      if (w->loaded) ++w->pageNumber;
      // The pages end with the file.
      if (int64_t{w->pageNumber} * DWD5_PAGE_SIZE + DWD5_PAGE_SIZE > sheetSize) rdrThrow(ERR_EOF);
      dwd5ReadPage(dwd5.sheet, w->pageNumber, w->page);
      w->loaded = true;
      w->index = 0;
      continue;
    }
    Dwd5Fod fod = dwd5FodAt(w->page, w->index);
    if (fod.fcLim >= e) return fod.fcLim == e ? fod : Dwd5Fod{};
    ++w->index;
  }
}

void addIndex(int32_t* first, uint8_t key, size_t at) {
  if (first[key] < 0) first[key] = static_cast<int32_t>(at);
}

void emitStyle(int16_t id, const char* name, int16_t base, int16_t kind, uint16_t flags) {
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(id, name, base, kind, flags);
}
void endStyle() { recEmit(EMIT_GROUP_END, GROUP_STYLE); }

}  // namespace

std::string dwd5SheetName(const uint8_t* path, int32_t size) {
  std::string whole(reinterpret_cast<const char*>(path), strnlen(reinterpret_cast<const char*>(path), size_t(size)));
  size_t slash = whole.rfind('\\');
  std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
  // Only a plain name is looked for beside the document.
  if (name.empty() || name.find_first_of(":/\\") != std::string::npos || name.find("..") != std::string::npos)
    return {};
  return name;
}

void dwd5OpenStyleSheet() {
  std::string name = dwd5SheetName(dwd5.header + DWD5_H_SHEET_PATH, DWD5_SHEET_PATH_SIZE);
  if (name.empty()) return;
  FileObject fo;
  {
    MemLock lock(dwd5.source);
    const FileObject* d = lock.as<FileObject>();
    if (d == nullptr) return;
    fo = *d;
  }
  char dir[FILE_PATH_SIZE] = {};
  pathDirPart(dir, fo.path);
  std::string path = std::string(dir) + name;
  SizedHandle sheet = fileNew(path.c_str(), fo.callerWord1, fo.callerLong1, fo.callerLong2, fo.callerWord2);
  if (sheet == 0) return;
  // A style sheet that is not there leaves the built-in styles alone.
  if (fileOpen(sheet, FILE_OPEN_READ) != 0) {
    memFree(sheet);
    return;
  }
  dwd5.sheet = sheet;
  dwd5ReadStyleSheet();
}

void dwd5ReadStyleSheet() {
  uint8_t head[DWD5_PAGE_SIZE];
  dwd5ReadPage(dwd5.sheet, 0, head);
  int32_t size = fileSize(dwd5.sheet);
  if (size < 0) rdrThrow(ERR_IO);
  int32_t fcMac = static_cast<int32_t>(le32(head + DWD5_H_FC_MAC));
  if (fcMac < DWD5_TEXT_START || fcMac > size) rdrThrow(ERR_DAMAGED);
  SheetWalk chp{(fcMac + DWD5_PAGE_SIZE - 1) / DWD5_PAGE_SIZE};
  SheetWalk pap{le16(head + DWD5_H_PARA_PAGE)};
  Dwd5Styles& s = dwd5.styles;
  uint8_t page[DWD5_PAGE_SIZE];
  for (int32_t fc = DWD5_TEXT_START; fc + ENTRY_SIZE <= fcMac; fc += ENTRY_SIZE) {
    if (fc % DWD5_PAGE_SIZE == 0) dwd5ReadPage(dwd5.sheet, fc / DWD5_PAGE_SIZE, page);
    const uint8_t* e = page + fc % DWD5_PAGE_SIZE;
    uint8_t key = e[0];
    Dwd5NameRecord name;
    name.key = key;
    std::memcpy(name.name, e + ENTRY_NAME, NAME_SIZE);
    s.names.push_back(name);
    int32_t lim = fc + ENTRY_SIZE;
    if (key >= DWD5_FIRST_PARA_KEY) {
      Dwd5ParaRecord p;
      Dwd5Fod fod = lookup(&pap, size, lim);
      if (fod.prop != nullptr) {
        p.key = key;
        std::memcpy(p.pap, fod.prop, size_t(std::min<int32_t>(fod.length, DWD5_PAP_SIZE)));
      }
      addIndex(s.firstPara, p.key, s.paras.size());
      s.paras.push_back(p);
    }
    Dwd5Fod fod = lookup(&chp, size, lim);
    if (key >= DWD5_FIRST_PARA_KEY && fod.prop == nullptr) continue;
    Dwd5CharRecord c;
    c.key = key;
    if (fod.prop != nullptr) std::memcpy(c.chp, fod.prop, size_t(std::min<int32_t>(fod.length, DWD5_CHP_SIZE)));
    addIndex(s.firstChar, key, s.chars.size());
    s.chars.push_back(c);
  }
}

bool dwd5SheetHasChar(int16_t code) { return code >= 0 && code < 256 && dwd5.styles.firstChar[code] >= 0; }

int16_t dwd5StyleChp(int16_t code, uint8_t* chp) {
  int16_t found = 0;
  if (dwd5SheetHasChar(code)) {
    std::memcpy(chp, dwd5.styles.chars[size_t(dwd5.styles.firstChar[code])].chp, DWD5_CHP_SIZE);
    chp[0] = static_cast<uint8_t>(code);
    found = code;
  }
  if (chp[CHP_SIZE_BYTE] == 0) chp[CHP_SIZE_BYTE] = DEFAULT_HALF_POINTS;
  return found;
}

int16_t dwd5StylePap(int16_t code, uint8_t* pap) {
  int16_t found = 0;
  if (code >= 0 && code < 256 && dwd5.styles.firstPara[code] >= 0) {
    std::memcpy(pap, dwd5.styles.paras[size_t(dwd5.styles.firstPara[code])].pap, DWD5_PAP_SIZE);
    found = code;
  }
  if (le16(pap + PAP_SPACING) == 0) putLe16(pap + PAP_SPACING, static_cast<uint16_t>(AUTO_SPACING));
  return found;
}

void dwd5EmitStyles() {
  emitStyle(DWD5_STYLE_NORMAL, "Normal", 0, STYLE_KIND_PARA, 0);
  dwd5EmitParaProps();
  dwd5EmitCharProps();
  endStyle();
  emitStyle(DWD5_STYLE_NOTE_REF, "Footnote Reference", 0, STYLE_KIND_CHAR, STYLEDEF_CHANGES_ONLY);
  recEmit(EMIT_ATTR_ON, ATTR_SUPERSCRIPT);
  endStyle();
  emitStyle(DWD5_STYLE_PAGE_NUMBER, "Page Number", 0, STYLE_KIND_CHAR, 0);
  endStyle();
  emitStyle(DWD5_STYLE_SUMMARY, "Summary Information", 0, STYLE_KIND_CHAR, 0);
  endStyle();
  emitStyle(DWD5_STYLE_LINE_NUMBERS, "Line Numbers", 0, STYLE_KIND_CHAR, 0);
  endStyle();
  emitStyle(DWD5_STYLE_NOTE_TEXT, "Footnote Text", DWD5_STYLE_NORMAL, STYLE_KIND_PARA, STYLEDEF_RELATIVE);
  recEmit(EMIT_LEFT_INDENT, NOTE_TEXT_INDENT);
  endStyle();

  const Dwd5Styles& s = dwd5.styles;
  for (size_t i = 0; i < s.names.size(); ++i) {
    const Dwd5NameRecord& n = s.names[i];
    std::string name(reinterpret_cast<const char*>(n.name), NAME_SIZE);
    name = name.substr(0, name.find_last_not_of(std::string(" \0", 2)) + 1);
    if (name.empty()) name = "Style#" + std::to_string(i);
    uint8_t chp[DWD5_CHP_SIZE] = {};
    if (n.key < DWD5_FIRST_PARA_KEY) {
      dwd5StyleChp(n.key, chp);
      dwd5DecodeChp(chp);
      emitStyle(n.key, name.c_str(), 0, STYLE_KIND_CHAR, 0);
      dwd5EmitCharProps();
    } else {
      uint8_t pap[DWD5_PAP_SIZE] = {};
      dwd5StylePap(n.key, pap);
      dwd5DecodePap(pap, DWD5_PAP_SIZE);
      emitStyle(n.key, name.c_str(), 0, STYLE_KIND_PARA, 0);
      dwd5EmitParaProps();
      if (dwd5StyleChp(n.key, chp) != 0) {
        dwd5DecodeChp(chp);
        dwd5EmitCharProps();
      }
    }
    endStyle();
  }
}

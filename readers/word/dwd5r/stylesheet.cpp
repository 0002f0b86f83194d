// The style-sheet file beside the document: its entries read into the
// name, paragraph and character tables, the lookups by style code, and the
// styles emitted at open (the built-in ones, then one per entry).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/common/fileobj.h"
#include "framework/common/filepath.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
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

// A style sheet larger than this is no sheet Word wrote (one with a style
// for each of the 256 codes takes well under 100 KB): it is left out whole,
// as is one whose tables do not lie in it, so a huge file costs nothing.
constexpr int32_t MAX_SHEET_SIZE = 1 << 20;

// One kind of FKP pages of the style sheet, walked forward as the entries
// are: an entry's run is looked for from where the last entry's ended.
struct SheetWalk {
  int32_t pageNumber;
  const uint8_t* page = nullptr;
  int32_t index = 0;
};

// The FPROP of the FOD whose run ends at e, or none, into *fod; false when
// the pages end before a run reaches e.
bool lookup(SheetWalk* w, const ByteCursor& sheet, int32_t e, Dwd5Fod* fod) {
  for (;;) {
    if (w->page == nullptr || w->index >= dwd5FodCount(w->page)) {
      if (w->page != nullptr) ++w->pageNumber;
      ByteCursor page = sheet.window(size_t(w->pageNumber) * DWD5_PAGE_SIZE, DWD5_PAGE_SIZE);
      if (!page.ok()) return false;
      w->page = page.data();
      w->index = 0;
      continue;
    }
    Dwd5Fod at = dwd5FodAt(w->page, w->index);
    if (at.fcLim >= e) {
      *fod = at.fcLim == e ? at : Dwd5Fod{};
      return true;
    }
    ++w->index;
  }
}

// The whole sheet: false when it cannot be read or is too large to be one.
bool loadSheet(SizedHandle file, std::vector<uint8_t>* bytes) {
  int32_t size = fileSize(file);
  if (size < DWD5_PAGE_SIZE || size > MAX_SHEET_SIZE) return false;
  bytes->resize(size_t(size));
  return fileSeek(file, 0, FILE_SEEK_START) == 0 && fileReadLong(file, bytes->data(), size) == size;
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
  // A sheet that is damaged is left out as a whole, as one that is not
  // there: the document converts with the built-in styles.
  std::vector<uint8_t> bytes;
  if (!loadSheet(sheet, &bytes) || !dwd5ReadStyleSheet(ByteCursor(bytes.data(), bytes.size()), &dwd5.styles)) {
    fileClose(sheet);
    memFree(sheet);
    return;
  }
  dwd5.sheet = sheet;
}

bool dwd5ReadStyleSheet(const ByteCursor& sheet, Dwd5Styles* styles) {
  ByteCursor head = sheet.window(0, DWD5_PAGE_SIZE);
  if (!head.ok()) return false;
  int32_t fcMac = static_cast<int32_t>(le32(head.data() + DWD5_H_FC_MAC));
  if (fcMac < DWD5_TEXT_START || size_t(fcMac) > sheet.size()) return false;
  SheetWalk chp{(fcMac + DWD5_PAGE_SIZE - 1) / DWD5_PAGE_SIZE};
  SheetWalk pap{le16(head.data() + DWD5_H_PARA_PAGE)};
  Dwd5Styles s;
  for (int32_t fc = DWD5_TEXT_START; fc + ENTRY_SIZE <= fcMac; fc += ENTRY_SIZE) {
    const uint8_t* e = sheet.window(size_t(fc), ENTRY_SIZE).data();
    uint8_t key = e[0];
    Dwd5NameRecord name;
    name.key = key;
    std::memcpy(name.name, e + ENTRY_NAME, NAME_SIZE);
    s.names.push_back(name);
    int32_t lim = fc + ENTRY_SIZE;
    Dwd5Fod fod;
    if (key >= DWD5_FIRST_PARA_KEY) {
      Dwd5ParaRecord p;
      if (!lookup(&pap, sheet, lim, &fod)) return false;
      if (fod.prop != nullptr) {
        p.key = key;
        std::memcpy(p.pap, fod.prop, size_t(std::min<int32_t>(fod.length, DWD5_PAP_SIZE)));
      }
      addIndex(s.firstPara, p.key, s.paras.size());
      s.paras.push_back(p);
    }
    if (!lookup(&chp, sheet, lim, &fod)) return false;
    if (key >= DWD5_FIRST_PARA_KEY && fod.prop == nullptr) continue;
    Dwd5CharRecord c;
    c.key = key;
    if (fod.prop != nullptr) std::memcpy(c.chp, fod.prop, size_t(std::min<int32_t>(fod.length, DWD5_CHP_SIZE)));
    addIndex(s.firstChar, key, s.chars.size());
    s.chars.push_back(c);
  }
  *styles = std::move(s);
  return true;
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

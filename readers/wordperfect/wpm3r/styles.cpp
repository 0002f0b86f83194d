// Styles: each 'Styl' and 'TStl' resource becomes a style definition of the
// stream, its base defined before it; the document's style codes switch
// them on and off.
#include <algorithm>

#include "framework/reader/emit.h"
#include "platform/bytes/cursor.h"
#include "readers/wordperfect/wpm3r/wpm3r.h"

namespace {

constexpr size_t STYLE_NAME_MAX = 64;

// Version 3's own names: styles stored under the program's names become
// local ones; the numbered styles are named as in version 2.
constexpr WpmLocalName LOCAL_NAMES[] = {
    {"WP Defaults", "WP Defaults(local)"},
    {"Normal", "Normal(local)"},
    {"Footnote #", "Footnote #(local)"},
    {"Footnote", "Footnote(local)"},
    {"Endnote #", "Endnote #(local)"},
    {"Endnote", "Endnote(local)"},
    {"Figure Box Caption", "Figure Box Caption(local)"},
    {"Text Box Caption", "Text Box Caption(local)"},
    {"Table Box Caption", "Table Box Caption(local)"},
    {"User Box Caption", "User Box Caption(local)"},
    {"Equation Box Caption", "Equation Box Caption (local)"},
    {"Header", "Header(local)"},
    {"Footer", "Footer(local)"},
    {"Text Box", "Text Box(local)"},
};
// The document styles, which a style-on code may name by their stored names.
constexpr WpmLocalName DOCUMENT_STYLES[] = {
    {"{WP}23", "Normal"},
    {"{WP}10", "Document"},
};

// The base of the style being defined, for the tests of its properties.
ParaProps baseParagraph() {
  ParaProps para = {};
  CharProps chars = {};
  para.firstIndent = para.leftIndent = -1;
  recQueryApplyStyle(wpm.definingBase, &para, &chars);
  return para;
}

int16_t baseStyleId(const Wpm3Resource& r) {
  std::string field = wpmStyleBaseField(r.data);
  if (field.empty()) return 0;
  Wpm3ResourceRef ref;
  return wpm3ResourceByName(r.ref.type, field.substr(1), &ref) ? ref.id : int16_t{0};
}

// The codes run for the length word before them, as far as the data holds.
void takeCodes(const std::vector<uint8_t>& data, WpmStyleDef* def) {
  if (data.size() < WPM_STYLE_CODES) return;
  ByteCursor length = ByteCursor(data.data(), data.size()).window(WPM_STYLE_CODE_LENGTH, 2);
  size_t n = std::min<size_t>(length.u16be(), data.size() - WPM_STYLE_CODES);
  def->codes = data.data() + WPM_STYLE_CODES;
  def->codeLength = static_cast<int32_t>(n);
}

// Defines a style, its base first. A style whose name is defined already
// (as a name's start) is not defined again.
void defineStyle(const Wpm3Resource& r, std::vector<int16_t>* inProgress) {
  std::string name = wpm3LocalStyleName(r.ref.name);
  int16_t base = baseStyleId(r);
  wpmDefineBaseFirst(r.ref.id, base, inProgress, [&] {
    Wpm3ResourceRef ref;
    Wpm3Resource b;
    if (wpm3ResourceById(r.ref.type, base, &ref) && wpm3LoadResource(ref, &b)) defineStyle(b, inProgress);
  });
  wpm.definingBase = base;
  if (wpmStyleIndexById(r.ref.id) != 0 || wpmStyleByName(name, WpmNameMatch::PREFIX) != nullptr) return;
  WpmStyleDef def{r.ref.id, base, name.substr(0, STYLE_NAME_MAX), name};
  takeCodes(r.data, &def);
  wpmEmitStyle(def);
  wpm.tabsRelative = true;
}

}  // namespace

std::string wpm3LocalStyleName(const std::string& name) {
  if (name == WPM_DEFAULTS_STYLE) return wpm.defaultsNamed++ == 0 ? "WP Defaults" : "WP Defaults*";
  const char* used = wpmNameIn(DOCUMENT_STYLES, name);
  if (used == nullptr) used = wpmLocalName(LOCAL_NAMES, name);
  return used != nullptr ? used : name;
}

void wpm3DefineStyles() {
  wpm.defaultsNamed = 0;
  for (OSType type : {WPM3_TYPE_STYLE, WPM3_TYPE_TABLE_STYLE}) {
    int16_t count = wpm3CountResources(type);
    for (int i = 1; i <= count; ++i) {
      Wpm3ResourceRef ref;
      Wpm3Resource r;
      if (!wpm3ResourceByIndex(type, i, &ref) || !wpm3LoadResource(ref, &r)) continue;
      std::vector<int16_t> inProgress;
      defineStyle(r, &inProgress);
    }
  }
}

int16_t wpm3StyleIdByName(const std::string& name) {
  const char* as = wpmNameIn(DOCUMENT_STYLES, name);
  const WpmStyleEntry* e = wpmStyleByName(as != nullptr ? as : name, WpmNameMatch::PREFIX);
  return e != nullptr ? e->id : int16_t{0};
}

bool wpm3BaseHasOwnFirstIndent() {
  if (wpm.definingBase == 0) return false;
  ParaProps p = baseParagraph();
  return p.firstIndent != -1 && p.firstIndent != p.leftIndent;
}

bool wpm3BaseHasTabs() {
  if (wpm.definingBase == 0) return false;
  return baseParagraph().tabCount != 0;
}

// Styles: each 'Styl' and 'TStl' resource becomes a style definition of the
// stream, its base defined before it; the document's style codes switch
// them on and off.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/wordperfect/wpm3r/wpm3r.h"

namespace {

constexpr int32_t STYLE_BASE_NAME = 264;  // length-prefixed, in 22 bytes
constexpr int32_t STYLE_BASE_NAME_MAX = 21;
constexpr int32_t STYLE_CODE_LENGTH = 310;
constexpr int32_t STYLE_CODES = 312;
constexpr size_t STYLE_NAME_MAX = 64;
constexpr uint16_t STYLE_FLAGS_BASED = 0xC000;
constexpr uint16_t STYLE_FLAGS_PLAIN = 0x8000;

struct LocalName {
  const char* stored;
  const char* used;
};
constexpr LocalName LOCAL_NAMES[] = {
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
    {"{WP}23", "Normal"},
    {"{WP}10", "Document"},
    {"{WP}11", "Footnote #"},
    {"{WP}12", "Footnote"},
    {"{WP}13", "Endnote #"},
    {"{WP}14", "Endnote"},
    {"{WP}15", "Figure Box Caption"},
    {"{WP}16", "Text Box Caption"},
    {"{WP}17", "Table Box Caption"},
    {"{WP}18", "User Box Caption"},
    {"{WP}19", "Equation Box Caption"},
    {"{WP}20", "Header"},
    {"{WP}21", "Footer"},
    {"{WP}22", "Text Box"},
};
constexpr char DEFAULTS_NAME[] = "{WP}01";

// The base of the style being defined, for the tests of its properties.
ParaProps baseParagraph() {
  ParaProps para = {};
  CharProps chars = {};
  para.firstIndent = para.leftIndent = -1;
  recQueryApplyStyle(wpm.definingBase, &para, &chars);
  return para;
}

bool nameInTable(const std::string& name) {
  for (const WpmStyleEntry& e : wpmHeld.styles)
    if (e.name.compare(0, name.size(), name) == 0) return true;
  return false;
}

int16_t baseStyleId(const Wpm3Resource& r) {
  int n = std::min<int>(r.data.size() > STYLE_BASE_NAME ? r.data[STYLE_BASE_NAME] : 0, STYLE_BASE_NAME_MAX);
  if (n == 0 || r.data.size() < size_t{STYLE_BASE_NAME} + 1 + n) return 0;
  std::string base(r.data.begin() + STYLE_BASE_NAME + 1, r.data.begin() + STYLE_BASE_NAME + 1 + n);
  Wpm3ResourceRef ref;
  return wpm3ResourceByName(r.ref.type, base, &ref) ? ref.id : int16_t{0};
}

void readCodes(const Wpm3Resource& r) {
  if (r.data.size() < size_t(STYLE_CODES)) return;
  uint32_t n = static_cast<uint32_t>(r.data[STYLE_CODE_LENGTH] << 8 | r.data[STYLE_CODE_LENGTH + 1]);
  n = std::min<uint32_t>(n, static_cast<uint32_t>(r.data.size() - STYLE_CODES));
  wpmUsePacket(r.data.data() + STYLE_CODES, static_cast<int32_t>(n));
  wpmReadStyleCodes();
  wpmEndPacket();
}

// Defines a style, its base first. The styles being defined are listed, so
// that a chain of bases that comes back to one of them ends there.
void defineStyle(const Wpm3Resource& r, std::vector<int16_t>* inProgress) {
  std::string name = wpm3LocalStyleName(r.ref.name);
  int16_t base = baseStyleId(r);
  inProgress->push_back(r.ref.id);
  bool followed = std::find(inProgress->begin(), inProgress->end(), base) != inProgress->end();
  if (base != 0 && !followed && wpmStyleIndexById(base) == 0 && inProgress->size() < size_t{WPM3_MAX_BASE_DEPTH}) {
    Wpm3ResourceRef ref;
    Wpm3Resource b;
    if (wpm3ResourceById(r.ref.type, base, &ref) && wpm3LoadResource(ref, &b)) defineStyle(b, inProgress);
  }
  inProgress->pop_back();
  wpm.definingBase = base;
  if (wpmStyleIndexById(r.ref.id) != 0 || nameInTable(name)) return;
  wpmHeld.styles.push_back({r.ref.id, name.substr(0, STYLE_NAME_MAX)});
  wpm.defining = true;
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(r.ref.id, name.c_str(), base, STYLE_KIND_PARA, base != 0 ? STYLE_FLAGS_BASED : STYLE_FLAGS_PLAIN);
  readCodes(r);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
  wpm.defining = false;
  wpmResetParagraphState();
  wpm.tabsRelative = true;
}

}  // namespace

std::string wpm3LocalStyleName(const std::string& name) {
  if (name == DEFAULTS_NAME) return wpm.defaultsNamed++ == 0 ? "WP Defaults" : "WP Defaults*";
  for (const LocalName& l : LOCAL_NAMES)
    if (name == l.stored) return l.used;
  return name;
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
  std::string looked = name == "{WP}23" ? "Normal" : name == "{WP}10" ? "Document" : name;
  for (const WpmStyleEntry& e : wpmHeld.styles)
    if (e.name.compare(0, looked.size(), looked) == 0) return e.id;
  return 0;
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

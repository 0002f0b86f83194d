// Fonts, which the text names, and styles, which the resource fork holds:
// 'Styl' and 'Tsti' resources become style definitions, the document
// defaults style first and each base before the styles based on it.
#include <algorithm>
#include <cstring>

#include "framework/reader/emit.h"
#include "framework/reader/fonttable.h"
#include "readers/wordperfect/wpm2r/wpm2r.h"

namespace {

constexpr char DEFAULT_FONT_NAME[] = "Geneva";
constexpr int32_t FONT_NAME_AT = 12;

constexpr size_t STYLE_BASE_NAME = 264;  // length-prefixed, in 22 bytes
constexpr size_t STYLE_BASE_NAME_MAX = 21;
constexpr size_t STYLE_CODES = 312;
constexpr uint16_t STYLE_FLAGS_BASED = 0xC000;
constexpr uint16_t STYLE_FLAGS_PLAIN = 0x8000;

std::string pascal(const char* s) { return std::string(1, static_cast<char>(std::strlen(s))) + s; }

struct LocalName {
  const char* stored;
  const char* used;
};
constexpr LocalName LOCAL_NAMES[] = {
    {"{WP}01", "WP Defaults"},
    {"{WP}10", "Normal"},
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

// The based-on name of a style's data, length byte included; empty for none.
std::string baseName(const std::vector<uint8_t>& data) {
  if (data.size() <= STYLE_BASE_NAME) return {};
  size_t n = std::min<size_t>(data[STYLE_BASE_NAME], STYLE_BASE_NAME_MAX);
  if (n == 0 || data.size() < STYLE_BASE_NAME + 1 + n) return {};
  return std::string(data.begin() + STYLE_BASE_NAME, data.begin() + long(STYLE_BASE_NAME + 1 + n));
}

// The base's id: the resource of the same type with the base's name.
int16_t baseStyleId(const std::vector<uint8_t>& data, OSType type) {
  std::string name = baseName(data);
  if (name.empty()) return 0;
  int32_t base = wpm2LoadResourceByName(type, name);
  if (base < 0) return 0;
  int16_t id;
  OSType baseType;
  std::string baseNameRead;
  wpm2ResourceInfo(base, &id, &baseType, &baseNameRead);
  return id;
}

// Defines a loaded style, its base first. The styles being defined are
// listed: a base among them (a chain that comes back, or the style itself)
// is not followed, and a base that was loaded already is left loaded.
void defineStyle(int32_t resource, std::vector<int16_t>* inProgress) {
  int16_t id;
  OSType type;
  std::string stored;
  wpm2ResourceInfo(resource, &id, &type, &stored);
  std::string name = wpm2LocalStyleName(stored);
  int16_t base = baseStyleId(wpm2ResourceData(resource), type);
  inProgress->push_back(id);
  bool followed = std::find(inProgress->begin(), inProgress->end(), base) != inProgress->end();
  if (base != 0 && !followed && wpmStyleIndexById(base) == 0 && inProgress->size() < size_t{WPM2_MAX_BASE_DEPTH}) {
    int32_t b = wpm2LoadResourceById(type, base);
    if (b >= 0 && b != resource) {
      defineStyle(b, inProgress);
      wpm2ReleaseResource(b);
    }
  }
  inProgress->pop_back();
  if (wpmStyleIndexById(id) != 0) return;
  wpmHeld.styles.push_back({id, name});
  std::string cName = name.empty() ? std::string() : name.substr(1);
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(id, cName.c_str(), base, STYLE_KIND_PARA, base != 0 ? STYLE_FLAGS_BASED : STYLE_FLAGS_PLAIN);
  // The codes run to the end of the style's data; the resource stays loaded
  // (and its bytes in place) while they are read.
  const std::vector<uint8_t>& data = wpm2ResourceData(resource);
  if (data.size() > STYLE_CODES) {
    wpm.defining = true;
    wpmUsePacket(data.data() + STYLE_CODES, static_cast<int32_t>(data.size() - STYLE_CODES));
    wpmReadStyleCodes();
    wpmEndPacket();
    wpm.defining = false;
  }
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
  wpmResetParagraphState();
}

void defineAndRelease(int32_t resource) {
  if (resource < 0) return;
  std::vector<int16_t> inProgress;
  defineStyle(resource, &inProgress);
  wpm2ReleaseResource(resource);
}

}  // namespace

void wpm2EmitDefaultFont() {
  wpm2Held.fonts = {DEFAULT_FONT_NAME};
  recEmitFontDef(0, DEFAULT_FONT_NAME);
}

int16_t wpm2FontIdByName(const std::string& name) {
  std::vector<std::string>& fonts = wpm2Held.fonts;
  auto at = std::find(fonts.begin(), fonts.end(), name);
  if (at != fonts.end()) return static_cast<int16_t>(at - fonts.begin());
  if (fonts.size() >= WPM2_MAX_FONTS) return 0;
  fonts.push_back(name);
  int16_t id = static_cast<int16_t>(fonts.size() - 1);
  recEmitFontDef(id, name.c_str());
  return id;
}

int16_t wpm2FontOfCode(const WpmCode& code) {
  std::string name = code.pascalAt(FONT_NAME_AT).substr(1, FONT_NAME_MAX);
  name = name.substr(0, name.find('\0'));
  return name.empty() ? int16_t{0} : wpm2FontIdByName(name);
}

std::string wpm2LocalStyleName(const std::string& name) {
  for (const LocalName& l : LOCAL_NAMES)
    if (name == pascal(l.stored)) return pascal(l.used);
  return name;
}

void wpm2DefineStyles() {
  int32_t defaults = wpm2LoadResourceByName(WPM2_TYPE_STYLE, pascal(DEFAULTS_NAME));
  if (defaults < 0) defaults = wpm2LoadResourceByName(WPM2_TYPE_TABLE_STYLE, pascal(DEFAULTS_NAME));
  defineAndRelease(defaults);
  for (OSType type : {WPM2_TYPE_STYLE, WPM2_TYPE_TABLE_STYLE}) {
    int16_t count = wpm2CountResources(type);
    for (int i = 1; i <= count; ++i) defineAndRelease(wpm2LoadResourceByIndex(type, i));
  }
}

int16_t wpm2StyleIdByName(const std::string& name) {
  for (const WpmStyleEntry& e : wpmHeld.styles)
    if (e.name == name) return e.id;
  return 0;
}

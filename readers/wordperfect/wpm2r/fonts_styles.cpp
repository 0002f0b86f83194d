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

std::string pascal(const char* s) { return std::string(1, static_cast<char>(std::strlen(s))) + s; }

// Version 2's own names; the numbered styles are named as in version 3.
constexpr WpmLocalName LOCAL_NAMES[] = {
    {WPM_DEFAULTS_STYLE, "WP Defaults"},
    {"{WP}10", "Normal"},
};

// The base's id: the resource of the same type with the base's name.
int16_t baseStyleId(const std::vector<uint8_t>& data, OSType type) {
  std::string name = wpmStyleBaseField(data);
  if (name.empty()) return 0;
  int32_t base = wpm2LoadResourceByName(type, name);
  if (base < 0) return 0;
  int16_t id;
  OSType baseType;
  std::string baseNameRead;
  wpm2ResourceInfo(base, &id, &baseType, &baseNameRead);
  return id;
}

// Defines a loaded style, its base first; a base that was loaded already is
// left loaded.
void defineStyle(int32_t resource, std::vector<int16_t>* inProgress) {
  int16_t id;
  OSType type;
  std::string stored;
  wpm2ResourceInfo(resource, &id, &type, &stored);
  std::string name = wpm2LocalStyleName(stored);
  int16_t base = baseStyleId(wpm2ResourceData(resource), type);
  wpmDefineBaseFirst(id, base, inProgress, [&] {
    int32_t b = wpm2LoadResourceById(type, base);
    if (b >= 0 && b != resource) {
      defineStyle(b, inProgress);
      wpm2ReleaseResource(b);
    }
  });
  if (wpmStyleIndexById(id) != 0) return;
  // The codes run to the end of the style's data; the resource stays loaded
  // (and its bytes in place) while they are read.
  const std::vector<uint8_t>& data = wpm2ResourceData(resource);
  WpmStyleDef def{id, base, name, name.empty() ? std::string() : name.substr(1)};
  if (data.size() > WPM_STYLE_CODES) {
    def.codes = data.data() + WPM_STYLE_CODES;
    def.codeLength = static_cast<int32_t>(data.size() - WPM_STYLE_CODES);
  }
  wpmEmitStyle(def);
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
  // The name carries its length byte.
  if (name.empty() || static_cast<uint8_t>(name[0]) != name.size() - 1) return name;
  const char* used = wpmLocalName(LOCAL_NAMES, std::string_view(name).substr(1));
  return used != nullptr ? pascal(used) : name;
}

void wpm2DefineStyles() {
  int32_t defaults = wpm2LoadResourceByName(WPM2_TYPE_STYLE, pascal(WPM_DEFAULTS_STYLE));
  if (defaults < 0) defaults = wpm2LoadResourceByName(WPM2_TYPE_TABLE_STYLE, pascal(WPM_DEFAULTS_STYLE));
  defineAndRelease(defaults);
  for (OSType type : {WPM2_TYPE_STYLE, WPM2_TYPE_TABLE_STYLE}) {
    int16_t count = wpm2CountResources(type);
    for (int i = 1; i <= count; ++i) defineAndRelease(wpm2LoadResourceByIndex(type, i));
  }
}

int16_t wpm2StyleIdByName(const std::string& name) {
  const WpmStyleEntry* e = wpmStyleByName(name, WpmNameMatch::WHOLE);
  return e != nullptr ? e->id : int16_t{0};
}

// Styles: what both versions do to define a style from its resource (the
// base first, then the definition's group with its codes), the names of the
// program's own styles, and the document's style code: a style's repeated
// codes end, a style goes on (by its id, or by its name when no style of
// that id was defined) or off.
#include <algorithm>

#include "framework/reader/emit.h"
#include "platform/bytes/cursor.h"
#include "readers/wordperfect/common/wpm_reader.h"

namespace {

enum : int { STYLE_CODES_END = 0, STYLE_ON = 1, STYLE_OFF = 2 };
constexpr int32_t STYLE_ON_ID = 4;
constexpr int32_t STYLE_ON_NAME = 6;

constexpr uint16_t STYLE_FLAGS_BASED = 0xC000;
constexpr uint16_t STYLE_FLAGS_PLAIN = 0x8000;

constexpr WpmLocalName NUMBERED_STYLES[] = {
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

}  // namespace

const char* wpmNameIn(std::span<const WpmLocalName> table, std::string_view stored) {
  for (const WpmLocalName& l : table)
    if (stored == l.stored) return l.used;
  return nullptr;
}

const char* wpmLocalName(std::span<const WpmLocalName> own, std::string_view stored) {
  const char* used = wpmNameIn(own, stored);
  return used != nullptr ? used : wpmNameIn(NUMBERED_STYLES, stored);
}

std::string wpmStyleBaseField(const std::vector<uint8_t>& data) {
  ByteCursor c(data.data(), data.size());
  if (!c.seek(WPM_STYLE_BASE_NAME) || c.atEnd()) return {};
  uint8_t length = c.u8();
  size_t n = std::min<size_t>(length, WPM_STYLE_BASE_NAME_MAX);
  if (n == 0 || !c.has(n)) return {};
  std::string field(1, static_cast<char>(length));
  field.append(reinterpret_cast<const char*>(c.here()), n);
  return field;
}

bool wpmBaseWanted(int16_t base, const std::vector<int16_t>& inProgress) {
  bool followed = std::find(inProgress.begin(), inProgress.end(), base) != inProgress.end();
  return base != 0 && !followed && wpmStyleIndexById(base) == 0 && inProgress.size() < WPM_MAX_BASE_DEPTH;
}

void wpmEmitStyle(const WpmStyleDef& def) {
  wpmHeld.styles.push_back({def.id, def.tableName});
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(def.id, def.name.c_str(), def.base, STYLE_KIND_PARA,
                  def.base != 0 ? STYLE_FLAGS_BASED : STYLE_FLAGS_PLAIN);
  if (def.codes != nullptr) {
    wpm.defining = true;
    wpmUsePacket(def.codes, def.codeLength);
    wpmReadStyleCodes();
    wpmEndPacket();
    wpm.defining = false;
  }
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
  wpmResetParagraphState();
}

const WpmStyleEntry* wpmStyleByName(std::string_view name, WpmNameMatch match) {
  for (const WpmStyleEntry& e : wpmHeld.styles)
    if (match == WpmNameMatch::WHOLE ? e.name == name : e.name.compare(0, name.size(), name) == 0) return &e;
  return nullptr;
}

int16_t wpmStyleIndexById(int16_t id) {
  for (size_t i = 0; i < wpmHeld.styles.size(); ++i)
    if (wpmHeld.styles[i].id == id) return static_cast<int16_t>(i + 1);
  return 0;
}

void wpmStyleCode(const WpmCode& code) {
  WpmState& s = wpm;
  switch (code.sub) {
    case STYLE_CODES_END: s.styleCodes = false; break;
    case STYLE_ON: {
      int16_t id = static_cast<int16_t>(code.wordAt(STYLE_ON_ID));
      if (wpmStyleIndexById(id) == 0) {
        std::string name = code.pascalAt(STYLE_ON_NAME);
        id = name.size() > 1 && wpmHooks.styleIdByName ? wpmHooks.styleIdByName(name) : int16_t{0};
      }
      if (id == 0) break;
      s.styleId = id;
      if (s.paraOpen) recEmit(EMIT_PARA_STYLE, id);
      s.styleCodes = true;
      break;
    }
    case STYLE_OFF:
      // Version 2 takes the style's end for the start of its repeated codes.
      if (s.v2) s.styleCodes = s.styleId != 0 && wpmStyleIndexById(s.styleId) != 0;
      if (s.styleId != 0) {
        s.styleId = 0;
        wpmClearStyleChanges();
      }
      break;
    default: break;
  }
}

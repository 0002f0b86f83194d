// The document's style code: a style's repeated codes end, a style goes on
// (by its id, or by its name when no style of that id was defined) or off.
#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wpm_reader.h"

namespace {

enum : int { STYLE_CODES_END = 0, STYLE_ON = 1, STYLE_OFF = 2 };
constexpr int32_t STYLE_ON_ID = 4;
constexpr int32_t STYLE_ON_NAME = 6;

}  // namespace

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

// Paragraph and character styles, emitted at open from the table stream's
// records. Character style numbers are shifted past the paragraph styles'
// count, so the two kinds never share an id.
#include <algorithm>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/other/mwp1r/mwp1r.h"

namespace {

enum : int {
  PARA_STYLE_RULER = 40,
  PARA_STYLE_NUMBER = 230,  // the ruler image's paragraph-style field
  PARA_STYLE_HAS_CHARS = 238,
  PARA_STYLE_CHARS = 240,
  CHAR_STYLE_CHARS = 46,
  CHAR_STYLE_NUMBER = 60,
};

// A length-prefixed name inside its field, in Windows ANSI.
void nameOf(const uint8_t* field, int max, char (&out)[STYLE_NAME_SIZE]) {
  int n = std::min<int>({field[0], max, STYLE_NAME_SIZE - 1});
  for (int i = 0; i < n; ++i) out[i] = static_cast<char>(mwp1AnsiOf(field[1 + i]));
  out[n] = 0;
}

}  // namespace

void mwp1EmitParaStyle(const uint8_t* record) {
  char name[STYLE_NAME_SIZE];
  nameOf(record, MWP1_STYLE_NAME_MAX, name);
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(static_cast<int16_t>(be16(record + PARA_STYLE_NUMBER)), name, 0, STYLE_KIND_PARA, 0);
  mwp1ApplyRuler(mwp1ParseRuler(record + PARA_STYLE_RULER));
  if (record[PARA_STYLE_HAS_CHARS] == 1) mwp1ApplyCharFormat(mwp1ParseCharBlock(record + PARA_STYLE_CHARS));
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
}

void mwp1EmitCharStyle(const uint8_t* record) {
  char name[STYLE_NAME_SIZE];
  nameOf(record, MWP1_CHAR_STYLE_NAME_MAX, name);
  int32_t id = static_cast<int16_t>(be16(record + CHAR_STYLE_NUMBER)) + mwp1.paraStyleCount;
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(static_cast<int16_t>(id), name, 0, STYLE_KIND_CHAR, 0);
  mwp1.usedCharStyles.push_back(id);
  mwp1ApplyCharFormat(mwp1ParseCharBlock(record + CHAR_STYLE_CHARS));
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
}

bool mwp1CharStyleUsed(int32_t id) {
  const std::vector<int32_t>& used = mwp1.usedCharStyles;
  return id >= mwp1.paraStyleCount && std::find(used.begin(), used.end(), id) != used.end();
}

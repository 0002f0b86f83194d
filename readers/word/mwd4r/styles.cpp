// The style sheet: every style expanded along its based-on chain into a
// block at open, Word's built-in defaults where the sheet leaves a style's
// properties out, and the styles emitted as style groups before the text,
// each after its base.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_styles.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

constexpr char NULL_STYLE_NAME[] = "Word222Null";
constexpr char NORMAL_NAME[] = "Normal";
constexpr uint8_t ENTRY_NONE = 0xFF;  // the length byte of a style that does not exist

// Word's built-in styles by code, from 255 down.
struct BuiltInName {
  uint8_t code;
  const char* name;
};
constexpr BuiltInName BUILT_IN_NAMES[] = {
    // clang-format off
    {255, "Heading 1"},   {254, "Heading 2"},  {253, "Heading 3"},  {252, "Heading 4"},
    {251, "Heading 5"},   {250, "Heading 6"},  {249, "Heading 7"},  {248, "Heading 8"},
    {247, "Heading 9"},   {246, "Footnote text"}, {245, "Footnote reference"}, {244, "Header"},
    {243, "Footer"},      {242, "Page Number"}, {241, "Line Number"}, {240, "Index 1"},
    {239, "Index 2"},     {238, "Index 3"},    {237, "Index 4"},    {236, "Index 5"},
    {235, "Index 6"},     {234, "Index 7"},    {233, "Toc 1"},      {232, "Toc 2"},
    {231, "Toc 3"},       {230, "Toc 4"},      {229, "Toc 5"},      {228, "Toc 6"},
    {227, "Toc 7"},       {226, "Toc 8"},      {225, "Toc 9"},      {224, "PostScript"},
    {223, "Resvd"},       {0, "Normal"},
    // clang-format on
};
static_assert(std::size(BUILT_IN_NAMES) == 34);

// Tab descriptors of the built-in defaults.
constexpr uint16_t TAB_RIGHT_STOP = 0x4000;
constexpr uint16_t TAB_CENTRED_STOP = 0x2000;
constexpr uint16_t TAB_LEFT_DOTS = 0x0400;

int32_t entryOf(int32_t code) { return (code + mwd4.sheet.standard) & 0xFF; }
int32_t codeOf(int32_t e) { return (e - mwd4.sheet.standard) & 0xFF; }

// The entry's bytes after its length byte, cut to the sheet, or null for a
// style without one.
const uint8_t* entryBytes(const std::vector<int32_t>& table, int32_t e, int32_t* length) {
  *length = 0;
  if (e < 0 || e >= static_cast<int32_t>(table.size())) return nullptr;
  const std::vector<uint8_t>& s = mwd4.stsh;
  size_t at = static_cast<size_t>(table[static_cast<size_t>(e)]);
  if (s[at] == ENTRY_NONE) return nullptr;
  *length = static_cast<int32_t>(std::min<size_t>(s[at], s.size() - at - 1));
  return s.data() + at + 1;
}

bool exists(int32_t e) {
  int32_t n;
  return entryBytes(mwd4.sheet.names, e, &n) != nullptr;
}

uint8_t baseOf(int32_t e) {
  size_t at = static_cast<size_t>(mwd4.sheet.basedOn) + 2 * static_cast<size_t>(e) + 1;
  return mwd4.sheet.basedOn >= 0 && at < mwd4.stsh.size() ? mwd4.stsh[at] : MWD4_NULL_STYLE;
}

// One table: a 16-bit length counting itself, then entries while their
// offset lies below it; a style without an entry takes one byte. At most
// one entry per style slot is kept.
size_t readTable(const std::vector<uint8_t>& s, size_t at, std::vector<int32_t>* entries) {
  if (at + 2 > s.size()) return s.size();
  size_t end = std::min(at + be16(s.data() + at), s.size());
  for (size_t p = at + 2; p < end && entries->size() < MWD4_STYLE_SLOTS;) {
    entries->push_back(static_cast<int32_t>(p));
    p += s[p] == ENTRY_NONE ? 1 : 1 + size_t{s[p]};
  }
  return std::max(end, at + 2);
}

void nullReference(Mwd4Style* b) {
  *b = Mwd4Style{};
  b->chp.font = MWD4_DEFAULT_FONT;
  b->chp.size = MWD4_DEFAULT_SIZE;
}

void builtInPap(int32_t code, Mwd4Pap* pap) {
  *pap = Mwd4Pap{};
  auto tabs = [&](std::initializer_list<std::pair<int16_t, uint16_t>> stops) {
    for (auto [position, descriptor] : stops) {
      pap->tabPositions[pap->tabCount] = position;
      pap->tabDescriptors[pap->tabCount++] = descriptor;
    }
  };
  if (code >= 225 && code <= 233) {
    pap->left = static_cast<int16_t>((233 - code) * 720);
    pap->right = 720;
    tabs({{8280, TAB_LEFT_DOTS}, {8640, TAB_RIGHT_STOP}});
  } else if (code >= 234 && code <= 240) {
    pap->left = static_cast<int16_t>((240 - code) * 360);
  } else if (code == 243 || code == 244) {
    tabs({{4320, TAB_CENTRED_STOP}, {8640, TAB_RIGHT_STOP}});
  } else if (code >= 247 && code <= 251) {
    pap->left = 720;
  } else if (code == 252 || code == 253) {
    pap->left = 360;
  } else if (code == 254) {
    pap->before = 6;
  } else if (code == 255) {
    pap->before = 12;
  }
}

void builtInChp(int32_t code, Mwd4Chp* chp) {
  struct Default {
    uint8_t size;
    uint16_t attributes;
    uint16_t font;
    int8_t position;
    int underline;
  } d{};
  switch (code) {
    case 224: d = {20, CHP_BOLD | CHP_HIDDEN, MWD4_DEFAULT_FONT, 0, 0}; break;
    case 245: d = {18, 0, MWD4_DEFAULT_FONT, 6, 0}; break;
    case 246: d = {20, 0, MWD4_DEFAULT_FONT, 0, 0}; break;
    case 247:
    case 248:
    case 249: d = {20, CHP_ITALIC, MWD4_DEFAULT_FONT, 0, 0}; break;
    case 250: d = {20, 0, MWD4_DEFAULT_FONT, 0, 1}; break;
    case 251: d = {20, CHP_BOLD, MWD4_DEFAULT_FONT, 0, 0}; break;
    case 252: d = {24, 0, MWD4_DEFAULT_FONT, 0, 1}; break;
    case 253: d = {24, CHP_BOLD, MWD4_DEFAULT_FONT, 0, 0}; break;
    case 254: d = {24, CHP_BOLD, 3, 0, 0}; break;
    case 255: d = {24, CHP_BOLD, 3, 0, 1}; break;
    default: return;  // the CHP stays as built so far
  }
  *chp = Mwd4Chp{};
  chp->size = d.size;
  chp->attributes = d.attributes;
  chp->font = d.font;
  chp->position = d.position;
  chp->style = static_cast<uint16_t>(d.underline << CHP_UNDERLINE_SHIFT);
}

// The style's own part: its base code, its paragraph and character
// exceptions (or the built-in defaults where it has none).
void applyOwn(int32_t code, Mwd4Style* b) {
  int32_t e = entryOf(code);
  b->basedOn = code == 0 ? MWD4_NULL_STYLE : baseOf(e);
  int32_t n = 0;
  const uint8_t* papx = entryBytes(mwd4.sheet.papxs, e, &n);
  if (papx == nullptr) builtInPap(code, &b->pap);
  b->pap.style = static_cast<uint8_t>(code);
  if (papx != nullptr) mwd4ApplyPapx(&b->pap, nullptr, papx, n);
  const uint8_t* chpx = entryBytes(mwd4.sheet.chpxs, e, &n);
  if (chpx == nullptr)
    builtInChp(code, &b->chp);
  else
    mwd4ApplyChpx(&b->chp, chpx, n);
}

// The style codes from the root of code's based-on chain down to code. A
// chain ends at the null style, at Normal, at a style that does not exist,
// and where it would repeat.
std::vector<int32_t> chainOf(int32_t code) {
  return wordBasedOnChain(code, MWD4_STYLE_SLOTS, MWD4_NULL_STYLE, [](int32_t s) -> int32_t {
    int32_t e = entryOf(s);
    return s == 0 || !exists(e) ? -1 : baseOf(e);
  });
}

void loadStyle(Mwd4Style* b, int32_t code) {
  std::vector<int32_t> chain = chainOf(code);
  nullReference(b);
  // A base that does not exist has the defaults and nothing of its own.
  if (!chain.empty() && !exists(entryOf(chain.front()))) chain.erase(chain.begin());
  for (int32_t s : chain) applyOwn(s, b);
}

Mwd4Sheet parseSheet(const std::vector<uint8_t>& s) {
  Mwd4Sheet sh;
  if (s.size() < 2) return sh;
  sh.standard = be16(s.data());
  size_t at = readTable(s, 2, &sh.names);
  at = readTable(s, at, &sh.chpxs);
  at = readTable(s, at, &sh.papxs);
  if (at + 2 <= s.size()) sh.basedOn = static_cast<int32_t>(at + 2);
  return sh;
}

void emitNull() {
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(MWD4_NULL_STYLE, NULL_STYLE_NAME, 0, STYLE_KIND_PARA, 0);
  recEmit(EMIT_ALIGN, 1);
  recEmit(EMIT_ATTR_OFF, -1);
  recEmit(EMIT_SIZE, MWD4_DEFAULT_SIZE * 10);
  recEmit(EMIT_FONT, MWD4_DEFAULT_FONT + 1);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
}

void emitGroup(int32_t id, const char* name, int32_t base, const Mwd4Style& b, const Mwd4Style& reference) {
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(static_cast<int16_t>(id), name, static_cast<int16_t>(base), STYLE_KIND_PARA, STYLEDEF_RELATIVE);
  mwd4EmitParaDiff(b.pap, reference.pap, Mwd4DiffFor::Style);
  mwd4EmitCharDiff(b.chp, reference.chp);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
}

// The entry's style, after its base. A base that is not loaded, or that
// the chain met again, is named as the null style.
void emitEntry(int32_t e) {
  for (int32_t s : chainOf(codeOf(e))) {
    size_t i = static_cast<size_t>(entryOf(s));
    if (!mwd4.styleLoaded[i] || mwd4.styleEmitted[i]) continue;
    const Mwd4Style& b = mwd4.styles[i];
    size_t bi = static_cast<size_t>(entryOf(b.basedOn));
    bool baseOut = b.basedOn != MWD4_NULL_STYLE && mwd4.styleLoaded[bi] && mwd4.styleEmitted[bi];
    char name[MWD4_STYLE_NAME_MAX + 1];
    mwd4StyleName(s, name);
    emitGroup(s, name, baseOut ? b.basedOn : MWD4_NULL_STYLE, b, baseOut ? mwd4.styles[bi] : mwd4.nullStyle);
    mwd4.styleEmitted[i] = true;
  }
}

}  // namespace

void mwd4LoadStyles() {
  mwd4.sheet = parseSheet(mwd4.stsh);
  mwd4.styles.assign(MWD4_STYLE_SLOTS, Mwd4Style{});
  mwd4.styleLoaded.assign(MWD4_STYLE_SLOTS, false);
  mwd4.styleEmitted.assign(MWD4_STYLE_SLOTS, false);
  mwd4.stylesLoaded = 0;
  for (int32_t e = 0; e < static_cast<int32_t>(mwd4.sheet.names.size()); ++e) {
    // Code 222 is the null style's own.
    if (!exists(e) || codeOf(e) == MWD4_NULL_STYLE) continue;
    loadStyle(&mwd4.styles[static_cast<size_t>(e)], codeOf(e));
    mwd4.styleLoaded[static_cast<size_t>(e)] = true;
    ++mwd4.stylesLoaded;
  }
}

void mwd4EmitStyles() {
  nullReference(&mwd4.nullStyle);
  mwd4.cursors[STORY_MAIN].savedChp = mwd4.nullStyle.chp;
  emitNull();
  size_t normal = static_cast<size_t>(entryOf(0));
  emitGroup(0, NORMAL_NAME, MWD4_NULL_STYLE, mwd4StyleHandle(0), mwd4.nullStyle);
  mwd4.styleEmitted[normal] = true;
  for (size_t e = 0; e < MWD4_STYLE_SLOTS; ++e)
    if (mwd4.styleLoaded[e]) emitEntry(static_cast<int32_t>(e));
}

bool mwd4StyleExists(int32_t code) {
  return !mwd4.styleLoaded.empty() && mwd4.styleLoaded[static_cast<size_t>(entryOf(code))];
}

const Mwd4Style& mwd4StyleHandle(int32_t code) {
  if (mwd4StyleExists(code)) return mwd4.styles[static_cast<size_t>(entryOf(code))];
  return mwd4StyleExists(0) ? mwd4.styles[static_cast<size_t>(entryOf(0))] : mwd4.nullStyle;
}

void mwd4StyleName(int32_t code, char* buffer) {
  int32_t n = 0;
  const uint8_t* name = entryBytes(mwd4.sheet.names, entryOf(code), &n);
  buffer[0] = '\0';
  if (n == 0 && code >= MWD4_FIRST_BUILT_IN) {
    for (const BuiltInName& b : BUILT_IN_NAMES)
      if (b.code == code) std::snprintf(buffer, MWD4_STYLE_NAME_MAX + 1, "%s", b.name);
    return;
  }
  n = std::min(n, MWD4_STYLE_NAME_MAX);
  if (name != nullptr) std::memcpy(buffer, name, static_cast<size_t>(n));
  buffer[n] = '\0';
}

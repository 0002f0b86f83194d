// The style sheet: every style expanded along its based-on chain into a
// full record at open, and emitted as style groups before the text, each
// after its base.
#include <algorithm>
#include <cstring>

#include "framework/reader/emit.h"
#include "readers/word/common/word_order.h"
#include "readers/word/common/word_styles.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

constexpr char NULL_STYLE_NAME[] = "Word4095Null";
constexpr char NORMAL_NAME[] = "Normal";
constexpr int16_t LANGUAGE_US = 1033;
constexpr int16_t LANGUAGE_NONE = 1024;
constexpr int16_t DEFAULT_SIZE = 20;  // half-points
constexpr int16_t SINGLE_LINE_SPACING = 240;
constexpr int STYLE_BASE_SIZE = 8;  // the four words before a style's name
// The style sheet names at most this many styles (istd are 12 bits).
constexpr int32_t MAX_STYLES = 4095;

// One entry of the style sheet, measured.
struct Entry {
  // An entry that is empty or too short keeps these values: not present, and based on nothing.
  bool present = false;
  int16_t sti = 0, kind = 0, basedOn = WFW6_NULL_STYLE, next = 0;
  std::string name;
  WordSpan papx, chpx;
};

// The spans returned point into the caller's bytes and are not copies, so the style sheet must
// stay in place while entries are in use.
Entry parseEntry(const uint8_t* bytes, int32_t n) {
  Entry e;
  ByteCursor c(bytes, static_cast<size_t>(n));
  if (n < STYLE_BASE_SIZE) return e;
  e.present = true;
  e.sti = static_cast<int16_t>(c.u16le() & 0x0FFF);
  uint16_t w = c.u16le();
  // One word holds two fields, the kind in the low 4 bits and the base in the upper 12: 0x0021 is
  // kind 1 based on style 2.
  e.kind = static_cast<int16_t>(w & 0x000F);
  e.basedOn = static_cast<int16_t>(w >> 4);
  e.next = static_cast<int16_t>(c.u16le() >> 4);
  c.skip(2);
  uint8_t length = c.u8();
  // The stored name length is cut to the bytes left in the entry, and the name is then cut at its
  // first NUL.
  size_t available = std::min<size_t>(length, c.remaining());
  e.name.assign(reinterpret_cast<const char*>(c.here()), available);
  if (size_t nul = e.name.find('\0'); nul != std::string::npos) e.name.resize(nul);
  c.skip(available);
  c.skip(1);  // the name's NUL
  auto upx = [&]() -> WordSpan {
    // Each exception starts at an even offset counted from the entry's own start: a name that ends
    // at offset 15 is followed by one byte of padding.
    if (c.pos() & 1) c.skip(1);
    uint16_t len = c.u16le();
    // An entry that ends before the length word has no exception, and wfw6StyleSheet then records
    // none for it.
    if (!c.ok()) return {};
    size_t kept = std::min<size_t>(len, c.remaining());
    WordSpan span{c.here(), static_cast<int32_t>(kept)};
    c.skip(kept);
    return span;
  };
  // A paragraph style stores its paragraph exception first and its character exception second.
  // Other kinds have only the character one, so reading papx for them would take the wrong bytes.
  if (e.kind == STYLE_SGC_PARA) e.papx = upx();
  e.chpx = upx();
  return e;
}

// The language is left unset, as it differs between callers: the null style has none and styles
// rooted in style 0 are US English.
void nullDefaults(Wfw6Style* r) {
  wfw6InitChp(&r->chp);
  wfw6InitPap(&r->pap);
  r->pap.widowControl = 1;
  r->pap.multipleLine = 1;
  r->pap.lineSpacing = SINGLE_LINE_SPACING;
  r->chp.font = wfw6.standardFont;
  r->chp.size = DEFAULT_SIZE;
  r->chp.charStyle = WFW6_DEFAULT_CHAR_STYLE;
}

using Entries = std::vector<Entry>;

int32_t baseOf(const Entries& entries, int32_t i) {
  // -1 ends the chain. Style 0 and the default character style are roots whatever base their
  // entries name.
  if (i == 0 || i == WFW6_DEFAULT_CHAR_STYLE || !entries[static_cast<size_t>(i)].present) return -1;
  int32_t b = entries[static_cast<size_t>(i)].basedOn;
  if (b == WFW6_NULL_STYLE) return -1;
  // A base past the style sheet is looked up as its first entry.
  return b < wfw6.styleCount ? b : 0;
}

// The entry's own part of a record: header, name and exceptions.
void applyEntry(const Entry& e, int32_t i, Wfw6Style* r) {
  // A missing entry in a chain adds nothing, and what its base built up so far stays.
  if (!e.present) return;
  r->istd = static_cast<int16_t>(i);
  r->sti = e.sti;
  r->kind = e.kind;
  r->next = e.next;
  if (i != WFW6_DEFAULT_CHAR_STYLE) r->basedOn = e.basedOn;
  size_t n = std::min<size_t>(e.name.size(), WFW6_STYLE_NAME_SIZE - 1);
  std::memset(r->name, 0, sizeof r->name);
  std::memcpy(r->name, e.name.data(), n);
  if (e.kind == STYLE_SGC_PARA) wfw6ApplySprms(e.papx.bytes, e.papx.length, nullptr, r, nullptr, nullptr);
  // The base for toggles is taken after the paragraph part and before the character part, so it
  // holds what the styles below gave. Taken later, it would already contain this style's own
  // changes.
  wfw6.toggleBase = r->chp;
  wfw6ApplySprms(e.chpx.bytes, e.chpx.length, &r->chp, nullptr, nullptr, nullptr);
}

void buildRecord(const Entries& entries, int32_t istd, Wfw6Style* r) {
  // The chain runs from the root up to the style itself, so for 5 based on 2 based on 0 it is 0,
  // 2, 5. Later entries override earlier ones, and the name and numbers left at the end are the
  // style's own.
  std::vector<int32_t> chain =
      wordBasedOnChain(istd, wfw6.styleCount, -1, [&](int32_t i) { return baseOf(entries, i); });
  int32_t root = chain.front();
  if (root == WFW6_DEFAULT_CHAR_STYLE) {
    r->chp.font = wfw6.standardFont;
    r->chp.size = DEFAULT_SIZE;
    r->chp.charStyle = WFW6_DEFAULT_CHAR_STYLE;
    r->chp.language = LANGUAGE_US;
  } else {
    nullDefaults(r);
    if (root == 0) r->chp.language = LANGUAGE_US;
  }
  for (int32_t i : chain) applyEntry(entries[static_cast<size_t>(i)], i, r);
}

void emitNullStyle() {
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(WFW6_NULL_STYLE, NULL_STYLE_NAME, 0, STYLE_KIND_PARA, 0);
  // The size goes out in twentieths of a point: 20 half-points is 200.
  wordEmitStartingProperties(DEFAULT_SIZE * 10, wfw6.nullStyle.chp.font + WFW6_FONT_BASE);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
}

void emitOne(int32_t i, const Wfw6Style& base) {
  const Wfw6Style& r = wfw6.styles[static_cast<size_t>(i)];
  // A kind that is neither paragraph nor character is emitted as -1.
  auto kind = static_cast<int16_t>(r.kind == STYLE_SGC_PARA   ? STYLE_KIND_PARA
                                   : r.kind == STYLE_SGC_CHAR ? STYLE_KIND_CHAR
                                                              : -1);
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(static_cast<int16_t>(i), r.name, r.basedOn, kind,
                  i == WFW6_DEFAULT_CHAR_STYLE ? 0 : STYLEDEF_RELATIVE);
  if (r.kind == STYLE_SGC_PARA) wfw6EmitParaDiff(r, base, false);
  Wfw6Chp zero;
  wfw6InitChp(&zero);
  // The default character style is not marked relative, so it is compared with an empty record and
  // not with its base.
  wfw6EmitCharDiff(r.chp, i == WFW6_DEFAULT_CHAR_STYLE ? zero : base.chp);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
  wfw6.styleEmitted[static_cast<size_t>(i)] = true;
}

// The based-on istd a style's group names, as the emission follows it.
int32_t emittedBaseOf(int32_t i) {
  int32_t b = wfw6.styles[static_cast<size_t>(i)].basedOn;
  // Unlike baseOf, a base past the style sheet gives no base here instead of style 0, so that
  // style is compared with the null style.
  return b == WFW6_NULL_STYLE || b < 0 || b >= wfw6.styleCount ? -1 : b;
}

void emitStyle(int32_t istd) {
  // Bases come first in the chain, and styleEmitted keeps one shared by several styles from being
  // written twice.
  for (int32_t i : wordBasedOnChain(istd, wfw6.styleCount, -1, emittedBaseOf)) {
    const Wfw6Style& r = wfw6.styles[static_cast<size_t>(i)];
    if (wfw6.styleEmitted[static_cast<size_t>(i)] || r.kind == 0) continue;
    int32_t b = emittedBaseOf(i);
    emitOne(i, b < 0 ? wfw6.nullStyle : wfw6.styles[static_cast<size_t>(b)]);
  }
}

}  // namespace

void wfw6StyleSheet() {
  const std::vector<uint8_t>& s = wfw6.stsh;
  ByteCursor c(s.data(), s.size());
  uint16_t h = c.u16le();
  ByteCursor header = c.sub(h);
  int32_t count = header.u16le();
  // The standard font is the header's last word. The header starts after its own 2-byte length, so
  // with a length of 18 it fills bytes 2 to 19 and the font is at 18, which is the length itself.
  wfw6.standardFont = h >= 2 && c.ok() ? static_cast<int16_t>(le16(s.data() + h)) : int16_t{0};
  // Every entry takes at least its length word.
  count = std::min<int32_t>({count, MAX_STYLES, static_cast<int32_t>(c.remaining() / 2)});
  if (!c.ok()) count = 0;
  // Set before any record is built, because the chains and the paragraph exceptions check istds
  // against it.
  wfw6.styleCount = static_cast<int16_t>(count);
  Entries entries(static_cast<size_t>(count));
  for (int32_t i = 0; i < count && c.has(2); ++i) {
    uint16_t n = c.u16le();
    ByteCursor entry = c.sub(n);
    // A length of 0 marks an unused slot. It stays in the list, since a style's istd is its place
    // there.
    if (n > 0) entries[static_cast<size_t>(i)] = parseEntry(entry.data(), static_cast<int32_t>(entry.size()));
  }
  wfw6.styles.assign(static_cast<size_t>(count), Wfw6Style{});
  wfw6.styleEmitted.assign(static_cast<size_t>(count), false);
  wfw6.styleChpx.assign(static_cast<size_t>(count), WordTableSpan{});
  // Records are built in a second pass because a style may be based on one that comes later in the
  // sheet.
  for (int32_t i = 0; i < count; ++i) {
    const Entry& e = entries[static_cast<size_t>(i)];
    if (!e.present) continue;
    buildRecord(entries, i, &wfw6.styles[static_cast<size_t>(i)]);
    // An offset into the sheet is kept, and wfw6CharStyleUpx turns it back into a pointer when
    // asked.
    if (e.chpx.bytes)
      wfw6.styleChpx[static_cast<size_t>(i)] = {static_cast<uint32_t>(e.chpx.bytes - s.data()), e.chpx.length};
  }
}

void wfw6EmitStyles() {
  Wfw6Style& null = wfw6.nullStyle;
  // The null style must be filled first: Normal and every style without a base are written as
  // differences from it.
  null = Wfw6Style{};
  nullDefaults(&null);
  null.chp.language = LANGUAGE_NONE;
  null.istd = WFW6_NULL_STYLE;
  wfw6.cursors[STORY_MAIN].markChp = null.chp;
  emitNullStyle();

  // A style sheet without style 0 gives Normal the null record's values.
  const Wfw6Style& normal = wfw6.styleCount > 0 ? wfw6.styles[0] : null;
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(0, NORMAL_NAME, WFW6_NULL_STYLE, STYLE_KIND_PARA, STYLEDEF_RELATIVE);
  wfw6EmitParaDiff(normal, null, false);
  wfw6EmitCharDiff(normal.chp, null.chp);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
  // Normal has just been written under its fixed name, so the loop below must pass over it.
  if (wfw6.styleCount > 0) wfw6.styleEmitted[0] = true;

  for (int32_t i = 0; i < wfw6.styleCount; ++i) emitStyle(i);
}

WordSpan wfw6CharStyleUpx(int32_t istd) {
  // An istd past the style sheet names its first entry.
  if (istd < 0 || istd >= wfw6.styleCount) istd = 0;
  // Tested after the istd has been reset to 0, as an empty style sheet has no entry 0 either.
  if (wfw6.styleCount == 0) return {};
  const WordTableSpan& span = wfw6.styleChpx[static_cast<size_t>(istd)];
  return span.length > 0 ? WordSpan{wfw6.stsh.data() + span.offset, span.length} : WordSpan{};
}

// Unlike wfw6CharStyleUpx, an istd out of range gives null here, so callers must test for it. The
// pointer leads into the styles vector and holds only until that is assigned again.
const Wfw6Style* wfw6StyleHandle(int32_t istd) {
  if (istd < 0 || istd >= wfw6.styleCount) return nullptr;
  return &wfw6.styles[static_cast<size_t>(istd)];
}

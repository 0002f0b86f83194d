// The reading state's resets, the page setup and tab emission, and the local
// changes made under a style, which the next paragraph under it replays.
#include <algorithm>

#include "framework/common/fileobj.h"
#include "framework/common/util.h"
#include "framework/reader/clamp16.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/common/wpm_reader.h"

namespace {

// The default stops: left tabs every half inch from an inch before the
// origin while below 8 inches.
constexpr int16_t DEFAULT_TAB_FIRST = -1440;
constexpr int16_t DEFAULT_TAB_STEP = 720;
constexpr int16_t DEFAULT_TAB_END = 11520;

}  // namespace

// Multiplies the big-endian 16.16 points by WPM_POINT in fixed point and rounds only at the end,
// so fractions of a point survive: 0x00488000 is 72.5 points and gives 1450 twips.
int16_t wpmFixedToTwips(const uint8_t* p) {
  Fixed points = static_cast<Fixed>(be32(p));
  return utilFixRound(utilFixMul(points, utilFixRatio(WPM_POINT, 1)));
}

int16_t wpmPointsToTwips(int32_t points) { return clamp16(points * WPM_POINT); }

// Puts paragraph and character state back to defaults without emitting anything. The current
// style, its recorded changes, the page setup and the suppressed flag keep their values.
void wpmResetParagraphState() {
  WpmState& s = wpm;
  s.paraBorder = s.cellBorder = s.boxBorder = BorderBlock{};
  s.columnKind = 0;
  s.columnsSent = false;
  s.tabsPending = false;
  s.paraOpen = false;
  s.firstOffset = 0;
  s.indentsByCodes = false;
  s.firstIndent = s.leftIndent = s.rightIndent = 0;
  s.curFirst = s.curLeft = s.curRight = 0;
  s.spaceBefore = s.spaceAfter = 0;
  s.align = ALIGN_LEFT;
  // Copies defaultFont, so that must already be set when the reset runs.
  s.font = s.defaultFont;
  s.size = WPM_DEFAULT_SIZE;
  s.color = 0;
  s.attributes = 0;
  if (s.v2)
    s.sizeBits = 0;
  else
    s.table.cell.span = 1;
  s.tabCount = 0;
  // Gives 18 stops, from -1440 to 10800, since 11520 itself is excluded; the count must stay
  // within WPM_MAX_TABS.
  for (int16_t p = DEFAULT_TAB_FIRST; p < DEFAULT_TAB_END; p = static_cast<int16_t>(p + DEFAULT_TAB_STEP))
    s.tabs[s.tabCount++] = {p, TAB_LEFT, 0, 0};
}

void wpmEmitPageSetup() {
  const PageSetup& p = wpm.page;
  if (wpm.v2) {
    recEmit(EMIT_PAGE_HEIGHT, p.height);
    recEmit(EMIT_PAGE_WIDTH, p.width);
    recEmit(EMIT_MARGIN_TOP, p.marginTop);
    recEmit(EMIT_MARGIN_BOTTOM, p.marginBottom);
    recEmit(EMIT_MARGIN_LEFT, p.marginLeft);
    recEmit(EMIT_MARGIN_RIGHT, p.marginRight);
    recEmit(EMIT_PAGE_WORD7, 0);
  } else {
    recEmitPageSetup(&p);
  }
  wpm.pageSent = true;
}

void wpmEmitTabs() {
  // Returning before tabsPending is cleared keeps a pending request alive through suppressed text.
  if (wpm.suppressed) return;
  wpm.tabsPending = false;
  recEmit(EMIT_TABS_CLEAR);
  for (int i = 0; i < wpm.tabCount; ++i) {
    const WpmTabStop& t = wpm.tabs[i];
    // The sum is formed as an int and limited before narrowing, so 32000 + 1440 becomes 32767
    // instead of wrapping negative.
    int32_t at = std::clamp<int32_t>(t.position + wpm.tabOrigin, INT16_MIN, INT16_MAX);
    recEmitTab(static_cast<int16_t>(at), t.kind, t.alignChar, t.leader);
  }
}

// Forgets only which changes were made; the values themselves stay in the state.
void wpmClearStyleChanges() {
  wpm.changes = 0;
  wpm.localOn = wpm.localOff = 0;
}

void wpmMarkChange(uint16_t change) {
  // With no style current there is nothing to replay over, so the change is not recorded.
  if (wpm.styleId != 0) wpm.changes |= change;
}

// Only flags are stored, so each replayed property goes out with its value at the time of the
// call, not the one it had when marked.
void wpmReplayStyleChanges() {
  const WpmState& s = wpm;
  uint16_t c = s.changes;
  if (c & WPM_CHANGE_ALIGN) recEmit(EMIT_ALIGN, s.align);
  if (c & WPM_CHANGE_FIRST) recEmit(EMIT_FIRST_INDENT, s.firstIndent);
  if (c & WPM_CHANGE_INDENTS) {
    recEmit(EMIT_FIRST_INDENT, s.firstIndent);
    recEmit(EMIT_LEFT_INDENT, s.leftIndent);
    recEmit(EMIT_RIGHT_INDENT, s.rightIndent);
  }
  if (c & WPM_CHANGE_SPACING) {
    recEmit(EMIT_SPACE_BEFORE, s.spaceBefore);
    recEmit(EMIT_SPACE_AFTER, s.spaceAfter);
  }
  if (c & WPM_CHANGE_BORDERS) recEmitStruct(EMIT_BORDERS, &s.paraBorder);
  if (c & WPM_CHANGE_SIZE) recEmit(EMIT_SIZE, s.size);
  if (c & WPM_CHANGE_FONT) recEmit(EMIT_FONT, s.font);
  if (c & WPM_CHANGE_COLOR) recEmit(EMIT_COLOR, s.color);
  if (c & WPM_CHANGE_TABS) wpmEmitTabs();
  // Both masks are sent even when zero.
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(s.localOn));
  recEmit(EMIT_ATTR_OFF, static_cast<int32_t>(s.localOff));
}

void wpmBeginState(SizedHandle file, uint32_t fileSize, uint32_t documentStart, bool v2) {
  wpmFreeHeld();
  // Wipes the whole state, input included, so the version and file fields have to be set after it.
  wpm = WpmState{};
  wpm.v2 = v2;
  wpm.in.file = file;
  wpm.in.fileSize = fileSize;
  wpm.in.documentStart = documentStart;
}

WpPrefix wpmReadPrefix(uint8_t majorVersion) {
  uint8_t raw[WP_PREFIX_SIZE] = {};
  // The read below goes straight to the file and leaves wpm.in.position at 0, so the caller must
  // seek before using wpmNextByte.
  wpmSeek(0);
  int32_t got = fileReadLong(wpm.in.file, raw, WP_PREFIX_SIZE);
  // Checked before the prefix is judged, so a read error is thrown with its own code, not as
  // ERR_DAMAGED.
  wpmCheckFile(wpm.in.file);
  WpPrefix prefix = {};
  if (got != WP_PREFIX_SIZE || !wpParsePrefix(raw, false, &prefix) || prefix.majorVersion != majorVersion)
    rdrThrow(ERR_DAMAGED);
  return prefix;
}

void wpmEmitStartingProps() {
  recEmit(EMIT_ALIGN, ALIGN_LEFT);
  recEmit(EMIT_FONT, wpm.defaultFont);
  wpmEmitPageSetup();
  wpm.paraOpen = false;
  // If text is suppressed, the next call emits nothing and this flag stays set.
  wpm.tabsPending = true;
  wpmEmitTabs();
}

void wpmFreeHeld() {
  wpmHeld.styles.clear();
  // clear() alone keeps the capacity; this asks for the memory back.
  wpmHeld.styles.shrink_to_fit();
  wpmHeld.spans.clear();
  wpmHeld.spans.shrink_to_fit();
}

void wpmBoxPlaceholder(int content) {
  const char* what = content == WPM_BOX_TEXT      ? "Text Box"
                     : content == WPM_BOX_UNKNOWN ? "Unknown Object"
                     : content == WPM_BOX_MOVIE   ? "QuickTime Movie"
                                                  : "";
  wpmOpenParagraph();
  wpmEmitString("[--- Unable To Translate ");
  wpmEmitString(what);
  wpmEmitString(" ---]\r");
  wpmCloseParagraph();
}

void wpmEmitPictureFrame(const WpmCode& code) {
  // Height comes before width here, the reverse of their order in the code's data.
  Rect16 rect = {0, 0, code.twipsAt(WPM_BOX_HEIGHT), code.twipsAt(WPM_BOX_WIDTH)};
  FrameBorders borders = {};
  std::copy(wpm.boxBorder.kinds, wpm.boxBorder.kinds + 4, borders.kinds);
  recEmitPictureFrame(PICTURE_PICT, &rect, &borders);
}

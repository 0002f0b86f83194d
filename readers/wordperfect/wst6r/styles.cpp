// The style library behind the text: each style record becomes a style
// group of the record stream and an entry of the reader's style table; nine
// names are built in. A type-17 sequence makes a style current, and each
// paragraph begin applies it again.
#include <cstring>
#include <iterator>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/styles.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/wst6r/wst6r.h"

namespace {

// wst6ReadStyleLibrary returns 0 unless these two bytes stand at the library offset, and wst6Open
// then leaves the text's size as it is.
constexpr uint8_t LIBRARY_MARK[2] = {WS_END, 0x55};
constexpr int LIBRARY_HEAD = 16;  // after the mark
constexpr int LIBRARY_FIRST_RECORD = 18;
constexpr int LIBRARY_SECOND_RUN_BASE = 4;  // W counts from here
constexpr int LIBRARY_SECOND_RUN_GAP = 37;
constexpr int RECORD_SIZE = 33;
constexpr int NAME_SIZE = 24;
constexpr int DEFINITION_SIZE = 102;
// The record stream keeps no more styles than its table holds.
constexpr int WST6_MAX_STYLES = MEM_MAX_APPENDED / static_cast<int>(sizeof(StyleEntry));
constexpr int WST6_MAX_TABLE = MEM_MAX_APPENDED / static_cast<int>(sizeof(Wst6StyleEntry));

// The place in this list plus one is the number builtinProps switches on, so "Heading" is 4 and a
// reordering changes what each name gets. No name may be longer than NAME_SIZE, since
// wst6BuiltinStyle copies it whole into a buffer of that size.
constexpr const char* BUILTIN_NAMES[] = {
    "Hanging indent 1", "Hanging indent 2", "Hanging indent 3", "Heading",   "Title",
    "Quotation",        "Manuscript",       "Paragraph indent", "Body text",
};
constexpr uint32_t HEADING_BITS = ATTR_BOLD | ATTR_WORD_UNDERLINE;

// Definition offsets.
enum : int {
  // clang-format off
  DEF_SIZE = 2, DEF_FONT = 4, DEF_LEFT = 10, DEF_RIGHT = 12, DEF_FIRST = 14, DEF_LEFT_TABS = 18,
  DEF_DECIMAL_TABS = 19, DEF_LEFT_TAB_WORDS = 20, DEF_DECIMAL_TAB_WORDS = 52, DEF_ALIGN = 86,
  DEF_LINE_HEIGHT = 88, DEF_SPACING = 90, DEF_ATTR_ON = 91, DEF_ATTR_OFF = 93, DEF_COLOR = 95,
  // clang-format on
};
// Marks a one-byte field as not defined; UNDEFINED_LENGTH does the same for a word.
constexpr uint8_t UNDEFINED_BYTE = 0xFF;
constexpr int16_t UNDEFINED_LENGTH = -2;
constexpr int16_t FIRST_IS_LEFT = -1;
// Must equal the number of flags readDefinition adds up for paraCount, or no paragraph style would
// count as complete.
constexpr int DEFINED_PARA_VALUES = 7;
constexpr int DEFINED_CHAR_PARTS = 3;  // font and size, attributes, colour
// Left-tab words fill the space up to the decimal-tab words, which take
// four bytes each up to the alignment byte.
constexpr int MAX_LEFT_TABS = (DEF_DECIMAL_TAB_WORDS - DEF_LEFT_TAB_WORDS) / 2;
constexpr int DECIMAL_TAB_STEP = 4;
// Gives (86 - 52 - 2) / 4 + 1 = 9: the ninth word lies at 52 + 32 = 84 and ends just before the
// alignment byte.
constexpr int MAX_DECIMAL_TABS = (DEF_ALIGN - DEF_DECIMAL_TAB_WORDS - 2) / DECIMAL_TAB_STEP + 1;

struct AttributeFlag {
  uint16_t flags;
  uint32_t bit;   // sent with EMIT_ATTR_ON and _OFF
  uint32_t adds;  // added to the style's attribute word when on
};

// Serves both emitDefinition, which sends the bits, and allAttributesDefined, which wants each row
// settled. The first row takes either of two flags, and underline is sent as one bit but recorded
// in the style's word as another set.
constexpr AttributeFlag ATTRIBUTE_FLAGS[] = {
    {0x01 | 0x02, ATTR_STRIKETHROUGH, ATTR_STRIKETHROUGH},
    {0x08, ATTR_UNDERLINE, ATTR_UNDERLINE_KINDS},
    {0x10, ATTR_SUBSCRIPT, ATTR_SUBSCRIPT},
    {0x20, ATTR_SUPERSCRIPT, ATTR_SUPERSCRIPT},
    {0x40, ATTR_BOLD, ATTR_BOLD},
    {0x80, ATTR_ITALIC, ATTR_ITALIC},
};

// Lengths of a definition are in 1/1800 inch.
int16_t definitionTwips(int32_t v) { return static_cast<int16_t>(v * 4 / 5); }

// Reads n bytes at a file offset when the file holds them all; file errors
// end the command.
bool readAt(int64_t offset, void* out, int n) {
  SizedHandle file = wst6.in.file;
  // The sum is taken in 64 bits, so a library offset plus a large definition offset from a record
  // cannot wrap round and pass the test.
  if (offset < 0 || offset + n > wst6.size) return false;
  fileSeek(file, static_cast<int32_t>(offset), FILE_SEEK_START);
  wst6CheckFile(file);
  int16_t got = fileRead(file, out, static_cast<int16_t>(n));
  wst6CheckFile(file);
  return got == n;
}

// A tab that is not set counts as position 0, so the indents built from it fall back to the
// margin.
int16_t tabPosition(const ParaProps& p, int i) { return i < p.tabCount ? p.tabs[i].position : int16_t{0}; }

struct Builtin {
  ParaProps para;
  CharProps chars;
};

// Starts from the properties in force and changes only what the style is about. wst6Open reads the
// library after setDefaults, so the tabs here are the default ones, 720 twips apart.
Builtin builtinProps(int16_t n) {
  Builtin b = {wst6.para, wst6.chars};
  ParaProps& p = b.para;
  int16_t tab1 = tabPosition(wst6.para, 0), tab2 = tabPosition(wst6.para, 1), tab3 = tabPosition(wst6.para, 2);
  switch (n) {
      // clang-format off
    case 1: p.firstIndent = 0; p.leftIndent = tab1; break;
    // With the default tabs the first line starts at 720 and the others at 1440; the next case
    // gives 1440 and 2160.
    case 2: p.firstIndent = tab1; p.leftIndent = tab2; break;
    case 3: p.firstIndent = tab2; p.leftIndent = tab3; break;
      // clang-format on
    case 4: b.chars.attributes |= HEADING_BITS; break;
    case 5:
    case 7:
      p.firstIndent = tab1;
      p.leftIndent = 0;
      break;
    case 6: p.firstIndent = p.leftIndent = p.rightIndent = 1440; break;
    case 8:
      p.alignment = 2;
      p.firstIndent = p.leftIndent = 0;
      b.chars.attributes |= HEADING_BITS;
      b.chars.size = 480;
      break;
    // Number 9 lands here and keeps the properties in force unchanged.
    default: break;
  }
  return b;
}

Wst6StyleEntry emitBuiltin(int16_t id, const char* name, int16_t n) {
  recEmitStyleDef(id, name, 0, STYLE_KIND_PARA, 0);
  Builtin b = builtinProps(n);
  recEmit(EMIT_LEFT_INDENT, b.para.leftIndent);
  recEmit(EMIT_RIGHT_INDENT, b.para.rightIndent);
  recEmit(EMIT_FIRST_INDENT, b.para.firstIndent);
  recEmit(EMIT_ALIGN, b.para.alignment);
  recEmit(EMIT_LINE_HEIGHT, b.para.lineHeight);
  recEmit(EMIT_LINE_SPACING, b.para.lineSpacing);
  wst6EmitTabs(b.para);
  recEmit(EMIT_FONT, b.chars.font);
  recEmit(EMIT_SIZE, b.chars.size);
  recEmit(EMIT_COLOR, b.chars.color);
  recEmit(EMIT_BACK_COLOR, b.chars.backColor);
  // A complete style says its attributes too, or a heading would lose its bold.
  if (b.chars.attributes != 0) recEmit(EMIT_ATTR_ON, static_cast<int32_t>(b.chars.attributes));
  // The flags are 0, not WST6_STYLE_ADDS, so wst6ApplyStyle lets these attributes replace those in
  // force.
  return {id, STYLE_KIND_PARA, 0, b.chars.attributes};
}

// A definition's values; a field that is not defined is not sent.
struct Definition {
  bool fontDefined = false;
  int16_t font = 0, size = 0;
  bool colorDefined = false;
  int32_t color = 0, backColor = WST6_WHITE;
  bool attributesGiven = false;
  uint16_t on = 0, off = 0;
  int charCount = 0;

  bool leftDefined = false, rightDefined = false, firstDefined = false, tabsDefined = false;
  bool alignDefined = false, heightDefined = false, spacingDefined = false;
  int16_t left = 0, right = 0, first = 0, align = 0, height = 0, spacing = 0;
  // Only the tab list of this is used; the indents and the rest have fields of their own.
  ParaProps tabs = {};
  int paraCount = 0;
};

void readTabs(const uint8_t* d, Definition* def) {
  // One defined count is enough to define the tabs. A count of 0 is defined too: it gives an empty
  // list, for which wst6EmitTabs still clears the tabs in force.
  uint8_t a = d[DEF_LEFT_TABS], b = d[DEF_DECIMAL_TABS];
  def->tabsDefined = a != UNDEFINED_BYTE || b != UNDEFINED_BYTE;
  if (!def->tabsDefined) return;
  // Counts beyond the words the definition has room for are cut there.
  int left = a == UNDEFINED_BYTE ? 0 : a < MAX_LEFT_TABS ? a : MAX_LEFT_TABS;
  int decimal = b == UNDEFINED_BYTE ? 0 : b < MAX_DECIMAL_TABS ? b : MAX_DECIMAL_TABS;
  for (int i = 0; i < left; ++i) {
    // A word of 900 is half an inch and becomes 900 * 4 / 5 = 720 twips.
    TabStop t = {definitionTwips(static_cast<int16_t>(le16(d + DEF_LEFT_TAB_WORDS + 2 * static_cast<size_t>(i)))),
                 TAB_LEFT, 0, 0};
    paraInsertTab(&t, &def->tabs);
  }
  for (int i = 0; i < decimal; ++i) {
    int at = DEF_DECIMAL_TAB_WORDS + DECIMAL_TAB_STEP * i;
    TabStop t = {definitionTwips(static_cast<int16_t>(le16(d + at))), TAB_DECIMAL, 0, 0};
    paraInsertTab(&t, &def->tabs);
  }
}

Definition readDefinition(const uint8_t* d) {
  Definition def;
  // The font byte governs the whole character part: when it is undefined, the attribute words and
  // the colour are not looked at and charCount stays 0, whatever they hold.
  if (d[DEF_FONT] != UNDEFINED_BYTE) {
    CharProps c = wst6FontProps(d, 0);
    def.fontDefined = true;
    def.font = c.font;
    def.size = c.size;
    def.charCount = 1;
    def.on = le16(d + DEF_ATTR_ON);
    def.off = le16(d + DEF_ATTR_OFF);
    def.attributesGiven = def.on != 0 || def.off != 0;
    if (def.attributesGiven) ++def.charCount;
    uint8_t colour = d[DEF_COLOR];
    if (colour != UNDEFINED_BYTE) {
      // wst6SetColor works on wst6.chars, so the state is put back afterwards; otherwise a style's
      // colour would carry over into the document's own text.
      CharProps saved = wst6.chars;
      wst6SetColor(colour < 16 ? colour : 0);
      def.color = wst6.chars.color;
      def.backColor = wst6.chars.backColor;
      wst6.chars = saved;
      def.colorDefined = true;
      ++def.charCount;
    }
  }
  // Only -2 means not defined. Other negative words are defined and count as 0.
  auto length = [&](int at, bool* defined, int16_t* out) {
    auto v = static_cast<int16_t>(le16(d + at));
    *defined = v != UNDEFINED_LENGTH;
    *out = definitionTwips(v < 0 ? 0 : v);
  };
  length(DEF_LEFT, &def.leftDefined, &def.left);
  int16_t rightPosition = 0;
  length(DEF_RIGHT, &def.rightDefined, &rightPosition);
  // The file gives the right edge as a distance from the left margin, but the record stream takes
  // an indent from the other side, hence the subtraction. With no right edge defined the result
  // means nothing and rightDefined keeps it from being sent.
  def.right = static_cast<int16_t>(wst6.page.width - WST6_LEFT_MARGIN - rightPosition);
  auto first = static_cast<int16_t>(le16(d + DEF_FIRST));
  // The first line then follows the left indent, including whether it is defined at all.
  if (first == FIRST_IS_LEFT) {
    def.firstDefined = def.leftDefined;
    def.first = def.left;
  } else {
    length(DEF_FIRST, &def.firstDefined, &def.first);
  }
  readTabs(d, &def);
  uint8_t align = d[DEF_ALIGN];
  def.alignDefined = align != UNDEFINED_BYTE;
  // An undefined byte also comes out as 4 here, but alignDefined keeps it from being sent.
  def.align = static_cast<int16_t>(align == 0 ? 1 : align == 0xFE ? 2 : align == 0xFD ? 3 : 4);
  auto height = static_cast<int16_t>(le16(d + DEF_LINE_HEIGHT));
  // Unlike the other lengths, the height has two undefined values, -1 and -2, and is passed on
  // without conversion.
  def.heightDefined = height != -1 && height != UNDEFINED_LENGTH;
  def.height = height < 0 ? int16_t{0} : height;
  uint8_t spacing = d[DEF_SPACING];
  def.spacingDefined = spacing != UNDEFINED_BYTE;
  // A byte of 2 gives 2000. Values outside 1 to 9 give 1000, the same as the document's default.
  def.spacing = static_cast<int16_t>((spacing >= 1 && spacing <= 9 ? spacing : 1) * 1000);
  for (bool defined : {def.leftDefined, def.rightDefined, def.firstDefined, def.tabsDefined, def.alignDefined,
                       def.heightDefined, def.spacingDefined})
    def.paraCount += defined ? 1 : 0;
  return def;
}

// Each row must be switched on or off by the definition. On 0x40 with off 0xB9 settles them all;
// off 0x39 leaves 0x80 open and the style incomplete.
bool allAttributesDefined(const Definition& def) {
  if (!def.attributesGiven) return false;
  for (const AttributeFlag& f : ATTRIBUTE_FLAGS)
    if (((def.on | def.off) & f.flags) == 0) return false;
  return true;
}

Wst6StyleEntry emitDefinition(int16_t id, const char* name, const Definition& def) {
  // A definition without a single paragraph value becomes a character style, and its completeness
  // then rests on the character parts alone.
  int16_t kind = def.paraCount == 0 ? STYLE_KIND_CHAR : STYLE_KIND_PARA;
  bool complete = def.charCount == DEFINED_CHAR_PARTS && allAttributesDefined(def) &&
                  (kind == STYLE_KIND_CHAR || def.paraCount == DEFINED_PARA_VALUES);
  uint16_t flags = complete ? 0 : WST6_STYLE_ADDS;
  recEmitStyleDef(id, name, 0, kind, flags);
  if (kind == STYLE_KIND_PARA) {
    if (def.leftDefined && def.left >= 0) recEmit(EMIT_LEFT_INDENT, def.left);
    // This is the one length that can be negative, when the right edge lies beyond the page width
    // less the left margin.
    if (def.rightDefined && def.right >= 0) recEmit(EMIT_RIGHT_INDENT, def.right);
    if (def.firstDefined && def.first >= 0) recEmit(EMIT_FIRST_INDENT, def.first);
    if (def.alignDefined) recEmit(EMIT_ALIGN, def.align);
    if (def.heightDefined) recEmit(EMIT_LINE_HEIGHT, def.height);
    if (def.spacingDefined) recEmit(EMIT_LINE_SPACING, def.spacing);
    if (def.tabsDefined) wst6EmitTabs(def.tabs);
  }
  uint32_t attributes = 0;
  if (def.charCount > 0) {
    if (def.fontDefined) {
      recEmit(EMIT_FONT, def.font);
      recEmit(EMIT_SIZE, def.size);
    }
    if (def.colorDefined) {
      recEmit(EMIT_COLOR, def.color);
      recEmit(EMIT_BACK_COLOR, def.backColor);
    }
    if (def.attributesGiven) {
      for (const AttributeFlag& f : ATTRIBUTE_FLAGS) {
        // A flag set in both words counts as on.
        if (def.on & f.flags) {
          recEmit(EMIT_ATTR_ON, static_cast<int32_t>(f.bit));
          attributes |= f.adds;
        } else if (def.off & f.flags) {
          recEmit(EMIT_ATTR_OFF, static_cast<int32_t>(f.bit));
        }
      }
    }
  }
  return {id, kind, flags, attributes};
}

// wst6.styleTable must already hold a block, which wst6Open allocates before the library is read.
// The new handle is checked before it replaces the old one, and the count goes up last.
void appendEntry(const Wst6StyleEntry& entry) {
  SizedHandle grown = memAppend(&entry, wst6.styleTable, sizeof entry);
  wst6CheckAlloc(grown);
  wst6.styleTable = grown;
  ++wst6.styleCount;
}

// One record at *position; false when the library ends there (the file, or
// the room for styles, runs out).
bool readStyleRecord(int32_t index, int64_t* position) {
  uint8_t record[RECORD_SIZE];
  if (!readAt(*position, record, RECORD_SIZE)) return false;
  *position += RECORD_SIZE;
  // The record's last four bytes place its definition, counted from the start of the library. Zero
  // marks an empty record, which is passed over but still uses up its index.
  uint32_t d = le32(record + 29);
  if (d == 0) return true;
  if (index > INT16_MAX - WST6_FIRST_STYLE_ID || wst6.styleCount >= WST6_MAX_STYLES ||
      wst6.styleCount >= WST6_MAX_TABLE)
    return false;
  // A definition the file does not hold makes the record hold no style.
  uint8_t definition[DEFINITION_SIZE];
  // A built-in name needs no definition from the file; its offset only has to be other than zero.
  bool builtin = wst6BuiltinStyle(record) != 0;
  // Tested before the group is begun, so a record without a definition leaves no empty style group
  // in the stream. The records after it are still read.
  if (!builtin && !readAt(int64_t{wst6.libraryOffset} + d, definition, DEFINITION_SIZE)) return true;

  int16_t id = wst6StyleId(index);
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  // wst6RecordChange ignores direct changes until this is set.
  wst6.styleLibraryPresent = true;
  int16_t n = wst6BuiltinStyle(record);
  char name[NAME_SIZE + 1] = {};
  std::memcpy(name, record, NAME_SIZE);
  // The trailing padding is cut from the copy only; wst6BuiltinStyle needs the record's name with
  // its spaces.
  for (int i = NAME_SIZE - 1; i >= 0 && (name[i] == 0 || name[i] == ' '); --i) name[i] = 0;
  // For a built-in style the definition buffer was never filled, and this choice leaves it unread.
  Wst6StyleEntry entry = n != 0 ? emitBuiltin(id, name, n) : emitDefinition(id, name, readDefinition(definition));
  appendEntry(entry);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
  return true;
}

}  // namespace

// Returns 1 to 9, or 0 for other names. The match is exact over the 24 bytes, case and padding
// included: "Heading" must be followed by 17 spaces, not zeros.
int16_t wst6BuiltinStyle(const uint8_t name[NAME_SIZE]) {
  for (int16_t i = 0; i < static_cast<int16_t>(std::size(BUILTIN_NAMES)); ++i) {
    char padded[NAME_SIZE];
    std::memset(padded, ' ', NAME_SIZE);
    std::memcpy(padded, BUILTIN_NAMES[i], std::strlen(BUILTIN_NAMES[i]));
    if (std::memcmp(padded, name, NAME_SIZE) == 0) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

// A style sequence in a note hands its word to wst6ApplyStyle unchanged, so the ids must follow
// the record index, with empty records counted.
int16_t wst6StyleId(int32_t index) { return static_cast<int16_t>(WST6_FIRST_STYLE_ID + index); }

// Returns 1 once the mark is found, even if the records break off early, because wst6Open then
// ends the text where the library begins. That cut has to wait until this returns, since readAt
// measures against the same size.
int16_t wst6ReadStyleLibrary() {
  int64_t l = wst6.libraryOffset;
  uint8_t mark[2];
  if (!readAt(l, mark, 2) || mark[0] != LIBRARY_MARK[0] || mark[1] != LIBRARY_MARK[1]) return 0;
  uint8_t head[LIBRARY_HEAD];
  if (!readAt(l + 2, head, LIBRARY_HEAD)) return 1;
  int32_t n = le16(head + 3);
  int32_t k = head[11];
  int32_t w = le16(head + 12);
  // Counted from the library's start, a first run of two records ends at 18 + 2 * 33 = 84. A w of
  // 81 or more then moves the second run on to 121.
  int64_t p = l + LIBRARY_FIRST_RECORD;
  for (int32_t i = 0; i < k; ++i)
    if (!readStyleRecord(i, &p)) return 1;
  if (k >= n) return 1;
  // The second run starts after the first, or a gap further on when the
  // first ends before the place the header gives (an empty first run too).
  if (p < l + LIBRARY_SECOND_RUN_BASE + w) p += LIBRARY_SECOND_RUN_GAP;
  // The index runs on from the first run, so the ids do too.
  for (int32_t i = k; i < n; ++i)
    if (!readStyleRecord(i, &p)) return 1;
  return 1;
}

// Returns a copy, because the table is locked only during the search. Id 0, an unknown id or a
// missing table gives an empty entry.
Wst6StyleEntry wst6FindStyle(int16_t id) {
  if (wst6.styleTable != 0 && id != 0) {
    MemLock lock(wst6.styleTable);
    const auto* table = lock.as<Wst6StyleEntry>();
    for (int16_t i = 0; i < wst6.styleCount; ++i)
      if (table[i].id == id) return table[i];
  }
  return {};
}

void wst6ApplyStyle(int16_t id, bool reapply) {
  Wst6StyleEntry style = wst6FindStyle(id);
  wst6.currentStyle = id;
  // The attributes in force are the base to which an adding style contributes below; wst6.chars
  // itself is not changed.
  wst6.styleAttributes = wst6.chars.attributes;
  if (style.kind == STYLE_KIND_PARA) {
    recEmit(EMIT_PARA_STYLE, id);
    wst6.paragraphStyle = id;
  } else {
    // When a character style is applied again, the paragraph style beneath it goes out first so
    // that the character style lies on top.
    if (reapply && wst6.paragraphStyle != 0) recEmit(EMIT_PARA_STYLE, wst6.paragraphStyle);
    recEmit(EMIT_CHAR_STYLE_ON, id);
  }
  // With italic in force, an adding style that has bold gives both, while a complete one gives
  // bold alone.
  if (style.flags & WST6_STYLE_ADDS)
    wst6.styleAttributes |= style.attributes;
  else
    wst6.styleAttributes = style.attributes;
}

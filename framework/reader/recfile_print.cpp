#include "framework/reader/recfile_print.h"

#include <cstdio>
#include <cstring>

#include "platform/bytes/cursor.h"
#include "framework/reader/ansi_text.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/records.h"

namespace {

std::string num(long v) { return std::to_string(v); }

std::string hex(unsigned long v, int digits) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%0*lX", digits, v);
  return b;
}

std::string hexBytes(const uint8_t* p, size_t n, size_t limit = 32) {
  std::string s = "[";
  for (size_t i = 0; i < n && i < limit; ++i) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", p[i]);
    if (i) s += ' ';
    s += b;
  }
  if (n > limit) s += " ...";
  return s + "]";
}

// Bytes as a quoted string: ASCII as it is, other characters of Windows
// ANSI in UTF-8, the rest escaped.
std::string quoted(const uint8_t* p, size_t n) {
  std::string s = "\"";
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = p[i];
    char32_t u = ansiToUnicode(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += char(c);
    } else if (c == '\t') {
      s += "\\t";
    } else if (c == '\r') {
      s += "\\r";
    } else if (c == '\n') {
      s += "\\n";
    } else if (c < 0x20 || c == 0x7F || u == 0) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      s += b;
    } else {
      appendUtf8(&s, u);
    }
  }
  return s + "\"";
}

// A NUL-terminated name inside a fixed field.
std::string quotedName(const char* p, size_t room) {
  size_t n = 0;
  while (n < room && p[n] != 0) n++;
  std::string s = quoted(reinterpret_cast<const uint8_t*>(p), n);
  if (n == room) s += "(unterminated)";
  return s;
}

std::string osType(uint32_t v) {
  std::string s = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char((v >> shift) & 0xFF);
    s += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return s + "'";
}

template <typename T>
T as(const RecFileRecord& r) {
  T v;
  std::memcpy(&v, r.payload.data(), sizeof v);
  return v;
}

std::string kindName(int16_t kind) {
  const char* name = recGroupKindName(kind);
  return name ? name : "kind=" + num(kind);
}

std::string borderKinds(const uint8_t k[4]) {
  return num(k[0]) + "/" + num(k[1]) + "/" + num(k[2]) + "/" + num(k[3]);
}

std::string rect(const Rect16& r) {
  return num(r.top) + "," + num(r.left) + "," + num(r.bottom) + "," + num(r.right);
}

std::string tab(const TabStop& t) {
  return num(t.position) + "/" + num(t.kind) + "/" + num(t.alignChar) + "/" + num(t.leader);
}

std::string charProps(const CharProps& c) {
  return "font=" + num(c.font) + " size=" + num(c.size) + " attr=" + hex(c.attributes, 1) +
         " reserved=" + num(c.reserved) + " word=" + num(c.charWord) +
         " color=" + hex(uint32_t(c.color), 6) + " back=" + hex(uint32_t(c.backColor), 6) +
         " a=" + num(c.byteA) + " b=" + num(c.byteB);
}

std::string paraProps(const ParaProps& p) {
  std::string s = "present=" + num(p.stylePresent) + " style=" + num(p.styleId) +
                  " align=" + num(p.alignment) + " first=" + num(p.firstIndent) +
                  " left=" + num(p.leftIndent) + " right=" + num(p.rightIndent) +
                  " height=" + num(p.lineHeight) + " before=" + num(p.spaceBefore) +
                  " after=" + num(p.spaceAfter) + " spacing=" + num(p.lineSpacing) +
                  " borders=" + borderKinds(p.borders.kinds) + " sides=" + hex(uint16_t(p.borders.sides), 1) +
                  " shading=" + num(p.borders.shading) + " tabs=" + num(p.tabCount);
  if (p.tabCount < 0 || p.tabCount > PARA_MAX_TABS) return s + "(out of range)";
  s += "[";
  for (int i = 0; i < p.tabCount; ++i) s += (i ? "," : "") + tab(p.tabs[i]);
  return s + "]";
}

std::string styleChange(const RecFileRecord& r) {
  int16_t code = as<int16_t>(r);
  const uint8_t* v = r.payload.data() + 2;
  size_t n = r.payload.size() - 2;
  const EmitCodeInfo* info = recEmitCodeInfo(code);
  std::string name = info ? info->name : "code=" + num(code);
  int want = recStyleChangeLength(code);
  if (want < 0 || size_t(want) != n) return name + " " + hexBytes(v, n);
  if (want == 0) return name;
  if (code == EMIT_TAB_SET) {
    TabStop t;
    std::memcpy(&t, v, sizeof t);
    return name + " " + tab(t);
  }
  if (code == EMIT_BORDERS) {
    BorderBlock b;
    std::memcpy(&b, v, sizeof b);
    return name + " " + borderKinds(b.kinds) + " sides=" + hex(uint16_t(b.sides), 1) +
           " shading=" + num(b.shading);
  }
  int32_t x;
  std::memcpy(&x, v, 4);
  return name + " " + num(x);
}

std::string rowDef(const RecFileRecord& r) {
  RowDefHeader h = as<RowDefHeader>(r);
  if (h.cells < 0 || r.payload.size() != sizeof h + 2 * size_t(h.cells)) return "";
  std::string s = "cells=" + num(h.cells) + " align=" + num(h.alignment) +
                  " textLeft=" + num(h.textLeft) + " halfGap=" + num(h.halfGap) +
                  " halfGap2=" + num(h.halfGap2) + " zero=" + num(h.zero1) + "," +
                  num(h.zero2) + "," + num(h.zero3) + " widths=[";
  for (int i = 0; i < h.cells; ++i) {
    int16_t w;
    std::memcpy(&w, r.payload.data() + sizeof h + 2 * i, 2);
    s += (i ? "," : "") + num(w);
  }
  return s + "]";
}

std::string tableRow(const TableRowDef& t) {
  std::string s = "flags=" + num(t.flags) + " columns=" + num(t.columnCount);
  if (t.columnCount > TABLE_MAX_COLUMNS) return s + "(out of range)";
  s += " [";
  for (int i = 0; i < t.columnCount; ++i) {
    const TableColumn& c = t.columns[i];
    s += (i ? "," : "") + num(c.width) + "/" + num(c.spaceBefore) + "/" + num(c.spaceAfter);
    if (c.more[0] || c.more[1] || c.more[2] || c.more[3])
      s += "+" + num(c.more[0]) + "/" + num(c.more[1]) + "/" + num(c.more[2]) + "/" + num(c.more[3]);
  }
  return s + "]";
}

std::string field(const RecFileRecord& r) {
  FieldHeader h = as<FieldHeader>(r);
  if (h.length < 0 || r.payload.size() != sizeof h + size_t(h.length)) return "";
  std::string s = "kind=" + num(h.kind) + " option=" + num(h.option);
  if (h.length > 0) s += " text=" + quoted(r.payload.data() + sizeof h, size_t(h.length));
  return s;
}

std::string fields(const RecFileRecord& r) {
  const uint8_t* p = r.payload.data();
  size_t n = r.payload.size();
  switch (r.code) {
    case REC_GROUP_BEGIN:
    case REC_GROUP_END: return kindName(as<int16_t>(r));
    case REC_TEXT: return quoted(p, n);
    case REC_CHAR_PROPS:
    case REC_CHAR_BASE_PROPS: return charProps(as<CharProps>(r));
    case REC_PARA_PROPS:
    case REC_PARA_BASE_PROPS: return paraProps(as<ParaProps>(r));
    case REC_CHAR_STYLE_ON:
    case REC_CHAR_STYLE_OFF: return "id=" + num(as<int16_t>(r));
    case REC_PAGE_SETUP: {
      PageSetup g = as<PageSetup>(r);
      return "width=" + num(g.width) + " height=" + num(g.height) + " top=" + num(g.marginTop) +
             " left=" + num(g.marginLeft) + " bottom=" + num(g.marginBottom) +
             " right=" + num(g.marginRight) + " gutter=" + num(g.gutter) + " flags=" + hex(g.flags, 4);
    }
    case REC_ROW_DEF: return n >= sizeof(RowDefHeader) ? rowDef(r) : "";
    case REC_CELL_DEF: {
      CellDef c = as<CellDef>(r);
      return "span=" + num(c.span) + " borders=" + borderKinds(c.borderKinds) +
             " sides=" + hex(uint16_t(c.borderSides), 1) + " shading=" + num(c.shading);
    }
    case REC_HF_PAGES: {
      HfPages h = as<HfPages>(r);
      return "pages=" + num(h.pages) + " start=" + num(h.start);
    }
    case REC_PICTURE_DATA: return "bytes=" + num(long(n)) + " " + hexBytes(p, n, 8);
    case REC_PICTURE_FRAME: {
      PictureFrame f = as<PictureFrame>(r);
      std::string s = "kind=" + num(f.kind) + " rect=" + rect(f.rect) + " borders=" + borderKinds(f.borders.kinds);
      static constexpr uint8_t zeros[8] = {};
      if (std::memcmp(f.borders.zero, zeros, 4) || std::memcmp(f.zero, zeros, 8))
        s += " rest=" + hexBytes(p + 14, 12);
      return s;
    }
    case REC_FONT_DEF:
      if (n < 2) return "";
      return "id=" + num(as<int16_t>(r)) + " name=" + quotedName(reinterpret_cast<const char*>(p + 2), n - 2);
    case REC_STYLE_DEF: {
      StyleDef d = as<StyleDef>(r);
      return "id=" + num(d.id) + " kind=" + num(d.kind) + " based=" + num(d.basedOn) +
             " flags=" + hex(d.flags, 4) + " name=" + quotedName(d.name, sizeof d.name);
    }
    case REC_STYLE_CHANGE: return n >= 2 ? styleChange(r) : "";
    case REC_TABLE_ROW: return tableRow(as<TableRowDef>(r));
    case REC_EMBEDDED_FILE: {
      ByteCursor fo(p, FILE_OBJECT_SIZE);
      fo.skip(16);
      uint32_t type = fo.u32le();
      uint32_t creator = fo.u32le();
      return "path=" + quotedName(reinterpret_cast<const char*>(p + 24), 256) + " type=" +
             osType(type) + " creator=" + osType(creator) +
             " name=" + quotedName(reinterpret_cast<const char*>(p + FILE_OBJECT_SIZE), OBJECT_NAME_SIZE);
    }
    case REC_OBJECT_FRAME: {
      ObjectFrame f = as<ObjectFrame>(r);
      return "kind=" + num(f.kind) + " position=" + num(f.positionKind) + " page=" + num(f.page) +
             " rect=" + rect(f.rect) + " borders=" + borderKinds(f.borders.kinds) + " option=" + num(f.option);
    }
    case REC_OBJECT_NAME:
      return "id=" + num(as<int16_t>(r)) + " name=" + quotedName(reinterpret_cast<const char*>(p + 2), OBJECT_NAME_SIZE);
    case REC_FIELD: return n >= sizeof(FieldHeader) ? field(r) : "";
    default: return "";
  }
}

// What the text view does with one group: text goes to a section, or, in a
// style group, nowhere.
struct TextSection {
  std::string label;
  std::string lines;
  std::string pending;
  bool hasPending = false;
};

const char* sectionLabel(int16_t kind) {
  switch (kind) {
    case GROUP_HEADER: return "[header]";
    case GROUP_FOOTER: return "[footer]";
    case GROUP_FOOTNOTE: return "[footnote]";
    case GROUP_ENDNOTE: return "[endnote]";
    default: return nullptr;
  }
}

void endLine(TextSection& s) {
  s.lines += s.pending;
  s.lines += '\n';
  s.pending.clear();
  s.hasPending = false;
}

}  // namespace

std::string recDescribe(const RecFileRecord& record) {
  const RecordCodeInfo* info = recCodeInfo(record.code);
  size_t n = record.payload.size();
  if (info == nullptr)
    return "code=" + num(record.code) + " bytes=" + num(long(n)) + " " + hexBytes(record.payload.data(), n);
  std::string line = info->name;
  if (info->length != REC_LEN_VARIABLE && n != size_t(info->length))
    return line + " bad length " + num(long(n)) + " " + hexBytes(record.payload.data(), n);
  std::string f = fields(record);
  if (f.empty() && n > 0 && info->length == REC_LEN_VARIABLE && record.code != REC_PICTURE_DATA)
    return line + " bad payload " + hexBytes(record.payload.data(), n);
  return f.empty() ? line : line + " " + f;
}

std::string recFilePrint(const RecFile& file) {
  std::string out;
  int depth = 0;
  for (const RecFileRecord& r : file.records) {
    if (r.code == REC_GROUP_END && depth > 0) depth--;
    out.append(size_t(2 * depth), ' ');
    out += recDescribe(r);
    out += '\n';
    if (r.code == REC_GROUP_BEGIN) depth++;
  }
  if (file.result != 0)
    out += "error at offset " + num(long(file.errorOffset)) + ": " + file.error + "\n";
  return out;
}

std::string recFileText(const RecFile& file) {
  std::vector<TextSection> sections(1);
  // For each open group, the section its text goes to; -1 for none.
  std::vector<int> owner;
  auto target = [&]() -> int { return owner.empty() ? 0 : owner.back(); };
  for (const RecFileRecord& r : file.records) {
    int16_t word = 0;
    if (r.payload.size() >= 2) std::memcpy(&word, r.payload.data(), 2);
    int to = target();
    switch (r.code) {
      case REC_GROUP_BEGIN:
        if (const char* label = sectionLabel(word)) {
          sections.push_back(TextSection{label, "", "", false});
          owner.push_back(int(sections.size()) - 1);
        } else {
          owner.push_back(word == GROUP_STYLE ? -1 : to);
        }
        break;
      case REC_GROUP_END:
        if (to >= 0) {
          TextSection& s = sections[size_t(to)];
          bool closesSection = sectionLabel(word) != nullptr && !owner.empty();
          if (word == GROUP_PARAGRAPH || (closesSection && s.hasPending)) endLine(s);
        }
        if (!owner.empty()) owner.pop_back();
        break;
      case REC_TEXT:
        if (to < 0) break;
        for (uint8_t c : r.payload) {
          TextSection& s = sections[size_t(to)];
          if (c == '\t') {
            s.pending += '\t';
          } else if (c >= 0x20 && c != 0x7F) {
            char32_t u = ansiToUnicode(c);
            appendUtf8(&s.pending, u != 0 ? u : char32_t(0xFFFD));
          }
          s.hasPending = true;
        }
        break;
      case REC_LINE_BREAK:
        if (to >= 0) {
          sections[size_t(to)].pending += ' ';
          sections[size_t(to)].hasPending = true;
        }
        break;
      default:
        break;
    }
  }
  for (TextSection& s : sections)
    if (s.hasPending) endLine(s);
  std::string out = sections[0].lines;
  for (size_t i = 1; i < sections.size(); ++i) out += sections[i].label + "\n" + sections[i].lines;
  return out;
}

/*
 * Turns records into readable output in two forms: a described line for each record, or the bare
 * text in UTF-8. For the lines, recDescribe checks the payload length against the code table
 * before fields copies the bytes into a struct. For the text, RecTextView keeps a stack with the
 * destination of each open group and a queue of headers, footers and notes; it needs the records
 * in file order and finish after the last one. recFileShow drives either form from a RecFileReader
 * and hands the output on in pieces.
 */
#include "framework/reader/recfile_print.h"

#include <cstdio>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/common/result.h"
#include "framework/reader/ansi_text.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/records.h"
#include "platform/bytes/ascii.h"
#include "platform/bytes/cursor.h"

namespace {

std::string num(long v) { return std::to_string(v); }

std::string hex(unsigned long v, int digits) {
  char b[sizeof "0x" + 2 * sizeof v];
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
    } else if (asciiControl(c) || u == 0) {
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
  // No NUL stands within the field. A REC_FONT_DEF payload of only its 2 id bytes leaves a room of
  // 0 and so shows name=""(unterminated).
  if (n == room) s += "(unterminated)";
  return s;
}

// The highest byte comes first: 0x54455854 gives 'TEXT'. A byte that is not printable ASCII shows
// as a question mark, so four characters stand between the quotes.
std::string osType(uint32_t v) {
  std::string s = "'";
  for (int shift = 3 * 8; shift >= 0; shift -= 8) {
    char c = char((v >> shift) & 0xFF);
    s += asciiPrintable(static_cast<uint8_t>(c)) ? c : '?';
  }
  return s + "'";
}

template <typename T>
T as(const RecFileRecord& r) {
  // The caller makes sure that the payload holds sizeof v bytes: fixed-length codes have passed
  // the test in recDescribe, and the variable ones compare the size first. Copying avoids reading
  // the bytes through a pointer to another type.
  T v;
  std::memcpy(&v, r.payload.data(), sizeof v);
  return v;
}

std::string kindName(int16_t kind) {
  const char* name = recGroupKindName(kind);
  return name ? name : "kind=" + num(kind);
}

std::string borderKinds(const uint8_t k[4]) { return num(k[0]) + "/" + num(k[1]) + "/" + num(k[2]) + "/" + num(k[3]); }

std::string rect(const Rect16& r) { return num(r.top) + "," + num(r.left) + "," + num(r.bottom) + "," + num(r.right); }

std::string tab(const TabStop& t) {
  return num(t.position) + "/" + num(t.kind) + "/" + num(t.alignChar) + "/" + num(t.leader);
}

std::string charProps(const CharProps& c) {
  return "font=" + num(c.font) + " size=" + num(c.size) + " attr=" + hex(c.attributes, 1) +
         " reserved=" + num(c.reserved) + " word=" + num(c.charWord) + " color=" + hex(uint32_t(c.color), 6) +
         " back=" + hex(uint32_t(c.backColor), 6) + " a=" + num(c.byteA) + " b=" + num(c.byteB);
}

std::string paraProps(const ParaProps& p) {
  std::string s = "present=" + num(p.stylePresent) + " style=" + num(p.styleId) + " align=" + num(p.alignment) +
                  " first=" + num(p.firstIndent) + " left=" + num(p.leftIndent) + " right=" + num(p.rightIndent) +
                  " height=" + num(p.lineHeight) + " before=" + num(p.spaceBefore) + " after=" + num(p.spaceAfter) +
                  " spacing=" + num(p.lineSpacing) + " borders=" + borderKinds(p.borders.kinds) +
                  " sides=" + hex(uint16_t(p.borders.sides), 1) + " shading=" + num(p.borders.shading) +
                  " tabs=" + num(p.tabCount);
  // The count comes from the file and would index an array of 24, so one outside 0 to 24 is
  // reported and no tab is read.
  if (p.tabCount < 0 || p.tabCount > PARA_MAX_TABS) return s + "(out of range)";
  s += "[";
  for (int i = 0; i < p.tabCount; ++i) s += (i ? "," : "") + tab(p.tabs[i]);
  return s + "]";
}

std::string styleChange(const RecFileRecord& r) {
  int16_t code = as<int16_t>(r);
  const uint8_t* v = r.payload.data() + 2;
  // The caller has checked that the two code bytes are there, so n cannot wrap; it is the length
  // of the value alone.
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
    return name + " " + borderKinds(b.kinds) + " sides=" + hex(uint16_t(b.sides), 1) + " shading=" + num(b.shading);
  }
  int32_t x;
  std::memcpy(&x, v, 4);
  return name + " " + num(x);
}

std::string rowDef(const RecFileRecord& r) {
  RowDefHeader h = as<RowDefHeader>(r);
  // The size must match exactly: 3 cells need 16 + 2 * 3 = 22 bytes. For any other size the empty
  // string makes recDescribe print "bad payload".
  if (h.cells < 0 || r.payload.size() != sizeof h + 2 * size_t(h.cells)) return "";
  std::string s = "cells=" + num(h.cells) + " align=" + num(h.alignment) + " textLeft=" + num(h.textLeft) +
                  " halfGap=" + num(h.halfGap) + " halfGap2=" + num(h.halfGap2) + " zero=" + num(h.zero1) + "," +
                  num(h.marginTop) + "," + num(h.marginBottom) + " widths=[";
  for (int i = 0; i < h.cells; ++i) {
    int16_t w;
    std::memcpy(&w, r.payload.data() + sizeof h + 2 * size_t(i), 2);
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

// An empty answer has two meanings, which recDescribe tells apart by the code's length: nothing to
// show for a fixed-length code, a payload that does not fit for a variable one. A new case for a
// variable-length code must check n before it calls as.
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
             " left=" + num(g.marginLeft) + " bottom=" + num(g.marginBottom) + " right=" + num(g.marginRight) +
             " gutter=" + num(g.gutter) + " flags=" + hex(g.flags, 4);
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
      // These fields show only when they are not all zero. They lie side by side, at bytes 14 to
      // 17 and 18 to 25 of the payload, so one dump of 12 bytes covers both.
      if (std::memcmp(f.borders.zero, zeros, 4) != 0 || std::memcmp(f.zero, zeros, 8) != 0)
        s += " rest=" + hexBytes(p + offsetof(PictureFrame, borders.zero), sizeof f.borders.zero + sizeof f.zero);
      return s;
    }
    case REC_FONT_DEF:
      if (n < 2) return "";
      return "id=" + num(as<int16_t>(r)) + " name=" + quotedName(reinterpret_cast<const char*>(p + 2), n - 2);
    case REC_STYLE_DEF: {
      StyleDef d = as<StyleDef>(r);
      return "id=" + num(d.id) + " kind=" + num(d.kind) + " based=" + num(d.basedOn) + " flags=" + hex(d.flags, 4) +
             " name=" + quotedName(d.name, sizeof d.name);
    }
    case REC_STYLE_CHANGE: return n >= 2 ? styleChange(r) : "";
    case REC_TABLE_ROW: return tableRow(as<TableRowDef>(r));
    case REC_EMBEDDED_FILE: {
      ByteCursor fo(p, FILE_OBJECT_SIZE);
      fo.skip(offsetof(FileObject, macType));
      uint32_t type = fo.u32le();
      uint32_t creator = fo.u32le();
      return "path=" + quotedName(reinterpret_cast<const char*>(p + offsetof(FileObject, path)), FILE_PATH_SIZE) +
             " type=" + osType(type) + " creator=" + osType(creator) +
             " name=" + quotedName(reinterpret_cast<const char*>(p + FILE_OBJECT_SIZE), OBJECT_NAME_SIZE);
    }
    case REC_OBJECT_FRAME: {
      ObjectFrame f = as<ObjectFrame>(r);
      return "kind=" + num(f.kind) + " position=" + num(f.positionKind) + " page=" + num(f.page) +
             " rect=" + rect(f.rect) + " borders=" + borderKinds(f.borders.kinds) + " option=" + num(f.option);
    }
    case REC_OBJECT_NAME:
      return "id=" + num(as<int16_t>(r)) +
             " name=" + quotedName(reinterpret_cast<const char*>(p + 2), OBJECT_NAME_SIZE);
    case REC_FIELD: return n >= sizeof(FieldHeader) ? field(r) : "";
    default: return "";
  }
}

const char* sectionLabel(int16_t kind) {
  switch (kind) {
    case GROUP_HEADER: return "[header]";
    case GROUP_FOOTER: return "[footer]";
    case GROUP_FOOTNOTE: return "[footnote]";
    case GROUP_ENDNOTE: return "[endnote]";
    default: return nullptr;
  }
}

// How the text view shows each byte of text: its UTF-8 form (U+FFFD for
// the bytes Windows ANSI leaves unassigned); nothing for control
// characters but the tab.
struct ShownByte {
  uint8_t length;
  char bytes[3];
};

struct ShownBytes {
  ShownByte of[256];
  ShownBytes() : of{} {
    for (int c = 0; c < 256; ++c) {
      // A skipped entry keeps the length 0 from of{}, so appendShown adds nothing for it.
      if (c != '\t' && asciiControl(static_cast<unsigned>(c))) continue;
      char32_t u = ansiToUnicode(uint8_t(c));
      std::string utf8;
      appendUtf8(&utf8, u != 0 ? u : UNICODE_REPLACEMENT);
      of[c].length = uint8_t(utf8.size());
      // Three bytes are enough: the characters of Windows ANSI lie below U+10000, and so does
      // U+FFFD, which becomes EF BF BD.
      std::memcpy(of[c].bytes, utf8.data(), utf8.size());
    }
  }
};

const ShownBytes& shownBytes() {
  static const ShownBytes table;
  return table;
}

// Printable ASCII shows as it stands. Whether the eight bytes at p are all printable ASCII: no byte has its top
// bit set, none is below a space (taking 0x20 from it would set the top bit)
// and none is DEL (adding 1 would). A borrow or a carry between bytes comes
// only from a byte that fails itself.
bool printableAscii8(const uint8_t* p) {
  constexpr uint64_t ONES = 0x0101010101010101;
  constexpr uint64_t TOPS = 0x8080808080808080;
  uint64_t x;
  std::memcpy(&x, p, sizeof x);
  // For single bytes, 0x1F - 0x20 leaves 0xFF and 0x7F + 1 gives 0x80, both with the top bit set.
  // The space passes with 0x00 and 0x21, and 0x7E passes with 0x5E and 0x7F.
  return ((x | (x - 0x20 * ONES) | (x + ONES)) & TOPS) == 0;
}

void appendShown(std::string* out, const uint8_t* text, size_t n) {
  const ShownBytes& shown = shownBytes();
  for (size_t i = 0; i < n;) {
    // A run of printable ASCII is copied in one append, and the byte that stops it goes through
    // the table. For a, b, 0x01, c the first round appends ab, adds nothing for 0x01 and sets i to
    // 3; the second appends c.
    size_t plain = i;
    while (plain + 8 <= n && printableAscii8(text + plain)) plain += 8;
    while (plain < n && asciiPrintable(text[plain])) ++plain;
    out->append(reinterpret_cast<const char*>(text + i), plain - i);
    if (plain == n) break;
    const ShownByte& b = shown.of[text[plain]];
    out->append(b.bytes, b.length);
    i = plain + 1;
  }
}

int16_t payloadWord(const RecFileView& r) {
  // A payload under two bytes gives 0, which equals GROUP_DOCUMENT, so RecTextView takes such a
  // group for an ordinary one without a label.
  int16_t word = 0;
  if (r.length >= 2) std::memcpy(&word, r.payload, 2);
  return word;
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

void RecPrinter::record(const RecFileRecord& r, std::string* out) {
  // An end steps back before its line is written and a begin steps in after, so the two line up:
  // begin at 0 spaces, its text at 2, end at 0. The depth stops at 0, so an unmatched end cannot
  // turn it negative.
  if (r.code == REC_GROUP_END && depth_ > 0) depth_--;
  out->append(2 * size_t(depth_), ' ');
  *out += recDescribe(r);
  *out += '\n';
  if (r.code == REC_GROUP_BEGIN) depth_++;
}

void RecPrinter::damage(uint32_t offset, const std::string& error, std::string* out) {
  *out += "error at offset " + num(long(offset)) + ": " + error + "\n";
}

std::string recFilePrint(const RecFile& file) {
  std::string out;
  RecPrinter printer;
  for (const RecFileRecord& r : file.records) printer.record(r, &out);
  if (file.result != 0) RecPrinter::damage(file.errorOffset, file.error, &out);
  return out;
}

RecTextView::RecTextView(Pass pass, std::string* out) : pass_(pass), out_(out) {}

// Text for section to (0 the main text, -1 none): out now when it is the
// section this pass shows at the moment, held when it comes later.
void RecTextView::text(int to, const std::string& piece) {
  if (to == 0) {
    // The pending flags are kept in both passes, though only one of them writes this text, so both
    // decide alike where lines end.
    if (pass_ == Pass::Main) *out_ += piece;
    mainPending_ = true;
    return;
  }
  if (to < 0) return;
  // Sections are numbered from 1 in the order they began, and base_ counts those already dropped
  // from the front. With base_ at 2, section 4 is sections_[1].
  Section& s = sections_[size_t(to - base_ - 1)];
  if (pass_ == Pass::Others) (to == base_ + 1 && frontShown_ ? *out_ : s.held) += piece;
  s.hasPending = true;
}

void RecTextView::endLine(int to) {
  // text sets the pending flag for the newline as well, so the flag can be cleared only
  // afterwards.
  text(to, "\n");
  if (to == 0)
    mainPending_ = false;
  else if (to > 0)
    sections_[size_t(to - base_ - 1)].hasPending = false;
}

// One group fewer takes text for section to; with none left, nothing more
// comes to it, and its last line ends.
void RecTextView::release(int to) {
  if (to <= 0) return;
  // owners matches the number of entries in owner_ that name this section, so at 0 no open group
  // can reach it and showReady may drop it. The caller pops owner_ just before this to keep the
  // two in step.
  Section& s = sections_[size_t(to - base_ - 1)];
  if (--s.owners == 0 && s.hasPending) endLine(to);
}

// Shows the sections in the order they began: the first one as its text
// comes, the later ones once those before them are whole.
void RecTextView::showReady() {
  while (!sections_.empty()) {
    Section& front = sections_.front();
    if (!frontShown_) {
      if (pass_ == Pass::Others) *out_ += front.label + "\n" + front.held;
      // Swapping with an empty string gives the memory back, which clear need not do.
      std::string().swap(front.held);
      frontShown_ = true;
    }
    // An open front section holds back those behind it. A footnote inside a header ends first, but
    // its text waits in held until the header's last group closes; the loop then drops the header
    // and shows the footnote in the same call.
    if (front.owners > 0) return;
    sections_.pop_front();
    base_++;
    frontShown_ = false;
  }
}

void RecTextView::record(const RecFileRecord& r) {
  record(RecFileView{r.offset, r.code, static_cast<int16_t>(r.payload.size()), r.payload.data()});
}

void RecTextView::record(const RecFileView& r) {
  int to = owner_.empty() ? 0 : owner_.back();
  switch (r.code) {
    case REC_GROUP_BEGIN: {
      int16_t word = payloadWord(r);
      if (const char* label = sectionLabel(word)) {
        sawOthers_ = true;
        // The section starts with one owner, the group that opens it, and takes its number after
        // the push: the first one gets 0 + 1 = 1. The surrounding group keeps its own entry below,
        // so its text resumes on the same line once the section ends.
        sections_.push_back(Section{label, "", false, 1});
        owner_.push_back(base_ + int(sections_.size()));
      } else {
        // Text in a style group is dropped, and groups inside it inherit the -1 unless they open a
        // section. Other groups send their text where the surrounding group does.
        owner_.push_back(word == GROUP_STYLE ? -1 : to);
        if (to > 0) sections_[size_t(to - base_ - 1)].owners++;
      }
      showReady();
      break;
    }
    case REC_GROUP_END: {
      int16_t word = payloadWord(r);
      if (to >= 0) {
        bool pending = to == 0 ? mainPending_ : sections_[size_t(to - base_ - 1)].hasPending;
        bool closesSection = sectionLabel(word) != nullptr && !owner_.empty();
        // The end of a paragraph writes a newline even with nothing pending, so an empty paragraph
        // gives an empty line. The end of a section does so only for text still open: a header
        // whose last paragraph has ended gets no second newline.
        if (word == GROUP_PARAGRAPH || (closesSection && pending)) endLine(to);
      }
      if (!owner_.empty()) {
        owner_.pop_back();
        release(to);
      }
      showReady();
      break;
    }
    case REC_TEXT:
      if (to < 0 || r.length <= 0) break;
      // Main text in its own pass goes straight to the output, without a temporary string for each
      // record. For the rest, text decides whether to write it, hold it or only mark it as
      // pending.
      if (to == 0 && pass_ == Pass::Main) {
        appendShown(out_, r.payload, size_t(r.length));
        mainPending_ = true;
      } else {
        std::string piece;
        appendShown(&piece, r.payload, size_t(r.length));
        text(to, piece);
      }
      break;
    case REC_LINE_BREAK: text(to, " "); break;
    default: break;
  }
}

void RecTextView::finish() {
  if (mainPending_) endLine(0);
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i].hasPending) endLine(base_ + 1 + int(i));
    // Groups the records left open count as closed from here on, so showReady can pass all the
    // sections and write what they held. The line end must come first, since a dropped section
    // takes no more text.
    sections_[i].owners = 0;
  }
  owner_.clear();
  showReady();
}

std::string recFileText(const RecFile& file) {
  std::string out;
  for (RecTextView::Pass pass : {RecTextView::Pass::Main, RecTextView::Pass::Others}) {
    RecTextView view(pass, &out);
    for (const RecFileRecord& r : file.records) view.record(r);
    view.finish();
  }
  return out;
}

int16_t recFileShow(const char* dosPath, bool text, const std::function<void(std::string_view)>& out,
                    std::string* error, uint32_t* errorOffset) {
  // Pieces go out at about this size.
  constexpr size_t PIECE = 65536;
  std::string piece;
  auto send = [&](bool all) {
    // The size is tested between records, so a piece can exceed PIECE by what the last record
    // added. An empty piece is not sent.
    if (piece.empty() || (!all && piece.size() < PIECE)) return;
    out(piece);
    piece.clear();
  };
  auto ended = [&](const RecFileReader& reader) {
    if (error != nullptr) *error = reader.error();
    if (errorOffset != nullptr) *errorOffset = reader.errorOffset();
    return reader.result();
  };
  RecFileRecord r;
  if (!text) {
    RecFileReader reader(dosPath);
    RecPrinter printer;
    while (reader.next(&r)) {
      printer.record(r, &piece);
      send(false);
    }
    // Only damage adds a line to the output; an error of the file layer is told through the result
    // and the error arguments alone.
    if (reader.result() == ERR_DAMAGED) RecPrinter::damage(reader.errorOffset(), reader.error(), &piece);
    send(true);
    return ended(reader);
  }
  int16_t result = 0;
  RecFileView v;
  for (RecTextView::Pass pass : {RecTextView::Pass::Main, RecTextView::Pass::Others}) {
    RecFileReader reader(dosPath);
    RecTextView view(pass, &piece);
    while (reader.next(&v)) {
      view.record(v);
      send(false);
    }
    // finish may still add line ends and held sections, so it has to run before the last send.
    view.finish();
    send(true);
    // The second pass overwrites the result and error of the first. Damage does not prevent it: it
    // reads the records up to the damage again for their headers, footers and notes, while any
    // other error ends the loop.
    result = ended(reader);
    // A document without headers, footers and notes is read once.
    if ((result != 0 && result != ERR_DAMAGED) || !view.sawOthers()) break;
  }
  return result;
}

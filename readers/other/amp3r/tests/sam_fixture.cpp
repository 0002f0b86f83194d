#include "sam_fixture.h"

#include <cstdio>

namespace {

// Writes lines with the file's line end; binary data as it is.
class SamWriter {
 public:
  explicit SamWriter(bool crcrlf) : eol_(crcrlf ? "\r\r\n" : "\r\n") {}
  void line(const std::string& s) { raw(s + eol_); }
  void value(long v, int depth = 2) { line(std::string(size_t(depth), '\t') + std::to_string(v)); }
  void text(const std::string& s, int depth = 2) { line(std::string(size_t(depth), '\t') + s); }
  // Text whose "\r\n" line ends become the file's.
  void body(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      if (s.compare(i, 2, "\r\n") == 0) {
        raw(eol_);
        ++i;
      } else {
        out_.push_back(static_cast<uint8_t>(s[i]));
      }
    }
  }
  void raw(const std::string& s) { out_.insert(out_.end(), s.begin(), s.end()); }
  void raw(const Bytes& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  // A decimal position filling exactly ten bytes with its line end.
  void pointer(long position) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*ld", int(10 - eol_.size()), position);
    line(digits);
  }
  long size() const { return static_cast<long>(out_.size()); }
  Bytes take() { return std::move(out_); }

 private:
  std::string eol_;
  Bytes out_;
};

void writeTab(SamWriter& w, const SamTab& t) {
  w.value(t.flags);
  w.value(t.position);
}

void writePage(SamWriter& w, const SamPage& p) {
  for (long v : {long(p.height), long(p.width), 1L, long(p.left), long(p.bottom), 1L, long(p.top), long(p.right), 0L,
                 0L, 0L, 0L, 0L, 2L})
    w.value(v);
  w.value(p.statedColumns >= 0 ? p.statedColumns : long(p.columns.size()));
  for (const SamColumn& c : p.columns) {
    w.value(c.left);
    w.value(c.right);
    w.value(long(c.tabs.size()));
    for (const SamTab& t : c.tabs) writeTab(w, t);
  }
}

void writeTag(SamWriter& w, const SamTag& t) {
  w.line("[tag]");
  w.text(t.name, 1);
  w.value(2, 1);
  w.text("[fnt]", 1);
  w.text(t.font);
  for (long v : {long(t.size), long(t.colour), long(t.attributes)}) w.value(v);
  w.text("[algn]", 1);
  for (long v : {long(t.align), 1L, long(t.base), long(t.first), long(t.other)}) w.value(v);
  w.text("[spc]", 1);
  for (long v : {long(t.spacing), long(t.custom), 1L, long(t.before), long(t.after), 1L, 100L}) w.value(v);
  w.text("[brk]", 1);
  w.value(t.breaks);
  w.text("[line]", 1);
  for (long v : {long(t.lines), 0L, 1L, 0L, 1L, long(t.above), long(t.below), 10L, 10L, 1L}) w.value(v);
  w.text("[spec]", 1);
  w.value(0);
  w.value(0);
  w.line("");
  for (long v : {0L, 1L, 0L, 0L, 2L, 0L, 0L}) w.value(v);
  w.text("[nfmt]", 1);
  for (long v : {272L, 1L, 2L}) w.value(v);
  for (const char* s : {".", ",", "$"}) w.text(s);
  if (!t.withRuler) return;
  w.text(t.nextStyle);
  w.value(t.statedTabs >= 0 ? t.statedTabs : long(t.tabs.size()));
  for (const SamTab& tab : t.tabs) writeTab(w, tab);
  w.value(t.rightIndent);
}

void writeTable(SamWriter& w, const SamTable& t) {
  std::string header = "\t\t";
  for (size_t i = 0; i < t.header.size(); ++i) header += (i ? "," : "") + std::to_string(t.header[i]);
  w.line(header);
  auto numbers = [](const auto& values) {
    std::string s = "\t\t";
    for (size_t i = 0; i < values.size(); ++i) s += (i ? "," : "") + std::to_string(values[i]);
    return s;
  };
  w.text("[h]", 1);
  for (const auto& r : t.rows) w.line(numbers(r));
  w.text("[w]", 1);
  for (const auto& c : t.widths) w.line(numbers(c));
  w.text("[data]", 1);
  for (const SamCell& c : t.cells) {
    std::string entry = "\t\t" + std::to_string(c.row) + "," + std::to_string(c.column) + "," + std::to_string(c.flags);
    for (int16_t n : c.numbers) entry += "," + std::to_string(n);
    w.line(entry);
    if (c.numbers[4] != 0) {
      w.body(c.text);
      w.line(">");
    }
  }
}

// The frame's numbers, inner page and text or table, after its head.
void writeFrameRecord(SamWriter& w, const SamFrame& f) {
  w.value(1);
  w.value(f.flags);
  for (long v : {long(f.left), long(f.top), long(f.right), long(f.bottom), long(f.sides), 0L, 0L}) w.value(v);
  std::string borders = "\t\t" + std::to_string(f.lineStyle);
  for (int16_t b : f.borderFlags) borders += "," + std::to_string(b);
  w.line(borders + ",0,0");
  w.value(0);
  w.value(0);
  w.value(f.id);
  if (f.flags & 0x80000) {
    w.text("Frame,1");
    w.text("0,0");
  }
  w.text("[frmlay]", 1);
  writePage(w, f.inner);
  if (f.flags & 0x200) {
    w.text("[txt]", 1);
    w.body(f.text);
    w.line(">");
  } else if (f.flags & 0x4) {
    w.text("[tbl]", 1);
    writeTable(w, f.table);
  }
}

void writeLayout(SamWriter& w, const SamLayout& l) {
  w.line("[lay]");
  w.text(l.name, 1);
  w.value(l.flags, 1);
  if (l.right) {
    w.text("[rght]", 1);
    writePage(w, *l.right);
  }
  if (l.left) {
    w.text("[lft]", 1);
    writePage(w, *l.left);
  }
  const std::pair<const char*, const std::optional<SamFrame>*> frames[] = {
      {"[hrght]", &l.headerRight}, {"[hlft]", &l.headerLeft}, {"[frght]", &l.footerRight}, {"[flft]", &l.footerLeft}};
  for (const auto& [head, frame] : frames) {
    if (!*frame) continue;
    w.text(head, 1);
    if ((*frame)->lyfrm) w.text("[lyfrm]", 1);
    writeFrameRecord(w, **frame);
  }
  w.line("[elay]");
}

void writeHead(SamWriter& w, const std::string& styleSheet) {
  w.line("[ver]");
  w.text("4", 1);
  w.line("[sty]");
  w.line(styleSheet.empty() ? "" : "\t" + styleSheet);
}

}  // namespace

Bytes SamFile::build() const {
  SamWriter w(crcrlf);
  writeHead(w, styleSheet);
  w.body(extraHeader);
  for (const SamTag& t : tags) writeTag(w, t);
  for (const SamLayout& l : layouts) writeLayout(w, l);
  for (const SamFrame& f : frames) {
    w.line("[frm]");
    writeFrameRecord(w, f);
  }
  w.line("[edoc]");
  w.body(body);
  w.line(">");
  if (pictures.empty() && !secondTrailer) return w.take();

  std::vector<long> positions;
  for (const SamPicture& p : pictures) {
    positions.push_back(w.size());
    w.raw(p.data);
  }
  long embedded = w.size();
  w.line("[Embedded]");
  for (size_t i = 0; i < pictures.size(); ++i) {
    const SamPicture& p = pictures[i];
    long at = p.statedPosition >= 0 ? p.statedPosition : positions[i];
    long length = p.statedLength >= 0 ? p.statedLength : long(p.data.size());
    w.line(std::to_string(p.frameId) + " " + p.type + " " + std::to_string(at) + " " + std::to_string(length) +
           " 0 0 picture" + std::to_string(i));
  }
  long last = embedded;
  if (secondTrailer) {
    w.pointer(embedded);
    last = w.size();
    w.line("[revisions]");
    w.line("none");
  }
  w.pointer(last);
  return w.take();
}

Bytes samStyleSheet(const std::vector<SamTag>& tags) {
  SamWriter w(false);
  writeHead(w, "");
  for (const SamTag& t : tags) writeTag(w, t);
  w.line("[edoc]");
  return w.take();
}

Bytes samBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes samDocument(const std::string& body) {
  SamFile f;
  f.body = body;
  return f.build();
}

SamFrame samTextFrame(const std::string& text, int32_t flags) {
  SamFrame f;
  f.flags = flags;
  f.text = text;
  return f;
}

SamFrame samPictureFrame(int16_t id, int32_t flags) {
  SamFrame f;
  f.flags = flags;
  f.id = id;
  f.left = 100;
  f.top = 200;
  f.right = 3000;
  f.bottom = 4000;
  return f;
}

SamFrame samTableFrame(int16_t rows, int16_t columns, std::vector<SamCell> cells, int32_t flags) {
  SamFrame f;
  f.flags = flags;
  f.table.header[0] = rows;
  f.table.header[1] = columns;
  f.table.cells = std::move(cells);
  return f;
}

SamCell samTextCell(int16_t row, int16_t column, const std::string& text, int32_t flags) {
  SamCell c;
  c.row = row;
  c.column = column;
  c.flags = flags;
  c.numbers[4] = 1;
  c.text = text;
  return c;
}

#include "ws_harness.h"

#include <algorithm>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "tests/support/records.h"

WsConversion WsTest::convert(const Bytes& file) const {
  writeHost("in.ws", file);
  WsConversion c{convertThroughReader(fmtDispatchB, "D:\\in.ws", "D:\\out.rec"), {}};
  c.outline = wsOutline(c.records);
  return c;
}

WsConversion WsTest::convertText(const WsText& text) const {
  WsFile f;
  f.text = text;
  return convert(f);
}

int16_t WsTest::identify(const Bytes& file) const {
  writeHost("id.ws", file);
  return rdrValidate(fmtDispatchB, "D:\\id.ws");
}

namespace {

int16_t firstWord(const RecFileRecord& r) { return payloadHeadAs<int16_t>(r); }

const char* groupName(int16_t kind) {
  switch (kind) {
    case GROUP_DOCUMENT: return "D{";
    case GROUP_HEADER: return "H{";
    case GROUP_FOOTER: return "F{";
    case GROUP_FOOTNOTE: return "FN{";
    case GROUP_ENDNOTE: return "EN{";
    case GROUP_STYLE: return "S{";
    default: return "?{";
  }
}

std::string token(const RecFileRecord& r) {
  char buf[64];
  switch (r.code) {
    case REC_GROUP_BEGIN: return firstWord(r) == GROUP_PARAGRAPH ? "(" : groupName(firstWord(r));
    case REC_GROUP_END: return firstWord(r) == GROUP_PARAGRAPH ? ")" : "}";
    case REC_TEXT: {
      std::string t(r.payload.begin(), r.payload.end());
      for (char& ch : t)
        if (ch == '\r') ch = '|';
      return "'" + t + "'";
    }
    case REC_PAGE_BREAK: return "PB";
    case REC_COLUMN_BREAK: return "CB";
    case REC_SECTION_BREAK: return "SB";
    case REC_FIELD: return "#";
    case REC_HF_PAGES: {
      HfPages p = payloadHeadAs<HfPages>(r);
      std::snprintf(buf, sizeof buf, "pages:%d/%d", p.pages, p.start);
      return buf;
    }
    case REC_STYLE_DEF: {
      StyleDef d = payloadHeadAs<StyleDef>(r);
      std::snprintf(buf, sizeof buf, "def:%d/%d/%x", d.id, d.kind, d.flags);
      return buf;
    }
    case REC_TABLE_ROW: return "row:" + std::to_string(payloadHeadAs<TableRowDef>(r).columnCount);
    case REC_CHAR_STYLE_ON: return "cs+" + std::to_string(firstWord(r));
    case REC_CHAR_STYLE_OFF: return "cs-" + std::to_string(firstWord(r));
    default: return "";
  }
}

}  // namespace

std::string wsOutline(const RecFile& file) {
  std::string s;
  for (const RecFileRecord& r : file.records) {
    std::string t = token(r);
    if (t.empty()) continue;
    if (!s.empty()) s += ' ';
    s += t;
  }
  return s;
}

std::vector<WsRun> wsRuns(const RecFile& file) {
  // Each group but a paragraph starts from what its parent has in force and
  // gives it back at its end, as the record stream keeps properties.
  struct Frame {
    CharProps chars;
    ParaProps para;
    int16_t group;
  };
  std::vector<Frame> frames = {{CHAR_PROPS_DEFAULT, PARA_PROPS_DEFAULT, GROUP_DOCUMENT}};
  std::vector<WsRun> runs;
  for (const RecFileRecord& r : file.records) {
    Frame& top = frames.back();
    if (r.code == REC_GROUP_BEGIN && firstWord(r) != GROUP_PARAGRAPH) {
      frames.push_back({top.chars, top.para, firstWord(r)});
    } else if (r.code == REC_GROUP_END && firstWord(r) != GROUP_PARAGRAPH && frames.size() > 1) {
      frames.pop_back();
    } else if (r.code == REC_CHAR_PROPS) {
      top.chars = payloadHeadAs<CharProps>(r);
    } else if (r.code == REC_PARA_PROPS) {
      top.para = payloadHeadAs<ParaProps>(r);
    } else if (r.code == REC_TEXT) {
      runs.push_back({std::string(r.payload.begin(), r.payload.end()), top.chars, top.para, top.group});
    }
  }
  return runs;
}

WsRun wsRunWith(const RecFile& file, const std::string& needle) {
  for (const WsRun& run : wsRuns(file))
    if (run.text.find(needle) != std::string::npos) return run;
  ADD_FAILURE() << "no text holds \"" << needle << "\"";
  return {"", CHAR_PROPS_DEFAULT, PARA_PROPS_DEFAULT, -1};
}

std::optional<int32_t> WsStyle::change(int16_t code) const {
  std::optional<int32_t> found;
  for (const auto& [c, v] : changes)
    if (c == code) found = v;
  return found;
}

std::vector<WsStyle> wsStyles(const RecFile& file) {
  std::vector<WsStyle> styles;
  bool inStyle = false;
  for (const RecFileRecord& r : file.records) {
    if (r.code == REC_GROUP_BEGIN && firstWord(r) == GROUP_STYLE) {
      inStyle = true;
      styles.emplace_back();
    } else if (r.code == REC_GROUP_END && firstWord(r) == GROUP_STYLE) {
      inStyle = false;
    } else if (inStyle && r.code == REC_STYLE_DEF) {
      styles.back().def = payloadHeadAs<StyleDef>(r);
    } else if (inStyle && r.code == REC_PARA_PROPS) {
      styles.back().para = payloadHeadAs<ParaProps>(r);
    } else if (inStyle && r.code == REC_CHAR_PROPS) {
      styles.back().chars = payloadHeadAs<CharProps>(r);
    } else if (inStyle && r.code == REC_STYLE_CHANGE && r.payload.size() >= 2) {
      int32_t value = 0;
      std::memcpy(&value, r.payload.data() + 2, std::min<size_t>(4, r.payload.size() - 2));
      styles.back().changes.emplace_back(firstWord(r), value);
    }
  }
  return styles;
}

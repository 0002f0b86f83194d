#include "sam_harness.h"

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"
#include "platform/kernel/memory.h"
#include "tests/support/records.h"

namespace {

std::vector<int16_t>* gProgress = nullptr;

// The shell's callback gets half the reader's percentage.
int16_t recordProgress(ConversionBlock*, int16_t percent) {
  if (gProgress) gProgress->push_back(static_cast<int16_t>(percent * 2));
  return 0;
}

int16_t word(const RecFileRecord& r) { return payloadHeadAs<int16_t>(r); }

std::string groupToken(int16_t kind) {
  switch (kind) {
    case GROUP_DOCUMENT: return "D{";
    case GROUP_HEADER: return "H{";
    case GROUP_FOOTER: return "F{";
    case GROUP_FOOTNOTE: return "FN{";
    case GROUP_TABLE: return "T{";
    case GROUP_TABLE_ROW: return "R{";
    case GROUP_TABLE_CELL: return "C{";
    case GROUP_PICTURE: return "P{";
    case GROUP_STYLE: return "S{";
    default: return "?{";
  }
}

std::string token(const RecFileRecord& r) {
  switch (r.code) {
    case REC_GROUP_BEGIN: return word(r) == GROUP_PARAGRAPH ? "(" : groupToken(word(r));
    case REC_GROUP_END: return word(r) == GROUP_PARAGRAPH ? ")" : "}";
    case REC_TEXT: {
      std::string t(r.payload.begin(), r.payload.end());
      for (char& ch : t)
        if (ch == '\r') ch = '|';
      return "'" + t + "'";
    }
    case REC_PAGE_BREAK: return "PB";
    case REC_LINE_BREAK: return "LB";
    case REC_COLUMN_BREAK: return "CB";
    case REC_SECTION_BREAK: return "SB";
    case REC_FIELD: {
      FieldHeader f = payloadHeadAs<FieldHeader>(r);
      return "#" + std::to_string(f.kind) + "/" + std::to_string(f.option);
    }
    case REC_HF_PAGES: {
      HfPages p = payloadHeadAs<HfPages>(r);
      return "pages:" + std::to_string(p.pages) + "/" + std::to_string(p.start);
    }
    case REC_TABLE_ROW: return "cols:" + std::to_string(payloadHeadAs<TableRowDef>(r).columnCount);
    case REC_ROW_DEF: {
      RowDefHeader h = payloadHeadAs<RowDefHeader>(r);
      return "row:" + std::to_string(h.cells) + "/" + std::to_string(h.zero1);
    }
    case REC_CELL_DEF: return "cell:" + std::to_string(payloadHeadAs<CellDef>(r).span);
    case REC_PICTURE_FRAME: return "pic:" + std::to_string(payloadHeadAs<PictureFrame>(r).kind);
    case REC_PICTURE_DATA: return "data:" + std::to_string(r.payload.size());
    case REC_STYLE_DEF: {
      StyleDef d = payloadHeadAs<StyleDef>(r);
      return "style:" + std::to_string(d.id) + "/" + d.name;
    }
    default: return "";
  }
}

}  // namespace

void SamTest::SetUp() {
  ScratchDrive::SetUp();
  makeHostDir("doc");
  blocks_ = kern::globalBlockCount();
}

void SamTest::TearDown() {
  // A conversion, failed or not, leaves no block behind.
  EXPECT_EQ(kern::globalBlockCount(), blocks_);
  ScratchDrive::TearDown();
}

SamConversion SamTest::convert(const Bytes& file) const {
  writeHost("doc/in.sam", file);
  ConversionBlock block = {};
  block.statusProc = recordProgress;
  block.inputPath = "D:\\doc\\in.sam";
  block.outputPath = "D:\\out.rec";
  SamConversion c;
  gProgress = &c.progress;
  c.result = rdrConvert(fmtDispatch, &block);
  gProgress = nullptr;
  recFileRead("D:\\out.rec", &c.records);
  c.text = recFileText(c.records);
  c.outline = samOutline(c.records);
  return c;
}

int16_t SamTest::identify(const Bytes& file) const {
  writeHost("id.sam", file);
  return rdrValidate(fmtDispatch, "D:\\id.sam");
}

std::string samOutline(const RecFile& file) {
  std::string s;
  for (const RecFileRecord& r : file.records) {
    std::string t = token(r);
    if (t.empty()) continue;
    if (!s.empty()) s += ' ';
    s += t;
  }
  return s;
}

std::vector<SamRun> samRuns(const RecFile& file) {
  // A group other than a paragraph starts from what is in force around it
  // and gives it back at its end.
  struct Level {
    CharProps chars;
    ParaProps para;
  };
  std::vector<Level> levels = {{CHAR_PROPS_DEFAULT, PARA_PROPS_DEFAULT}};
  std::vector<SamRun> runs;
  for (const RecFileRecord& r : file.records) {
    bool group = r.code == REC_GROUP_BEGIN || r.code == REC_GROUP_END;
    if (group && word(r) != GROUP_PARAGRAPH) {
      if (r.code == REC_GROUP_BEGIN)
        levels.push_back(levels.back());
      else if (levels.size() > 1)
        levels.pop_back();
    } else if (r.code == REC_CHAR_PROPS) {
      levels.back().chars = payloadHeadAs<CharProps>(r);
    } else if (r.code == REC_PARA_PROPS) {
      levels.back().para = payloadHeadAs<ParaProps>(r);
    } else if (r.code == REC_TEXT) {
      runs.push_back({std::string(r.payload.begin(), r.payload.end()), levels.back().chars, levels.back().para});
    }
  }
  return runs;
}

SamRun samRunWith(const RecFile& file, const std::string& needle) {
  for (const SamRun& run : samRuns(file))
    if (run.text.find(needle) != std::string::npos) return run;
  ADD_FAILURE() << "no text holds \"" << needle << "\"";
  return {"", CHAR_PROPS_DEFAULT, PARA_PROPS_DEFAULT};
}

std::vector<const RecFileRecord*> samRecords(const RecFile& file, int16_t code) {
  std::vector<const RecFileRecord*> out;
  for (const RecFileRecord& r : file.records)
    if (r.code == code) out.push_back(&r);
  return out;
}

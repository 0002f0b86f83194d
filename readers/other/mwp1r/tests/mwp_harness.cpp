#include "mwp_harness.h"

#include "framework/reader/dispatch.h"

MwpConversion MwpTest::convert(const Bytes& file) const {
  writeHost("doc.mwp", file);
  return convertThroughReader(fmtDispatch, "D:\\doc.mwp", "D:\\doc.rec");
}

int16_t MwpTest::identify(const Bytes& file) const {
  writeHost("what.mwp", file);
  return rdrValidate(fmtDispatch, "D:\\what.mwp");
}

std::string mwpShape(const RecFile& file, bool withProps) {
  std::string out;
  for (const RecFileRecord& r : file.records) {
    std::string piece;
    bool paragraph = payloadWordAt(r) == GROUP_PARAGRAPH;
    if (r.code == REC_GROUP_BEGIN)
      piece = paragraph ? "(" : "{" + std::to_string(payloadWordAt(r));
    else if (r.code == REC_GROUP_END)
      piece = paragraph ? ")" : "}" + std::to_string(payloadWordAt(r));
    else if (r.code == REC_TEXT)
      piece = "'" + std::string(r.payload.begin(), r.payload.end()) + "'";
    else if (!withProps && (r.code == REC_PARA_PROPS || r.code == REC_PARA_BASE_PROPS || r.code == REC_CHAR_PROPS ||
                            r.code == REC_CHAR_BASE_PROPS))
      continue;
    else
      piece = std::to_string(r.code);
    out += (out.empty() ? "" : " ") + piece;
  }
  return out;
}

std::vector<RecFileRecord> mwpRecords(const RecFile& file, int16_t code) {
  std::vector<RecFileRecord> out;
  for (const RecFileRecord& r : file.records)
    if (r.code == code) out.push_back(r);
  return out;
}

MwpPropsAt mwpPropsAt(const RecFile& file, const std::string& needle) {
  // Each group but a paragraph starts from its parent's properties and gives
  // them back when it ends.
  std::vector<MwpPropsAt> levels(1);
  for (const RecFileRecord& r : file.records) {
    bool paragraph = payloadWordAt(r) == GROUP_PARAGRAPH;
    if (r.code == REC_GROUP_BEGIN && !paragraph) levels.push_back(levels.back());
    if (r.code == REC_GROUP_END && !paragraph && levels.size() > 1) levels.pop_back();
    if (r.code == REC_CHAR_PROPS) levels.back().chars = payloadHeadAs<CharProps>(r);
    if (r.code == REC_PARA_PROPS) levels.back().para = payloadHeadAs<ParaProps>(r);
    if (r.code == REC_TEXT && std::string(r.payload.begin(), r.payload.end()).find(needle) != std::string::npos) {
      levels.back().found = true;
      return levels.back();
    }
  }
  ADD_FAILURE() << "no text holds \"" << needle << "\"";
  return {};
}

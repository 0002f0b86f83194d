#include "clw_harness.h"

#include <cstring>

#include "framework/reader/dispatch.h"

ClwConversion ClwTest::convert(const Bytes& file, ConversionStatusProc status) const {
  writeHost("doc.cwk", file);
  return convertThroughReader(fmtDispatch, "D:\\doc.cwk", "D:\\doc.rec", status);
}

int16_t ClwTest::identify(const Bytes& file) const {
  writeHost("what.cwk", file);
  return rdrValidate(fmtDispatch, "D:\\what.cwk");
}

std::string clwShape(const RecFile& file) {
  std::string out;
  for (const RecFileRecord& r : file.records) {
    std::string piece;
    int16_t kind = payloadHeadAs<int16_t>(r);
    if (r.code == REC_GROUP_BEGIN)
      piece = kind == GROUP_PARAGRAPH ? "(" : "{" + std::to_string(kind);
    else if (r.code == REC_GROUP_END)
      piece = kind == GROUP_PARAGRAPH ? ")" : "}" + std::to_string(kind);
    else if (r.code == REC_TEXT)
      piece = "'" + std::string(r.payload.begin(), r.payload.end()) + "'";
    else if (r.code == REC_PARA_PROPS || r.code == REC_PARA_BASE_PROPS || r.code == REC_CHAR_PROPS ||
             r.code == REC_CHAR_BASE_PROPS || r.code == REC_FONT_DEF)
      continue;
    else
      piece = std::to_string(r.code);
    out += (out.empty() ? "" : " ") + piece;
  }
  return out;
}

std::string clwGroupText(const RecFile& file, int16_t kind, int nth) {
  std::string out;
  int depth = 0;
  for (const RecFileRecord& r : file.records) {
    int16_t k = payloadHeadAs<int16_t>(r);
    if (depth == 0 && r.code == REC_GROUP_BEGIN && k == kind && nth-- == 0) {
      depth = 1;
      continue;
    }
    if (depth == 0) continue;
    if (r.code == REC_GROUP_BEGIN && k == kind) ++depth;
    if (r.code == REC_GROUP_END && k == kind && --depth == 0) break;
    if (r.code == REC_TEXT) out += std::string(r.payload.begin(), r.payload.end());
  }
  return out;
}

size_t clwZoneOffset(const Bytes& file, int n) {
  for (size_t at = 0; at + 4 <= file.size(); ++at)
    if (std::memcmp(file.data() + at, "DSET", 4) == 0 && n-- == 0) return at;
  ADD_FAILURE() << "no zone " << n;
  return 0;
}

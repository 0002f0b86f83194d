#include "rft_harness.h"

#include <cstring>

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"

Conversion RftTest::convert(const Bytes& file) const {
  writeHost("in.rft", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.rft";
  block.outputPath = "D:\\out.rec";
  Conversion c;
  c.result = rdrConvert(fmtDispatch, &block);
  recFileRead("D:\\out.rec", &c.records);
  c.text = recFileText(c.records);
  return c;
}

int16_t RftTest::identify(const Bytes& file) const {
  writeHost("id.rft", file);
  return rdrValidate(fmtDispatch, "D:\\id.rft");
}

std::vector<const RecFileRecord*> recordsOf(const RecFile& file, int16_t code) {
  std::vector<const RecFileRecord*> out;
  for (const RecFileRecord& r : file.records)
    if (r.code == code) out.push_back(&r);
  return out;
}

const RecFileRecord* recordInForce(const RecFile& file, const std::string& needle, int16_t code) {
  std::vector<const RecFileRecord*> levels = {nullptr};
  for (const RecFileRecord& r : file.records) {
    bool paragraph = payloadHeadAs<int16_t>(r) == GROUP_PARAGRAPH;
    if (r.code == REC_GROUP_BEGIN && !paragraph) levels.push_back(levels.back());
    if (r.code == REC_GROUP_END && !paragraph && levels.size() > 1) levels.pop_back();
    if (r.code == code) levels.back() = &r;
    if (r.code == REC_TEXT && std::string(r.payload.begin(), r.payload.end()).find(needle) != std::string::npos)
      return levels.back();
  }
  return nullptr;
}

std::vector<std::string> outline(const RecFile& file, const std::vector<int16_t>& without) {
  std::vector<std::string> out;
  for (const RecFileRecord& r : file.records) {
    if (std::find(without.begin(), without.end(), r.code) != without.end()) continue;
    const RecordCodeInfo* info = recCodeInfo(r.code);
    std::string name = info ? std::string(info->name).substr(4) : std::to_string(r.code);
    if (r.code == REC_GROUP_BEGIN || r.code == REC_GROUP_END) {
      const char* kind = recGroupKindName(payloadHeadAs<int16_t>(r));
      name += std::string(":") + (kind ? kind : "?");
    } else if (r.code == REC_TEXT) {
      name += ":" + std::string(r.payload.begin(), r.payload.end());
    }
    out.push_back(name);
  }
  return out;
}

#include "wpm_harness.h"

#include <cstring>

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"

namespace {

std::vector<int16_t>* reported = nullptr;

int16_t keepProgress(ConversionBlock* /*block*/, int16_t percent) {
  if (reported) reported->push_back(percent);
  return 0;
}

}  // namespace

WpmConversion WpmTest::convert(const WpmDocument& d) const {
  Bytes fork = d.fork();
  return convertFiles(d.build(), d.major == 2 ? &fork : nullptr);
}

WpmConversion WpmTest::convertBody(int major, const Bytes& body) const {
  WpmDocument d;
  d.major = major;
  d.add(body);
  return convert(d);
}

WpmConversion WpmTest::convertFiles(const Bytes& file, const Bytes* fork) const {
  writeHost("doc.wpm", file);
  if (fork) {
    makeHostDir("RESOURCE.FRK");
    writeHost("RESOURCE.FRK/doc.wpm", *fork);
  }
  WpmConversion c;
  ConversionBlock block = {};
  block.inputPath = "D:\\doc.wpm";
  block.outputPath = "D:\\doc.rec";
  block.statusProc = keepProgress;
  reported = &c.progress;
  c.result = rdrConvert(rdrLibraryDispatcher(), &block);
  reported = nullptr;
  recFileRead("D:\\doc.rec", &c.records);
  c.text = recFileText(c.records);
  return c;
}

int16_t WpmTest::identify(const Bytes& file) const {
  writeHost("what.wpm", file);
  return rdrValidate(rdrLibraryDispatcher(), "D:\\what.wpm");
}

std::string wpmShape(const RecFile& file) {
  std::string out;
  for (const RecFileRecord& r : file.records) {
    std::string piece;
    int16_t kind = r.payload.empty() ? int16_t{-1} : payloadHeadAs<int16_t>(r);
    if (r.code == REC_GROUP_BEGIN)
      piece = kind == GROUP_PARAGRAPH ? "(" : "{" + std::to_string(kind);
    else if (r.code == REC_GROUP_END)
      piece = kind == GROUP_PARAGRAPH ? ")" : "}" + std::to_string(kind);
    else if (r.code == REC_TEXT)
      piece = "'" + std::string(r.payload.begin(), r.payload.end()) + "'";
    else if (r.code == REC_PARA_PROPS || r.code == REC_PARA_BASE_PROPS || r.code == REC_CHAR_PROPS ||
             r.code == REC_CHAR_BASE_PROPS)
      continue;
    else
      piece = std::to_string(r.code);
    out += (out.empty() ? "" : " ") + piece;
  }
  return out;
}

std::vector<std::vector<int16_t>> wpmWords(const RecFile& file, int16_t code) {
  std::vector<std::vector<int16_t>> out;
  for (const RecFileRecord& r : file.records) {
    if (r.code != code) continue;
    std::vector<int16_t> words(r.payload.size() / 2);
    std::memcpy(words.data(), r.payload.data(), words.size() * 2);
    out.push_back(words);
  }
  return out;
}

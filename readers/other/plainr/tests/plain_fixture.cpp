#include "plain_fixture.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/records.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/memory.h"

namespace {

std::vector<int16_t> gPercents;
int gStopAt = -1;

int16_t status(ConversionBlock*, int16_t percent) {
  gPercents.push_back(percent);
  return gStopAt >= 0 && int(gPercents.size()) > gStopAt ? int16_t(-128) : int16_t(0);
}

}  // namespace

void PlainTest::SetUp() {
  ScratchDrive::SetUp();
  std::string binDir;
  ASSERT_TRUE(kern::dosPathOf(KV_BIN_DIR, &binDir));
  module_ = kern::loadModule(binDir.c_str(), "PLAINR.DLL");
  ASSERT_GE(module_, kern::MODULE_MIN_VALID) << kern::moduleLastError();
  qx2rdr_ = reinterpret_cast<ConverterEntryProc>(kern::getProcAddress(module_, "QX2RDR"));
  qx2valid_ = reinterpret_cast<ReaderValidProc>(kern::getProcAddress(module_, "QX2VALID"));
  ASSERT_NE(qx2rdr_, nullptr);
  ASSERT_NE(qx2valid_, nullptr);
  blocksBefore_ = kern::globalBlockCount();
}

void PlainTest::TearDown() {
  // Every block a conversion made is freed before its entry returns.
  EXPECT_EQ(kern::globalBlockCount(), blocksBefore_);
  if (module_ >= kern::MODULE_MIN_VALID) kern::freeModule(module_);
  ScratchDrive::TearDown();
}

bool PlainTest::closed(const std::string& rel) const {
  OwnedFile f(fileFromPath(dos(rel).c_str()));
  return f && fileOpen(f.get(), FILE_OPEN_READ) == 0;
}

Conversion PlainTest::convert(const std::string& bytes, int32_t variant, int stopAt, bool noStatus) {
  writeHost("in.txt", bytes);
  return convertFile("in.txt", variant, stopAt, noStatus);
}

Conversion PlainTest::convertFile(const std::string& inRel, int32_t variant, int stopAt, bool noStatus) {
  std::string input = dos(inRel), output = dos("out.rec");
  ConversionBlock block{};
  block.statusProc = noStatus ? nullptr : status;
  block.inputPath = input.c_str();
  block.outputPath = output.c_str();
  block.sourceVariant = variant;
  gPercents.clear();
  gStopAt = stopAt;
  Conversion c;
  c.result = qx2rdr_(&block);
  c.percents = gPercents;
  if (existsHost("out.rec")) {
    EXPECT_TRUE(closed("out.rec"));
    EXPECT_EQ(recFileRead(output.c_str(), &c.records), 0);
    EXPECT_EQ(c.records.result, 0) << c.records.error;
  }
  return c;
}

std::vector<std::string> paragraphsOf(const RecFile& file) {
  std::vector<std::string> paragraphs;
  bool inside = false;
  for (const RecFileRecord& r : file.records) {
    int16_t kind = -1;
    if (r.payload.size() >= 2) std::memcpy(&kind, r.payload.data(), 2);
    if (r.code == REC_GROUP_BEGIN && kind == GROUP_PARAGRAPH) {
      paragraphs.emplace_back();
      inside = true;
    } else if (r.code == REC_GROUP_END && kind == GROUP_PARAGRAPH) {
      inside = false;
    } else if (r.code == REC_TEXT || r.code == REC_PAGE_BREAK) {
      EXPECT_TRUE(inside) << "text outside a paragraph";
      if (!inside) continue;
      if (r.code == REC_PAGE_BREAK)
        paragraphs.back() += '\f';
      else
        paragraphs.back().append(r.payload.begin(), r.payload.end());
    }
  }
  return paragraphs;
}

std::string codesOf(const RecFile& file) {
  std::string s;
  for (const RecFileRecord& r : file.records) {
    if (!s.empty()) s += ' ';
    s += std::to_string(r.code);
    if ((r.code == REC_GROUP_BEGIN || r.code == REC_GROUP_END) && r.payload.size() == 2) {
      int16_t kind;
      std::memcpy(&kind, r.payload.data(), 2);
      s += ":" + std::to_string(kind);
    }
  }
  return s;
}

std::string iconvConvert(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, iconv_t(-1)) << from << " -> " << to;
  if (cd == iconv_t(-1)) return "";
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* o = out.data();
  size_t outLeft = out.size();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  EXPECT_NE(r, size_t(-1)) << from << " -> " << to << ": " << std::strerror(errno) << " at byte "
                           << (text.size() - inLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// The text fast path (recEmitChar after a character, recEmitText) against
// the record writer taking every character as EMIT_CHAR: the same records,
// whatever codes come between the characters.
#include <random>
#include <string>
#include <vector>

#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "framework/reader/stream.h"
#include "framework/reader/writer.h"
#include "reader_fixture.h"
#include "tests/support/records.h"

namespace {

// One step of a document: text, or a code.
struct Step {
  enum Kind { Text, Attribute, Font, PageValue, Paragraph, Footnote, CharStyle, LineBreak, StyleGroup } kind;
  std::string text;
  int32_t value = 0;
};

// A document of every kind of step in no sensible order, runs of text
// long and short (across the writer's 256-byte runs), every byte value.
std::vector<Step> document(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::vector<Step> steps;
  for (int i = 0; i < 600; ++i) {
    Step s{Step::Kind(pick(9)), "", pick(4)};
    if (s.kind == Step::Text || pick(3) == 0) {
      int length = pick(4) == 0 ? pick(900) : pick(12);
      std::string text;
      for (int k = 0; k < length; ++k) text += char(pick(5) == 0 ? pick(256) : 'a' + pick(26));
      steps.push_back({Step::Text, text, 0});
    }
    if (s.kind != Step::Text) steps.push_back(s);
  }
  return steps;
}

// Characters: one EMIT_CHAR each through the writer, one recEmitChar each,
// or runs, as they are or through a table.
enum class Way { Writer, Chars, Runs, TableRuns };

class TextPathTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    chrByteTable(CHRSET_PC437_TO_ANSI, table_);
  }

  void text(Way way, const std::string& t) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(t.data());
    int32_t n = int32_t(t.size());
    switch (way) {
      case Way::Writer: chars(t); break;
      case Way::Chars:
        for (uint8_t c : t) recEmitChar(c);
        break;
      case Way::Runs: recEmitText(bytes, n); break;
      case Way::TableRuns:
        // The run gets the bytes before translation.
        recEmitText(bytes, n, table_);
        break;
    }
  }

  // The document's records, its text given one way.
  std::vector<uint8_t> write(const std::vector<Step>& steps, Way way, bool mapped) {
    restart();
    put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
    put(EMIT_GROUP_BEGIN, GROUP_STYLE);
    recEmitStyleDef(5, "Strong", 0, STYLE_KIND_CHAR, 0);
    put(EMIT_ATTR_ON, ATTR_BOLD);
    put(EMIT_GROUP_END, GROUP_STYLE);
    bool para = false, note = false, style = false;
    for (const Step& s : steps) {
      switch (s.kind) {
        case Step::Text: {
          std::string t = s.text;
          // The writer way gets the translated bytes the table way writes.
          if (mapped && way != Way::TableRuns)
            for (char& c : t) c = char(table_[uint8_t(c)]);
          text(way, t);
          break;
        }
        case Step::Attribute: put(s.value & 1 ? EMIT_ATTR_ON : EMIT_ATTR_OFF, ATTR_ITALIC << s.value); break;
        case Step::Font: put(EMIT_FONT, s.value); break;
        case Step::PageValue: put(EMIT_MARGIN_LEFT, 1000 + s.value); break;
        case Step::Paragraph:
          put(para ? EMIT_PARA_END : EMIT_PARA_BEGIN);
          para = !para;
          break;
        case Step::Footnote:
          put(note ? EMIT_GROUP_END : EMIT_GROUP_BEGIN, GROUP_FOOTNOTE);
          note = !note;
          break;
        case Step::CharStyle: put(s.value & 1 ? EMIT_CHAR_STYLE_ON : EMIT_CHAR_STYLE_OFF, 5); break;
        case Step::LineBreak: put(EMIT_LINE_BREAK); break;
        case Step::StyleGroup:
          if (style) {
            put(EMIT_GROUP_END, GROUP_STYLE);
          } else {
            put(EMIT_GROUP_BEGIN, GROUP_STYLE);
            recEmitStyleDef(int16_t(10 + s.value), "Other", 0, STYLE_KIND_PARA, 0);
          }
          style = !style;
          break;
      }
    }
    if (style) put(EMIT_GROUP_END, GROUP_STYLE);
    if (para) put(EMIT_PARA_END);
    if (note) put(EMIT_GROUP_END, GROUP_FOOTNOTE);
    put(EMIT_GROUP_END, GROUP_DOCUMENT);
    // Codes out of place fail alike every way: the failure is compared too.
    std::vector<uint8_t> bytes = spoolBytes();
    int16_t error = recStreamError();
    bytes.insert(bytes.end(), {uint8_t(error), uint8_t(error >> 8)});
    return bytes;
  }

  uint8_t table_[256];
};

}  // namespace

TEST_F(TextPathTest, EveryWayOfPuttingTextWritesTheSameRecords) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<Step> steps = document(seed);
    bool mapped = seed % 2 == 0;
    std::vector<uint8_t> byWriter = write(steps, Way::Writer, mapped);
    ASSERT_GT(byWriter.size(), 10000u);
    EXPECT_EQ(write(steps, Way::Chars, mapped), byWriter);
    if (mapped) {
      EXPECT_EQ(write(steps, Way::TableRuns, mapped), byWriter);
    } else {
      EXPECT_EQ(write(steps, Way::Runs, mapped), byWriter);
    }
  }
}

TEST_F(TextPathTest, TextWithNoStreamIsRefusedEveryTime) {
  recStreamEnd();
  EXPECT_EQ(recEmitChar('a'), ERR_IO);
  EXPECT_EQ(recEmitChar('b'), ERR_IO);
  EXPECT_EQ(recEmitText("abc", 3), ERR_IO);
}

// A paragraph longer than the stream keeps in memory: its placeholders are
// rewritten in the file, and still hold the paragraph's final properties.
TEST_F(TextPathTest, AParagraphLongerThanTheSpoolWindowGetsItsFinalProperties) {
  put(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  put(EMIT_PARA_BEGIN);
  std::string run(1000, 'x');
  size_t runs = 0;
  for (int32_t written = 0; written < 2 * SPOOL_WINDOW; written += 1000, ++runs) {
    recEmitText(run.data(), int32_t(run.size()));
    put(EMIT_ATTR_ON, ATTR_BOLD);
    recEmitChar('y');
    put(EMIT_ATTR_OFF, ATTR_BOLD);
  }
  put(EMIT_ALIGN, 3);
  put(EMIT_PARA_END);
  put(EMIT_GROUP_END, GROUP_DOCUMENT);
  ASSERT_EQ(recStreamError(), 0);
  RecFile f = parsed();
  ASSERT_EQ(f.result, 0);
  ASSERT_GT(f.records.size(), 4u);
  ASSERT_EQ(f.records[2].code, REC_PARA_BASE_PROPS);
  ASSERT_EQ(f.records[3].code, REC_PARA_PROPS);
  EXPECT_EQ(payloadHeadAs<ParaProps>(f.records[2]).alignment, 3);
  EXPECT_EQ(payloadHeadAs<ParaProps>(f.records[3]).alignment, 3);
  size_t text = 0;
  for (const RecFileRecord& r : f.records)
    if (r.code == REC_TEXT) text += r.payload.size();
  EXPECT_EQ(text, runs * 1001);
}

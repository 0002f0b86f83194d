// The rules in which the version 2 document loop differs from version 3's.
#include "framework/common/chrset.h"
#include "wpm_harness.h"

using namespace wpmc;

namespace {

class Wpm2Document : public WpmTest {
 protected:
  WpmConversion run(const Bytes& body) const { return convertBody(2, body); }
};

TEST_F(Wpm2Document, TextSuppressionAndSkippedCodes) {
  struct Case {
    const char* what;
    Bytes body;
    const char* text;
  };
  const Case cases[] = {
      {"a line feed while suppressed",
       join({chars("a "), suppress(0, 1), Bytes{0x0A}, chars("gone"), suppress(1, 9), chars("b")}), "a b\n"},
      {"a table group is skipped whole", join({chars("x"), group(0xE2, 1, chars("hidden words")), chars("y")}), "xy\n"},
      {"page number without options", join({chars("p"), Bytes{0xA1}}), "p\n"},
      {"soft return last", join({chars("end"), softReturn()}), "end \n"},
  };
  for (const Case& c : cases) {
    WpmConversion r = run(c.body);
    EXPECT_EQ(r.result, 0) << c.what;
    EXPECT_EQ(r.text, c.text) << c.what;
  }
}

TEST_F(Wpm2Document, ExtendedCharactersThroughTheMacintoshSet) {
  WpmConversion r = run(join({extended(0x8A, 0, 0), extended(0, 5, 3)}));
  std::vector<const RecFileRecord*> texts = recordsWithCode(r.records, REC_TEXT);
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(texts[0]->payload.size(), 2u);
  EXPECT_EQ(texts[0]->payload[0], static_cast<uint8_t>(chrTranslate(0x8A, CHRSET_MAC_TO_ANSI)));
  EXPECT_EQ(texts[0]->payload[1], '_');
}

TEST_F(Wpm2Document, DateAndTimeWithABlankBetween) {
  WpmConversion r = run(join({date({2, 11}), Bytes{0xA1}}));
  std::string shape = wpmShape(r.records);
  EXPECT_NE(shape.find("1600 ' ' 1600 1600"), std::string::npos) << shape;
  std::vector<std::vector<int16_t>> fields = wpmWords(r.records, REC_FIELD);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[2][1], 0);  // no page-number options
}

TEST_F(Wpm2Document, ColumnsGoOutAtOnce) {
  WpmConversion r = run(join({chars("before"), columns(1, {{32767, 36}, {32767, 36}}), chars("one"), endOfLine(8),
                              chars("two"), hardReturn()}));
  std::string shape = wpmShape(r.records);
  EXPECT_NE(shape.find("'before' 1200 'one' 1201 'two"), std::string::npos) << shape;
}

TEST_F(Wpm2Document, AHeaderTurnedOffIsStillAGroup) {
  WpmConversion r = run(join({headerFooter(1, 3, chars("partner")), headerFooter(0, 0, chars("off")), chars("Body")}));
  std::vector<std::vector<int16_t>> pages = wpmWords(r.records, REC_HF_PAGES);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0][0], HF_ALL);
  EXPECT_EQ(pages[1][0], 0);
  EXPECT_NE(r.text.find("off"), std::string::npos);
}

TEST_F(Wpm2Document, APictureFromTheForkAndOneTooLargeToHold) {
  for (size_t size : {size_t{700}, size_t{70000}}) {
    WpmDocument d;
    d.major = 2;
    Bytes pict(size);
    for (size_t i = 0; i < size; ++i) pict[i] = static_cast<uint8_t>(i * 13);
    d.resources = {{"PICT", 7, "", pict}};
    d.add(box(1, 7, 72, 36)).add(box(1, 8, 72, 36));
    WpmConversion c = convert(d);
    ASSERT_EQ(c.result, 0) << size;
    Bytes got;
    for (const RecFileRecord* p : recordsWithCode(c.records, REC_PICTURE_DATA))
      got.insert(got.end(), p->payload.begin(), p->payload.end());
    EXPECT_EQ(got, pict) << size;
    // The missing picture leaves an empty group with its frame.
    EXPECT_EQ(recordsWithCode(c.records, REC_PICTURE_FRAME).size(), 2u);
  }
}

}  // namespace

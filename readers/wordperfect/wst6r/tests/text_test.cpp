// The text stream: byte classes, toggles, extended sequences, the colour
// table, tab sequences and the alignment they ask for.
#include "ws_harness.h"

namespace {

using Wst6TextTest = WsTest;

TEST_F(Wst6TextTest, BytesOfTheTextByClass) {
  struct Case {
    const char* what;
    Bytes text;
    const char* outline;
  };
  const Case cases[] = {
      {"extended character",
       bytesOf("ab\x1B\x82\x1C"
               "cd\r\n"),
       "D{ ( 'ab\xE9"
       "cd|' ) }"},
      {"high bit dropped, 0xA0 a space", bytesOf("x\xA0\xE1y\r\n"), "D{ ( 'x ay|' ) }"},
      {"CR without LF drops both", bytesOf("ab\rcd\r\n"), "D{ ( 'abd|' ) }"},
      // clang-format off
      {"soft return and its byte dropped", bytesOf("ab\x8D\n" "cd\r\n"), "D{ ( 'abcd|' ) }"},
      {"control bytes ignored", bytesOf("a\x05\x7F" "b\r\n"), "D{ ( 'ab|' ) }"},
      {"ESC without 0x1C", bytesOf("a\x1B" "bc\r\n"), "D{ ( 'abc|' ) }"},
      {"a line break byte starts a paragraph", bytesOf("\x05" "a\r\n"), "D{ ( 'a|' ) }"},
      {"soft return between paragraphs", bytesOf("\x8D\n" "a\r\n"), "D{ ( 'a|' ) }"},
      // clang-format on
      {"empty lines", bytesOf("\r\n\r\n"), "D{ ( '|' ) ( '|' ) }"},
  };
  for (const Case& c : cases) {
    WsText t;
    t.bytes(c.text);
    EXPECT_EQ(convertText(t).outline, c.outline) << c.what;
  }
}

TEST_F(Wst6TextTest, ALineLongerThanTheInputBufferKeepsEveryCharacter) {
  // Letters with their top bit set now and then, and a bold word, over
  // several of the reader's buffers.
  std::string line, want;
  for (int i = 0; i < 50000; ++i) {
    char letter = char('a' + i % 26);
    line += i % 7 == 0 ? char(letter | 0x80) : letter;
    want += letter;
    if (i == 30000) {
      line +=
          "\x02"
          "bold"
          "\x02";
      want += "bold";
    }
  }
  WsText t;
  t.bytes(bytesOf(line + "\r\n"));
  WsConversion c = convertText(t);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, want + "\n");
  EXPECT_EQ(wsRunWith(c.records, "bold").chars.attributes, ATTR_BOLD);
}

TEST_F(Wst6TextTest, ParagraphsThatStartWithATabAcrossManyBuffers) {
  // Each tab sequence is read again inside its paragraph, from the buffer
  // or, where a refill came between, from the file.
  WsText t;
  std::string want;
  for (int i = 0; i < 3000; ++i) {
    std::string words = "item " + std::to_string(i);
    t.tab(' ').text(words).hardReturn();
    want += "\t" + words + "\n";
  }
  WsConversion c = convertText(t);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, want);
}

TEST_F(Wst6TextTest, TogglesSwitchAttributesAtOnce) {
  WsText t;
  // clang-format off
  t.text("p").toggle(0x02).text("b").toggle(0x19).text("bi").toggle(0x02).text("i").toggle(0x19)
      .toggle(0x13).text("u").toggle(0x13).toggle(0x14).text("sup").toggle(0x14).toggle(0x16).text("sub")
      .toggle(0x16).toggle(0x18).text("s").toggle(0x18).hardReturn();
  // clang-format on
  WsConversion c = convertText(t);
  ASSERT_EQ(c.result, 0);
  struct Case {
    const char* text;
    uint32_t attributes;
  };
  const Case cases[] = {{"p", 0},
                        {"b", ATTR_BOLD},
                        {"bi", ATTR_BOLD | ATTR_ITALIC},
                        {"i", ATTR_ITALIC},
                        {"u", ATTR_WORD_UNDERLINE},
                        {"sup", ATTR_SUPERSCRIPT},
                        {"sub", ATTR_SUBSCRIPT},
                        {"s", ATTR_STRIKETHROUGH}};
  std::vector<WsRun> runs = wsRuns(c.records);
  ASSERT_EQ(runs.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(runs[i].text, cases[i].text);
    EXPECT_EQ(runs[i].chars.attributes, cases[i].attributes) << cases[i].text;
  }
}

TEST_F(Wst6TextTest, UnderlineKindFollowsDotUl) {
  WsText t;
  // clang-format off
  t.dot("UL ON").toggle(0x13).text("cont").toggle(0x13).hardReturn().dot("UL OFF").toggle(0x13).text("word")
      // clang-format on
      .hardReturn();
  WsConversion c = convertText(t);
  EXPECT_EQ(wsRunWith(c.records, "cont").chars.attributes, ATTR_UNDERLINE);
  EXPECT_EQ(wsRunWith(c.records, "word").chars.attributes, ATTR_WORD_UNDERLINE);
}

TEST_F(Wst6TextTest, FontSequencesShowAtOnceColourAndSizeFromTheNextParagraph) {
  WsText t;
  // clang-format off
  t.toggle(0x02).text("plain ").colour(4).text("still ").font(31, 480).text("times").colour(2).toggle(0x01)
      .text(" same").hardReturn().text("green").hardReturn();
  // clang-format on
  WsConversion c = convertText(t);
  WsRun first = wsRunWith(c.records, "plain still");
  EXPECT_EQ(first.chars.color, 0);  // a colour waits for the next whole set
  EXPECT_EQ(first.chars.attributes, ATTR_BOLD);
  WsRun times = wsRunWith(c.records, "times");
  EXPECT_EQ(times.chars.font, 31);
  EXPECT_EQ(times.chars.size, 480);
  EXPECT_EQ(times.chars.attributes, ATTR_BOLD);  // kept by the font change
  EXPECT_EQ(times.chars.color, 0xFF0000);        // the colour set before it
  EXPECT_EQ(wsRunWith(c.records, " same").chars.color, 0xFF0000);
  EXPECT_EQ(wsRunWith(c.records, " same").chars.size, 480);
  WsRun next = wsRunWith(c.records, "green");
  EXPECT_EQ(next.chars.color, 0x00FF00);
  EXPECT_EQ(next.chars.size, 240);  // the alternate size is the default size
}

TEST_F(Wst6TextTest, ColourTable) {
  struct Case {
    uint8_t index;
    int32_t color, back;
  };
  const Case cases[] = {{0, 0, 0xFFFFFF},         {1, 0x0000FF, 0xFFFFFF},  {6, 0xAF5F00, 0xFFFFFF},
                        {10, 0x66FF00, 0xFFFFFF}, {14, 0xFFFF00, 0xFFFFFF}, {15, 0xFFFFFF, 0},
                        {16, 0xFFFFFF, 0xFFFFFF}};  // past the table: the colour stays
  for (const Case& k : cases) {
    WsText t;
    t.colour(1).colour(15).colour(k.index).hardReturn().text("x").hardReturn();
    WsRun run = wsRunWith(convertText(t).records, "x");
    EXPECT_EQ(run.chars.color, k.color) << int(k.index);
    EXPECT_EQ(run.chars.backColor, k.back) << int(k.index);
  }
}

TEST_F(Wst6TextTest, SizeSelectionAndDotCw) {
  WsText w;
  w.dot("CW 10").text("now").toggle(0x01).text(" later").hardReturn().text("wide").hardReturn();
  WsConversion d = convertText(w);
  EXPECT_EQ(wsRunWith(d.records, "now later").chars.size, 240);
  EXPECT_EQ(wsRunWith(d.records, "wide").chars.size, 288);
  WsText s;
  s.dot("CW 8").sizeSelect(1).hardReturn().text("alt").sizeSelect(0).hardReturn().text("normal").hardReturn();
  WsConversion e = convertText(s);
  EXPECT_EQ(wsRunWith(e.records, "alt").chars.size, 360);
  EXPECT_EQ(wsRunWith(e.records, "normal").chars.size, 240);
}

TEST_F(Wst6TextTest, TabSequences) {
  WsText t;
  t.text("a").tab(' ').text("b").tab('#').text("c").tab('.').text("d").tab('x').hardReturn();
  EXPECT_EQ(convertText(t).outline, "D{ ( 'a\tb\tc\td|' ) }");
  // At the start of a line the sequence is read once, inside the paragraph.
  WsText lead;
  lead.tab(' ').text("x").hardReturn();
  EXPECT_EQ(convertText(lead).outline, "D{ ( '\tx|' ) }");
}

TEST_F(Wst6TextTest, CentringSequenceSplitsTheLineAndEndsJustified) {
  WsText t;
  // clang-format off
  t.text("before").tab('!').text("centred").hardReturn().text("next").hardReturn().text("left ").tab(']')
      .text("right").hardReturn();
  // clang-format on
  WsConversion c = convertText(t);
  EXPECT_EQ(c.outline, "D{ ( 'before' ) ( 'centred|' ) ( 'next|' ) ( 'left ' ) ( 'right|' ) }");
  EXPECT_EQ(wsRunWith(c.records, "before").para.alignment, 1);
  EXPECT_EQ(wsRunWith(c.records, "centred").para.alignment, 2);
  EXPECT_EQ(wsRunWith(c.records, "next").para.alignment, 4);
  EXPECT_EQ(wsRunWith(c.records, "right").para.alignment, 3);
}

TEST_F(Wst6TextTest, SequencesTooLongOrTooShortHaveNoEffect) {
  WsText t;
  // clang-format off
  t.text("a").sequence(2, Bytes(1999, 7)).text("b").sequence(2, {0, 0}).text("c").sequence(1, {})
      .text("d").sequence(99, {1, 2, 3}).text("e").hardReturn();
  // clang-format on
  WsConversion c = convertText(t);
  EXPECT_EQ(c.outline, "D{ ( 'abcde|' ) }");
  EXPECT_EQ(wsRunWith(c.records, "abcde").chars.font, 3);
}

TEST_F(Wst6TextTest, AFontNumberPastTheTableKeepsTheFont) {
  WsText t;
  t.font(244, 200).text("greek").font(250, 300).text("kept").hardReturn();
  WsConversion c = convertText(t);
  EXPECT_EQ(wsRunWith(c.records, "greek").chars.font, 244);
  WsRun kept = wsRunWith(c.records, "kept");
  EXPECT_EQ(kept.chars.font, 244);
  EXPECT_EQ(kept.chars.size, 300);
}

}  // namespace

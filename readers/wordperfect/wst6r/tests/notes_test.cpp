// Headers and footers, page-number footers, and footnotes and endnotes with
// the .CV setting.
#include "tests/support/records.h"
#include "ws_harness.h"

namespace {

using Wst6NotesTest = WsTest;

// These tests compare outlines, in which H, F, FN and EN open header, footer, footnote and endnote
// groups, '#' outside quotes is a page number and '|' ends a paragraph. The text inside such a
// group is converted in the middle of the body, so several tests set fonts and attributes first
// and then check both the inner run and the body run after it. That shows which state a group
// starts with and that the body gets its own back.
TEST_F(Wst6NotesTest, HeaderAndFooterLines) {
  struct Case {
    const char* what;
    WsText text;
    const char* outline;
  };
  // Each row starts from a fresh WsText, so no commands carry over from one case to the next.
  auto text = [] { return WsText(); };
  // In "pages:a/b" the first number combines the pages chosen with whether there is text: 1 with
  // text and 0 without, even 2 and 4, odd 3 and 5. The second is the page counter, which the two
  // breaks of the last case raise from 1 to 3. One space before the line's end counts as no text,
  // but two make a paragraph.
  const Case cases[] = {
      {"header alone", text().dot("HE").line("body"), "D{ H{ pages:0/1 } ( 'body|' ) }"},
      {"header with text", text().dot("HE Title").line("body"), "D{ H{ pages:1/1 ( ' Title|' ) } ( 'body|' ) }"},
      {"header of spaces", text().dot("HE  ").line("body"), "D{ H{ pages:1/1 ( '  |' ) } ( 'body|' ) }"},
      {"a space and the end of the line", text().dot("HE ").line("body"), "D{ H{ pages:0/1 } ( 'body|' ) }"},
      {"even footer without text", text().dot("FOE").line("b"), "D{ F{ pages:4/1 } ( 'b|' ) }"},
      {"even footer with text", text().dot("FOE page").line("b"), "D{ F{ pages:2/1 ( ' page|' ) } ( 'b|' ) }"},
      {"odd footer alone", text().dot("FOO").line("b"), "D{ F{ pages:5/1 } ( 'b|' ) }"},
      {"odd header", text().dot("H1O right").line("b"), "D{ H{ pages:3/1 ( ' right|' ) } ( 'b|' ) }"},
      {"three lines", text().dot("HE one").dot("H2 two").dot("H3 three").line("body"),
       "D{ H{ pages:1/1 ( ' one|' ) ( ' two|' ) ( ' three|' ) } ( 'body|' ) }"},
      {"a line that does not continue", text().dot("HE one").dot("H3 three").line("body"),
       "D{ H{ pages:1/1 ( ' one|' ) } ( 'body|' ) }"},
      {"the page counter", text().dot("PA").dot("CC").dot("FO x").line("b"),
       "D{ ( PB ) ( '|' ) ( CB ) ( '|' ) F{ pages:1/3 ( ' x|' ) } ( 'b|' ) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(convertText(c.text).outline, c.outline) << c.what;
}

TEST_F(Wst6NotesTest, PageNumbersInFooters) {
  WsText t;
  t.dot("FO Page # of ## here").line("body");
  WsConversion c = convertText(t);
  // In a footer a single # becomes the page number and a doubled one is a literal #.
  EXPECT_EQ(c.outline, "D{ F{ pages:1/1 ( ' Page ' # ' of # here|' ) } ( 'body|' ) }");
  WsText h;
  h.dot("HE #1").line("x");
  // A header keeps its # as an ordinary character.
  EXPECT_EQ(convertText(h).outline, "D{ H{ pages:1/1 ( ' #1|' ) } ( 'x|' ) }");
}

TEST_F(Wst6NotesTest, AHeaderLeavesTheCharacterStateAsItWas) {
  WsText t;
  t.toggle(0x02).font(31, 480).dot("HE head").line("body");
  WsConversion c = convertText(t);
  WsRun head = wsRunWith(c.records, "head");
  EXPECT_EQ(head.group, GROUP_HEADER);
  EXPECT_EQ(head.chars.font, 3);
  EXPECT_EQ(head.chars.size, 240);
  // The header starts from the default font and size with bold off, unlike a note, which keeps the
  // attributes of the text around it.
  EXPECT_EQ(head.chars.attributes, 0u);
  EXPECT_EQ(head.para.alignment, 4);
  WsRun body = wsRunWith(c.records, "body");
  EXPECT_EQ(body.chars.font, 31);
  EXPECT_EQ(body.chars.size, 480);
  EXPECT_EQ(body.chars.attributes, ATTR_BOLD);
  EXPECT_EQ(body.para.alignment, 1);
}

TEST_F(Wst6NotesTest, PageNumberFooterAndOmittedNumbers) {
  WsText t;
  t.toggle(0x19).dot("PG").dot("OP").line("body");
  WsConversion c = convertText(t);
  // .PG makes a footer holding only the page number; .OP follows it with a footer that has no
  // text.
  EXPECT_EQ(c.outline, "D{ F{ pages:1/1 ( # ) } F{ pages:0/1 } ( 'body|' ) }");
  bool sawFooterProps = false;
  for (size_t i = 0; i + 1 < c.records.records.size(); ++i) {
    const RecFileRecord& r = c.records.records[i];
    // The footer comes before the body, so the first paragraph properties in the stream are the
    // footer's; later ones are passed over.
    if (r.code == REC_PARA_PROPS && !sawFooterProps) {
      ParaProps p = payloadHeadAs<ParaProps>(r);
      EXPECT_EQ(p.alignment, 2);
      sawFooterProps = true;
    }
  }
  EXPECT_TRUE(sawFooterProps);
  EXPECT_EQ(wsRunWith(c.records, "body").chars.attributes, ATTR_ITALIC);
  EXPECT_EQ(wsRunWith(c.records, "body").para.alignment, 1);
}

TEST_F(Wst6NotesTest, FootnotesAndEndnotesWithTheSwapSetting) {
  struct Case {
    const char* swap;
    const char* outline;
  };
  // Type 5 goes wherever type 3 goes in each row. The setting is read without regard to case, and
  // a value it does not know changes nothing.
  const Case cases[] = {
      {"", "( 'a' FN{ ( 'one|' ) } 'b' EN{ ( 'two|' ) } 'c' FN{ ( 'three|' ) } '|' )"},
      {"CV E>F", "( 'a' FN{ ( 'one|' ) } 'b' FN{ ( 'two|' ) } 'c' FN{ ( 'three|' ) } '|' )"},
      {"CV f>e", "( 'a' EN{ ( 'one|' ) } 'b' EN{ ( 'two|' ) } 'c' EN{ ( 'three|' ) } '|' )"},
      {"CV other", "( 'a' FN{ ( 'one|' ) } 'b' EN{ ( 'two|' ) } 'c' FN{ ( 'three|' ) } '|' )"},
  };
  for (const Case& k : cases) {
    WsText t;
    if (*k.swap) t.dot(k.swap);
    t.text("a")
        .note(3, bytesOf("one\r\n"))
        .text("b")
        .note(4, bytesOf("two\r\n"))
        .text("c")
        .note(5, bytesOf("three\r\n"), true)
        .hardReturn();
    EXPECT_EQ(convertText(t).outline, std::string("D{ ") + k.outline + " }") << k.swap;
  }
}

TEST_F(Wst6NotesTest, NoteText) {
  struct Case {
    const char* what;
    Bytes text;
    const char* outline;
  };
  // Only a CR ends a paragraph with '|'; the end of the note or a control byte closes it without
  // one. The soft return and the hard space add nothing to the text, and 0x82 comes out as 0xE9.
  // The literals are split because a hex escape takes in every hex digit after it: "\x05cd" would
  // be read as one character.
  const Case cases[] = {
      {"a leading dot line is passed over", bytesOf(".XX skip\r\nshown\r\n"), "FN{ ( 'shown|' ) }"},
      {"two paragraphs", bytesOf("one\r\ntwo\r\n"), "FN{ ( 'one|' ) ( 'two|' ) }"},
      {"the last byte without a CR", bytesOf("end"), "FN{ ( 'end' ) }"},
      {"a control byte ends a paragraph",
       bytesOf("ab\x05"
               "cd\r\n"),
       "FN{ ( 'ab' ) ( 'cd|' ) }"},
      {"soft return, hard space, extended character",
       bytesOf("a\x8D\n"
               "b\xA0"
               "c\x1B\x82\x1C\r\n"),
       "FN{ ( 'abc\xE9|' ) }"},
      {"a tab sequence", Bytes{'a', 0x1D, 6, 0, 9, 0, 0, 0, 0, '!', 'b', '\r', '\n'}, "FN{ ( 'a\tb|' ) }"},
      {"a sequence past the text", Bytes{'a', 0x1D, 0x40, 0, 2, 0, 0, 0xFF, 0xFF}, "FN{ ( 'a' ) }"},
  };
  for (const Case& c : cases) {
    WsText t;
    t.note(3, c.text).hardReturn();
    // The last paragraph is the hard return after the note, so it also shows that the body goes
    // on.
    EXPECT_EQ(convertText(t).outline, std::string("D{ ") + c.outline + " ( '|' ) }") << c.what;
  }
}

TEST_F(Wst6NotesTest, ANoteLeavesTheCharacterStateAsItWas) {
  WsText t;
  t.toggle(0x02).font(31, 480).text("before").note(3, bytesOf("in note\r\n")).text("after").hardReturn();
  WsConversion c = convertText(t);
  WsRun note = wsRunWith(c.records, "in note");
  EXPECT_EQ(note.group, GROUP_FOOTNOTE);
  EXPECT_EQ(note.chars.font, 3);
  EXPECT_EQ(note.chars.size, 240);
  // Only the font and size return to their defaults inside a note; bold set in the body carries on
  // into it.
  EXPECT_EQ(note.chars.attributes, ATTR_BOLD);  // the attributes stay
  WsRun after = wsRunWith(c.records, "after");
  EXPECT_EQ(after.chars.font, 31);
  EXPECT_EQ(after.chars.size, 480);
}

}  // namespace

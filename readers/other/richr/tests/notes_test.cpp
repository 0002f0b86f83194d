// Headers, footers, notes, fields, pictures and objects.
#include <cstring>
#include <string>
#include <vector>

#include "rtf_harness.h"

namespace {

using NotesTest = RtfTest;

// Collects the field records in file order, so a test can compare them with the order of the
// fields in its source. Just the head of each payload is read, which allows for records that carry
// more bytes after the header.
std::vector<FieldHeader> fieldsOf(const RecFile& file) {
  std::vector<FieldHeader> out;
  for (const RecFileRecord* r : recordsOf(file, REC_FIELD)) out.push_back(payloadHeadAs<FieldHeader>(*r));
  return out;
}

// Joins the data records in file order into one run of bytes, so tests needn't care where the
// writer split them. With several pictures in a file their bytes would run together; with none the
// result is empty.
std::vector<uint8_t> pictureBytes(const RecFile& file) {
  std::vector<uint8_t> out;
  for (const RecFileRecord* r : recordsOf(file, REC_PICTURE_DATA))
    out.insert(out.end(), r->payload.begin(), r->payload.end());
  return out;
}

TEST_F(NotesTest, AHeaderWithAPageNumber) {
  Conversion c = convert(rtfDocument("{\\header \\pard\\plain Page \\chpgn\\par}x\\par", ""));
  ASSERT_EQ(c.result, 0);
  // The page number splits the header's text: "Page " ends before the field record and the
  // paragraph mark follows it as text of its own.
  EXPECT_EQ(bodyOutline(c.records), "PAGE_SETUP HEADER[ HF_PAGES P[ 'Page ' FIELD '\\r' ] ] P[ 'x\\r' ]");
  HfPages pages = payloadAs<HfPages>(*recordsOf(c.records, REC_HF_PAGES).front());
  EXPECT_EQ(pages.pages, HF_ALL);
  EXPECT_EQ(pages.start, 0);
  FieldHeader f = fieldsOf(c.records).at(0);
  EXPECT_EQ(f.kind, FIELD_PAGE_NUMBER);
  EXPECT_EQ(f.length, 0);
}

TEST_F(NotesTest, HeaderAndFooterPages) {
  struct Case {
    const char* body;
    std::vector<int16_t> pages;
  };
  // \headerr alone serves all pages. It means right-hand pages once the document also has a
  // left-hand header or footer, and the fourth case shows that a left footer is enough to narrow a
  // right header.
  const Case cases[] = {
      {"{\\headerl L\\par}{\\headerr R\\par}", {HF_LEFT, HF_RIGHT}},
      {"{\\headerr R\\par}", {HF_ALL}},
      {"{\\footerf F\\par}{\\footer A\\par}", {HF_FIRST, HF_ALL}},
      {"{\\footerl L\\par}{\\headerr R\\par}", {HF_LEFT, HF_RIGHT}},
      {"\\sect\\sect{\\header S\\par}", {HF_ALL}},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument(std::string(k.body) + "x\\par", ""));
    ASSERT_EQ(c.result, 0) << k.body;
    std::vector<int16_t> pages;
    for (const RecFileRecord* r : recordsOf(c.records, REC_HF_PAGES)) pages.push_back(payloadAs<HfPages>(*r).pages);
    EXPECT_EQ(pages, k.pages) << k.body;
  }
  Conversion sections = convert(rtfDocument("a\\par\\sect\\sect{\\header S\\par}x\\par", ""));
  // The start counts the section breaks passed before the header: two \sect give 2, while a header
  // at the top of the document gives 0.
  EXPECT_EQ(payloadAs<HfPages>(*recordsOf(sections.records, REC_HF_PAGES).front()).start, 2);
}

TEST_F(NotesTest, HeadersStartFromTheDocumentDefaults) {
  // The header opens inside a bold, centred paragraph, so formatting that leaked into it would
  // show in "head". The check on "bold" makes sure the outer text keeps its own properties when
  // the header's are set up.
  Conversion c = convert(rtfDocument("\\b\\qc bold {\\header head\\par}\\par"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(charsAt(c.records, "head").attributes, 0u);
  EXPECT_EQ(paraAt(c.records, "head").alignment, 1);
  EXPECT_EQ(charsAt(c.records, "bold").attributes, ATTR_BOLD);
}

TEST_F(NotesTest, FootnotesAndEndnotes) {
  struct Case {
    const char* body;
    const char* shape;
  };
  // A note inside a note and a header inside a header are dropped with their text, so
  // "x{\\footnote inner}y" leaves "xy". A header inside a footnote is kept and nests in the note's
  // group. A note without \par ends without a paragraph mark.
  const Case cases[] = {
      {"a{\\footnote x}b\\par", "P[ 'a' FOOTNOTE[ P[ 'x' ] ] 'b\\r' ]"},
      {"a{\\footnote \\ftnalt x}b\\par", "P[ 'a' ENDNOTE[ P[ 'x' ] ] 'b\\r' ]"},
      {"a{\\footnote x{\\footnote inner}y}\\par", "P[ 'a' FOOTNOTE[ P[ 'xy' ] ] '\\r' ]"},
      {"a{\\footnote \\pard one\\par two\\par}\\par", "P[ 'a' FOOTNOTE[ P[ 'one\\r' ] P[ 'two\\r' ] ] '\\r' ]"},
      {"a{\\footnote{\\header h\\par}x}\\par", "P[ 'a' FOOTNOTE[ HEADER[ HF_PAGES P[ 'h\\r' ] ] P[ 'x' ] ] '\\r' ]"},
      {"a{\\header{\\header h}x}\\par", "P[ 'a' HEADER[ HF_PAGES P[ 'x' ] ] '\\r' ]"},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument(k.body, ""));
    ASSERT_EQ(c.result, 0) << k.body;
    EXPECT_EQ(bodyOutline(c.records), std::string("PAGE_SETUP ") + k.shape) << k.body;
  }
}

TEST_F(NotesTest, FieldsOfPagesDatesAndTimesBecomeFieldRecords) {
  struct Case {
    const char* field;
    std::vector<int16_t> kinds;
    const char* text;
  };
  // The stored result is thrown away, so "a ", the field and " b" leave two spaces. In the last
  // case the space after \chtime ends that word and is consumed, which leaves one. TIME becomes a
  // time field when a format follows it; alone it gives a date field. Instruction names match in
  // either case.
  const Case cases[] = {
      {"{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}", {FIELD_PAGE_NUMBER}, "a  b\n"},
      {"{\\field{\\*\\fldinst { page \\\\* MERGEFORMAT}}{\\fldrslt 3}}", {FIELD_PAGE_NUMBER}, "a  b\n"},
      {"{\\field{\\*\\fldinst TIME \\\\@ \"HH:mm\"}{\\fldrslt 10:30}}", {FIELD_TIME}, "a  b\n"},
      {"{\\field{\\*\\fldinst time \\\\@ \"h:mm:ss\"}{\\fldrslt 10:30}}", {FIELD_TIME}, "a  b\n"},
      {"{\\field{\\*\\fldinst TIME}{\\fldrslt 10:30}}", {FIELD_DATE}, "a  b\n"},
      {"{\\field{\\*\\fldinst DATE}{\\fldrslt x}}", {FIELD_DATE}, "a  b\n"},
      {"\\chdate\\chdpl\\chdpa\\chtime", {FIELD_DATE, FIELD_DATE, FIELD_DATE, FIELD_TIME}, "a b\n"},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument(std::string("a ") + k.field + " b\\par", ""));
    ASSERT_EQ(c.result, 0) << k.field;
    std::vector<int16_t> kinds;
    for (const FieldHeader& f : fieldsOf(c.records)) kinds.push_back(f.kind);
    EXPECT_EQ(kinds, k.kinds) << k.field;
    EXPECT_EQ(c.text, k.text) << k.field;
    EXPECT_TRUE(wellFormed(c.records)) << k.field;
  }
  Conversion options = convert(rtfDocument("\\chdpl\\chdpa x\\par", ""));
  std::vector<FieldHeader> f = fieldsOf(options.records);
  // Stops the test before the two elements are indexed if a field is missing.
  ASSERT_EQ(f.size(), 2u);
  // The words that differ in date style share one kind and are told apart by the option: 1 for
  // \chdpl and 3 for \chdpa.
  EXPECT_EQ(f[0].option, 1);
  EXPECT_EQ(f[1].option, 3);
}

TEST_F(NotesTest, OtherFieldsKeepTheirResultText) {
  struct Case {
    const char* field;
    const char* text;
  };
  // PAGEREF starts with the letters of PAGE but must not become a page number, so the name has to
  // be compared as a whole word. A field without an instruction still gives its result, and one
  // without either gives no text.
  const Case cases[] = {
      {"{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt {\\ul the link}}}", "a the link b\n"},
      {"{\\field{\\*\\fldinst PAGEREF _Toc1 \\\\h}{\\fldrslt 7}}", "a 7 b\n"},
      {"{\\field{\\*\\fldinst SYMBOL 183}{\\fldrslt \\{x\\}}}", "a {x} b\n"},
      {"{\\field{\\fldrslt bare}}", "a bare b\n"},
      {"{\\field}", "a  b\n"},
      // The result's paragraph mark ends the paragraph the field stands in.
      {"{\\field{\\*\\fldinst TOC \\\\o}{\\fldrslt \\pard Entry\\tab 1\\par}}", "a Entry\t1\n b\n"},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument(std::string("a ") + k.field + " b\\par", ""));
    ASSERT_EQ(c.result, 0) << k.field;
    EXPECT_TRUE(fieldsOf(c.records).empty()) << k.field;
    EXPECT_EQ(c.text, k.text) << k.field;
    EXPECT_TRUE(wellFormed(c.records)) << k.field;
  }
}

TEST_F(NotesTest, AMetafilePicture) {
  Conversion c = convert(rtfDocument(
      "{\\pict\\wmetafile8\\picw2000\\pich1000\\picwgoal1440\\pichgoal720\\brdrdb\\shading2000 0102ab}\\par", ""));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(bodyOutline(c.records), "PAGE_SETUP P[ PICTURE[ PICTURE_FRAME PICTURE_DATA ] '\\r' ]");
  PictureFrame frame = payloadAs<PictureFrame>(*recordsOf(c.records, REC_PICTURE_FRAME).front());
  EXPECT_EQ(frame.kind, PICTURE_METAFILE);
  // The goal sizes win over \picw and \pich: the frame is 1440 by 720, not anything worked out
  // from 2000 and 1000.
  EXPECT_EQ(frame.rect.right, 1440);
  EXPECT_EQ(frame.rect.bottom, 720);
  EXPECT_EQ(frame.borders.kinds[0], 2);
  // One \brdrdb sets the sides together, so the first and the fourth are checked as samples.
  EXPECT_EQ(frame.borders.kinds[3], 2);
  int16_t shading;
  // The shading is kept in the third and fourth bytes of the member called zero. It is copied out
  // byte by byte because a 16-bit value there can't be assumed to be reachable as an int16_t.
  std::memcpy(&shading, frame.borders.zero + 2, 2);
  // The document counts in hundredths of a percent, so 2000 becomes 20.
  EXPECT_EQ(shading, 20);
  EXPECT_EQ(pictureBytes(c.records), (std::vector<uint8_t>{0x01, 0x02, 0xAB}));
}

TEST_F(NotesTest, PictureSizesAndData) {
  struct Case {
    const char* what;
    std::string pict;
    int16_t kind, width, height;
    std::vector<uint8_t> bytes;
  };
  // Sizes come out in twips. 2540 hundredths of a millimetre are one inch, or 1440; 72 points
  // times 20 are also 1440. 30000 times 20 is 600000, which is held at INT16_MAX instead of
  // wrapping round. With an odd number of digits the last byte is filled with a zero, so "abc"
  // gives AB C0. The x after the three binary bytes is no hexadecimal digit and adds nothing.
  const Case cases[] = {
      // A metafile's extent is in hundredths of a millimetre.
      {"a metafile without goals", "\\wmetafile8\\picw2540\\pich1270 00", PICTURE_METAFILE, 1440, 720, {0}},
      {"a Macintosh picture in points", "\\macpict\\picw72\\pich36 0f", PICTURE_PICT, 1440, 720, {0x0F}},
      {"a bitmap, the kind when none is given", "\\picw2\\pich1 ", 3, 40, 20, {}},
      {"upper-case digits and line ends", "\\wbitmap0 0A\r\nbC\n", 3, 0, 0, {0x0A, 0xBC}},
      {"an odd digit count", "\\wbitmap0 abc", 3, 0, 0, {0xAB, 0xC0}},
      {"binary data",
       "\\wbitmap0\\bin3 {\\}x",
       3,
       0,
       0,
       {
           '{',
           '\\',
           '}',
       }},
      {"digits of nested groups are no data", "\\wbitmap0{\\*\\blipuid ffff}12", 3, 0, 0, {0x12}},
      {"sizes are cut to 16 bits", "\\macpict\\picw30000\\pich-30000 ", PICTURE_PICT, INT16_MAX, INT16_MIN, {}},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument("{\\pict" + k.pict + "}\\par", ""));
    ASSERT_EQ(c.result, 0) << k.what;
    auto frames = recordsOf(c.records, REC_PICTURE_FRAME);
    // Exactly one frame is required before the first is used, so a picture that was lost or
    // written twice stops the test here.
    ASSERT_EQ(frames.size(), 1u) << k.what;
    PictureFrame frame = payloadAs<PictureFrame>(*frames[0]);
    EXPECT_EQ(frame.kind, k.kind) << k.what;
    EXPECT_EQ(frame.rect.right, k.width) << k.what;
    EXPECT_EQ(frame.rect.bottom, k.height) << k.what;
    EXPECT_EQ(pictureBytes(c.records), k.bytes) << k.what;
    EXPECT_EQ(c.text, "\n") << k.what;  // no picture data became text
  }
}

TEST_F(NotesTest, LongPicturesGoOutIn256ByteRecords) {
  // 600 hexadecimal digits are 300 bytes, which go out as one full record of 256 and a rest of 44.
  Conversion c = convert(rtfDocument("{\\pict\\wmetafile8 " + std::string(600, 'e') + "}\\par", ""));
  ASSERT_EQ(c.result, 0);
  auto data = recordsOf(c.records, REC_PICTURE_DATA);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0]->payload.size(), 256u);
  EXPECT_EQ(data[1]->payload.size(), 44u);
  EXPECT_EQ(pictureBytes(c.records), std::vector<uint8_t>(300, 0xEE));
}

TEST_F(NotesTest, AnObjectKeepsOnlyItsResultPicture) {
  // The source holds hexadecimal digits in two places. Those of \objdata and the words after the
  // picture must vanish, while the picture inside \result survives between "a" and "b".
  Conversion c =
      convert(rtfDocument("a{\\object\\objemb\\objw1000\\objh500{\\*\\objclass Paint}{\\*\\objdata 01020304}"
                          "{\\result {\\pict\\wmetafile8\\picwgoal1000\\pichgoal500 abcd} result text}}b\\par",
                          ""));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(pictureBytes(c.records), (std::vector<uint8_t>{0xAB, 0xCD}));
  EXPECT_EQ(c.text, "ab\n");
  EXPECT_TRUE(wellFormed(c.records));
}

}  // namespace

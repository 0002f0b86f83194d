// One document per feature, written as the word processors of the time and
// of now write them. The hostile tests cut every one of them at every
// length, the fuzz target starts from them, and the peer compares them.
#include <string>
#include <vector>

#include "rtf_fixture.h"

namespace {

// This head replaces the default one for the document whose body names styles. The colour table
// opens with a bare semicolon, which is entry 0 with no colour of its own, so \cf1 is the red
// entry and \cf2 the green one. The style numbers 0, 1 and 15 are repeated in that body, so a
// change to a number or a property here has to be made there too.
const char STYLE_HEAD[] =
    "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
    "{\\f1\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
    "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\f0\\fs24 \\snext0 Normal;}"
    "{\\s1\\ql \\sb240\\sa60\\keepn\\b\\f1\\fs32 \\sbasedon0 \\snext0 heading 1;}"
    "{\\*\\cs10 \\additive Default Paragraph Font;}"
    "{\\*\\cs15 \\additive \\i\\cf1 \\sbasedon10 Emphasis;}}";

}  // namespace

// Joins the parts with nothing in between. The last brace closes only the outer group, so head and
// body must each balance their own braces.
std::string rtfDocument(const std::string& body, const std::string& head) {
  // With an empty head the body comes straight after \deff0. A backslash or a letter ends that
  // number, but a leading digit would join it (body "5 x" gives \deff05) and a leading space would
  // be taken as the delimiter instead of as text.
  return "{\\rtf1\\ansi\\deff0" + head + body + "}";
}

// Builds a new list on each call and returns it by value, so a test may cut or change its copy
// freely.
std::vector<RtfFixture> rtfFixtures() {
  std::vector<RtfFixture> out;
  // The hex escapes \'93 and \'94 are curly quotes in the Windows code page but control codes in
  // Latin-1, so a wrong character mapping shows. \tqr and \tldot each apply to the next \tx: 5760
  // is a right tab and 7200 has the dots. \li720 with \fi-360 starts the first line at 360. After
  // \emdash the first space is the delimiter and the second is text.
  out.push_back(
      {"text",
       rtfDocument(
           "\\paperw12240\\paperh15840\\margl1440\\margr1440\\pard\\plain\\f0\\fs24 Plain text, "
           "{\\b bold}, {\\i italic}, {\\ul underlined} and {\\b\\i both}.\\par"
           "\\pard\\qc\\li720\\ri720\\fi-360 Centred caf\\'e9 \\'93quoted\\'94\\tab tab\\line next line\\par"
           "\\pard\\tx1440\\tqr\\tx5760\\tldot\\tx7200 Tabs\\tab one\\tab two\\par"
           "{\\f1\\fs20\\cf1 Arial red small}\\par"
           "\\pard\\sl360\\slmult1\\sb120\\sa120 Spaced \\lquote single\\rquote\\~and\\_joined \\emdash  done.\\par")});
  // Each paragraph names its style and also spells out the style's properties, because RTF expects
  // a reader that ignores the style sheet to get the same look. \pard\plain before each one clears
  // what the last paragraph set.
  out.push_back({"styles", rtfDocument("\\pard\\plain \\s1\\ql \\sb240\\sa60\\keepn\\b\\f1\\fs32 A heading\\par"
                                       "\\pard\\plain \\f0\\fs24 Body with {\\cs15\\i\\cf1 emphasis} inside.\\par"
                                       "\\pard\\plain \\s0\\f0\\fs24 Normal again.\\par",
                                       STYLE_HEAD)});
  // \cellx gives right edges, not widths: from the left edge -108 the first row's cells are 2108,
  // 2000 and 2000 wide. \clmrg joins the third cell to the second, yet it still needs its own
  // \cell, hence two in a row. The second \trowd starts a new definition with two cells.
  out.push_back(
      {"table", rtfDocument("\\pard Before the table.\\par"
                            "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10 \\clbrdrb\\brdrdb \\cellx2000"
                            "\\clmgf\\cellx4000\\clmrg\\cellx6000"
                            "\\pard\\intbl Cell one\\cell Merged\\par two lines\\cell\\cell\\row"
                            "\\trowd\\trgaph108\\trleft-108\\cellx3000\\cellx6000"
                            "\\pard\\intbl Second row\\cell \\cell\\row"
                            "\\pard After the table.\\par")});
  // \chftn stands once in the body as the reference and once inside the note as its label. \ftnalt
  // turns the second \footnote group into an endnote.
  out.push_back(
      {"headers and notes",
       rtfDocument("{\\header \\pard\\plain Page \\chpgn\\par}"
                   "{\\footerl \\pard Left footer\\par}{\\footerr \\pard Right footer \\chdate\\par}"
                   "{\\headerf \\pard First page\\par}"
                   "\\pard Body text{\\super\\chftn}{\\footnote \\pard\\plain {\\super\\chftn} A footnote.\\par} "
                   "and an end{\\footnote \\ftnalt \\pard An endnote.\\par}.\\par")});
  // The instruction comes both bare and in a group of its own. Four backslashes here are two in
  // the RTF, an escaped one, so the field code reads DATE \@ with its picture. \{1\} puts literal
  // braces in a result, and the contents field's result holds a whole paragraph, so a \par falls
  // inside a field.
  out.push_back(
      {"fields",
       rtfDocument(
           "\\pard Page {\\field{\\*\\fldinst { PAGE }}{\\fldrslt {3}}} of the report.\\par"
           "\\pard Dated {\\field{\\*\\fldinst DATE \\\\@ \"d MMMM yyyy\"}{\\fldrslt 1 May 1993}} "
           "at {\\field{\\*\\fldinst TIME \\\\@ \"HH:mm\"}{\\fldrslt 10:30}}.\\par"
           "\\pard See {\\field{\\*\\fldinst {HYPERLINK \"http://example.org/\"}}{\\fldrslt {\\ul example \\{1\\}}}} "
           "and {\\field{\\*\\fldinst PAGEREF _Toc1 \\\\h}{\\fldrslt 7}}.\\par"
           "{\\field{\\*\\fldinst TOC \\\\o \"1-3\"}{\\fldrslt \\pard Contents entry\\tab 1\\par}}"
           "\\pard The end.\\par")});
  // The first picture's hex digits are broken by a line end and mix upper and lower case. After
  // \bin6 and its delimiting space come six raw bytes, {}}\ab, and only the brace after them
  // closes the picture. A reader that parsed them as RTF would lose count of the groups, and an
  // edit to them must keep the count in step.
  out.push_back(
      {"pictures",
       rtfDocument("\\pard A metafile {\\pict\\wmetafile8\\picw2000\\pich1000\\picwgoal1440\\pichgoal720 "
                   "0102ab\r\n0304FF}.\\par"
                   "\\pard A bitmap {\\pict\\wbitmap0\\picw4\\pich2\\bin6 {}}\\ab} after.\\par"
                   "\\pard\\posx1440\\posy720\\absw2880 {\\pict\\macpict\\picw72\\pich36\\brdrs 00ff00ff}\\par"
                   "\\pard An object {\\object\\objemb\\objw1000\\objh500{\\*\\objclass Paint}{\\*\\objdata 0102}"
                   "{\\result {\\pict\\wmetafile8\\picwgoal1000\\pichgoal500 abcd}}} done.\\par")});
  // The second section's \sectd drops the two columns. The third has no \sectd, so it keeps the
  // one column of the section before it.
  out.push_back({"columns and sections",
                 rtfDocument("\\sectd\\cols2\\colsx720\\pard Two columns of text\\column second column\\par"
                             "\\sect\\sectd\\pard One column again\\par"
                             "\\sect\\sbknone\\pard No page break\\par"
                             "\\pard\\pagebb A new page\\par"
                             "\\pard\\box\\brdrsh\\brdrdb Boxed\\par")});
  // Written out whole because it needs its own \deff4 and font table. Fonts are numbered 0, 4 and
  // 5, so they must be looked up by number and not by place. Style 1 is based on 17, which is
  // defined after it, and the note and the cells use styles 19 and 20, which the sheet lacks. A
  // separator group stands between the note's reference and the note. The cell edges 4819 and 9638
  // halve the text width, 11906 - 2 * 1134.
  out.push_back(
      {"LibreOffice",
       "{\\rtf1\\ansi\\deff4\\adeflang1025\n"
       "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f4\\froman\\fprq2\\fcharset0 Liberation Serif;}"
       "{\\f5\\fswiss\\fprq2\\fcharset0 Liberation Sans;}}\n"
       "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green128\\blue128;}\n"
       "{\\stylesheet{\\s0\\snext0\\dbch\\af6\\langfe2052\\hich\\af4\\loch\\widctlpar\\hyphpar0\\ltrpar\\f4\\fs24 "
       "Normal;}\n"
       "{\\*\\cs15\\snext15 Footnote Characters;}\n"
       "{\\s1\\sbasedon17\\snext18\\ilvl0\\outlinelevel0\\sb240\\sa120\\keepn\\f5\\fs36\\b Heading 1;}\n"
       "{\\s17\\sbasedon0\\snext18\\sb240\\sa120\\keepn\\f5\\fs28 Heading;}\n"
       "{\\s18\\sbasedon0\\snext18\\sl276\\slmult1\\sb0\\sa140 Text Body;}\n"
       "}{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}"
       "{\\info{\\creatim\\yr2024\\mo1\\dy2\\hr10\\min0}{\\revtim\\yr2024\\mo1\\dy2\\hr10\\min0}}"
       "\\deftab709\n\\hyphauto1\\viewscale100\\formshade\n"
       "{\\*\\pgdsctbl\n{\\pgdsc0\\pgdscuse451\\pgwsxn11906\\pghsxn16838\\marglsxn1134\\margrsxn1134"
       "\\margtsxn1134\\margbsxn1134\\pgdscnxt0 Default Page Style;}}\n"
       "\\formshade\\paperh16838\\paperw11906\\margl1134\\margr1134\\margt1134\\margb1134\\sectd\\sbknone"
       "\\pgndec\\sftnnar\\saftnnrlc\\sectunlocked1\\pgwsxn11906\\pghsxn16838\\marglsxn1134\\margrsxn1134"
       "\\margtsxn1134\\margbsxn1134\\ftnbj\\ftnstart1\\ftnrstcont\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc"
       "\n"
       "{\\*\\ftnsep\\chftnsep}\\pgndec\\pard\\plain \\s1\\ilvl0\\outlinelevel0\\sb240\\sa120\\keepn\\f5\\fs36\\b"
       "{\\rtlch \\ltrch\\loch A Title}\n\\par \\pard\\plain \\s18\\sl276\\slmult1\\sb0\\sa140\\f4\\fs24"
       "{\\rtlch \\ltrch\\loch Body text with a note}{\\super\\chftn}{\\*\\ftnsep\\chftnsep}"
       "{\\footnote\\pard\\plain \\s19\\f4\\fs20{\\super\\chftn}{\\rtlch \\ltrch\\loch  The note.}}"
       "{\\rtlch \\ltrch\\loch  and more.}\n\\par \\trowd\\trql\\trleft0\\ltrrow\\trpaddft3\\trpaddt0"
       "\\clbrdrt\\brdrs\\brdrw2\\brdrcf1\\clbrdrl\\brdrs\\brdrw2\\brdrcf1\\cellx4819"
       "\\clbrdrt\\brdrs\\brdrw2\\brdrcf1\\cellx9638\n"
       "\\pard\\plain \\s20\\intbl\\f4\\fs24{\\rtlch \\ltrch\\loch A1}\\cell"
       "\\pard\\plain \\s20\\intbl\\f4\\fs24{\\rtlch \\ltrch\\loch B1}\\cell\\row"
       "\\pard\\plain \\s18\\sl276\\slmult1\\sb0\\sa140\\f4\\fs24{\\rtlch \\ltrch\\loch After the table.}\n\\par }"});
  return out;
}

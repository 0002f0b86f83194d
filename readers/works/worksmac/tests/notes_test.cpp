// Notes: found among the note records by their numbers (Works 2.0) or read
// in their order (Works 3.0), converted where the text refers to them.
#include "wksm_harness.h"

namespace {

class WksmNotes : public WksmTest {
 protected:
  // Gathers one string for each footnote group, in the order the groups end. A change of format
  // can split a note over several text records, so their payloads are joined until the group ends,
  // and each paragraph keeps its closing "\r".
  static std::vector<std::string> noteTexts(const WksmConversion& c) {
    std::vector<std::string> out;
    std::string text;
    int depth = 0;
    for (const RecFileRecord& r : c.records.records) {
      if (r.code == REC_GROUP_BEGIN && payloadHeadAs<int16_t>(r) == GROUP_FOOTNOTE) {
        ++depth;
        text.clear();
      } else if (r.code == REC_GROUP_END && payloadHeadAs<int16_t>(r) == GROUP_FOOTNOTE) {
        --depth;
        out.push_back(text);
      } else if (depth > 0 && r.code == REC_TEXT) {
        text.append(r.payload.begin(), r.payload.end());
      }
    }
    return out;
  }
};

TEST_F(WksmNotes, EachReferenceConvertsItsNoteInPlace) {
  WksmFile f = file();
  f.main = {wksmText("One" + wksmNoteRef(1) + " two" + wksmNoteRef(2) + "."), wksmText("End.")};
  // The first note takes two records, because false leaves its paragraph open. The header
  // therefore counts three note records for two notes, and one record can't be taken for one note.
  f.notes = {wksmText(wksmNoteRef(1) + "First " + wksmFormat(20, 10, 0x01, 1) + "note.", false), wksmText(" More."),
             wksmText(wksmNoteRef(2) + "Second note.")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsNest(c.records));
  EXPECT_EQ(noteTexts(c), (std::vector<std::string>{"First note. More.\r", "Second note.\r"}));
  EXPECT_EQ(c.text.substr(0, 13), "One two.\nEnd.");
  EXPECT_NE(inForceAt<CharProps>(c.records, "note. More", REC_CHAR_PROPS).attributes & ATTR_BOLD, 0u);
  // "First" stands before the format escape, so it keeps the default 12 points (12 * 20 = 240) and
  // not the escape's 10.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "First", REC_CHAR_PROPS).size, 240);
}

TEST_F(WksmNotes, PicturesInTheTextDoNotHideWhereTheNotesBegin) {
  WksmFile f = file();
  // The picture's flag 1 keeps it out of the header's record count: three main records count as 2
  // (as 3 with the note in Works 3.0). A reader that counted the picture too would look for the
  // note one record early, at "picture".
  f.main = {wksmText("A ", false), wksmPicture(300), wksmText("picture" + wksmNoteRef(1) + ".")};
  f.notes = {wksmText(wksmNoteRef(1) + "The note.")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(noteTexts(c), std::vector<std::string>{"The note.\r"});
}

TEST_F(WksmNotes, ANoteReferredToTwice) {
  WksmFile f = file();
  f.main = {wksmText("A" + wksmNoteRef(1) + " b" + wksmNoteRef(1) + ".")};
  f.notes = {wksmText(wksmNoteRef(1) + "The note.")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Works 2.0 looks the note up each time; Works 3.0 reads on where the
  // last note stopped, and finds the second one empty.
  std::vector<std::string> wanted = {"The note.\r", works3() ? "\r" : "The note.\r"};
  EXPECT_EQ(noteTexts(c), wanted);
}

TEST_F(WksmNotes, MergeNamesInsideANoteShowAndTakeTheirFieldAsInTheText) {
  WksmFile f = file();
  f.main = {wksmText("A" + wksmNoteRef(1) + ".")};
  f.notes = {wksmText(wksmNoteRef(1) + "To " + wksmMerge("Name") + " in " + wksmMergeLong("City") + ".")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(noteTexts(c), std::vector<std::string>{"To <Name> in <City>.\r"});
}

TEST_F(WksmNotes, ANoteFormatRecordSetsItsParagraph) {
  WksmFile f = file();
  f.main = {wksmText("A" + wksmNoteRef(1) + ".")};
  f.notes = {wksmParaFormat('C', 0x82, 450, 18, 9, {0x0048, 0x4090, 0x80D8}),
             wksmText(wksmNoteRef(1) + "Centred note.")};
  if (works3()) std::swap(f.notes[0], f.notes[1]);  // read from the note's own record on
  f.notes.push_back(wksmText("Centred too."));
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The format record applies to the paragraph after it: the note's first in Works 2.0, its second
  // in Works 3.0, where the swap put the record behind the note's own text.
  ParaProps p = inForceAt<ParaProps>(c.records, works3() ? "Centred too" : "Centred note", REC_PARA_PROPS);
  EXPECT_EQ(p.alignment, ALIGN_CENTER);
  EXPECT_EQ(p.leftIndent, 360);
  EXPECT_EQ(p.firstIndent, 180);
  EXPECT_EQ(p.lineHeight, 240);
  // The spacing byte 0x82 must give the same 1500 that a plain 2 gives in the main text.
  EXPECT_EQ(p.lineSpacing, 1500);
  ASSERT_EQ(p.tabCount, 2);  // a word from 0x8000 is no tab
  EXPECT_EQ(p.tabs[0].kind, TAB_LEFT);
  EXPECT_EQ(p.tabs[1].kind, TAB_DECIMAL);
  // The top two bits of 0x4090 are 01, a decimal tab, and the rest is 0x90 = 144 points, or 2880
  // twips.
  EXPECT_EQ(p.tabs[1].position, 0x90 * 20);
}

TEST_F(WksmNotes, AReferenceToANoteThatIsNotThereGivesNoText) {
  WksmFile f = file();
  f.main = {wksmText("A" + wksmNoteRef(7) + ".")};
  f.notes = {wksmText(wksmNoteRef(1) + "Another note.")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text.substr(0, 3), "A.\n");
  std::vector<std::string> notes = noteTexts(c);
  // Either outcome passes, no footnote group or one holding only the paragraph's end, but note 1's
  // text must not stand in for note 7.
  EXPECT_TRUE(notes.empty() || notes == std::vector<std::string>{"\r"}) << c.text;
}

}  // namespace

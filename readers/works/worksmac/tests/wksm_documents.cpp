/*
 * Builds small documents, each around one feature, in the version asked for, and one large
 * document of repeated text. Each builder fills the record lists of a WksmFile with the fixture
 * helpers and leaves the bytes to build(). wksmSamples() gathers the small ones under the names
 * their files get, and marks those that the peer test must pass over. The version matters to the
 * builders themselves only for colour numbers and document records; the rest of the difference is
 * made in build().
 */
#include "wksm_documents.h"

namespace {

WksmFile plainText(int32_t version) {
  WksmFile f;
  f.version = version;
  f.main = {wksmText("Dear reader,"), wksmText("caf\x8E au lait, and a paragraph "),
            wksmText("that goes on in a second record."), wksmText("Tab\there."), wksmText("New page.", true, true)};
  // The first one continues: a text record without the paragraph's end.
  f.main[1].flag = 0;
  return f;
}

WksmFile formats(int32_t version) {
  WksmFile f;
  f.version = version;
  // Both colour numbers mean red, 190 in the Works 3.0 palette and 3 in Works 2.0. The style byte
  // 0x06 joins italic (0x02) and underline (0x04).
  f.main = {wksmText("Plain " + wksmFormat(20, 14, 0x01, version == 9 ? 190 : 3) + "bold red" +
                     wksmFormat(2, 12, 0x06, 1) + " italic underlined" + wksmFormat(3, 12, 0, 1) + "."),
            wksmParaFormat('C', 1, 400, 0, 0),
            wksmText("A centred paragraph."),
            wksmParaFormat('L', 2, 450, 36, 18, {0x0090, 0x40D8, 0x8120, 0xC168}),
            wksmText("Indented\twith\ttabs\tall\tkinds."),
            wksmParaFormatCut(wksmParaFormat('R', 1, 300, 0, 0), 12),
            wksmText("Right aligned.")};
  return f;
}

WksmFile mergeNames(int32_t version) {
  WksmFile f;
  f.version = version;
  f.main = {wksmText("Dear " + wksmMerge("Name") + ", from " + wksmMergeLong("City") + " today.")};
  return f;
}

WksmFile notes(int32_t version) {
  WksmFile f;
  f.version = version;
  f.main = {wksmText("Text with a note" + wksmNoteRef(1) + " and another" + wksmNoteRef(2) + " here."),
            wksmText("The end.")};
  f.notes = {wksmText(wksmNoteRef(1) + "The first note."),
             wksmText(wksmNoteRef(2) + "The second note, to " + wksmMerge("Name") + ".")};
  return f;
}

WksmFile sections(int32_t version) {
  WksmFile f;
  f.version = version;
  f.header = {wksmText("Running header")};
  f.footer = {wksmText("Page \x18")};
  f.main = {wksmText("Body text between a header and a footer.")};
  return f;
}

WksmFile fields(int32_t version) {
  WksmFile f;
  f.version = version;
  // The 0x18 before " here" is a page number code outside a header or footer, where it shows
  // nothing.
  f.main = {wksmText("Dated " + wksmField(23, 1) + " at " + wksmField(22, 2) + ", page \x18 here.")};
  return f;
}

WksmFile pageSetup(int32_t version) {
  WksmFile f;
  f.version = version;
  WksmPageDef page;
  page.height = 1008;
  page.left = 180;
  page.header = "Letter header";
  page.footer = "Letter footer";
  // The header and footer texts reach the file in Works 2.0 only, since wksmDocument() leaves them
  // out of the shorter Works 3.0 record.
  f.main = {wksmDocument(version, page), wksmText("A legal-size page.")};
  return f;
}

WksmFile picture(int32_t version) {
  WksmFile f;
  f.version = version;
  f.main = {wksmText("Before ", false), wksmPicture(700), wksmText(" after the picture.")};
  return f;
}

}  // namespace

std::vector<WksmSample> wksmSamples(int32_t version) {
  bool three = version == 9;
  return {
      {"plain_text", plainText(version)},
      {"formats", formats(version)},
      {"merge_names", mergeNames(version)},
      // libmwaw reads a Works 2.0 note reference and fields with more bytes
      // after the code than the records hold.
      {"notes", notes(version), three},
      {"fields", fields(version), three},
      // libmwaw shows nothing of a Works 2.0 document with sections.
      {"sections", sections(version), three},
      // libmwaw shows nothing of a document with a document record.
      {"page_setup", pageSetup(version), false},
      // Nor of one whose picture record is not a real picture.
      {"picture", picture(version), false},
  };
}

// Adds paragraphs until their bytes, escapes included, reach the number asked for. The last
// paragraph is always completed, so a request for 1 still gives over 400 bytes, while 0 gives no
// records.
WksmFile wksmLargeDocument(int32_t version, size_t characters) {
  WksmFile f;
  f.version = version;
  static const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  size_t made = 0, k = 0;
  // The header holds the record count in two bytes. A pass adds at most two records, so the list
  // ends at 32001 or fewer, and a very large request gives a shorter document than asked.
  while (made < characters && f.main.size() < 32000) {
    std::string para;
    while (para.size() < 400) {
      para += words[k++ % 8];
      para += ' ';
    }
    if (k % 3 == 0) para += wksmFormat(20, 12, 0x01, 1) + "bold" + wksmFormat(3, 12, 0, 1);
    para += "end.";
    // This puts a format record at positions 0, 10, 20 and so on. The text record that follows it
    // moves the size off the multiple of ten.
    if (f.main.size() % 10 == 0) f.main.push_back(wksmParaFormat(k % 2 ? 'L' : 'F', 1, 450, 0, 0));
    f.main.push_back(wksmText(para));
    made += para.size();
  }
  return f;
}

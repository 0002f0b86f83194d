/*
 * Builds sample documents in memory. A sample function lays paragraphs into a DwdText, whose
 * para() grows the text and the character and paragraph runs together, then adds notes, sections
 * or a sheet path and calls build() on the file. Positions count from the start of the text, so
 * at() has to be read at the moment a part begins or ends.
 */
#include "dwd_documents.h"

void DwdText::para(const std::vector<std::pair<std::string, DwdChp>>& runs, const DwdPap& pap) {
  for (const auto& [text, chp] : runs) {
    file.text += text;
    file.chars.push_back({at(), chp.bytes()});
  }
  // The line end gets a character run without properties, and the paragraph run closes after it,
  // so both lists of runs end at the same position.
  file.text += "\r\n";
  file.chars.push_back({at(), {}, true});
  file.paras.push_back({at(), pap.bytes()});
}

namespace {

DwdChp bold() {
  DwdChp c;
  c.bold = true;
  return c;
}
DwdChp italic() {
  DwdChp c;
  c.italic = true;
  return c;
}

Bytes plain() {
  DwdText t;
  DwdPap centred;
  centred.align = 1;
  t.para({{"A Plain Letter", bold()}}, centred);
  t.para({{"Dear reader, this is ", {}}, {"bold", bold()}, {" and this is ", {}}, {"italic", italic()}, {".", {}}});
  DwdPap tabs;
  tabs.tabs = {{1440, 0x00}, {4320, 0x0B}};
  tabs.spacing = 360;
  t.para("Name\tPrice\t12.50", tabs);
  // The literal is split because a hex escape takes in every hex digit after it: an e straight
  // after \x82 would become part of the number.
  t.para(
      "Caf\x82 cr\x8Ame br\x81l\x82"
      "e.");
  return t.file.build();
}

Bytes heads() {
  DwdText t;
  DwdPap header;
  header.flags = 0x0E;
  DwdPap footer;
  footer.flags = 0x0F;
  t.para("Running Header Words", header);
  t.para({{"Page ", {}}, {"\x01", {}}}, footer);
  t.para("The body begins here.");
  t.para("And it goes on for a second paragraph.");
  return t.file.build();
}

Bytes notes() {
  DwdText t;
  t.para({{"Water boils at a hundred degrees", {}}, {"1", {}}, {" at sea level.", {}}});
  // The search finds the mark because no earlier text holds that digit: the 1 is at 32 and the 2
  // at 58. The note texts then begin at 70 and 91.
  uint32_t ref1 = static_cast<uint32_t>(t.file.text.find('1'));
  t.para({{"Ice melts", {}}, {"2", {}}, {" at zero.", {}}});
  uint32_t ref2 = static_cast<uint32_t>(t.file.text.find('2'));
  uint32_t note1 = t.at();
  t.para("1 Celsius, that is.");
  uint32_t note2 = t.at();
  t.para("2 Also Celsius.");
  t.file.notes = {{ref1, note1}, {ref2, note2}};
  return t.file.build();
}

Bytes sections() {
  DwdText t;
  t.para("First section in portrait.");
  // The division mark is a paragraph of its own without a line end. The first section ends after
  // it, at 29: 26 characters, the line end and the mark.
  t.file.text += "\x0C";
  t.file.chars.push_back({t.at(), {}, true});
  t.file.paras.push_back({t.at(), DwdPap{}.bytes()});
  uint32_t first = t.at();
  t.para("Second section on a landscape page in two columns.");
  t.para("Its last paragraph.");
  t.file.sections = {{first, dwdSep(12240, 15840, 1800, 1800, 1440, 1440)},
                     {t.at(), dwdSep(15840, 12240, 1440, 1440, 1800, 1800, 2, 720)}};
  return t.file.build();
}

Bytes styled() {
  DwdText t;
  t.file.sheetPath = "C:\\WORD\\STYLES.STY";
  DwdPap heading;
  // The style codes 45, 3 and 30 used here must be keys in dwdSampleSheet().
  heading.style = 45;
  t.para("Chapter One", heading);
  DwdChp emphasis;
  emphasis.style = 3;
  t.para({{"Some ", {}}, {"emphasised", emphasis}, {" words in a normal paragraph.", {}}});
  DwdPap normal;
  normal.style = 30;
  t.para("A paragraph in the Normal style.", normal);
  return t.file.build();
}

}  // namespace

std::vector<DwdSheetEntry> dwdSampleSheet() {
  DwdChp emphasis;
  emphasis.italic = true;
  emphasis.bold = true;
  DwdPap heading;
  heading.align = 1;
  heading.after = 240;
  DwdChp headingChars;
  headingChars.halfPoints = 36;
  headingChars.bold = true;
  return {{3, "Emphasis", emphasis.bytes(), {}},
          {30, "Normal", {}, {}},
          {45, "Heading", headingChars.bytes(), heading.bytes()},
          {50, "", {}, {}}};
}

std::vector<DwdSample> dwdSamples() {
  return {{"plain.doc", plain(), "", {}},
          {"heads.doc", heads(), "", {}},
          {"notes.doc", notes(), "", {}},
          {"sections.doc", sections(), "", {}},
          {"styled.doc", styled(), "STYLES.STY", dwdBuildSheet(dwdSampleSheet())}};
}

Bytes dwdLargeDocument(size_t bytes) {
  DwdText t;
  static const char* WORDS[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};
  size_t k = 0;
  // The size is tested before each paragraph, so the text may run over by part of one. A paragraph
  // is six runs of 55 characters and a line end, 332 in all: asking for 1000 gives four, 1328
  // characters.
  while (t.file.text.size() < bytes) {
    std::vector<std::pair<std::string, DwdChp>> runs;
    for (int r = 0; r < 6; ++r) {
      std::string s;
      for (int w = 0; w < 8; ++w) s += std::string(WORDS[k++ % 8]) + " ";
      runs.push_back({s, r % 3 == 1 ? bold() : r % 3 == 2 ? italic() : DwdChp{}});
    }
    t.para(runs);
  }
  return t.file.build();
}

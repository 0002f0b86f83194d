#include "wpm_documents.h"

using namespace wpmc;

namespace {

constexpr uint16_t MAC_TIMES = 20;
constexpr uint16_t MAC_COURIER = 22;

Bytes plain(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes paragraph(const std::string& s) {
  Bytes b = plain(s);
  Bytes r = hardReturn();
  b.insert(b.end(), r.begin(), r.end());
  return b;
}

// Text in several attributes, a font and size, extended characters.
WpmDocument textDocument(int major) {
  WpmDocument d;
  d.major = major;
  d.add(paragraph("A plain first paragraph of words."));
  d.text("Then ").add(attribute(0, true)).text("bold").add(attribute(0, false)).text(" and ");
  d.add(attribute(1, true)).text("italic").add(attribute(1, false)).text(" and ");
  d.add(attribute(2, true)).text("underlined").add(attribute(2, false)).text(" words.").add(hardReturn());
  d.add(major == 3 ? fontNumber(MAC_COURIER) : fontName("Courier")).add(fontSize(10));
  d.text("Caf").add(extended(0x8E, 0, 0)).text(" in Courier, soft").add(softReturn()).text("wrapped.");
  d.add(hardReturn());
  d.add(major == 3 ? fontNumber(MAC_TIMES) : fontName("Times")).add(alignment(1));
  d.add(paragraph("A centred paragraph in Times."));
  d.add(alignment(0)).add(margins(108, 108)).add(lineSpacing(2));
  d.add(paragraph("Wider margins and double spacing."));
  return d;
}

WpmDocument stylesDocument(int major) {
  WpmDocument d;
  d.major = major;
  Bytes headingCodes = attribute(0, true);
  Bytes more = fontSize(18);
  headingCodes.insert(headingCodes.end(), more.begin(), more.end());
  Bytes quoteCodes = margins(144, 108);
  d.resources.push_back({"Styl", 2, "Heading", wpmStyleData("Body", headingCodes)});
  d.resources.push_back({"Styl", 1, "Body", wpmStyleData("", fontSize(12))});
  d.resources.push_back({"Styl", 3, "Quote", wpmStyleData("", quoteCodes)});
  d.add(styleOn(2, "Heading")).add(attribute(0, true)).add(styleCodesEnd());
  d.text("A heading in its style").add(hardReturn()).add(styleOff());
  d.add(styleOn(3, "Quote")).add(styleCodesEnd()).text("A quotation set in.").add(hardReturn()).add(styleOff());
  d.add(paragraph("Plain text after the styles."));
  return d;
}

WpmDocument subDocumentsDocument(int major) {
  WpmDocument d;
  d.major = major;
  d.add(headerFooter(0, 3, paragraph("Header words")));
  d.add(headerFooter(2, 3, paragraph("Footer words")));
  d.text("Body text with a note").add(note(0, plain("Footnote words"))).text(" and more.").add(hardReturn());
  d.text("An endnote follows").add(note(1, plain("Endnote words"))).text(" here.").add(hardReturn());
  return d;
}

WpmDocument columnsDocument() {
  WpmDocument d;
  d.add(paragraph("Before the columns."));
  d.add(columns(1, {{21845, 36}, {21845, 36}, {21845, 36}}));
  d.add(paragraph("First column text.")).add(endOfLine(8)).add(paragraph("Second column text."));
  d.add(columns(0, {}));
  d.add(tableDefinition({144, 144}, 2));
  d.text("North west").add(endOfLine(22)).text("North east").add(endOfLine(24));
  d.text("South west").add(endOfLine(22)).text("South east").add(endOfLine(26));
  d.add(paragraph("After the table."));
  return d;
}

WpmDocument picturesDocument() {
  WpmDocument d;
  Bytes pict(600, 0);
  for (size_t i = 0; i < pict.size(); ++i) pict[i] = static_cast<uint8_t>(i * 7);
  d.resources.push_back({"PICT", 128, "", pict});
  d.resources.push_back({"PtPt", 1, "", wpmPrintRecord(-18, -18, 774, 594, 0)});
  d.add(paragraph("A picture follows."));
  d.add(box(1, 128, 144, 72));
  d.add(box(0, 0, 144, 72));
  d.add(paragraph("After the boxes."));
  return d;
}

}  // namespace

std::vector<WpmSample> wpm3Samples() {
  return {
      {"text_attributes.wp3", textDocument(3)},       {"styles.wp3", stylesDocument(3)},
      {"headers_notes.wp3", subDocumentsDocument(3)}, {"columns_tables.wp3", columnsDocument()},
      {"pictures.wp3", picturesDocument()},
  };
}

std::vector<WpmSample> wpm2Samples() {
  return {
      {"text_attributes.wp2", textDocument(2)},
      {"styles.wp2", stylesDocument(2)},
      {"headers_notes.wp2", subDocumentsDocument(2)},
  };
}

WpmDocument wpmLargeDocument(int major, size_t characters) {
  WpmDocument d;
  d.major = major;
  static const char* const WORDS[] = {"lorem",      "ipsum", "dolor", "sit", "amet",    "consectetur",
                                      "adipiscing", "elit",  "sed",   "do",  "eiusmod", "tempor"};
  size_t made = 0, word = 0;
  for (int p = 0; made < characters; ++p) {
    if (p % 10 == 3) d.add(attribute(0, true));
    if (p % 17 == 5) d.add(major == 3 ? fontNumber(MAC_TIMES) : fontName("Times"));
    for (int w = 0; w < 60 && made < characters; ++w) {
      std::string s = WORDS[word++ % 12];
      s += ' ';
      d.text(s);
      made += s.size();
      if (w == 30 && p % 7 == 2) {
        d.add(extended(0x8E, 0, 0));
        ++made;
      }
    }
    if (p % 10 == 3) d.add(attribute(0, false));
    d.add(hardReturn());
  }
  return d;
}

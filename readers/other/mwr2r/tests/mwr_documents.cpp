/*
 * Describes sample documents as MwrFile values, each built around one group of features; they
 * become bytes only when a caller runs build(). The hostile tests pick samples by position, so
 * reordering the list changes what those tests damage. Run counts are written out by hand or
 * worked out from the text, and have to be kept in step with it.
 */
#include "mwr_documents.h"

namespace {

MwrFile textStyles() {
  MwrFile f;
  f.styles = {MwrStyle{}, MwrStyle{20, 48, 0x0001, 1}, MwrStyle{3, 48, 0x0002, 2}};
  std::string t = "Dear reader,\rcaf\x8E au lait in bold and italic.\r";
  f.main.text = t;
  size_t bold = t.find("bold"), italic = t.find("italic");
  // The counts cover the text exactly: 29, 4, 5, 6 and 2 make its 46 characters.
  f.main.styleRuns = {
      {0, int32_t(bold)}, {1, 4}, {0, int32_t(italic - bold - 4)}, {2, 6}, {0, int32_t(t.size() - italic - 6)}};
  return f;
}

MwrFile rulers() {
  MwrFile f;
  MwrRuler hanging;
  hanging.align = 3;
  hanging.left = 36;
  hanging.first = -18;
  hanging.spacing = 12;
  hanging.spacingUnit = 0;
  hanging.tabs = {{1, 144, 0, 0}, {3, 216, '.', '.'}, {2, 288, 0, 0}};
  f.rulers.push_back(hanging);
  f.main.text = "A plain paragraph.\rA hanging one\twith\ttabs.\r";
  // Ruler 1 is the hanging one, pushed behind the default ruler 0. The counts 19 and 25 include
  // each paragraph's return.
  f.main.paragraphs = {{0, 19}, {1, 25}};
  return f;
}

MwrFile headersNotes() {
  MwrFile f;
  f.header1 = mwrText("Right-hand header\r");
  f.rightPages = true;
  f.header2 = mwrText("Left-hand header\r");
  f.footer1 = mwrText("Page \x02\r");
  f.notes = {mwrText("The first note.\r"), mwrText("The second note.\r")};
  // Each \x05 takes the next note in order, so the two codes match the two notes above.
  f.main.text = "Text with a note\x05 and another\x05 here.\rDated \x15, at \x1A.\r";
  return f;
}

MwrFile pictures() {
  MwrFile f;
  f.pictures = {{0, 0, 40, 60, mwrPictBytes(600)}, {10, 10, 30, 30, mwrPictBytes(20)}};
  f.main.text = "Before \x04 between \x04 after.\r";
  return f;
}

MwrFile runs() {
  MwrFile f;
  f.runs = true;
  std::string t;
  for (int i = 0; i < 40; ++i) t += "Paragraph " + std::to_string(i) + " of a document whose chains run.\r";
  f.main.text = t;
  // Thirty more styles push the tables past 254 bytes, as the forty paragraphs do the zone's
  // lists; shorter chains stay linked even when runs is set.
  for (int i = 0; i < 30; ++i) f.styles.push_back(MwrStyle{20, int16_t(40 + i), 0, 1});
  return f;
}

}  // namespace

std::vector<MwrSample> mwrSamples() {
  return {{"text_styles.mw2", textStyles()},
          {"rulers.mw2", rulers()},
          {"headers_notes.mw2", headersNotes()},
          {"pictures.mw2", pictures()},
          {"runs.mw2", runs()}};
}

// Whole sentences are added until the length is reached, so asking for 100 characters gives 124.
MwrFile mwrLargeDocument(size_t characters) {
  MwrFile f;
  f.styles = {MwrStyle{}, MwrStyle{20, 48, 0x0001, 1}};
  std::string t;
  t.reserve(characters + 80);
  while (t.size() < characters) t += "The quick brown fox jumps over the lazy dog, again and again.\r";
  f.main.text = t;
  // The sentence is 62 characters long, so each paragraph splits into 31 characters of style 0 and
  // 31 of style 1.
  for (size_t at = 0; at < t.size(); at += 31)
    f.main.styleRuns.push_back({int16_t((at / 31) % 2), int32_t(std::min<size_t>(31, t.size() - at))});
  return f;
}

// Truncated, corrupt and hostile files: every bound the reader keeps against
// what a file claims ends in a result code with well-formed records, never
// a crash or a hang.
#include <climits>

#include "clw_documents.h"
#include "clw_harness.h"
#include "framework/common/result.h"

namespace {

class ClwHostileTest : public ClwTest {
 protected:
  static void put16(Bytes* file, size_t at, uint16_t v) {
    (*file)[at] = static_cast<uint8_t>(v >> 8);
    (*file)[at + 1] = static_cast<uint8_t>(v);
  }
  static void put32(Bytes* file, size_t at, uint32_t v) {
    put16(file, at, static_cast<uint16_t>(v >> 16));
    put16(file, at + 2, static_cast<uint16_t>(v));
  }
};

TEST_F(ClwHostileTest, EveryCutOfEverySampleEndsSoundly) {
  for (const ClwSample& s : clwSamples()) {
    Bytes whole = s.file.build();
    for (size_t cut = 0; cut < whole.size(); cut += cut < 1400 ? 17 : 5) {
      Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
      expectEndedSoundly(convert(part), s.name + " cut at " + std::to_string(cut));
    }
  }
}

TEST_F(ClwHostileTest, FlippedBytesEndSoundly) {
  for (const ClwSample& s : clwSamples()) {
    Bytes whole = s.file.build();
    for (size_t at = 8; at < whole.size(); at += 7) {
      Bytes bad = whole;
      bad[at] ^= 0xA5;
      expectEndedSoundly(convert(bad), s.name + " flipped at " + std::to_string(at));
    }
  }
}

TEST_F(ClwHostileTest, CountsOfTheZoneHeaderAreBoundByTheTables) {
  Bytes f = clwStyledText(2).build();
  size_t zone = clwZoneOffset(f, 0);
  // H.26 paragraphs and ruler runs, H.28 style runs, H.30 special items.
  for (size_t field : {26u, 28u, 30u}) {
    Bytes bad = f;
    put16(&bad, zone + 8 + field, 0xFFFF);
    ClwConversion c = convert(bad);
    expectEndedSoundly(c, "field " + std::to_string(field));
    EXPECT_NE(c.text.find("centred title"), std::string::npos) << field;
  }
  Bytes chars = f;
  put32(&chars, zone + 8 + 20, 0x7FFFFFF0);  // a text far past the file
  expectEndedSoundly(convert(chars), "character count");
}

TEST_F(ClwHostileTest, RulerIndexesAndTabCountsStayInTheirTables) {
  ClwFile f = clwStyledText(2);
  f.zones[0].rulerRuns = {{0, 40}, {16, -1}, {56, 2}};
  f.rulers[2].tabs = std::vector<ClwTabDef>(30, ClwTabDef{10, 0});
  ClwConversion c = convert(f);
  expectEndedSoundly(c, "rulers");
  EXPECT_NE(c.text.find("indented"), std::string::npos);
  ParaProps p = inForceAt<ParaProps>(c.records, "indented", REC_PARA_PROPS);
  EXPECT_LE(p.tabCount, PARA_MAX_TABS);
}

TEST_F(ClwHostileTest, ZoneIdsOutsideTheTableNameNothing) {
  ClwFile f = clwHeaderFooter();
  f.headerZone = 70000;
  f.footerZone = -3;
  ClwConversion c = convert(f);
  expectEndedSoundly(c, "header and footer ids");
  EXPECT_NE(c.text.find("The body"), std::string::npos);

  for (int32_t id : {0x7FFFFFFF, INT32_MIN, 0, -1}) {
    ClwFile g = clwSheetFrame();
    g.headerZone = id;
    g.mainZone = id;
    g.zones[0].specials = {{1, id, 1, 1}, {0, id}};
    g.zones[0].text = "Frame \x03 and note \x02.\r";
    g.zones[2].link = id;
    expectEndedSoundly(convert(g), "frame, note and link id " + std::to_string(id));
  }
}

TEST_F(ClwHostileTest, NotesInsideNotesStopAtTheDepthLimit) {
  // Each note zone calls the next one, and the last calls the first.
  ClwFile f;
  ClwZoneDef main = clwTextZone("Start\x02.\r");
  main.specials = {{0, 2}};
  f.zones = {main};
  for (int i = 0; i < 20; ++i) {
    ClwZoneDef note = clwTextZone("n\x02\r");
    note.specials = {{0, i < 19 ? i + 3 : 2}};
    f.zones.push_back(note);
  }
  ClwConversion c = convert(f);
  expectEndedSoundly(c, "nested notes");
  EXPECT_EQ(c.text.substr(0, 5), "Start");
}

TEST_F(ClwHostileTest, APictureLongerThanTheFileIsCutAtItsEnd) {
  ClwFile f = clwPictureFrame();
  Bytes bad = f.build();
  size_t zone = clwZoneOffset(bad, 1);
  put32(&bad, zone + 198, 0x7FFFFFFF);
  ClwConversion c = convert(bad);
  expectEndedSoundly(c, "picture length");
  size_t bytes = 0;
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_PICTURE_DATA)) bytes += r->payload.size();
  EXPECT_LE(bytes, bad.size());
}

TEST_F(ClwHostileTest, HugeSheetCountsMakeNoEmptyRows) {
  ClwFile f = clwSheetDocument();
  f.zones[0].rows = 65535;
  f.zones[0].columns = 65535;
  ClwConversion c = convert(f);
  expectEndedSoundly(c, "sheet counts");
  EXPECT_EQ(recordsWithCode(c.records, REC_ROW_DEF).size(), 4u);
}

std::vector<int16_t> gPercents;

int16_t recordProgress(ConversionBlock*, int16_t percent) {
  gPercents.push_back(percent);
  return 0;
}

int16_t stopAtOnce(ConversionBlock*, int16_t) { return ERR_CANCELLED; }

TEST_F(ClwHostileTest, ProgressNeverGoesBackAndCancelStops) {
  // A note that names a drawing zone moves progress on inside the note.
  ClwFile drawingNote = clwFootnotes();
  ClwZoneDef drawing;
  drawing.kind = ClwZoneKind::Drawing;
  drawing.picture = Bytes(3000, 1);
  drawingNote.zones[1] = drawing;
  std::vector<std::pair<std::string, Bytes>> files = {{"drawing note", drawingNote.build()}};
  for (const ClwSample& s : clwSamples()) files.push_back({s.name, s.file.build()});
  for (const auto& [name, file] : files) {
    gPercents.clear();
    ASSERT_EQ(convert(file, recordProgress).result, 0) << name;
    EXPECT_TRUE(std::is_sorted(gPercents.begin(), gPercents.end())) << name;
    EXPECT_EQ(convert(file, stopAtOnce).result, ERR_CANCELLED) << name;
  }
}

}  // namespace

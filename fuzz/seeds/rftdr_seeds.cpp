// Writes the RFTDR target's seeds: small DCA/RFT files made with the reader
// tests' fixture builder, one per kind of field, control and note, so the
// fuzzer starts from every part of the format.
//   rftdr_seeds DIR
#include "fuzz/seeds/seed_writer.h"
#include "readers/other/rftdr/tests/rft_fixture.h"

namespace {

SeedDocuments documents() {
  SeedDocuments out;
  {
    RftFile f;
    // clang-format off
    f.text(RftText().text("Plain ").bytes({0x40, 0x41, 0xE1, 0xCA, 0x15, 0x05, 0x39, 0x09}).text("sup")
               .byte(0x38).text("sub").byte(0x23).text("word").byte(0x23).ret().byte(0x3A)
               .control(0xD101, {0x01, 0x54, 0, 0}).bytes({0x4B, 0xC0}).control(0xD101, {0, 0, 0x01, 0x03})
               .text("none").ret());
    // clang-format on
    out.emplace_back("text.rft", f.build());
  }
  {
    RftFile f;
    // clang-format off
    f.text(RftText().bold(true).text("bold").bold(false).control(0xD40A).text("under").control(0xD40E)
               .control(0xD472, {0, 0, 0, 0, 0, 0}).text("over").control(0xD476)
               .control(0xD105, {0, 85, 0, 120}).control(0xD40F, {1}).text("centre").ret()
               .control(0xD405, RftParaParams().controlParams()).control(0xD201, rftTabData(0, {{1, 4}, {3, 9}}))
               .control(0xD404).text("reset").ret());
    // clang-format on
    out.emplace_back("controls.rft", f.build());
  }
  {
    RftFile f;
    f.withAlternate = true;
    f.alternate.para.left = 2880;
    f.afterPrimary = rftField(0xE501) + rftField(0xE801, RftText().text("Head").bytes()) + rftField(0xE504) +
                     rftField(0xE804, RftText().text("Foot").bytes());
    RftFormatUnit page;
    page.page.width = 11904;
    f.text(RftText().text("one").ret())
        .field(0xE302)
        .text(RftText().text("two").ret())
        .field(0xE301)
        .field(0xE204, page.payload())
        .field(0xE802, RftText().text("right").bytes())
        .field(0xE806, RftText().text("left").bytes())
        .text(RftText().text("three").ret());
    out.emplace_back("formats.rft", f.build());
  }
  {
    RftFile f;
    f.text(RftText().text("See").noteRef(rftNoteId(1)).text(" and").noteRef(rftNoteId(3)).ret())
        .note(rftNoteId(1), {RftText().text("first").noteRef(rftNoteId(2)).ret()})
        .note(rftNoteId(2), {RftText().text("inner").ret()});
    out.emplace_back("notes.rft", f.build());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) { return writeSeeds(argc, argv, "rftdr_seeds", documents()); }

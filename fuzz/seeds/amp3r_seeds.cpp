// Writes the AMP3R target's seeds: small Ami Pro documents made with the
// reader tests' fixture builder, one per part of the format (body markup,
// tags, page layouts, frames, tables, pictures and their trailing index,
// CR CR LF line ends), so the fuzzer starts from each.
//   amp3r_seeds DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "readers/other/amp3r/tests/sam_fixture.h"

namespace {

std::vector<std::pair<std::string, Bytes>> documents() {
  std::vector<std::pair<std::string, Bytes>> out;
  {
    SamFile f;
    f.body =
        "@@at <<x<;>y<[>z</A><\\A><*a><**> <+!>bold<-!> <+\">it<+#>u<-#><-\"> <+B>centre <:c>\r\n"
        "joined\r\n\r\n<:DB> <:P11,1,Page > <:b> <:d12*!00000> <:I720,0,360,0><:R1,2,1,1000,4,2000>t\tt\r\n\r\n"
        "<:S+-2><:S+480><:f360,1Arial,255,0,0>big<:f> <:O+>s<:O-> note<:F  in <+!>it>\r\n\r\n"
        "<:H<*,>\r\nhead> <:h<*$>\r\n> page<:p0>\r\n\r\nafter<:p0>\r\nsame\r\n\r\n\x1A";
    out.emplace_back("text.sam", f.build());
  }
  {
    SamFile f;
    SamTag title;
    title.name = "Title";
    title.font = "Arial";
    title.size = 480;
    title.colour = 0x0000FF;
    title.attributes = 0x1 | 0x40;
    title.align = 4 | 0x10 | 0x200;
    title.base = 360;
    title.other = 720;
    title.spacing = 8;
    title.custom = 600;
    title.lines = 3;
    title.above = 2;
    title.below = 8;
    title.breaks = 0x20;
    title.withRuler = true;
    title.tabs = {{1, 720}, {0x8004, 1440}, {0xC003, 2160}};
    title.rightIndent = 200;
    f.tags = {SamTag{}, title};
    f.styleSheet = "C:\\AMIPRO\\STYLES\\_DEFAULT.STY";
    f.body = "@Title@Heading\r\n\r\n@Unknown@plain\r\n\r\n";
    out.emplace_back("styles.sam", f.build());
  }
  {
    SamFile f;
    SamLayout& l = f.layouts[0];
    l.flags = 0x800 | 0x1000;
    l.left = SamPage{};
    l.headerRight = samTextFrame("Odd <:P11,1,>", SAM_TEXT);
    l.headerLeft = samTextFrame("Even", SAM_TEXT);
    l.footerRight = samTextFrame("", SAM_TEXT);
    SamLayout two;
    two.name = "Two";
    two.right->columns = {{1440, 5760, {{1, 720}}}, {6480, 10800, {}}};
    two.headerRight = samTextFrame("Wide", SAM_TEXT);
    two.headerRight->lyfrm = false;
    f.layouts.push_back(two);
    f.body = "one<:p</@>Two>\r\n\r\ntwo<:c>half<:p</@>Standard>\r\n\r\nthree\r\n\r\n";
    out.emplace_back("layouts.sam", f.build());
  }
  {
    SamFile f;
    SamFrame bordered = samTextFrame("Boxed\r\n\r\nsecond <:A1> inner", SAM_TEXT | SAM_ANCHORED | SAM_BORDERS);
    bordered.sides = 1;
    bordered.lineStyle = 3;
    bordered.borderFlags = {1, 1, 0, 1};
    bordered.inner.columns = {{1440, 3000, {}}, {3500, 5000, {}}};
    f.frames = {bordered, samTextFrame("nested", SAM_TEXT | SAM_ANCHORED), samTextFrame("free", SAM_TEXT)};
    f.body = "a<:A0>b\r\n\r\n";
    out.emplace_back("frames.sam", f.build());
  }
  {
    SamFile f;
    SamCell merged;
    merged.column = 1;
    merged.flags = 0x80;
    merged.numbers[1] = 1;
    SamCell nested = samTextCell(1, 0, "<:t1>\r\n\r\n");
    nested.numbers[3] = 0x1234;
    SamCell picture;
    picture.row = 1;
    picture.column = 2;
    picture.numbers[7] = 1;
    picture.numbers[8] = 2;
    SamFrame table = samTableFrame(2, 3, {samTextCell(0, 0, "A <+!>b<-!>\r\n\r\n", 0x80), merged, nested, picture});
    table.table.header = {2, 3, 300, 100, 2000, 100, 0, 0, 0};
    table.table.rows = {{0, 500, 80, 0, 0, 0, 0}};
    table.table.widths = {{0, 1000, 0, 0, 0}};
    SamFrame inner = samTableFrame(1, 1, {samTextCell(0, 0, "inner\r\n\r\n>\r\nsecond text", 0x40)});
    inner.table.header = {1, 1, 300, 100, 2000, 0, 1, 0, 0};
    f.frames = {table, inner, samPictureFrame(8, SAM_PICTURE | SAM_KEPT_OFF_PAGE)};
    f.pictures = {{8, ".wmf", Bytes(64, 0x42), -1, -1}};
    f.body = "Before<:t0>\r\n\r\nAfter\r\n\r\n";
    out.emplace_back("tables.sam", f.build());
  }
  {
    SamFile f;
    SamFrame anchored = samPictureFrame(3, SAM_PICTURE | SAM_ANCHORED | SAM_BORDERS);
    anchored.sides = 0x8 | 0x10;
    f.frames = {anchored, samPictureFrame(4)};
    Bytes placeable(600, 0x11);
    placeable[0] = 0xD7;
    placeable[1] = 0xCD;
    f.pictures = {{3, ".wmf", placeable, -1, -1}, {4, ".wmf", Bytes(40, 0x22), -1, -1}};
    f.secondTrailer = true;
    f.body = "in<:A0>line\r\n\r\n";
    out.emplace_back("pictures.sam", f.build());
  }
  {
    SamFile f;
    f.crcrlf = true;
    SamTag t;
    t.name = "Next";
    t.withRuler = true;
    t.tabs = {{2, 1000}};
    f.tags = {SamTag{}, t};
    f.body = "@Next@line one\r\nline two\r\n\r\n";
    out.emplace_back("crcrlf.sam", f.build());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: amp3r_seeds DIR\n");
    return 2;
  }
  for (const auto& [name, bytes] : documents()) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "amp3r_seeds: cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}

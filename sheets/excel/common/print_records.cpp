#include "sheets/excel/common/print_records.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/bytes/bytes.h"

namespace {

// The record of a portrait letter page; the others differ in the fields
// of PrintRecord below.
constexpr uint8_t XLS_PRINT_RECORD_BASE[XLS_MAC_PRINT_RECORD] = {
    0x00, 0x03, 0x00, 0x00, 0x00, 0x48, 0x00, 0x48, 0x00, 0x00, 0x00, 0x00, 0x02, 0xDA, 0x02, 0x28, 0xFF, 0xE1,
    0xFF, 0xE2, 0x02, 0xF9, 0x02, 0x46, 0x03, 0x47, 0x05, 0x28, 0x03, 0xFC, 0x00, 0x02, 0x00, 0x00, 0x00, 0x48,
    0x00, 0x48, 0x00, 0x00, 0x00, 0x00, 0x02, 0xDA, 0x02, 0x28, 0x00, 0x01, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x48, 0x27, 0x0F, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x19, 0x01, 0x90, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// The printable page's copy; in a page rectangle, its bottom and right
// after its top; the device word, the two page dimensions and the paper
// index byte.
constexpr int XLS_MAC_PAGE_COPY_TOP = 38;
constexpr int XLS_MAC_PAGE_BOTTOM = 4, XLS_MAC_PAGE_RIGHT = 6;
constexpr int XLS_MAC_DEVICE = 24, XLS_MAC_DIMENSION_1 = 26, XLS_MAC_DIMENSION_2 = 28;
constexpr int XLS_MAC_PAPER_INDEX = 61;

struct PrintRecord {
  int16_t pageBottom, pageRight;
  int16_t paperTop, paperLeft, paperBottom, paperRight;
  uint16_t device;
  int16_t dimension1, dimension2;
  uint8_t paperIndex;
};

// The least length of each paper, the larger first: legal, A4, letter;
// their codes in SETUP, and that of any smaller page (B5).
constexpr int16_t XLS_PAPER_THRESHOLDS[] = {20160, 16820, 15840};
constexpr int XLS_PAPERS = 4;
constexpr uint16_t XLS_SETUP_PAPERS[XLS_PAPERS] = {5, 9, 1, 13};

// By orientation (portrait first), then by paper as the thresholds order
// them, the last row for anything smaller. A landscape page smaller than
// letter takes letter's record.
constexpr PrintRecord XLS_PRINT_RECORDS[2][XLS_PAPERS] = {
    {
        {900, 484, -54, -64, 954, 548, 0x0347, 1680, 1020, 1},
        {781, 538, -30, -28, 811, 566, 0x0347, 1403, 990, 2},
        {730, 552, -31, -30, 761, 582, 0x0347, 1320, 1020, 0},
        {702, 465, -3, -17, 705, 482, 0x0347, 1181, 832, 3},
    },
    {
        {484, 900, -64, -54, 548, 954, 0x0345, 1680, 1020, 1},
        {538, 781, -28, -30, 566, 811, 0x0345, 1403, 990, 2},
        {552, 730, -30, -31, 582, 761, 0x0345, 1320, 1020, 0},
        {552, 730, -30, -31, 582, 761, 0x0345, 1320, 1020, 0},
    },
};

void putWord(uint8_t* out, int at, int16_t value) { putBe16(out + at, static_cast<uint16_t>(value)); }

// The paper of a page's longer side, as the thresholds order them.
int paperOf(int16_t side) {
  int paper = 0;
  while (paper < XLS_PAPERS - 1 && side < XLS_PAPER_THRESHOLDS[paper]) ++paper;
  return paper;
}

}  // namespace

void xlsPageDefaults(int16_t height, int16_t width, uint8_t (&out)[XLS_MAC_PRINT_RECORD]) {
  bool portrait = height >= width;
  const PrintRecord& r = XLS_PRINT_RECORDS[portrait ? 0 : 1][paperOf(portrait ? height : width)];
  std::memcpy(out, XLS_PRINT_RECORD_BASE, sizeof out);
  for (int page : {XLS_MAC_PAGE_TOP, XLS_MAC_PAGE_COPY_TOP}) {
    putWord(out, page + XLS_MAC_PAGE_BOTTOM, r.pageBottom);
    putWord(out, page + XLS_MAC_PAGE_RIGHT, r.pageRight);
  }
  putWord(out, XLS_MAC_PAPER_TOP, r.paperTop);
  putWord(out, XLS_MAC_PAPER_LEFT, r.paperLeft);
  putWord(out, XLS_MAC_PAPER_BOTTOM, r.paperBottom);
  putWord(out, XLS_MAC_PAPER_RIGHT, r.paperRight);
  putBe16(out + XLS_MAC_DEVICE, r.device);
  putWord(out, XLS_MAC_DIMENSION_1, r.dimension1);
  putWord(out, XLS_MAC_DIMENSION_2, r.dimension2);
  out[XLS_MAC_PAPER_INDEX] = r.paperIndex;
}

uint16_t xlsSetupPaper(int16_t height, int16_t width) { return XLS_SETUP_PAPERS[paperOf(std::max(height, width))]; }

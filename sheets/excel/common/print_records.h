// The Macintosh print record that Excel files carry in a sheet's PLS record
// (120 bytes, big-endian words), and the fixed records the Excel writers
// put there: one of eight, by orientation and paper size.
#pragma once
#include <cstdint>

inline constexpr int XLS_MAC_PRINT_RECORD = 120;

// Offsets in the print record: its vertical resolution, the printable page
// and the paper (top, left, bottom and right each).
inline constexpr int XLS_MAC_PRINT_RESOLUTION = 4;
inline constexpr int XLS_MAC_PAGE_TOP = 8;
inline constexpr int XLS_MAC_PAPER_TOP = 16, XLS_MAC_PAPER_LEFT = 18;
inline constexpr int XLS_MAC_PAPER_BOTTOM = 20, XLS_MAC_PAPER_RIGHT = 22;

// Fills out with the record for a page of that height and width (twips): a
// page no wider than high is portrait and its height picks the paper, any
// other is landscape and its width picks it.
void xlsPageDefaults(int16_t height, int16_t width, uint8_t (&out)[XLS_MAC_PRINT_RECORD]);

// The paper code of SETUP for a page, by its longer side: legal, A4,
// letter, or B5 for anything smaller.
uint16_t xlsSetupPaper(int16_t height, int16_t width);

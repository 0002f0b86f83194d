/*
 * Makes the sample sheets through WmssBuilder: small ones with fixed contents, returned with their
 * file names, and one whose size the caller chooses.
 */
#include "wmss_samples.h"

#include "wmss_builder.h"

std::vector<WmssSample> wmssSamples() {
  // Quantities and prices, a total by formula, in both versions.
  auto sheet = [](int version) {
    WmssBuilder b(version, 3);
    b.label(0, 0, "Fruit").label(0, 1, "Qty").label(0, 2, "Price");
    b.label(1, 0, "apple").number(1, 1, 3).number(1, 2, 1.25, 0x10, 0x42);
    b.label(2, 0, "pear").number(2, 1, 12).number(2, 2, 0.5, 0x10, 0x42);
    b.label(4, 0, "Total");
    WmssTokens sum;
    // Sums B2:B3, the quantities 3 and 12, which is why the formula below caches 15.
    sum.function(2).code(16).range(1, 1, 2, 1).code(18);
    b.formula(4, 1, sum.end(), 15);
    b.width(0, 14);
    return b.build();
  };
  WmssBuilder notes(9, 2);
  // The last argument, 1, ties the number to the first note added.
  notes.number(0, 0, 42, 0x00, 0x40, 0xC0, 190, 1).label(0, 1, "caf\x8E", 0x0F, 0xE0).note("The answer");
  notes.number(3, 1, 0.25, 0x60, 0x42);  // percent
  return {{"works3.wks", sheet(9)}, {"works2.wks", sheet(8)}, {"notes.wks", notes.build()}};
}

std::string wmssLargeSheet(int rows, int columns) {
  WmssBuilder b(9, columns);
  for (int r = 0; r < rows; ++r) {
    b.label(r, 0, "Item " + std::to_string(r));
    // Stops before the last column, which holds the row's sum; the range needs at least three
    // columns to cover a number.
    for (int c = 1; c + 1 < columns; ++c) b.number(r, c, r * 0.5 + c, 0x10, 0x42);
    WmssTokens sum;
    sum.function(2).code(16).range(r, 1, r, columns - 2).code(18);
    b.formula(r, columns - 1, sum.end(), 0);
  }
  return b.build();
}

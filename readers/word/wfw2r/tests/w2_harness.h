// Runs the Word for Windows 2 format code on a built document, as the
// reader library's entry does, on the scratch drive.
#pragma once
#include "readers/word/common/tests/word_harness.h"
#include "readers/word/wfw2r/wfw2r.h"
#include "w2_fixture.h"

using W2Result = WordResult;

class W2Test : public WordReaderTest {
 protected:
  W2Result convert(const W2File& file) const { return convertBytes(file.bytes()); }
  // convert, expecting success and the document group closed.
  W2Result convertWhole(const W2File& file) const { return convertBytesWhole(file.bytes()); }
  int16_t identify(const W2File& file) const { return identifyBytes(file.bytes()); }
};

// The content test, the display codes of the descriptors and the empty
// value patterns.
#include <cstring>

#include "databases/wksmd3/wksmd3.h"
#include "framework/common/fileobj.h"
#include "platform/bytes/bytes.h"

namespace {

// Number display styles by the descriptor's code, 0 to 15.
constexpr int16_t NUMBER_STYLES[16] = {
    DB_FORMAT_GENERAL,  DB_FORMAT_FIXED,      DB_FORMAT_CURRENCY, DB_FORMAT_COMMA,
    DB_FORMAT_CURRENCY, DB_FORMAT_SCIENTIFIC, DB_FORMAT_PERCENT,  DB_FORMAT_PERCENT,
    DB_FORMAT_GENERAL,  DB_FORMAT_GENERAL,    DB_FORMAT_GENERAL,  DB_FORMAT_GENERAL,
    DB_FORMAT_GENERAL,  DB_FORMAT_GENERAL,    DB_FORMAT_GENERAL,  DB_FORMAT_GENERAL,
};
constexpr int16_t DATE_STYLES[16] = {
    DB_DATE_YMD, DB_DATE_DMY, DB_DATE_DM,  DB_DATE_MY,  DB_DATE_YMD, DB_DATE_YMD, DB_DATE_DMY, DB_DATE_DMY,
    DB_DATE_DMY, DB_DATE_DMY, DB_DATE_YMD, DB_DATE_YMD, DB_DATE_YMD, DB_DATE_YMD, DB_DATE_YMD, DB_DATE_YMD,
};
// The code the writer puts for each number style, so that each comes back
// as itself.
constexpr uint8_t NUMBER_CODES[] = {0, 1, 5, 4, 7, 3};

constexpr uint8_t BLANK_INF[8] = {0x7F, 0xFF, 0, 0, 0, 0, 0, 0};
constexpr uint8_t BLANK_NAN[8] = {0x7F, 0xFF, 0x40, 0, 0, 0, 0, 0};

}  // namespace

int16_t wmdbTest(SizedHandle file) {
  uint8_t head[WMDB_TEST_BYTES];
  // A file too short for the test is not one of these.
  if (fileReadHead(file, head, sizeof head) != WMDB_TEST_BYTES) return 1;
  return be32(head + WORKS_MAC_HDR_VERSION) == WORKS_MAC_VERSION_3 &&
                 be16(head + WORKS_MAC_HDR_KIND) == WORKS_MAC_KIND_DATABASE
             ? 0
             : 1;
}

int16_t wmdbNumberStyle(uint8_t code) { return NUMBER_STYLES[code & WMDB_CODE_MASK]; }
int16_t wmdbDateStyle(uint8_t code) { return DATE_STYLES[code & WMDB_CODE_MASK]; }

uint8_t wmdbNumberCode(int16_t format) {
  if (format < 0 || format >= static_cast<int16_t>(sizeof NUMBER_CODES)) return 0;
  return NUMBER_CODES[format];
}

bool wmdbIsBlankInf(const uint8_t* be10) { return std::memcmp(be10, BLANK_INF, sizeof BLANK_INF) == 0; }
bool wmdbIsBlankNan(const uint8_t* be10) { return std::memcmp(be10, BLANK_NAN, sizeof BLANK_NAN) == 0; }
